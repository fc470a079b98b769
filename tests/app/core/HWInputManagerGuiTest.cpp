/*
 * Plays the input board at the master end of a pseudo-terminal and checks what the program makes
 * of its sentences. The bytes go in through receive(), which runs one update() of a manager and
 * returns the events that arrived in the context's queue; boardReads() collects what came back.
 * The port name travels through the configuration file, which a manager reads when it is
 * constructed, so a test that wants other settings writes the file first and then builds its own
 * manager. Events and answers pile up until read, so tests empty both before they measure.
 */
#include "BeautifulCheckBox.h"
#include "Context.h"
#include "input/EventReceiver.h"
#include "input/HWInputManager.h"
#include "IniEditor.h"
#include "IniEditorGUIElement.h"
#include "IniFile.h"
#include "serial/NMEA_Parser.h"
#include "NullDevice.h"
#include "PtyPair.h"
#include "TempFolder.h"
#include "Timing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// "$<body>*<checksum>\r\n"; a wrong checksum when asked.
std::string sentence(const std::string& body, bool goodChecksum = true) {
  // Room for two hex digits and the terminating null. Flipping the lowest bit gives a checksum
  // that is sure to differ from the right one, and the mask keeps it at two digits.
  char sum[3];
  std::snprintf(sum, sizeof sum, "%02X", (calculateNMEAChecksum(body) ^ (goodChecksum ? 0 : 1)) & 0xFF);
  return "$" + body + "*" + sum + "\r\n";
}

// A context on a null device whose input board is the slave of a pty pair; the test is the
// board on the master.
class InputBoard : public testing::Test {
 protected:
  // The configuration file has to exist before the Context, whose manager takes the port name from
  // it. The last drain() removes events left from starting up, which would otherwise be counted in
  // the first receive().
  void SetUp() override {
    ASSERT_FALSE(board.name.empty()) << "no pty";
    mkdir((folder.path() + "/data").c_str(), 0755);
    writeConfig("serialPort = " + board.name + "\n");
    device = openNullDevice(1280, 800);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
    context = std::make_unique<Context>(device, (folder.path() + "/veltrin").c_str(), false);
    manager = context->hwInputManager;
    ASSERT_NE(manager, nullptr);
    drain();
  }
  // The context goes before the device it was built on. The checks also cover a SetUp that stopped
  // early, when both may still be null.
  void TearDown() override {
    context.reset();
    clearTestClock();
    if (device) device->drop();
  }

  // Replaces the whole file; the temporary stream closes at the end of the statement, so the text
  // is written before the next manager reads it.
  void writeConfig(const std::string& text) { std::ofstream(configPath()) << text; }
  std::string configPath() const { return folder.path() + "/data/builtInConfig.ini"; }

  std::vector<SEvent> drain() {
    std::vector<SEvent> events;
    while (context->eventReceiver->isEventAvailable()) events.push_back(context->eventReceiver->popEvent());
    return events;
  }
  // The board sends; one frame of the manager reads it.
  std::vector<SEvent> receive(HWInputManager* target, const std::string& bytes) {
    EXPECT_TRUE(board.sendToSlave(bytes));
    target->update();
    return drain();
  }
  // What the board got from the program so far (nothing waits for absent bytes).
  std::string boardReads() {
    std::string got;
    char buf[256];
    pollfd p{board.master, POLLIN, 0};
    // A timeout of 0 makes poll() return at once, so the loop ends when nothing is waiting; an
    // error or a closed line ends it through n <= 0.
    while (poll(&p, 1, 0) == 1) {
      const ssize_t n = read(board.master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, size_t(n));
    }
    return got;
  }

  PtyPair board;
  TempFolder folder;
  IrrlichtDevice* device = nullptr;
  std::unique_ptr<Context> context;
  HWInputManager* manager = nullptr;
};

TEST_F(InputBoard, ButtonsPressAndReleaseTheFunctionKeys) {
  // Button numbers start at 0, so 2 means F3 and 23 would be F24; that is why -1 and 24 are the
  // first numbers outside the range.
  const struct {
    std::string bytes;
    int keys;  // events expected: 0 or 1 key event
    bool pressed;
  } cases[] = {
      {sentence("EVBTN,2,1"), 1, true},
      {sentence("EVBTN,2,0"), 1, false},
      {sentence("EVBTN,-1,1"), 0, false},       // no key below F1
      {sentence("EVBTN,24,1"), 0, false},       // none above F24
      {sentence("EVBTN,2"), 0, false},          // two fields
      {sentence("EVBTN,2,1", false), 0, false}, // wrong checksum
      {sentence("EVXYZ,2,1"), 0, false},        // not a board sentence
  };
  for (const auto& c : cases) {
    const std::vector<SEvent> events = receive(manager, c.bytes);
    ASSERT_EQ(int(events.size()), c.keys) << c.bytes;
    if (c.keys == 0) continue;
    EXPECT_EQ(events[0].EventType, EET_KEY_INPUT_EVENT);
    EXPECT_EQ(events[0].KeyInput.Key, KEY_F3);
    EXPECT_EQ(events[0].KeyInput.PressedDown, c.pressed) << c.bytes;
    EXPECT_EQ(events[0].KeyInput.Char, 0);
  }
  // Split over two reads, a sentence still counts once.
  const std::string whole = sentence("EVBTN,0,1");
  // The first part is "$EVBT", which gives no event yet; the manager has to keep it until the rest
  // arrives.
  EXPECT_TRUE(receive(manager, whole.substr(0, 5)).empty());
  const std::vector<SEvent> events = receive(manager, whole.substr(5));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyInput.Key, KEY_F1);
  EXPECT_EQ(boardReads(), "") << "buttons send nothing back";
}

TEST_F(InputBoard, WhatTheBoardSendsIsWrittenWithControlCharactersEscaped) {
  testing::internal::CaptureStdout();
  // The escape sequences stand directly before a valid sentence, which must still be recognised
  // behind them.
  const std::vector<SEvent> events = receive(manager, "\x1b]0;owned\x07\x1b[2J" + sentence("EVBTN,2,1"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  // rfind() at position 0 tests for a prefix: the control characters appear as \x1B and \x07, the
  // printable ones unchanged.
  EXPECT_EQ(out.rfind("\\x1B]0;owned\\x07\\x1B[2J$EVBTN,2,1*", 0), 0u) << out;
}

TEST_F(InputBoard, KnobScrollsAtTheCursorAndStepsTheBacklight) {
  const core::position2di at =
      device->getCursorControl() ? device->getCursorControl()->getPosition() : core::position2di(0, 0);
  // The last field is the direction, 1 for a wheel step of +1 and 0 for -1; a 1 in the first field
  // stands for Control, as the second sentence shows.
  std::vector<SEvent> events = receive(manager, sentence("EVROT,0,0,1"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].EventType, EET_MOUSE_INPUT_EVENT);
  EXPECT_EQ(events[0].MouseInput.Event, EMIE_MOUSE_WHEEL);
  EXPECT_FLOAT_EQ(events[0].MouseInput.Wheel, 1.f);
  EXPECT_EQ(events[0].MouseInput.X, at.X);
  EXPECT_EQ(events[0].MouseInput.Y, at.Y);
  EXPECT_FALSE(events[0].MouseInput.Control);
  EXPECT_EQ(manager->getDesiredBrightness(), 55);
  // Exactly one message is expected, so this also shows that nothing else was sent to the board
  // since the start.
  EXPECT_EQ(boardReads(), HWInputManager::createBRLED(55));

  // With Control: scrolling only.
  events = receive(manager, sentence("EVROT,1,0,0"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FLOAT_EQ(events[0].MouseInput.Wheel, -1.f);
  EXPECT_TRUE(events[0].MouseInput.Control);
  EXPECT_FALSE(events[0].MouseInput.Shift);
  EXPECT_EQ(manager->getDesiredBrightness(), 55);
  EXPECT_EQ(boardReads(), "");

  // Three fields are too few for the knob.
  EXPECT_TRUE(receive(manager, sentence("EVROT,0,0")).empty());

  // Editing text: the knob scrolls but leaves the backlight alone.
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  gui::IGUIEditBox* box = env->addEditBox(L"", core::recti(10, 10, 200, 40));
  // The focus on an edit box is what marks text editing here; the same turn without it would have
  // changed the brightness.
  env->setFocus(box);
  drain();  // the focus change itself
  EXPECT_EQ(receive(manager, sentence("EVROT,0,0,0")).size(), 1u);
  EXPECT_EQ(manager->getDesiredBrightness(), 55);
  box->remove();
  EXPECT_EQ(boardReads(), "");
}

TEST_F(InputBoard, BrightnessStopsAtItsLimitsAndIsSentEachStep) {
  manager->setDesiredBrightness(98);
  // Throws away whatever the direct setting sent, so that the comparison below sees the knob's
  // messages alone.
  boardReads();
  receive(manager, sentence("EVROT,0,0,1"));
  EXPECT_EQ(manager->getDesiredBrightness(), 100);
  receive(manager, sentence("EVROT,0,0,1"));  // at the limit, the value is sent again
  // Two messages of the same value: one for the step from 98 cut off at 100, one for the step that
  // changed nothing.
  EXPECT_EQ(boardReads(), HWInputManager::createBRLED(100) + HWInputManager::createBRLED(100));
  manager->setDesiredBrightness(3);
  boardReads();
  receive(manager, sentence("EVROT,0,0,0"));
  EXPECT_EQ(manager->getDesiredBrightness(), 0);
  EXPECT_EQ(boardReads(), HWInputManager::createBRLED(0));
}

TEST_F(InputBoard, NoneOpensNoPortAndStillKeepsTheBrightness) {
  writeConfig("serialPort = None\nautoSensors = 1\n");
  // Built after the rewrite and so without a port, while the fixture's manager keeps the settings
  // it read in SetUp.
  HWInputManager none(context.get());
  EXPECT_TRUE(none.shouldAutoSelectPreviousSensors());
  EXPECT_TRUE(receive(&none, sentence("EVBTN,2,1")).empty());
  // The upper limit holds for direct setting too: 120 becomes 100.
  none.setDesiredBrightness(120);
  EXPECT_EQ(none.getDesiredBrightness(), 100);
  EXPECT_FALSE(manager->shouldAutoSelectPreviousSensors()) << "autoSensors defaults to 0";
}

TEST_F(InputBoard, EditorOkSavesTheFileAndReopensThePort) {
  // Opens the same port as the fixture's manager. That one is not updated in this test, so it
  // cannot take the bytes meant for this one.
  HWInputManager later(context.get());
  EXPECT_EQ(receive(&later, sentence("EVBTN,1,1")).size(), 1u) << "the board's port is open";
  EXPECT_FALSE(later.shouldAutoSelectPreviousSensors());
  later.edit();
  // The editor is not returned by edit(), so it is looked up by type among the children of the GUI
  // root.
  IniEditorGUIElement* element = nullptr;
  for (gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
    if (auto* e = dynamic_cast<IniEditorGUIElement*>(child)) element = e;
  ASSERT_NE(element, nullptr);
  CommonIniEditor* editor = element->getEditor();
  ASSERT_EQ(editor->getFieldCount(), 2);
  EXPECT_EQ(editor->getKey(0), "serialPort");
  gui::IGUIElement* autoInput = editor->getInput(1);
  ASSERT_NE(autoInput, nullptr);
  // The cast is unchecked and relies on field 1, autoSensors, being a check box.
  static_cast<BeautifulCheckBox*>(autoInput)->setChecked(true);
  // A hand-made click on OK, passed straight to the element, takes the place of mouse input.
  SEvent ok;
  ok.EventType = EET_GUI_EVENT;
  ok.GUIEvent.Caller = editor->getOkButton();
  ok.GUIEvent.Element = nullptr;
  ok.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
  element->OnEvent(ok);

  // A pty is none of the offered ports: the editor's choice is "None", and it holds at once.
  const IniFile saved(configPath());
  EXPECT_EQ(saved.get("", "serialPort"), "None");
  EXPECT_EQ(saved.get("", "autoSensors"), "1");
  EXPECT_TRUE(later.shouldAutoSelectPreviousSensors());
  drain();  // the editor's own GUI events
  EXPECT_TRUE(receive(&later, sentence("EVBTN,1,1")).empty()) << "the port was closed";
}

}  // namespace
