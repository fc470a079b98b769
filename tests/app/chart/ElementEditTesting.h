#ifndef ELEMENTEDITTESTING_H_INCLUDED
#define ELEMENTEDITTESTING_H_INCLUDED

// The chart element editors under test (needs the engine): a context over a data folder of the
// test's own that offers the chart edit services, records what the editors did with them and
// lets the test act in each frame of the modal loop.

#include "ChartDatabaseTesting.h"
#include "ChartServices.h"
#include "StringUtils.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace chart_database_testing {

// A context that offers the chart edit services and records what the editors did with them.
class EditContext : public DataFolderContext, public ChartServices {
 public:
  using DataFolderContext::DataFolderContext;
  IChartElementFactory* getChartElementFactory(int) override { return nullptr; }
  IChartElementRenderer** getChartElementRenderer() override { return nullptr; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}
  ChartEditServices getChartEditServices() override {
    ChartEditServices services;
    services.loop.updateSensorsAndGuidance = [this] { ++sensorUpdates; };
    services.loop.renderAfterGUI = [this] {
      if (afterGUI) afterGUI();
    };
    services.loop.yieldAndUpdate = [this] {
      ++frames;
      locksSeen = std::max(locksSeen, holds);
      if (onFrame) onFrame(frames);
      // A loop the test forgot to end is ended as by a waiting size change.
      return screenChangeWaits || frames > 50 ? 2 : 0;
    };
    services.holdResizes = [this](bool hold) { holds += hold ? 1 : -1; };
    services.onChartChanged = [this] { ++chartChanges; };
    services.showMessage = [this](const std::wstring& text, int level, int) {
      messages.push_back(convertWStringToUtf8String(text) + " @" + std::to_string(level));
    };
    services.log = [this](const std::string& line) { logLines.push_back(line); };
    return services;
  }

  std::function<void(int frame)> onFrame;
  // Drawn into every frame after the GUI, before it is shown.
  std::function<void()> afterGUI;
  int frames = 0;
  int sensorUpdates = 0;
  int holds = 0;
  int locksSeen = 0;
  int chartChanges = 0;
  bool screenChangeWaits = false;
  std::vector<std::string> messages;
  std::vector<std::string> logLines;
};

}  // namespace chart_database_testing

#endif
