/*
 * Plays key presses and releases into a null device and checks which buttons the shortcut manager
 * clicks. ClickLog is the device's event receiver: it passes events to the manager, and the clicks
 * the manager posts come back through the same receiver. It notes them as the digits of the button
 * ids, so 23 means button 2, then button 3. Further tests end buttons and manager in different
 * orders and check that no binding outlives them.
 */
#include "NullDevice.h"
#include "ShortcutManager.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

namespace {

// The application's receiver as far as shortcuts go: the manager sees every event, and the
// clicks it posts are written down by the button they click.
struct ClickLog : irr::IEventReceiver {
  bool OnEvent(const irr::SEvent& event) override {
    if (manager && manager->OnEvent(event)) ADD_FAILURE() << "the manager consumed an event";
    if (event.EventType == irr::EET_GUI_EVENT &&
        event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED) {
      clicks += std::to_string(event.GUIEvent.Caller->getID());
    }
    return false;
  }
  ShortcutManager* manager = nullptr;
  std::string clicks;
};

using Keys = std::vector<irr::EKEY_CODE>;

struct Step {
  irr::EKEY_CODE key;
  bool down;
};

class ShortcutTest : public testing::Test {
 protected:
  void SetUp() override {
    device = screen.device;
    manager = new ShortcutManager(device);
    log.manager = manager;
    device->setEventReceiver(&log);
  }
  void TearDown() override {
    // The receiver goes first, since it calls into the manager. A test that has deleted the
    // manager itself leaves a null pointer, so the delete below does nothing.
    device->setEventReceiver(nullptr);
    delete manager;
  }
  irr::gui::IGUIButton* button(irr::s32 id) {
    return screen.env->addButton(irr::core::recti(10, 10 + 40 * id, 100, 40 + 40 * id), nullptr,
                                 id);
  }
  std::string play(const std::vector<Step>& steps) {
    // Forgets earlier clicks but not held keys: a list of steps has to release what it presses, or
    // the next one starts with a spoiled set.
    log.clicks.clear();
    for (const Step& s : steps) device->postEventFromUser(keyEvent(s.key, s.down));
    return log.clicks;
  }

  NullScreen screen{640, 480};
  irr::IrrlichtDevice* device = nullptr;
  ShortcutManager* manager = nullptr;
  ClickLog log;
};

constexpr irr::EKEY_CODE CTRL = irr::KEY_CONTROL, S = irr::KEY_KEY_S, F1 = irr::KEY_F1,
                         X = irr::KEY_KEY_X;

TEST_F(ShortcutTest, HeldKeySetsClickTheirButtons) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string clicks;
  };
  // Bindings: 1 on Control+S, 2 and 3 on F1 (in that order), 4 (hidden) and 5 (disabled) on
  // X without leave, 6 (hidden) and 7 (disabled) on X with leave to fire anyway.
  manager->addShortcut(Keys{S, CTRL}, button(1));
  manager->addShortcut(Keys{F1}, button(2));
  // The repeated key counts once, so a single press of F1 fires this binding too.
  manager->addShortcut(Keys{F1, F1}, button(3));
  irr::gui::IGUIButton* hidden = button(4);
  irr::gui::IGUIButton* disabled = button(5);
  irr::gui::IGUIButton* hiddenAnyway = button(6);
  irr::gui::IGUIButton* disabledAnyway = button(7);
  hidden->setVisible(false);
  hiddenAnyway->setVisible(false);
  disabled->setEnabled(false);
  disabledAnyway->setEnabled(false);
  manager->addShortcut(Keys{X}, hidden);
  manager->addShortcut(Keys{X}, disabled);
  manager->addShortcut(Keys{X}, hiddenAnyway, true, false);
  manager->addShortcut(Keys{X}, disabledAnyway, false, true);

  // The keys held must equal the bound set: with Q down the set is Q and F1, which matches
  // nothing. After Control+S has fired, releasing S alone is not enough to fire it again; the
  // second click comes once Control has been let go as well.
  const Case cases[] = {
      {"control then S", {{CTRL, true}, {S, true}, {S, false}, {CTRL, false}}, "1"},
      {"S again with control still held",
       {{CTRL, true}, {S, true}, {S, false}, {S, true}, {S, false}, {CTRL, false}},
       "1"},
      {"control pressed again", {{CTRL, true}, {S, true}, {S, false}, {CTRL, false},
                                 {CTRL, true}, {S, true}, {S, false}, {CTRL, false}},
       "11"},
      {"a single key fires on its press only", {{F1, true}, {F1, false}}, "23"},
      {"a held unbound key spoils the set", {{irr::KEY_KEY_Q, true}, {F1, true}, {F1, false},
                                             {irr::KEY_KEY_Q, false}},
       ""},
      {"S alone", {{S, true}, {S, false}}, ""},
      {"hidden and disabled buttons only where allowed", {{X, true}, {X, false}}, "67"},
  };
  for (const Case& c : cases) EXPECT_EQ(play(c.steps), c.clicks) << c.what;
}

TEST_F(ShortcutTest, BindingsEndWithTheirButtonOrTheManagerSafely) {
  irr::gui::IGUIButton* deleted = button(1);
  irr::gui::IGUIButton* unbound = button(2);
  irr::gui::IGUIButton* outlives = button(3);
  manager->addShortcut(Keys{F1}, deleted);
  manager->addShortcut(Keys{F1}, unbound);
  manager->addShortcut(Keys{X}, unbound);
  manager->addShortcut(Keys{F1}, outlives);
  EXPECT_EQ(play({{F1, true}, {F1, false}}), "123");

  deleted->remove();  // its removal element goes with it
  EXPECT_EQ(play({{F1, true}, {F1, false}}), "23");

  // Button 2 is bound on F1 and on X; one call ends both bindings and leaves just the one of
  // button 3.
  manager->removeShortcuts(unbound);
  EXPECT_EQ(unbound->getChildren().size(), 0u) << "removal elements detached";
  EXPECT_EQ(manager->bindingCount(), 1u);
  EXPECT_EQ(play({{F1, true}, {F1, false}, {X, true}, {X, false}}), "3");
  unbound->remove();

  // The manager goes first; the button deleted later touches nothing of it (ASan checks).
  delete manager;
  // Both pointers are cleared, since TearDown() would delete the manager again and the log would
  // go on passing events to it.
  manager = nullptr;
  log.manager = nullptr;
  EXPECT_EQ(outlives->getChildren().size(), 0u);
  outlives->remove();
}

TEST_F(ShortcutTest, AClickThatDeletesAnotherBoundButtonClicksNothingDeleted) {
  irr::gui::IGUIButton* first = button(1);
  irr::gui::IGUIButton* second = button(2);
  manager->addShortcut(Keys{F1}, first);
  manager->addShortcut(Keys{F1}, second);
  struct Deleter : irr::IEventReceiver {
    bool OnEvent(const irr::SEvent& e) override {
      // This runs while the manager is still firing the F1 bindings, so the second button vanishes
      // before its turn. Clearing the pointer makes it happen once.
      if (e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.Caller == first && second) {
        second->remove();
        second = nullptr;
      }
      return log->OnEvent(e);
    }
    irr::gui::IGUIElement* first = nullptr;
    irr::gui::IGUIElement* second = nullptr;
    ClickLog* log = nullptr;
  } deleter;
  deleter.first = first;
  deleter.second = second;
  deleter.log = &log;
  device->setEventReceiver(&deleter);
  log.clicks.clear();
  device->postEventFromUser(keyEvent(F1, true));
  EXPECT_EQ(log.clicks, "1");
  // The deleter is a local of this test, so it must not stay the receiver after the test ends.
  device->setEventReceiver(&log);
}

}  // namespace
