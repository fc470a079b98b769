// Libraries: veltrin_test_ui
// The flight-state sensor's dialogs on a real window: the calibration dialog against the fake
// sensor box (what the box receives for the step buttons, Cancel and the gyro question), the
// angles taken from gravity, and pictures of the calibration, choice and settings dialogs in
// landscape and portrait (flightstate_<dialog>_<orientation>.png).
#include "FlightStateCalibrationDialog.h"

#include "records/Acceleration_Data.h"
#include "BoxTestSupport.h"
#include "CMBox.h"
#include "FakeSensorBox.h"
#include "FlightStateIMUFactory.h"
#include "GUIUtils.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "SensorBoxCommands.h"
#include "SensorChoiceDialog.h"
#include "SensorFusionClient.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TestAppContext.h"
#include "Timing.h"
#include "UserInput.h"
#include "WaitUntil.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <fstream>
#include <vector>

using namespace irr;

namespace {

// The picture test looks each of these up in the landscape and in the portrait layout, so an id
// that one layout lacks is reported by name.
const char* const ELEMENT_IDS[] = {
    "gyroCalibText", "gyroRate",  "calibText", "rollText",  "pitchText", "yawText",
    "rollEdit",      "pitchEdit", "yawEdit",   "rollMinus", "rollPlus",  "pitchMinus",
    "pitchPlus",     "yawMinus",  "yawPlus",   "takeBut",   "explainText", "accText",
    "cancelBut",     "helpBut",   "okBut"};

// Reads a layout from the source tree, not from the program directory, so the dialogs are tested
// with the definitions as they stand in the sources.
IniFile definition(const char* file) {
  IniFile ini;
  std::ifstream in(std::string(VELTRIN_SOURCE_DIR) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  ini.setFromString(text.str());
  return ini;
}

// True only if both files can be opened in the program directory. It lets the picture test skip
// instead of fail where these files have not been built.
bool mediaBuilt() {
  for (const char* f : {FlightStateCalibrationDialog::COCKPIT_PICTURE,
                        FlightStateCalibrationDialog::TABLET_MODEL}) {
    if (!std::ifstream(std::string(VELTRIN_BIN_DIR) + "/" + f)) return false;
  }
  return true;
}

// An engine with fixed angles and acceleration that records the calibration events.
class RecordingEngine : public ISensorFusion {
 public:
  struct Event {
    int event;
    std::vector<double> values;
  };
  void setFallbackSpeed(double) override {}
  // Only the acceleration is answered; the pointer leads to the engine's own member, so a test
  // sets the measurement by writing to `acceleration`. Other types give null.
  ISensorData* getData(ISensorData::Type type) override {
    return type == ISensorData::ACCELERATION_DATA ? &acceleration : nullptr;
  }
  bool isDataTypeSupported(ISensorData::Type) override { return false; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
  ISensor::WarningLevel getWarning(ISensorData::Type) override { return ISensor::GOOD; }
  std::string getSensorDetails() override { return ""; }
  unsigned getCalibrationVersion() override { return 0; }
  InstallationAngles getInstallationCalibration() override { return angles; }
  // The n values are copied, because the array belongs to the caller and the tests look at the
  // events after the call. An event without values is stored with an empty vector.
  void OnCalibrationEvent(CALIBRATION_EVENT e, const double* v, unsigned n) override {
    events.push_back({int(e), std::vector<double>(v, v + n)});
  }
  bool Update(std::string&, int&, bool&) override { return false; }
  bool manualGyroCalibrationDone() override { return false; }

  InstallationAngles angles;
  Acceleration_Data acceleration;
  std::vector<Event> events;
};

// Runs the calibration dialog on the test window with its hooks tied to this fixture: events come
// from the context's queue, while messages, log lines and pictures land in the members below. The
// dialog has no loop of its own here; a test posts clicks and calls step() for each frame.
class FlightStateDialogsTest : public SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (device) ctx = std::make_unique<TestAppContext>(device, 120, 40);
  }
  void TearDown() override {
    // The dialog goes first, since its hooks capture this fixture and read the context's receiver;
    // the context in turn was built on the window's device, which the base class handles last.
    dialog.reset();
    ctx.reset();
    SkinnedWindowTest::TearDown();
  }

  // Builds and opens the dialog on the given engine. A new dialog is constructed before the
  // assignment destroys an older one, so tests that open several in a loop reset `dialog` at the
  // end of each round.
  FlightStateCalibrationDialog& open(ISensorFusion& engine,
                                     const char* file = FlightStateCalibrationDialog::GUI_FILE) {
    FlightStateCalibrationDialog::Hooks hooks;
    // Hands out one queued event per call and false once the queue is empty, so a single step can
    // take several clicks posted before it.
    hooks.nextEvent = [this](SEvent& e) {
      if (!ctx->receiver.isEventAvailable()) return false;
      e = ctx->receiver.popEvent();
      return true;
    };
    // Kept as a banner entry so that tests can compare text and level; the hook's third argument
    // is not recorded, and the owner and last field are only filled in.
    hooks.showMessage = [this](const std::wstring& text, int level, int) {
      messages.push_back({nullptr, text, level, 0});
    };
    hooks.log = [this](const std::string& line) { logged.push_back(line); };
    hooks.getPath = [](const std::string& name) { return std::string(VELTRIN_BIN_DIR) + "/" + name; };
    hooks.drawInstruments = [this](const core::recti& attitude, const core::recti& compass) {
      // Stands for the instruments: two white squares.
      driver->draw2DRectangle(video::SColor(255, 255, 255, 255), attitude);
      driver->draw2DRectangle(video::SColor(255, 255, 255, 255), compass);
    };
    // Runs once the GUI is drawn, so the picture contains the elements too. Clearing the name
    // limits each request to one frame, and the former image is dropped before its pointer is
    // overwritten.
    hooks.drawAfterGUI = [this] {
      if (capture.empty()) return;
      if (frame) frame->drop();
      frame = captureFrame(driver, capture.c_str());
      capture.clear();
    };
    dialog = std::make_unique<FlightStateCalibrationDialog>(device, skin, engine, definition(file),
                                                            hooks);
    dialog->open();
    return *dialog;
  }
  // Only queues the click; the dialog sees it in the next step().
  void post(const char* id) { ctx->queueClick(dialog->element(id)); }
  // Releases the last picture, which the fixture still holds a reference to.
  void beforeClose() override {
    if (frame) frame->drop();
  }

  std::unique_ptr<TestAppContext> ctx;
  std::unique_ptr<FlightStateCalibrationDialog> dialog;
  std::vector<BannerMessage> messages;
  std::vector<std::string> logged;
  // The next frame of the dialog is read back as this PNG into `frame`.
  std::string capture;
  // Holds one reference, released when the next picture replaces it or in beforeClose(); null
  // until a first picture has been taken.
  video::IImage* frame = nullptr;
};

// The fake box on loopback and the sensor box client connected to it.
class CalibrationWithTheBoxTest : public FlightStateDialogsTest {
 protected:
  // Waits until the box has received one frame of type 2. The command link is then known to work
  // before a dialog sends its first calibration.
  void SetUp() override {
    FlightStateDialogsTest::SetUp();
    const int udpPort = freeUdpPort();
    box = std::make_unique<FakeSensorBox>(udpPort, freeUdpPort());
    SensorFusionClient::Environment env;
    env.sensors = banner.manager.get();
    client = std::make_unique<SensorFusionClient>(
        env, "127.0.0.1", box->commandPort(FakeSensorBox::FLIGHT_STATE), udpPort, -1, 0.0);
    std::string message;
    int ms;
    bool warning;
    client->Update(message, ms, warning);  // opens the command link
    ASSERT_TRUE(waitUntil([&] { return box->commands(FakeSensorBox::FLIGHT_STATE, 2).size() == 1; }));
  }
  // Takes things down from the user to the used: the dialog works on the client, and the client
  // sends its stop frame to the box when it is destroyed. The base class resets the dialog again,
  // which does nothing on an empty pointer.
  void TearDown() override {
    dialog.reset();
    client.reset();
    box.reset();
    FlightStateDialogsTest::TearDown();
  }
  // The calibration frames the box has received (type 0).
  std::vector<FakeSensorBox::Frame> calibrations() {
    return box->commands(FakeSensorBox::FLIGHT_STATE, 0);
  }
  // Polls until an equal frame turns up anywhere among the calibrations so far. It proves arrival
  // only, not order or number; tests that need those check calibrations() themselves.
  bool receives(const std::vector<uint8_t>& frame) {
    return waitUntil([&] {
      for (const auto& f : calibrations())
        if (f == frame) return true;
      return false;
    });
  }

  BannerSensorManager banner;
  std::unique_ptr<FakeSensorBox> box;
  std::unique_ptr<SensorFusionClient> client;
};

// The first step handles both clicks, so the roll box goes from 0 to 2, but the command leaves
// only in the second step. The fake box does not change its reported angles, which is why the
// third step shows 0 again.
TEST_F(CalibrationWithTheBoxTest, RollPlusTwiceAppliesOnTheNextFrameAndCancelRevertsLast) {
  FlightStateCalibrationDialog& d = open(*client);
  post("rollPlus");
  post("rollPlus");
  ASSERT_TRUE(d.step());
  EXPECT_STREQ(d.element("rollEdit")->getText(), L"2");
  ASSERT_TRUE(d.step());
  // Event 1 carries pitch, yaw and roll in this order, so the roll of 2 degrees is the last value.
  ASSERT_TRUE(receives(makeCalibrationCommand(1, {0.0, 0.0, 2.0})));
  // Not applying any more, the boxes show the box's angles again.
  ASSERT_TRUE(d.step());
  EXPECT_STREQ(d.element("rollEdit")->getText(), L"0");

  post("cancelBut");
  // A step that returns false means the dialog has ended; Cancel sends event 2, which has no
  // values.
  EXPECT_FALSE(d.step());
  ASSERT_TRUE(receives(makeCalibrationCommand(2, {})));
  client.reset();  // the stop frame: nothing is in flight behind it
  ASSERT_TRUE(waitUntil([&] { return box->commands(FakeSensorBox::FLIGHT_STATE, 3).size() == 1; }));
  EXPECT_EQ(calibrations().back(), makeCalibrationCommand(2, {}));
  // Exactly one apply and one revert: the third step, with no click, must not have sent the angles
  // again.
  EXPECT_EQ(calibrations().size(), 2u);
}

TEST_F(CalibrationWithTheBoxTest, TheGyroQuestionSendsEventZeroOnlyOnYes) {
  const struct {
    bool yes;
    size_t gyroCalibrations;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yes ? "Yes" : "No");
    // Both rounds use the same box and its frames add up, so each round counts only from here.
    const size_t before = calibrations().size();
    FlightStateCalibrationDialog& d = open(*client);
    post("gyroRate");
    ASSERT_TRUE(d.step());
    auto* question = static_cast<CMBox*>(d.getGyroQuestion());
    ASSERT_NE(question, nullptr);
    // rfind with position 0 matches only at the start, so this compares the beginning of the
    // question and leaves the rest of the text free.
    EXPECT_EQ(std::wstring(question->getTextElement()->getText()).rfind(L"The gyro rate calibration needs ~15", 0), 0u);
    // The user's click: the box answers through the program's event queue.
    click(device, c.yes ? question->getPositiveButton() : question->getNegativeButton());
    // The answer takes the way through the event queue, so the dialog gets a few frames to receive
    // it and to close the question.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.step());
    EXPECT_EQ(d.getGyroQuestion(), nullptr);
    post("okBut");
    EXPECT_FALSE(d.step());
    // Event 3 is what OK sends, after any gyro calibration. Once it is the last frame received,
    // the count below is complete, which matters for No, where the absence of event 0 has to be
    // shown.
    ASSERT_TRUE(waitUntil([&] {
      const std::vector<FakeSensorBox::Frame> now = calibrations();
      return now.size() > before && now.back() == makeCalibrationCommand(3, {});
    }));
    const std::vector<FakeSensorBox::Frame> received = calibrations();
    size_t gyro = 0;
    // The comparison adds 1 for a gyro calibration and 0 for any other frame.
    for (size_t i = before; i < received.size(); ++i) gyro += received[i] == makeCalibrationCommand(0, {});
    EXPECT_EQ(gyro, c.gyroCalibrations);
    dialog.reset();
  }
}

// Gravity at rest reads about -9.81 on y when level. For 10 degrees of roll, x is -1.70 and y is
// -9.66, and the ratio gives the angle back; for 5 degrees of pitch, z is 0.85 and y is -9.77. A
// strength of 5.0 is refused, and so is the full 9.81 when it lies along x.
TEST_F(FlightStateDialogsTest, TakeUsesGravityAtRestAndRefusesOtherwise) {
  // Converts degrees to radians for the sines and cosines of the table.
  const double deg = 1 / 57.29577950560105;
  const struct {
    const char* what;
    double yaw;  // the installation's; the acceleration is measured in the aircraft's frame
    double x, y, z;
    bool taken;
    double roll, pitch;
  } cases[] = {
      {"level, turned 7 degrees", 7, 0, -9.81, 0, true, 0, 0},
      {"10 degrees right", 0, -9.81 * std::sin(10 * deg), -9.81 * std::cos(10 * deg), 0, true, 10, 0},
      {"nose 5 degrees up", 0, 0, -9.81 * std::cos(5 * deg), 9.81 * std::sin(5 * deg), true, 0, 5},
      {"too weak", 0, 0, -5.0, 0, false, 0, 0},
      {"on its side", 0, 9.81, 0, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setTestClock(10.0);
    RecordingEngine engine;
    engine.angles.yaw = c.yaw;
    engine.acceleration.x = c.x;
    engine.acceleration.y = c.y;
    engine.acceleration.z = c.z;
    messages.clear();
    logged.clear();
    FlightStateCalibrationDialog& d = open(engine);
    // Twenty frames of 0.05 s give the dialog one second of steady acceleration before the button
    // is pressed.
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(d.step());
      advanceTestClock(0.05);
    }
    post("takeBut");
    ASSERT_TRUE(d.step());
    ASSERT_EQ(messages.size(), 1u);
    if (c.taken) {
      EXPECT_EQ(messages[0].text, L"Pitch/Roll calibrated");
      EXPECT_EQ(messages[0].level, 0);
      // The message comes in the step that handles the click, but the new angles reach the engine
      // one step later, as with the plus and minus buttons.
      ASSERT_TRUE(d.step());
      ASSERT_FALSE(engine.events.empty());
      const std::vector<double>& applied = engine.events.back().values;
      ASSERT_EQ(engine.events.back().event, 1);
      EXPECT_NEAR(applied[0], c.pitch, 1e-4);
      EXPECT_EQ(applied[1], c.yaw);  // the yaw box keeps its value
      EXPECT_NEAR(applied[2], c.roll, 1e-4);
    } else {
      // A refusal shows a message of level 3, logs one line with the measured strength and leaves
      // the calibration alone: no event may reach the engine.
      EXPECT_EQ(messages[0].level, 3);
      EXPECT_EQ(messages[0].text.rfind(L"Pitch/Roll calibration error:", 0), 0u);
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_EQ(logged[0].rfind("ERROR: Automatic Roll/Pitch Offsets: gStrength: ", 0), 0u);
      EXPECT_TRUE(engine.events.empty());
    }
    // The dialog works on this round's engine, which goes out of scope here, so the dialog is
    // closed first.
    dialog.reset();
  }
}

// Pictures of the three dialogs, landscape (640 x 400) and portrait (400 x 640).
class FlightStateDialogPictures : public FlightStateDialogsTest,
                                  public testing::WithParamInterface<bool> {
 protected:
  // The size must be set in the constructor, because SetUp() already opens the window. Landscape
  // keeps the size of the base class.
  FlightStateDialogPictures() {
    if (GetParam()) windowSize = core::dimension2du(400, 640);
  }
  std::string png(const char* dialog) {
    return std::string("flightstate_") + dialog + (GetParam() ? "_portrait.png" : "_landscape.png");
  }
};

TEST_P(FlightStateDialogPictures, CalibrationWithItsPreviews) {
  if (!mediaBuilt()) GTEST_SKIP() << "the cockpit picture and the tablet model are built with the program";
  RecordingEngine engine;
  // The third angle is the roll: its box has to show -15 below.
  engine.angles = {5, 0, -15};
  FlightStateCalibrationDialog& d =
      open(engine, GetParam() ? FlightStateCalibrationDialog::GUI_FILE_PORTRAIT
                              : FlightStateCalibrationDialog::GUI_FILE);
  for (const char* id : ELEMENT_IDS) ASSERT_NE(d.element(id), nullptr) << id;
  EXPECT_EQ(d.element("rollPlus")->getID(), skin->getButtonStyle("roll_rightNormal"));
  // The plus button of yaw carries the picture for left, while that of roll carries the one for
  // right.
  EXPECT_EQ(d.element("yawPlus")->getID(), skin->getButtonStyle("yaw_leftNormal"));
  EXPECT_EQ(d.element("cancelBut")->getID(), skin->getButtonStyle("cancellation"));
  EXPECT_STREQ(d.element("pitchMinus")->getText(), L"");
  const core::recti tablet = d.getTabletArea(), attitude = d.getAttitudeArea();
  EXPECT_NEAR(attitude.getWidth(), attitude.getHeight(), 1);
  EXPECT_NEAR(double(tablet.getWidth()) / tablet.getHeight(), 4.0 / 3.0, 0.02);
  EXPECT_FALSE(tablet.isRectCollided(attitude));

  ASSERT_TRUE(d.step());  // the boxes take the engine's angles
  // Requested after the first step, so the picture shows the frame of the second one, when the
  // boxes are already filled.
  capture = png("calibration");
  ASSERT_TRUE(d.step());
  EXPECT_STREQ(d.element("rollEdit")->getText(), L"-15");
  ASSERT_NE(frame, nullptr);
  // The cockpit's sky around the tablet, the tablet's dark case and its screen's sky and ground.
  auto near = [](video::SColor want) {
    return [want](video::SColor c) { return colourNear(c, want, 24); };
  };
  // Each colour must cover a minimum share of the tablet's area: 5 % for the sky, 2 % for the case
  // and 1 % for the ground. An area of 200 by 150 pixels would need more than 1500, 600 and 300
  // pixels. The shares are low because the exact outline depends on the layout and the rendering.
  EXPECT_GT(countPixels(frame, tablet, near(video::SColor(255, 80, 130, 210))), tablet.getArea() / 20);
  EXPECT_GT(countPixels(frame, tablet, near(video::SColor(255, 56, 56, 61))), tablet.getArea() / 50);
  EXPECT_GT(countPixels(frame, tablet, near(video::SColor(255, 140, 89, 38))), tablet.getArea() / 100);
  // The hook fills this area with plain white, so every pixel must match; anything drawn over it
  // would lower the count.
  EXPECT_EQ(countPixels(frame, attitude, near(video::SColor(255, 255, 255, 255))), attitude.getArea());
}

TEST_P(FlightStateDialogPictures, ChoiceAndSettings) {
  SensorChoiceDialog::Hooks hooks;
  int frames = 0;
  // Returns true for the first frame and false for the second, which ends the dialog after its
  // picture is taken. No button is pressed, and the result is then LEFT.
  hooks.eachFrame = [&] {
    if (++frames == 2) {
      if (video::IImage* img = captureFrame(driver, png("choice").c_str())) img->drop();
    }
    return frames < 2;
  };
  const SensorChoiceDialog::Availability found{true, true, false, true, true};
  EXPECT_EQ(SensorChoiceDialog::run(device, definition(SensorChoiceDialog::GUI_FILE), found, hooks),
            SensorChoiceDialog::LEFT);
  EXPECT_EQ(frames, 2);

  // The settings as the factory opens them on an empty section, in the program's editor.
  TestAppContext standard(device, drawer.get());  // the program's button sizes for the screen
  FlightStateEnvironment environment;
  video::IImage* img = nullptr;
  // Takes the place of the interactive editor: it draws a single frame, keeps the picture and
  // returns false as a user who cancels would, so setup() has to return false too.
  environment.settingsDialog = [&](IniFile& work, const std::string& section,
                                   const std::wstring& fieldCode, const char* help, bool) {
    IniEditor editor(&standard, section, fieldCode, help);
    editor.edit(&work);
    driver->beginScene(true, true, skin->getBackgroundColor());
    env->drawAll();
    editor.render();
    img = captureFrame(driver, png("settings").c_str());
    driver->endScene();
    return false;
  };
  FlightStateIMUFactory factory(environment);
  IniFile ini;
  EXPECT_FALSE(factory.setup(&ini, "S1"));
  // Also shows that setup() really called the hook, since nothing else sets the image.
  ASSERT_NE(img, nullptr);
  img->drop();
}

// Bool() runs each picture test for false and true; the names make the orientation readable in the
// test list.
INSTANTIATE_TEST_SUITE_P(Orientation, FlightStateDialogPictures, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "portrait" : "landscape";
                         });

}  // namespace
