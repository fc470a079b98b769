/*
 * Drives a ColorSelector, mostly on an 800 x 480 screen, by handing it GUI events directly and
 * reading back its colour, texts and slider positions. select() opens it with or without alpha, a
 * changed box or slider updates the colour and its counterpart, and Ok or Cancel closes it and
 * settles lastSuccess(). Components are indexed red, green, blue, alpha from 0 to 3. The last
 * tests cover a screen too low for the window and the removal of the window by the destructor.
 */
#include "ColorSelector.h"
#include "NullDevice.h"
#include "TestAppContext.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

namespace {

// Declaration order matters: sel uses ctx and ctx uses the device of screen, so they are built in
// that order and destroyed in reverse.
struct Selector : ::testing::Test {
  NullScreen screen{800, 480};
  TestAppContext ctx{screen.device};
  ColorSelector sel{&ctx, nullptr, video::SColor(0, 10, 20, 30)};

  void type(int component, const wchar_t* text) {
    sel.getEditBox(component)->setText(text);
    sel.processEvent(guiEvent(gui::EGET_EDITBOX_CHANGED, sel.getEditBox(component)));
  }
  void slide(int component, s32 pos) {
    sel.getSlider(component)->setPos(pos);
    sel.processEvent(guiEvent(gui::EGET_SCROLL_BAR_CHANGED, sel.getSlider(component)));
  }
  std::wstring text(int component) const { return sel.getEditBox(component)->getText(); }
};

}  // namespace

TEST_F(Selector, OpensCentredWithTheColourAndWithoutAlphaOpaque) {
  EXPECT_FALSE(sel.isVisible());
  // Six buttons wide, eight high (78 x 31 at 800 x 480), centred.
  EXPECT_EQ(sel.getWindow()->getAbsolutePosition(), core::recti(166, 116, 634, 364));
  sel.select(false);
  EXPECT_TRUE(sel.isVisible());
  // Without alpha the starting alpha of 0 becomes 255; the other components stay.
  EXPECT_EQ(sel.getColor(), video::SColor(255, 10, 20, 30));
  EXPECT_EQ(text(0), L"10");
  EXPECT_EQ(sel.getSlider(2)->getPos(), 30);
  EXPECT_FALSE(sel.getEditBox(3)->isVisible());
  EXPECT_FALSE(sel.getSlider(3)->isVisible());
  sel.processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, sel.getOkButton()));
  EXPECT_FALSE(sel.isVisible());
  EXPECT_TRUE(sel.lastSuccess());
  EXPECT_EQ(sel.getColor().getAlpha(), 255u);
}

TEST_F(Selector, NumberBoxesGiveTheLowEightBitsAndSlidersStopAtTheirEnds) {
  sel.select(true);
  EXPECT_TRUE(sel.getSlider(3)->isVisible());
  // 300 is 256 + 44 and leaves 44; 99999999999999 is one less than a multiple of 256 and leaves
  // 255; text without a number counts as 0.
  const struct {
    const wchar_t* typed;
    u32 component;
    s32 slider;
  } cases[] = {{L"128", 128, 128}, {L"300", 44, 44}, {L"-1", 255, 255},
               {L"abc", 0, 0},     {L"", 0, 0},      {L"99999999999999", 255, 255}};
  for (const auto& c : cases) {
    type(1, c.typed);
    EXPECT_EQ(sel.getColor().getGreen(), c.component) << c.typed;
    EXPECT_EQ(sel.getSlider(1)->getPos(), c.slider) << c.typed;
    EXPECT_EQ(text(1), c.typed) << "left as typed";
  }
  slide(1, 200);
  EXPECT_EQ(text(1), L"200");
  EXPECT_EQ(sel.getColor().getGreen(), 200u);
  slide(3, 17);
  EXPECT_EQ(sel.getColor().getAlpha(), 17u);
}

TEST_F(Selector, CancelReportsNoSuccessAndANewSelectStartsAfresh) {
  sel.select(true);
  slide(0, 99);
  sel.processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, sel.getCancelButton()));
  EXPECT_FALSE(sel.isVisible());
  EXPECT_FALSE(sel.lastSuccess());
  // Ok sent to a closed selector must leave no success behind for the next select().
  sel.processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, sel.getOkButton()));
  sel.select(true);
  EXPECT_FALSE(sel.lastSuccess());
}

TEST_F(Selector, TheFocusComesBackToTheWindowWhileItIsOpen) {
  gui::IGUIElement* outside = screen.env->addButton(core::recti(0, 0, 20, 20));
  sel.select(true);
  screen.env->setFocus(sel.getEditBox(0));
  sel.render();
  EXPECT_EQ(screen.env->getFocus(), sel.getEditBox(0)) << "inside stays";
  screen.env->setFocus(outside);
  // The focus is brought back in render(), so the check comes after it and not straight after
  // setFocus().
  sel.render();
  EXPECT_EQ(screen.env->getFocus(), sel.getWindow());
  sel.processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, sel.getOkButton()));
  screen.env->setFocus(outside);
  sel.render();
  EXPECT_EQ(screen.env->getFocus(), outside) << "a closed selector leaves the focus alone";
}

TEST(SelectorScreen, OnASmallScreenTheWindowCoversTheWholeHeight) {
  NullScreen screen(800, 100);
  TestAppContext ctx(screen.device);
  ColorSelector sel(&ctx, nullptr, video::SColor(255, 0, 0, 0));
  const core::recti r = sel.getWindow()->getAbsolutePosition();
  EXPECT_EQ(r.UpperLeftCorner.Y, 0);
  EXPECT_EQ(r.LowerRightCorner.Y, 100);
}

TEST(SelectorScreen, TheDestructorRemovesTheWindow) {
  NullScreen screen(800, 480);
  TestAppContext ctx(screen.device);
  const size_t before = screen.env->getRootGUIElement()->getChildren().size();
  { ColorSelector sel(&ctx, nullptr, video::SColor(255, 0, 0, 0)); }
  EXPECT_EQ(screen.env->getRootGUIElement()->getChildren().size(), before);
}
