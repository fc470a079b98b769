// Libraries: veltrin_test_panels
// The general dialog of the procedure factories on the engine's null device, driven frame by
// frame as a pilot types and presses: texts stored or put back, "Back", "Finish" with a value
// out of range, "Help", a change of the screen size, and what it leaves behind (overlays, the
// back key, the values); while it runs it is the event receiver's modal window.
#include "DirectProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"
#include "engine/UserInput.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

using namespace irr;

namespace {

struct GeneralDialog : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device, {}};
  std::unique_ptr<DirectProcedureFactory> factory;
  // One step per frame of the dialog; with none left a size change ends it (the hang guard).
  std::deque<std::function<void()>> steps;
  // What the frame service answers from the next frame on: 1 for a change of the screen size.
  int sizeChange = 0;

  void SetUp() override {
    factory = std::make_unique<DirectProcedureFactory>(&ctx);
    ctx.frameService = [this] {
      if (steps.empty()) return 1;
      const std::function<void()> step = steps.front();
      steps.pop_front();
      step();
      return sizeChange;
    };
  }
  const GeneralProcedureFactory::GeneralDialog& dialog() { return factory->getGeneralDialog(); }

  void post(const SEvent& event) { screen.device->postEventFromUser(event); }
  void key(EKEY_CODE code, wchar_t ch) {
    post(keyEvent(code, true, ch));
    post(keyEvent(code, false, ch));
  }
  // Steps that put the cursor at the end of the box and type the text one key a frame; '\b'
  // deletes the character before the cursor.
  void type(gui::IGUIEditBox* box, const std::wstring& text) {
    steps.push_back([this, box] {
      screen.env->setFocus(box);
      key(KEY_END, 0);
    });
    for (const wchar_t c : text) {
      steps.push_back([this, c] {
        if (c == L'\b') return key(KEY_BACK, 0);
        EKEY_CODE code = KEY_KEY_X;
        if (c >= L'0' && c <= L'9') code = EKEY_CODE(KEY_KEY_0 + (c - L'0'));
        if (c == L'.') code = KEY_PERIOD;
        if (c == L'-') code = KEY_MINUS;
        key(code, c);
      });
    }
  }
  void press(gui::IGUIButton* button) {
    steps.push_back([this, button] { click(screen.device, button); });
  }
  void then(std::function<void()> step) { steps.push_back(std::move(step)); }
};

}  // namespace

TEST_F(GeneralDialog, TypedTextsAreStoredOrPutBack) {
  struct Case {
    const char* what;
    int box;  // 0 turn rate, 1 ground speed, 2 position, 3 altitude tolerance
    std::wstring keys;
    std::wstring text;
    double value;
  };
  const Case cases[] = {
      {"a second point puts the turn rate back", 0, L".", L"2.5", 2.5},
      {"a minus and a three store -3", 0, L"\b\b\b-3", L"-3", -3},
      {"a letter after the digits puts the speed back", 1, L"\b\b\b90x", L"90", 90},
      {"deleting all text stores 0", 2, L"\b\b", L"", 0},
      {"a point is no whole number", 3, L"\b1.", L"51", 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    factory->setGeneralStandardValues();
    gui::IGUIEditBox* boxes[] = {dialog().turnRate, dialog().groundSpeed,
                                 dialog().positionTolerance, dialog().altitudeTolerance};
    auto value = [&] {
      const double values[] = {factory->turnRate, double(factory->groundSpeed),
                               double(factory->positionTolerance),
                               double(factory->altitudeTolerance)};
      return values[c.box];
    };
    std::wstring shown;
    double stored = 1e9;
    // While it runs the dialog is the modal window: the menu's shortcuts stay behind it.
    gui::IGUIElement* modal = nullptr;
    type(boxes[c.box], c.keys);
    then([&] {
      shown = boxes[c.box]->getText();
      stored = value();
      modal = ctx.getEventReceiver()->getModalWindow();
    });
    press(dialog().back);
    EXPECT_FALSE(factory->generalDialog());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(stored, c.value);
    EXPECT_EQ(modal, dialog().window);
    EXPECT_EQ(ctx.getEventReceiver()->getModalWindow(), nullptr);
    // "Back" keeps what was typed until the next setup.
    EXPECT_EQ(value(), c.value);
  }
}

TEST_F(GeneralDialog, FinishWithAValueOutOfRangeSaysSoAndStaysOpen) {
  PanelManager& panels = *ctx.panels;
  std::vector<std::wstring> messages;
  bool overlaysOn = false, backRegistered = false, stillShown = false;
  core::recti attitude, compass;

  type(dialog().groundSpeed, L"\b\b\b5");
  press(dialog().finish);
  then([&] {
    overlaysOn = panels.isAttitudeIndicatorOverlayOn() && panels.isCompassOverlayOn();
    attitude = panels.getAttitudeOverlayRect();
    compass = panels.getCompassOverlayRect();
    messages = takeMessageBoxTexts(screen.env);
    backRegistered = ctx.keyCloseButton() == dialog().back;
    stillShown = isShown(dialog().window);
  });
  type(dialog().groundSpeed, L"0");
  press(dialog().finish);
  EXPECT_TRUE(factory->generalDialog());
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(takeMessageBoxTexts(screen.env).empty());

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(L"ground speed"), std::wstring::npos) << messages[0];
  EXPECT_EQ(messages[0].find(L"turn rate"), std::wstring::npos) << messages[0];
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(factory->groundSpeed, 50);
  // The overlays in the top right corner while it ran; off after, with nothing in front.
  EXPECT_TRUE(overlaysOn);
  EXPECT_EQ(attitude, core::recti(800 - 133 - 5, 10, 795, 143));
  EXPECT_EQ(compass, core::recti(800 - 266 - 5, 10, 800 - 133 - 5, 143));
  EXPECT_TRUE(backRegistered);
  EXPECT_FALSE(panels.isAttitudeIndicatorOverlayOn());
  EXPECT_FALSE(panels.isCompassOverlayOn());
  EXPECT_EQ(ctx.keyCloseButton(), nullptr);
  EXPECT_FALSE(isShown(dialog().window));
  EXPECT_EQ(ctx.resizeHolds, 0);
}

TEST_F(GeneralDialog, HelpShowsItsPageAndTheDialogGoesOn) {
  PanelManager& panels = *ctx.panels;
  bool manualShown = false;
  press(dialog().help);
  then([&] {
    manualShown = panels.isManualVisible();
    click(screen.device, panels.getManualOkButton());
  });
  press(dialog().finish);
  EXPECT_TRUE(factory->generalDialog());
  EXPECT_TRUE(manualShown);
  EXPECT_FALSE(panels.isManualVisible());
  EXPECT_TRUE(steps.empty());
}

TEST_F(GeneralDialog, AScreenChangeEndsItAndTheRebuiltDialogKeepsTheValues) {
  type(dialog().groundSpeed, L"\b\b\b90");
  then([&] { sizeChange = 1; });
  EXPECT_FALSE(factory->generalDialog());
  EXPECT_FALSE(isShown(dialog().window));
  EXPECT_FALSE(ctx.panels->isAttitudeIndicatorOverlayOn());
  EXPECT_EQ(ctx.keyCloseButton(), nullptr);

  screen.device->getVideoDriver()->OnResize(core::dimension2du(480, 800));
  gui::IGUIWindow* old = dialog().window;
  old->grab();
  factory->OnScreenChanged();
  EXPECT_EQ(old->getParent(), nullptr);  // out of the GUI
  old->drop();
  EXPECT_EQ(dialog().window->getAbsolutePosition(), core::recti(0, 0, 480, 800));
  EXPECT_FALSE(isShown(dialog().window));
  // Rows from a sixth of the width (80), buttons in sevenths of it above the bottom edge.
  const s32 h = ctx.getRecommendedButtonHeight();
  EXPECT_EQ(dialog().groundSpeed->getAbsolutePosition(),
            core::recti(130, 80 + 2 * h + 30, 230, 80 + 3 * h + 30));
  EXPECT_EQ(dialog().finish->getAbsolutePosition(), core::recti(342, 800 - h - 10, 411, 790));
  EXPECT_EQ(std::wstring(dialog().groundSpeed->getText()), L"90");
  EXPECT_EQ(std::wstring(dialog().turnRate->getText()), L"2.5");
  EXPECT_EQ(factory->groundSpeed, 90);
}
