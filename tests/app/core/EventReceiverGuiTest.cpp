#include "Context.h"
#include "input/EventReceiver.h"
#include "IrrCompat.h"
#include "Logger.h"
#include "UserInput.h"
#include "NullDevice.h"
#include "ShortcutManager.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WindowClosing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <dirent.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

irr::SEvent userEvent(int n) {
  irr::SEvent e;
  std::memset(&e, 0, sizeof(e));
  e.EventType = irr::EET_USER_EVENT;
  e.UserEvent.UserData1 = n;
  return e;
}

// Consumes every key event.
struct KeyEater : irr::IEventReceiver {
  int seen = 0;
  bool OnEvent(const irr::SEvent& e) override {
    if (e.EventType != irr::EET_KEY_INPUT_EVENT) return false;
    ++seen;
    return true;
  }
};

// A dialog that handles its own buttons, as a tap reaches them, and leaves the GUI on a click.
struct SelfClosingDialog : irr::gui::IGUIElement {
  explicit SelfClosingDialog(irr::gui::IGUIEnvironment* gui)
      : IGUIElement(irr::gui::EGUIET_ELEMENT, gui, gui->getRootGUIElement(), -1, {0, 0, 400, 300}) {
    close = gui->addButton({10, 10, 100, 50}, this);
  }
  bool OnEvent(const irr::SEvent& e) override {
    if (e.EventType != irr::EET_GUI_EVENT || e.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED ||
        e.GUIEvent.Caller != close)
      return IGUIElement::OnEvent(e);
    ++*clicks;
    remove();  // the last reference: the dialog and its button go now
    return true;
  }
  irr::gui::IGUIButton* close = nullptr;
  std::shared_ptr<int> clicks = std::make_shared<int>(0);
};

class EventReceiverTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openNullDevice(800, 480);
    ASSERT_NE(device, nullptr);
    context = new Context(device, (home + "veltrin").c_str(), false);
    receiver = context->eventReceiver;
    gui = device->getGUIEnvironment();
  }

  void TearDown() override {
    delete context;
    if (device) device->drop();
  }

  // What the device does with a window event: the receiver first, then the GUI.
  bool post(const irr::SEvent& e) { return device->postEventFromUser(e); }

  size_t queued() const { return receiver->getEventQueue().size(); }

  // Focus changes in the GUI come through the receiver too; these tests look at the rest.
  size_t queuedKeys() const {
    size_t n = 0;
    for (const irr::SEvent& e : receiver->getEventQueue()) {
      if (e.EventType == irr::EET_KEY_INPUT_EVENT) ++n;
    }
    return n;
  }

  // Pops up to the next key event; a default event when none is queued.
  irr::SEvent popKey() {
    while (receiver->isEventAvailable()) {
      const irr::SEvent e = receiver->popEvent();
      if (e.EventType == irr::EET_KEY_INPUT_EVENT) return e;
    }
    return irr::SEvent();
  }

  void drain() {
    while (receiver->isEventAvailable()) receiver->popEvent();
  }

  // Drains the queue; the clicks on the button it held.
  int popClicksOn(irr::gui::IGUIElement* button) {
    int clicks = 0;
    while (receiver->isEventAvailable()) {
      const irr::SEvent e = receiver->popEvent();
      clicks += e.EventType == irr::EET_GUI_EVENT &&
                e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED && e.GUIEvent.Caller == button;
    }
    return clicks;
  }

  TempFolder folder;
  const std::string home = folder.path() + "/";
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
  EventReceiver* receiver = nullptr;
  irr::gui::IGUIEnvironment* gui = nullptr;
};

}  // namespace

TEST_F(EventReceiverTest, QueueKeepsOrderAndDropsTheBacklogAtTheLimit) {
  EXPECT_FALSE(receiver->isEventAvailable());
  for (int i = 0; i < 200; ++i) post(userEvent(i));
  EXPECT_EQ(queued(), 200u);
  EXPECT_EQ(receiver->getEvent().UserEvent.UserData1, 0);
  EXPECT_EQ(queued(), 200u);  // getEvent leaves it
  EXPECT_EQ(receiver->popEvent().UserEvent.UserData1, 0);
  EXPECT_EQ(receiver->popEvent().UserEvent.UserData1, 1);
  post(userEvent(1000));
  post(userEvent(1001));  // 200 unread again
  EXPECT_EQ(queued(), 200u);

  post(userEvent(2000));  // the 201st unread event replaces all before it
  ASSERT_EQ(queued(), 1u);
  EXPECT_EQ(receiver->popEvent().UserEvent.UserData1, 2000);
  EXPECT_FALSE(receiver->isEventAvailable());
  // An empty queue hands out a harmless event instead of reading past the end.
  EXPECT_EQ(receiver->popEvent().EventType, irr::EET_USER_EVENT);
  EXPECT_FALSE(receiver->isEventAvailable());
  post(userEvent(5));
  EXPECT_EQ(queued(), 1u);
}

TEST_F(EventReceiverTest, NoMouseBoxKeepsMouseEventsFromTheGuiButQueuesThem) {
  const irr::core::rect<irr::s32> box(10, 20, 110, 70);
  receiver->setNoMouseEventBox(&box);
  struct Case {
    irr::s32 x, y;
    bool handled;
  };
  const Case cases[] = {{10, 20, true}, {110, 70, true}, {60, 40, true},
                        {111, 40, false}, {60, 71, false}, {9, 20, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(receiver->OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, c.x, c.y, true)), c.handled) << c.x << "," << c.y;
  }
  EXPECT_EQ(queued(), 6u);
  receiver->setNoMouseEventBox(nullptr);
  EXPECT_FALSE(receiver->OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 60, 40, true)));
}

TEST_F(EventReceiverTest, ADialogUnderTheNoMouseBoxKeepsItsClicks) {
  // A dialog's field under the banner: the click is the dialog's, not the banner's.
  irr::gui::IGUIWindow* dialog = gui->addWindow({0, 0, 300, 200}, false, L"dialog");
  irr::gui::IGUIEditBox* heading = gui->addEditBox(L"", {20, 100, 200, 140}, true, dialog);
  const irr::core::rect<irr::s32> box(10, 90, 400, 150);
  receiver->setNoMouseEventBox(&box);
  EXPECT_FALSE(receiver->OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 120, true)));
  EXPECT_FALSE(receiver->OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 290, 120, true)));
  // Beside the dialog the box still holds the pointer.
  EXPECT_TRUE(receiver->OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 350, 120, true)));
  heading->remove();
  dialog->remove();
  receiver->setNoMouseEventBox(nullptr);
}

TEST_F(EventReceiverTest, SubReceiversConsumeBeforeTheQueueButKeysAreStillTracked) {
  KeyEater eater;
  receiver->addSubEventReceiver(&eater);
  EXPECT_TRUE(post(keyEvent(irr::KEY_KEY_A, true, L'a')));
  EXPECT_TRUE(receiver->isKeyDown(irr::KEY_KEY_A));
  EXPECT_EQ(queued(), 0u);
  post(userEvent(1));
  EXPECT_EQ(queued(), 1u);
  EXPECT_TRUE(post(keyEvent(irr::KEY_KEY_A, false, L'a')));
  EXPECT_FALSE(receiver->isKeyDown(irr::KEY_KEY_A));
  EXPECT_EQ(eater.seen, 2);

  receiver->removeSubEventReceiver(&eater);
  post(keyEvent(irr::KEY_KEY_B, true, L'b'));
  EXPECT_EQ(queued(), 2u);
  EXPECT_EQ(eater.seen, 2);
  EXPECT_FALSE(receiver->isKeyDown(static_cast<irr::EKEY_CODE>(0x1234)));
}

TEST_F(EventReceiverTest, BackKeyLeavesAFocusedEditBoxFirst) {
  irr::gui::IGUIWindow* window = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 300, 200));
  irr::gui::IGUIEditBox* edit = gui->addEditBox(L"", irr::core::rect<irr::s32>(0, 0, 100, 20), true, window);
  irr::gui::IGUIButton* button = gui->addButton(irr::core::rect<irr::s32>(0, 30, 100, 50), window);
  setKeyCloseButton(window, button);
  gui->setFocus(edit);
  ASSERT_EQ(gui->getFocus(), edit);

  drain();
  post(keyEvent(compat::KEY_BROWSER_BACK, true));
  EXPECT_EQ(queuedKeys(), 1u);  // the press goes on as usual
  drain();
  EXPECT_TRUE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(gui->getFocus(), nullptr);
  EXPECT_EQ(queuedKeys(), 0u);
  for (const irr::SEvent& e : receiver->getEventQueue())
    EXPECT_FALSE(e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED);
  EXPECT_EQ(keyCloseButtonInFront(gui), button);
}

// The window in front decides: its close button is clicked, every time it is in front, and a
// window before it without a way out by key keeps the key from the one behind.
TEST_F(EventReceiverTest, BackKeyClicksTheCloseButtonOfTheWindowInFront) {
  irr::gui::IGUIWindow* window = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 300, 200));
  irr::gui::IGUIButton* button =
      gui->addButton(irr::core::rect<irr::s32>(10, 30, 100, 60), window);
  setKeyCloseButton(window, button);
  const auto clicked = [&] { return popClicksOn(button); };
  drain();
  for (int press = 0; press < 2; ++press) {
    EXPECT_TRUE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
    EXPECT_EQ(clicked(), 1) << "the click came back through the receiver; the key did not";
  }
  irr::gui::IGUIWindow* over = gui->addWindow(irr::core::rect<irr::s32>(50, 50, 200, 150));
  EXPECT_EQ(keyCloseButtonInFront(gui), nullptr);
  EXPECT_FALSE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(clicked(), 0);
  over->remove();
  EXPECT_TRUE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(clicked(), 1);
  // Set anew, the closer replaces the old one; a null button removes it.
  setKeyCloseButton(window, nullptr);
  EXPECT_EQ(keyClosableOf(window), nullptr);
  EXPECT_FALSE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(clicked(), 0);
}

// The back key's click reaches the button's parents as a tap's does: a dialog that handles its
// own buttons hears it (and may leave the GUI with the button); what it took is not queued.
TEST_F(EventReceiverTest, BackKeyClickReachesADialogThatHandlesItsOwnButtons) {
  const size_t elements = gui->getRootGUIElement()->getChildren().size();
  auto* dialog = new SelfClosingDialog(gui);
  dialog->drop();  // the GUI tree holds it
  const std::shared_ptr<int> clicks = dialog->clicks;
  setKeyCloseButton(dialog, dialog->close);
  drain();
  EXPECT_TRUE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(*clicks, 1);
  EXPECT_EQ(gui->getRootGUIElement()->getChildren().size(), elements) << "the dialog left";
  EXPECT_EQ(queued(), 0u);
}

// The back key's release, taken by the receiver for a focused edit box or the window in front,
// still reaches the shortcuts: a shortcut works after it as before it.
TEST_F(EventReceiverTest, ShortcutsStillFireAfterTheBackKeyWasTaken) {
  irr::gui::IGUIButton* menu = gui->addButton(irr::core::rect<irr::s32>(200, 0, 300, 20));
  context->shortcutManager->addShortcut({irr::KEY_F10}, menu, false, false);
  auto f10Clicks = [&] {
    drain();
    post(keyEvent(irr::KEY_F10, true));
    post(keyEvent(irr::KEY_F10, false));
    return popClicksOn(menu);
  };
  ASSERT_EQ(f10Clicks(), 1);

  for (const bool editBoxFocused : {true, false}) {
    irr::gui::IGUIWindow* window = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 150, 100));
    irr::gui::IGUIEditBox* edit = gui->addEditBox(L"", irr::core::rect<irr::s32>(0, 0, 100, 20), true, window);
    irr::gui::IGUIButton* cancel = gui->addButton(irr::core::rect<irr::s32>(0, 30, 100, 50), window);
    setKeyCloseButton(window, cancel);
    gui->setFocus(editBoxFocused ? edit : nullptr);
    post(keyEvent(compat::KEY_BROWSER_BACK, true));
    ASSERT_TRUE(post(keyEvent(compat::KEY_BROWSER_BACK, false))) << editBoxFocused;
    window->remove();
    EXPECT_EQ(f10Clicks(), 1) << (editBoxFocused ? "after leaving an edit box" : "after the close button");
  }
}

TEST_F(EventReceiverTest, BackKeyLeavesHiddenOrRemovedButtonsAlone) {
  irr::gui::IGUIWindow* window = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 300, 200));
  irr::gui::IGUIButton* button =
      gui->addButton(irr::core::rect<irr::s32>(10, 30, 100, 60), window);
  // Focus on an element that is not an edit box, so the back key goes on to the window.
  irr::gui::IGUIButton* other = gui->addButton(irr::core::rect<irr::s32>(0, 250, 100, 270));
  setKeyCloseButton(window, button);

  // A hidden window is not in front: the key goes on, the focus is cleared.
  window->setVisible(false);
  gui->setFocus(other);
  drain();
  EXPECT_FALSE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(gui->getFocus(), nullptr);
  EXPECT_EQ(queuedKeys(), 1u);
  drain();

  // A hidden close button in a shown window: the window stays, nothing is clicked.
  window->setVisible(true);
  button->setVisible(false);
  EXPECT_TRUE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(queued(), 0u);

  // A button removed from its window is never touched.
  button->remove();
  EXPECT_TRUE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  EXPECT_EQ(queued(), 0u);
  window->remove();
  EXPECT_FALSE(post(keyEvent(compat::KEY_BROWSER_BACK, false)));
  // A dialog handing back a button it kept from a window that went (both freed by now): the
  // button is found in no window and never touched.
  setKeyCloseButtonOfItsWindow(gui, button);
  EXPECT_EQ(keyCloseButtonInFront(gui), nullptr);
}

TEST_F(EventReceiverTest, JoystickEventsAreNeverQueued) {
  irr::SEvent j;
  std::memset(&j, 0, sizeof(j));
  j.EventType = irr::EET_JOYSTICK_INPUT_EVENT;
  j.JoystickEvent.Joystick = 0;
  j.JoystickEvent.Axis[1] = 500;
  EXPECT_TRUE(receiver->OnEvent(j));
  EXPECT_EQ(queued(), 0u);
  // No joystick on the test machine: the event is swallowed, nothing is stored.
  EXPECT_EQ(receiver->getJoystickStatus(receiver->getJoystickCount()).Axis[1], 0);

  irr::SEvent::SJoystickEvent a = j.JoystickEvent;
  irr::SEvent::SJoystickEvent b = a;
  EXPECT_TRUE(EventReceiver::hlp_JoystickEventEquality(a, b));
  b.Axis[irr::SEvent::SJoystickEvent::NUMBER_OF_AXES - 1] = 1;
  EXPECT_FALSE(EventReceiver::hlp_JoystickEventEquality(a, b));
  b = a;
  b.ButtonStates = 4;
  EXPECT_FALSE(EventReceiver::hlp_JoystickEventEquality(a, b));
  b = a;
  b.POV = 9000;
  EXPECT_FALSE(EventReceiver::hlp_JoystickEventEquality(a, b));
}

TEST_F(EventReceiverTest, CharacterKeysWithoutACodeReachEditBoxesAsText) {
  // A plain edit box: the engine's default id -1 is an integer box, which refuses letters.
  irr::gui::IGUIEditBox* edit =
      gui->addEditBox(L"ab", irr::core::rect<irr::s32>(0, 0, 200, 20), true, nullptr, 0);
  gui->setFocus(edit);
  // A key X11 has no engine code for arrives as its raw code, here that of Backspace.
  EXPECT_TRUE(post(keyEvent(irr::KEY_BACK, true, L'\u00e4')));
  post(keyEvent(irr::KEY_BACK, false, L'\u00e4'));
  EXPECT_EQ(std::wstring(edit->getText()), L"\u00e4ab");
  ASSERT_EQ(queuedKeys(), 2u);
  const irr::SEvent e = popKey();
  EXPECT_EQ(e.KeyInput.Key, irr::KEY_NONE);
  EXPECT_EQ(e.KeyInput.Char, L'\u00e4');
  EXPECT_FALSE(receiver->isKeyDown(irr::KEY_BACK));

  // The real Backspace still deletes.
  post(keyEvent(irr::KEY_BACK, true, 8));
  EXPECT_EQ(std::wstring(edit->getText()), L"ab");
  EXPECT_TRUE(receiver->isKeyDown(irr::KEY_BACK));
}

TEST_F(EventReceiverTest, TouchAndApplicationEventsTravelAsUserEvents) {
  post(compat::makeTouch(compat::ETIE_MOVED, 3, 700, -5));
  post(compat::makeApplicationEvent(compat::EAET_MEMORY_WARNING));
  ASSERT_EQ(queued(), 2u);
  const irr::SEvent t = receiver->popEvent();
  ASSERT_TRUE(compat::isTouch(t));
  EXPECT_FALSE(compat::isApplicationEvent(t));
  const compat::STouch touch = compat::getTouch(t);
  EXPECT_EQ(touch.Event, compat::ETIE_MOVED);
  EXPECT_EQ(touch.ID, 3u);
  EXPECT_EQ(touch.X, 700);
  EXPECT_EQ(touch.Y, -5);
  const irr::SEvent a = receiver->popEvent();
  EXPECT_FALSE(compat::isTouch(a));
  ASSERT_TRUE(compat::isApplicationEvent(a));
  EXPECT_EQ(compat::getApplicationEvent(a), compat::EAET_MEMORY_WARNING);
}

TEST_F(EventReceiverTest, ATouchTapClicksTheElementUnderItExceptInTheNoMouseBox) {
  irr::gui::IGUIButton* button = gui->addButton(irr::core::rect<irr::s32>(10, 30, 100, 60));
  const irr::core::rect<irr::s32> box(0, 0, 50, 200);
  struct Case {
    irr::s32 x, y;
    bool withBox, clicked;
  };
  const Case cases[] = {
      {50, 45, false, true},   // on the button
      {150, 45, false, false}, // beside it
      {20, 45, true, false},   // on the button, but where the panels take the pointer
      {70, 45, true, true},    // on the part of the button outside the box
  };
  for (const Case& c : cases) {
    receiver->setNoMouseEventBox(c.withBox ? &box : nullptr);
    drain();
    EXPECT_TRUE(post(compat::makeTouch(compat::ETIE_PRESSED_DOWN, 7, c.x, c.y)));
    EXPECT_TRUE(post(compat::makeTouch(compat::ETIE_LEFT_UP, 7, c.x, c.y)));

    // The touches themselves are queued for the loops, and the click came back from the GUI.
    int touches = 0, clicks = 0;
    while (receiver->isEventAvailable()) {
      const irr::SEvent e = receiver->popEvent();
      if (compat::isTouch(e)) ++touches;
      if (e.EventType == irr::EET_GUI_EVENT &&
          e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED && e.GUIEvent.Caller == button) {
        ++clicks;
      }
    }
    EXPECT_EQ(touches, 2) << c.x;
    EXPECT_EQ(clicks, c.clicked ? 1 : 0) << c.x << (c.withBox ? " with box" : "");
  }
}

TEST_F(EventReceiverTest, InsertWithoutAFrameBufferWritesNoFile) {
  post(keyEvent(irr::KEY_INSERT, true));
  post(keyEvent(irr::KEY_INSERT, false));
  EXPECT_EQ(queued(), 2u);  // both go on to the queue
  DIR* dir = opendir((home + "Screenshots").c_str());
  ASSERT_NE(dir, nullptr);
  int files = 0;
  while (dirent* ent = readdir(dir)) {
    if (ent->d_name[0] != '.') ++files;
  }
  closedir(dir);
  EXPECT_EQ(files, 0);
}

// While a modal window runs its loop, a button click behind it (a menu shortcut's) is dropped;
// the modal window, a window opened during its loop and one that the loop brings to the front
// keep their clicks, and a hidden modal window hides nothing.
TEST_F(EventReceiverTest, AModalWindowKeepsTheClicksBehindItOut) {
  irr::gui::IGUIWindow* before = gui->addWindow({0, 0, 100, 100});
  irr::gui::IGUIWindow* raised = gui->addWindow({0, 0, 100, 100});
  irr::gui::IGUIWindow* modal = gui->addWindow({0, 0, 800, 480});
  irr::gui::IGUIButton* barButton = gui->addButton({0, 450, 80, 480});
  ASSERT_TRUE(gui->getRootGUIElement()->bringToFront(modal));
  const ModalWindowScope scope(receiver, modal);
  irr::gui::IGUIWindow* opened = gui->addWindow({0, 0, 100, 100});
  gui->getRootGUIElement()->bringToFront(raised);
  const struct {
    const char* name;
    irr::gui::IGUIElement* window;
    bool modalHidden;
    bool kept;
  } cases[] = {{"before it", before, false, false},   {"a bar button", nullptr, false, false},
               {"inside it", modal, false, true},     {"opened over it", opened, false, true},
               {"brought to the front", raised, false, true}, {"hidden", before, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    modal->setVisible(!c.modalHidden);
    irr::gui::IGUIButton* button =
        c.window ? gui->addButton({10, 10, 50, 50}, c.window) : barButton;
    irr::SEvent clickEvent{};
    clickEvent.EventType = irr::EET_GUI_EVENT;
    clickEvent.GUIEvent.Caller = button;
    clickEvent.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    drain();
    post(clickEvent);
    bool queuedClick = false;
    for (const irr::SEvent& e : receiver->getEventQueue())
      queuedClick |= e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.Caller == button;
    EXPECT_EQ(queuedClick, c.kept);
  }
  EXPECT_EQ(receiver->getModalWindow(), modal);
}
