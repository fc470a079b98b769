/*
 * Clicks the buttons of a number edit box on a null device and checks its value, its shown text
 * and the events its parent gets. Each test makes a Box, which puts a counting parent on the
 * screen and the edit box inside it. Clicks go in through the device, and value-changed events end
 * in the parent's counters, which run on through the whole test.
 */
#include "NullDevice.h"
#include "NumberEditBox.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;
using namespace irr::gui;

namespace {

// The screen the box lives on: counts the value-changed events it is handed.
class Parent : public IGUIElement {
 public:
  explicit Parent(IGUIEnvironment* env)
      : IGUIElement(EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                    core::rect<s32>(0, 0, 1280, 800)) {
    // The root element took its own reference when this was added as its child, so giving up the
    // creator's reference leaves the root as the owner.
    drop();
  }
  bool OnEvent(const SEvent& e) override {
    if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == NumberEditBox::VALUE_CHANGED) {
      EXPECT_EQ(e.GUIEvent.Element, nullptr);
      lastCaller = e.GUIEvent.Caller;
      ++changes;
    }
    return false;
  }
  int changes = 0;
  IGUIElement* lastCaller = nullptr;
};

struct Box : NullScreen {
  Box(s32 min, s32 max, s32 large, s32 step, s32 value)
      : parent(new Parent(env)),
        box(addNumberEditBox(env, parent, core::rect<s32>(100, 50, 500, 100), 60, min, max, large,
                             step, value, 7)) {}
  std::wstring shown() const { return box->getStaticText()->getText(); }

  // Has to be declared before the box: members are initialised in declaration order, and the box
  // is created inside the parent.
  Parent* parent;
  NumberEditBox* box;
};

}  // namespace

TEST(NumberEditBox, LaysOutTheValueBetweenTwoButtonsOnEachSide) {
  Box b(0, 50, 5, 1, 48);
  EXPECT_EQ(b.box->getID(), 7);
  EXPECT_EQ(b.box->getParent(), b.parent);
  EXPECT_EQ(b.shown(), L"48");
  EXPECT_STREQ(b.box->getText(), L"48");
  // Positions are relative to the box, which is 400 wide: four buttons of 60 leave 400 - 240 = 160
  // for the text, from 120 to 280.
  const struct {
    IGUIElement* e;
    const wchar_t* label;
    core::rect<s32> r;
  } parts[] = {
      {b.box->getLargeDecrementButton(), L"--", {0, 0, 60, 50}},
      {b.box->getDecrementButton(), L"-", {60, 0, 120, 50}},
      {b.box->getStaticText(), L"48", {120, 0, 280, 50}},
      {b.box->getIncrementButton(), L"+", {280, 0, 340, 50}},
      {b.box->getLargeIncrementButton(), L"++", {340, 0, 400, 50}},
  };
  for (const auto& p : parts) {
    EXPECT_STREQ(p.e->getText(), p.label);
    EXPECT_EQ(p.e->getRelativePosition(), p.r) << p.label;
    EXPECT_TRUE(p.e->isSubElement());
    EXPECT_FALSE(p.e->isTabStop());
  }
}

TEST(NumberEditBox, ButtonsStepWithinTheBoundsAndReportOnlyChanges) {
  Box b(0, 50, 5, 1, 48);
  // 48 + 5 would be 53, so the value stops at 50, which counts as one change; the second click
  // finds 50 already there and reports nothing.
  click(b.device, b.box->getLargeIncrementButton());
  EXPECT_EQ(b.box->getValue(), 50);
  EXPECT_EQ(b.parent->changes, 1);
  EXPECT_EQ(b.parent->lastCaller, b.box);
  click(b.device, b.box->getLargeIncrementButton());
  EXPECT_EQ(b.box->getValue(), 50);
  EXPECT_EQ(b.parent->changes, 1);

  const struct {
    IGUIElement* button;
    s32 value;
  } steps[] = {{b.box->getDecrementButton(), 49},
               {b.box->getLargeDecrementButton(), 44},
               {b.box->getIncrementButton(), 45},
               {b.box->getLargeDecrementButton(), 40}};
  for (const auto& s : steps) {
    click(b.device, s.button);
    EXPECT_EQ(b.box->getValue(), s.value);
    EXPECT_EQ(b.shown(), std::to_wstring(s.value));
  }
  EXPECT_EQ(b.parent->changes, 5);
}

TEST(NumberEditBox, AtTheMinimumNothingIsReportedButTheTextIsWrittenAgain) {
  Box b(0, 50, 5, 1, 0);
  // Writing to the inner element bypasses the box, whose value stays 0, so it takes the click to
  // put the text right.
  b.box->getStaticText()->setText(L"stale");
  click(b.device, b.box->getDecrementButton());
  EXPECT_EQ(b.box->getValue(), 0);
  EXPECT_EQ(b.parent->changes, 0);
  EXPECT_EQ(b.shown(), L"0");
}

TEST(NumberEditBox, SetValueAndSetTextNeitherClampNorReport) {
  Box b(0, 50, 5, 1, 10);
  b.box->setValue(70);
  EXPECT_EQ(b.shown(), L"70");
  EXPECT_EQ(b.parent->changes, 0);
  click(b.device, b.box->getDecrementButton());  // 69, clamped
  EXPECT_EQ(b.box->getValue(), 50);
  EXPECT_EQ(b.parent->changes, 1);

  // Text without a leading number gives 0, trailing words are ignored, and a number too large for
  // 32 bits saturates. The text itself stays as written.
  const struct {
    const wchar_t* text;
    s32 value;
  } texts[] = {{L"no number", 0}, {L"-12 ft", -12}, {L"99999999999", 2147483647}, {L"", 0}};
  for (const auto& t : texts) {
    b.box->setText(t.text);
    EXPECT_EQ(b.box->getValue(), t.value) << std::wstring(t.text).size();
    EXPECT_STREQ(b.box->getText(), t.text);
  }
  EXPECT_EQ(b.parent->changes, 1);
}

TEST(NumberEditBox, StepsNearTheIntegerLimitsStopThere) {
  // The minimum is written as a subtraction because 2147483648 does not fit a 32-bit int literal.
  // 2147483000 + 1000 passes the maximum by 353, so a plain 32-bit addition would overflow before
  // any clamping.
  Box b(-2147483647 - 1, 2147483647, 1000, 1, 2147483000);
  click(b.device, b.box->getLargeIncrementButton());
  EXPECT_EQ(b.box->getValue(), 2147483647);
  b.box->setValue(-2147483647);
  click(b.device, b.box->getLargeDecrementButton());
  EXPECT_EQ(b.box->getValue(), -2147483647 - 1);
}
