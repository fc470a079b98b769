#ifndef OSMTILEUPDATEUI_H_INCLUDED
#define OSMTILEUPDATEUI_H_INCLUDED

// The pilot's side of the map tile update: the question whether a due update should run now,
// the progress screen with Cancel while it runs, and a box when it failed.

#include "OSMTileUpdater.h"

#include <functional>
#include <string>

class CMBox;
class ICommonAppContext;

namespace irr {
class IrrlichtDevice;
}

// The texts of the updater's states 0 to 5.
extern const wchar_t* const stateDescription[6];

class OSMTileUpdateUI {
 public:
  struct Environment {
    irr::IrrlichtDevice* device = nullptr;
    // The application, for the progress screen.
    ICommonAppContext* appContext = nullptr;
    // The per-frame service of a modal loop (it also drops the queued input).
    std::function<void()> modalFrameUpdate;
  };

  OSMTileUpdateUI(Environment environment, const std::string& tileFolder, const std::string& infoFolder,
                  const std::string& baseUrl);

  // When an update is due (and a tile server is known): runs it, asking first with `ask`.
  void dirtyCheckEtc(bool ask);
  // Starts a due run and shows its progress until it ends or the pilot cancels it.
  void executeUpdate();

  OSMTileUpdater& getUpdater() { return updater; }
  // The box of the last failed run, until it is answered.
  CMBox* getErrorBox() const { return errorBox; }
  void forgetErrorBox() { errorBox = nullptr; }

  // The progress screen's text: the state's text and, while downloading, the tiles done.
  static std::wstring progressText(const TileUpdateProgress& progress);

 private:
  Environment env;
  OSMTileUpdater updater;
  CMBox* errorBox = nullptr;
};

#endif
