// The location dialog of the position simulation on the null device, driven by posted events.
#include "dialogs/PositionSimulationDialog.h"

#include "../sensors/SensorManagerTestSupport.h"
#include "records/GPS_Data.h"
#include "GuiSearch.h"
#include "records/Heading_Data.h"
#include "NullDevice.h"
#include "TestAppContext.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Drives the dialog by a script: a test queues steps, and each call of yieldAndUpdate runs the
// front one, as if the user acted between two frames.
struct LocationDialog : ::testing::Test {
  LocationDialog() {
    device = openNullDevice(800, 480);
    app = std::make_unique<TestAppContext>(device, 128, 40);
    registerRecordFactories(manager);
    services.app = app.get();
    services.yieldAndUpdate = [this] {
      // With no step left the device is closed and 2 returned instead of 0, so a dialog still
      // waiting meets a closed window.
      if (script.empty()) {
        device->closeDevice();
        return 2;
      }
      // Taken off the queue before it runs, so a yield nested in the step gets the next step, not
      // the same one again.
      auto step = std::move(script.front());
      script.pop_front();
      step();
      return 0;
    };
    search.hasChartData = [this] { return chartData; };
    search.selected = [this] { return place; };
    search.finish = [this] { ++finished; };
    search.bind = [this](irr::gui::IGUIEditBox* dest, irr::gui::IGUIListBox* list, irr::gui::IGUIButton* recent) {
      ++binds;
      EXPECT_TRUE(dest && list && recent);
    };
  }
  // Members are destroyed only after this body, when the device is already dropped, so the sensor
  // and then the app are released by hand first.
  ~LocationDialog() override {
    sensor.reset();
    app.reset();
    device->drop();
  }
  PositionSimulationSensor& makeSensor() {
    // env must hold this factory before the sensor is constructed from it. The returned pointer
    // carries the ownership; dialog only observes.
    env.createDialog = [this](PositionSimulationSensor& s) {
      auto made = std::make_unique<PositionSimulationDialog>(s, services, search, [] { return int(units::FEET); });
      dialog = made.get();
      return made;
    };
    sensor = std::make_unique<PositionSimulationSensor>(&manager, env);
    return *sensor;
  }
  // Keeps id and text as bare pointers until the step runs, so pass literals. The element is also
  // looked up only then, in the window that exists at that moment.
  void type(const char* id, const wchar_t* text) {
    script.push_back([this, id, text] { dialog->getElement(id)->setText(text); });
  }
  void click(const char* id) {
    script.push_back([this, id] { app->queueClick(dialog->getElement(id)); });
  }

  irr::IrrlichtDevice* device;
  std::unique_ptr<TestAppContext> app;
  SensorManager manager{SensorManager::Environment{}};
  SensorSetupServices services;
  PositionSimulationDialog::PlaceSearch search;
  PositionSimulationEnvironment env;
  std::unique_ptr<PositionSimulationSensor> sensor;
  PositionSimulationDialog* dialog = nullptr;
  std::deque<std::function<void()>> script;
  bool chartData = true;
  // Empty means that no location is selected.
  std::optional<ChartPosition> place;
  int finished = 0;
  int binds = 0;
};

TEST_F(LocationDialog, WithoutChartDataOnlyTheErrorShows) {
  chartData = false;
  PositionSimulationSensor& s = makeSensor();
  s.Update();
  EXPECT_TRUE(takeMessageBoxTexts(device->getGUIEnvironment()).empty()) << "nothing opens by itself";
  // True is returned even though only the error box appears.
  EXPECT_TRUE(s.OnCalibrate());
  EXPECT_EQ(takeMessageBoxTexts(device->getGUIEnvironment()),
            std::vector<std::wstring>{
                L"Error: No chart data installed.\nYou need to install chart data to use a location."});
  EXPECT_FALSE(dialog->getWindow()->isVisible());
}

// The first click on start has no place and must fail with an error; the third step checks that,
// sets a place, and the second click succeeds.
TEST_F(LocationDialog, StartTakesThePlaceHeadingAndAltitude) {
  PositionSimulationSensor& s = makeSensor();
  type("eheading", L"-90");
  type("ealtitude", L"1000");
  click("bstart");
  script.push_back([this] {
    EXPECT_EQ(takeMessageBoxTexts(device->getGUIEnvironment()),
              std::vector<std::wstring>{L"Error: No location selected."});
    EXPECT_TRUE(dialog->getWindow()->isVisible()) << "the dialog stays open";
    // Longitude comes first: 47.25 is read back as the latitude.
    place = ChartPosition(8.5, 47.25);
  });
  click("bstart");
  // Chart data is there: the first update opens the dialog by itself.
  s.Update();
  EXPECT_FALSE(dialog->getWindow()->isVisible());
  EXPECT_EQ(binds, 1);
  EXPECT_EQ(finished, 1);
  const auto* gps = static_cast<GPS_Data*>(s.getData(ISensorData::GPS_DATA));
  EXPECT_EQ(gps->latitude, 47.25);
  // The typed -90 is brought into the full circle: -90 + 360 = 270.
  EXPECT_EQ(gps->groundTrack, 270.0);
  // 1000 ft are 304.8 m, stored as whole metres.
  EXPECT_EQ(gps->altitude, 305.0) << "1000 ft";
  EXPECT_TRUE(script.empty());
}

TEST_F(LocationDialog, StopLeavesThePlaceAndAScreenChangeRebuildsTheWindow) {
  PositionSimulationSensor& s = makeSensor();
  place = ChartPosition(1, 2);
  type("eheading", L"45");
  click("bstop");
  EXPECT_TRUE(s.OnCalibrate());
  // The typed 45 is discarded by stop, and finish is not called either.
  EXPECT_EQ(static_cast<Heading_Data*>(s.getData(ISensorData::HEADING_DATA))->heading, 0.0);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(binds, 1);

  // A new window in place of the old one; the search is bound to its widgets at the next run.
  s.OnScreenChanged();
  // Exactly one window proves that the old one was removed.
  EXPECT_EQ(elementsOfType(device->getGUIEnvironment()->getRootGUIElement(), irr::gui::EGUIET_WINDOW).size(), 1u);
  click("bstop");
  EXPECT_TRUE(s.OnCalibrate());
  EXPECT_EQ(binds, 2);
}

}  // namespace
