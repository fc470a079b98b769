/*
 * Runs the context's modal dialogs to their end on a null device and checks what a frame inside
 * such a loop does: sensor updates, pacing, input and the delayed resize. The dialog calls block,
 * so a test sets `hook.each` first and then acts from inside the loop, by frame number, when the
 * sensor manager reports an update. The hook's times and the fake sensor's journal are the record
 * that the expectations read afterwards.
 */
#include "../sensors/SensorManagerTestSupport.h"
#include "ChooseFromListDialog.h"
#include "Context.h"
#include "EditBoxDialog.h"
#include "input/EventReceiver.h"
#include "ISensorDataReceiver.h"
#include "InputSystem.h"
#include "NullDevice.h"
#include "SensorManager.h"
#include "TempFolder.h"
#include "Timing.h"
#include "TouchKeyboard.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// A sensor kind whose creation can run code, as the profile chooser runs inside the load.
class HookedSensorFactory : public FakeSensorFactory {
 public:
  explicit HookedSensorFactory(Journal* journal)
      : FakeSensorFactory("Test", {ISensorData::POSITION_DATA}, journal) {}
  // The hook runs before the sensor exists, so whatever it calls meets the manager in the middle
  // of its load.
  std::unique_ptr<ISensor> Create() override {
    if (duringCreate) duringCreate();
    return FakeSensorFactory::Create();
  }
  std::function<void()> duringCreate;
};

// Told after every sensor update: the frame's hook, and the test clock at each update.
struct FrameHook : ISensorDataReceiver {
  void OnSensorUpdate(SensorManager*) override {
    // Pushed before the call, so frames count from 1.
    times.push_back(getMilliSecs());
    if (each) each(int(times.size()));
  }
  std::vector<uint64_t> times;
  std::function<void(int frame)> each;
};

// A context on a null device and the test clock, with one test sensor (sensor 1). Frame
// pacing advances the test clock instead of sleeping.
class ContextModalLoop : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
    context = std::make_unique<Context>(device, (folder.path() + "/veltrin").c_str(), false);
    // The pacing asks in milliseconds and the test clock counts in seconds: a wait of 36 moves it
    // by 0.036. A real sleep would leave the test clock standing.
    context->frameSleep = [](u32 ms) { advanceTestClock(ms / 1000.0); };
    SensorManager* sensors = context->sensorManager;
    registerRecordFactories(*sensors);
    auto factory = std::make_unique<HookedSensorFactory>(&journal);
    // Taken before the move: the manager owns the factory from then on, so `hooked` is good only
    // while the context lives.
    hooked = factory.get();
    sensors->addSensorFactory(std::move(factory));
    load();
    sensors->registerSensorDataReceiver(&hook);
  }
  void TearDown() override {
    // Members are destroyed in reverse order, `hook` and `journal` before `context`. Resetting it
    // here ends the manager while both still exist, and before the device is dropped.
    context.reset();
    clearTestClock();
    if (device) device->drop();
  }

  void load() {
    IniFile ini = iniOf("SensorCount = 2\nD0 = 1\n[S1]\nFactoryIndex = 0\n");
    context->sensorManager->loadSensorSettingsFromIni(&ini, false);
  }
  int sensorUpdates() const {
    return int(std::count(journal.begin(), journal.end(), "update Test@S1"));
  }
  void resize(u32 w, u32 h) { device->getVideoDriver()->OnResize(core::dimension2d<u32>(w, h)); }
  // The dialogs open under the GUI root.
  std::vector<EditBoxDialog*> editBoxDialogs() const {
    std::vector<EditBoxDialog*> found;
    for (gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren()) {
      if (auto* d = dynamic_cast<EditBoxDialog*>(e)) found.push_back(d);
    }
    return found;
  }

  TempFolder folder;
  IrrlichtDevice* device = nullptr;
  std::unique_ptr<Context> context;
  Journal journal;
  HookedSensorFactory* hooked = nullptr;
  FrameHook hook;
};

}  // namespace

TEST_F(ContextModalLoop, TheTextEntryLoopUpdatesSensorsPacesFramesAndLeavesTheResizeForAfter) {
  int resizes = 0;
  context->addResizeCallback([&] { ++resizes; });
  const int lastFrame = 40;  // 40 frames of 36 ms: the resize has been stable for a second
  hook.each = [&](int frame) {
    if (frame == 1) {
      // The focused field has the on-screen keyboard, drawn by the same frame service.
      ASSERT_NE(context->getInputSystem(), nullptr);
      EXPECT_TRUE(context->getInputSystem()->isInputVisible());
      device->postEventFromUser(keyEvent(KEY_KEY_A, true, L'X'));
      device->postEventFromUser(keyEvent(KEY_KEY_A, false, L'X'));
    }
    if (frame == 2) {
      // From here to the answer in frame 40 are 38 frames, 38 x 36 = 1368 ms. The size has then
      // been stable for more than a second, so it is the lock that holds the callback back.
      resize(1024, 600);
      // A tap outside the dialog: the panels must never see it.
      clickAt(device, core::position2di(5, 5));
    }
    if (frame == lastFrame) {
      ASSERT_EQ(editBoxDialogs().size(), 1u);
      click(device, editBoxDialogs()[0]->getPositiveButton());
    }
    // Five frames of grace, then the closed device ends the loop: an unheeded click fails the
    // expectations instead of hanging the test.
    if (frame == lastFrame + 5) device->closeDevice();  // it did not answer
    EXPECT_EQ(resizes, 0) << "no re-layout under the dialog, frame " << frame;
    EXPECT_TRUE(context->isResizeLocked());
  };
  const int updatesBefore = sensorUpdates();
  std::wstring out;
  EXPECT_TRUE(context->runEditBoxDialog(out, L"Name", L"OK", L"Cancel", L"EDD", false));
  EXPECT_EQ(out, L"EDDX");

  EXPECT_EQ(sensorUpdates() - updatesBefore, lastFrame);
  ASSERT_EQ(hook.times.size(), size_t(lastFrame));
  for (size_t i = 1; i < hook.times.size(); ++i) {
    EXPECT_GE(hook.times[i] - hook.times[i - 1], Context::MIN_FRAME_MS) << i;
  }
  EXPECT_FALSE(context->eventReceiver->isEventAvailable());
  EXPECT_FALSE(context->isResizeLocked());
  EXPECT_EQ(context->yieldAndUpdate(), 1);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(context->screenSize, core::dimension2d<u32>(1024, 600));
}

TEST_F(ContextModalLoop, AFingerTypesOnTheKeyboardAndItsEnterAnswersTheDialog) {
  // Finds the key by its code and, unless `ch` is 0, by its character too, then taps its centre. A
  // failed ASSERT leaves just this lambda, not the test.
  auto tapKey = [&](wchar_t ch, EKEY_CODE code) {
    auto* keyboard = dynamic_cast<TouchKeyboard*>(context->getInputSystem()->getActiveInput());
    ASSERT_NE(keyboard, nullptr);
    for (const auto& row : keyboard->getKeys()) {
      for (const TouchKey& key : row) {
        if (key.getEvent().Key != code || (ch && key.getEvent().Char != ch)) continue;
        clickAt(device, key.getRectangle().getCenter());
        return;
      }
    }
    ADD_FAILURE() << "no key " << int(ch);
  };
  hook.each = [&](int frame) {
    if (frame == 2) tapKey(L'a', KEY_KEY_A);
    // Return is looked up by code alone. Its tap must end the loop in this frame, which gives the
    // three recorded times.
    if (frame == 3) tapKey(0, KEY_RETURN);
    if (frame == 10) device->closeDevice();  // it did not answer
  };
  std::wstring out;
  EXPECT_TRUE(context->runEditBoxDialog(out, L"Name", L"OK", L"Cancel", L"EDD", false));
  EXPECT_EQ(out, L"EDDa");
  EXPECT_EQ(hook.times.size(), 3u);
  EXPECT_FALSE(context->eventReceiver->isEventAvailable());
}

TEST_F(ContextModalLoop, TheChoiceLoopIsServedTheSameWay) {
  hook.each = [&](int frame) {
    if (frame == 10) device->closeDevice();  // it did not answer
    if (frame != 3) return;
    // The cast holds only while the choice loop has its own receiver installed; the context's must
    // be back afterwards. Button 1 is the second choice, Custom, hence the result 1.
    auto* receiver = static_cast<ChooseFromListEventReceiver*>(device->getEventReceiver());
    click(device, receiver->buttons[1]);
  };
  const int updatesBefore = sensorUpdates();
  EXPECT_EQ(context->runChooseFromListDialog({-1, -1}, {L"Use Last Settings", L"Custom"},
                                             L"Profile", 4, 0),
            1);
  EXPECT_EQ(sensorUpdates() - updatesBefore, 3);
  EXPECT_EQ(device->getEventReceiver(), context->eventReceiver);
  EXPECT_FALSE(context->isResizeLocked());
}

TEST_F(ContextModalLoop, AModalFrameInsideASensorLoadLeavesTheSensorsAlone) {
  // The profile chooser runs its dialog inside the load, with the sensor list half built.
  int frames = 0;
  hooked->duringCreate = [&] {
    context->modalFrameUpdate();
    ++frames;
  };
  const int updatesBefore = sensorUpdates();
  load();
  // Shows that the hook ran at all; otherwise the next two checks would also pass for a load that
  // never reached `Create`.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(sensorUpdates(), updatesBefore);
  EXPECT_TRUE(hook.times.empty());
  hooked->duringCreate = nullptr;
  context->modalFrameUpdate();
  EXPECT_EQ(sensorUpdates(), updatesBefore + 1);
}

TEST_F(ContextModalLoop, AStoppedDeviceEndsTheTextEntryWithoutAResult) {
  hook.each = [&](int frame) {
    if (frame == 2) device->closeDevice();
  };
  // A preset text shows that `out` is left alone, not cleared, when the loop returns false.
  std::wstring out = L"kept";
  EXPECT_FALSE(context->runEditBoxDialog(out, L"Password", L"OK", L"Cancel", L"", true));
  EXPECT_EQ(out, L"kept");
  EXPECT_TRUE(editBoxDialogs().empty());
  EXPECT_FALSE(context->isResizeLocked());
}
