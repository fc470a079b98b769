/*
 * Tests how a layout element answers mouse, touch and long presses, which sizes it recommends
 * while active or inactive, and how the widget adapters and the callback insert behave inside it.
 * The fixture puts one item under the root element; tests send input at screen points, then
 * compare the item's state and counters with the events that reached the application. A tap has
 * two separate results, a toggle reported to the parent and a click, and much of the file shows
 * when one happens without the other. Long presses use the test clock and are noticed when a frame
 * is drawn.
 */
#include "AggregatableGUIElementAdapter.h"
#include "CallbackInsertGUIElement.h"
#include "LayoutTestSupport.h"

using namespace layouttest;
using irr::gui::EGET_COUNT;

namespace {

class AggregatableElementTest : public LayoutTest {
 protected:
  // The base class has to go first, since it provides the env that the item is made in.
  void SetUp() override {
    LayoutTest::SetUp();
    item = new Item(env, 1.f, true, nullptr, rect<s32>(100, 100, 200, 150));
  }
  // Not dropped by the tests: the root element holds the item's reference.
  Item* item = nullptr;
};

}  // namespace

// The toggle is reported as EGET_COUNT, the value after the engine's own GUI events, so it cannot
// be mistaken for one of them.
TEST_F(AggregatableElementTest, TapTogglesReportsOnceToTheParentThenClicks) {
  tap(150, 120);
  EXPECT_TRUE(item->isActive());
  EXPECT_EQ(app.count(EGET_COUNT, item), 1);
  EXPECT_EQ(item->clicks, 1);
  EXPECT_EQ(item->log, (std::vector<char>{'A', 'c'}));  // the toggle comes before the click

  tap(150, 120);
  EXPECT_FALSE(item->isActive());
  EXPECT_EQ(app.count(EGET_COUNT, item), 2);
  EXPECT_EQ(item->clicks, 2);
}

// Separates the conditions for a toggle from those for a click.
TEST_F(AggregatableElementTest, WhatAPressFollowedByAReleaseDoes) {
  struct Case {
    const char* what;
    bool locked;
    std::vector<irr::core::position2di> moves;
    irr::core::position2di releaseAt;
    bool toggles;
    int clicks;
  };
  // Leaving is noticed by move events. A release at (500, 500) without a move therefore still
  // toggles, whereas a move out cancels both results for good, even if the pointer returns before
  // the release. The lock stops the toggle but lets the click through.
  const Case cases[] = {
      {"release inside", false, {}, {150, 120}, true, 1},
      // Only the click tests the release point.
      {"release outside without a move", false, {}, {500, 500}, true, 0},
      {"move out and back in", false, {{500, 500}, {150, 120}}, {150, 120}, false, 0},
      {"locked", true, {}, {150, 120}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets without reporting, and the recorded events are emptied as well, so the counts of a
    // case do not depend on the one before it.
    item->setActive(false, false);
    item->clicks = 0;
    app.gui.clear();
    item->setActivationLock(c.locked);
    press(150, 120);
    for (const auto& m : c.moves) move(m.X, m.Y);
    release(c.releaseAt.X, c.releaseAt.Y);
    EXPECT_EQ(item->isActive(), c.toggles);
    EXPECT_EQ(app.count(EGET_COUNT, item), c.toggles ? 1 : 0);
    EXPECT_EQ(item->clicks, c.clicks);
  }
}

// The finger that pressed the item owns the gesture until it is lifted. Here that is finger 4, and
// lifting finger 5 elsewhere must neither finish nor cancel it.
TEST_F(AggregatableElementTest, OneClickPerTouchTapAndOtherFingersAreIgnored) {
  touch(compat::ETIE_PRESSED_DOWN, 150, 120, 4);
  touch(compat::ETIE_PRESSED_DOWN, 600, 600, 5);  // a second finger elsewhere
  touch(compat::ETIE_LEFT_UP, 600, 600, 5);
  EXPECT_EQ(item->clicks, 0);
  touch(compat::ETIE_MOVED, 152, 121, 4);
  touch(compat::ETIE_LEFT_UP, 152, 121, 4);
  EXPECT_EQ(item->clicks, 1);
  EXPECT_TRUE(item->isActive());
  EXPECT_EQ(app.count(EGET_COUNT, item), 1);
  // A touch that leaves the element cancels like the mouse does.
  touch(compat::ETIE_PRESSED_DOWN, 150, 120, 0);
  touch(compat::ETIE_MOVED, 400, 120, 0);
  touch(compat::ETIE_LEFT_UP, 150, 120, 0);
  EXPECT_EQ(item->clicks, 1);
  // Still active from the first touch, as the cancelled one changed nothing.
  EXPECT_TRUE(item->isActive());
}

TEST_F(AggregatableElementTest, SetActiveReportsOnlyRealChangesWithAParent) {
  // The item starts inactive, so this changes nothing. The next call does change it but silently,
  // which leaves the third, back to inactive, as the first to be reported.
  item->setActive(false, true);  // no change
  item->setActive(true, false);  // not asked to report
  EXPECT_EQ(app.count(EGET_COUNT), 0);
  item->setActive(false, true);
  EXPECT_EQ(app.count(EGET_COUNT, item), 1);
  ASSERT_EQ(app.gui.size(), 1u);
  // The event names the parent as its element and the item as its caller.
  EXPECT_EQ(app.gui[0].Element, env->getRootGUIElement());

  Item* orphan = new Item(env, 1.f);
  orphan->grab();  // held by this test alone once it leaves the root
  orphan->remove();
  orphan->setActive(true, true);  // without a parent it has no one to tell
  EXPECT_EQ(app.count(EGET_COUNT), 1);
  orphan->drop();
}

// The callback runs from drawing and not from the input event, so a held press is noticed at the
// first frame after the time has passed.
TEST_F(AggregatableElementTest, LongTapFiresOnceInTheFirstFrameAfterItsTime) {
  item->setLongTapCallback([this](IAggregatableGUIElement*) { ++item->longTaps; }, 0.5);
  press(150, 120);
  advanceTestClock(0.5);  // not yet: the time must be exceeded
  frame();
  EXPECT_EQ(item->longTaps, 0);
  advanceTestClock(0.01);
  frame();
  // The press is still held in this second frame, and the callback must not run again.
  frame();
  EXPECT_EQ(item->longTaps, 1);
  release(150, 120);  // the release after a long tap neither toggles nor clicks
  EXPECT_FALSE(item->isActive());
  EXPECT_EQ(item->clicks, 0);

  // The default time of 1000 s makes no long tap in practice.
  Item* plain = new Item(env, 1.f, true, nullptr, rect<s32>(300, 100, 400, 150));
  press(350, 120);
  advanceTestClock(60.0);
  frame();
  EXPECT_EQ(plain->longTaps, 0);
  release(350, 120);
  EXPECT_EQ(plain->clicks, 1);
}

TEST_F(AggregatableElementTest, ActiveValuesAndTheSpaceAcrossForTheAspectRatio) {
  struct Layout : IAggregatableGUIElement {
    using IAggregatableGUIElement::IAggregatableGUIElement;
  };
  // The first pair, 0.2 and 2, is the space and aspect ratio while inactive, the second, 0.4 and
  // 0.5, while active. The ratio is width divided by height.
  Layout* e = new Layout(env, 0.2f, 2.f, 0.4f, 0.5f, true, true, 0, nullptr, nullptr,
                         rect<s32>(0, 0, 10, 10));
  EXPECT_FLOAT_EQ(e->getRecommendedSpace(), 0.2f);
  EXPECT_FLOAT_EQ(e->getAspectRatio(), 2.f);
  // Of 100 pixels the element takes 0.2, which is 20, and the ratio gives the other side. The last
  // argument, 7, is the answer when no ratio applies.
  EXPECT_FLOAT_EQ(e->getOtherSpaceForAspectRatio(true, 100.f, 7.f), 10.f);  // width 20 / 2
  EXPECT_FLOAT_EQ(e->getOtherSpaceForAspectRatio(false, 100.f, 7.f), 40.f);  // height 20 * 2
  e->setActive(true, false);
  EXPECT_FLOAT_EQ(e->getRecommendedSpace(), 0.4f);
  EXPECT_FLOAT_EQ(e->getAspectRatio(), 0.5f);
  EXPECT_FLOAT_EQ(e->getThisSpace(100.f), 40.f);
  // Active, the element takes 40 of the 100 pixels, and 40 / 0.5 is 80.
  EXPECT_FLOAT_EQ(e->getOtherSpaceForAspectRatio(true, 100.f, 7.f), 80.f);
  // Without the aspect ratio kept, and with a ratio of 0 across a row: the fallback.
  Layout* free = new Layout(env, 0.2f, 2.f, 0.2f, 2.f, false, false, 0, nullptr, nullptr,
                            rect<s32>(0, 0, 10, 10));
  EXPECT_FLOAT_EQ(free->getOtherSpaceForAspectRatio(true, 100.f, 7.f), 7.f);
  // The height would be the width divided by 0, so the fallback has to be used.
  Layout* flat = new Layout(env, 0.2f, 0.f, 0.2f, 0.f, true, false, 0, nullptr, nullptr,
                            rect<s32>(0, 0, 10, 10));
  EXPECT_FLOAT_EQ(flat->getOtherSpaceForAspectRatio(true, 100.f, 7.f), 7.f);
}

// A new element is held by its parent alone, so remove() destroys it unless someone has grabbed it
// first.
TEST_F(AggregatableElementTest, ParentHoldsTheOnlyReference) {
  EXPECT_EQ(item->getParent(), env->getRootGUIElement());
  EXPECT_EQ(item->getReferenceCount(), 1);
  EXPECT_STREQ(item->getName(), "IAggregatableGUIElement");
}

// The id goes to the widget, 42 on the button, while the adapter keeps 0. The widget's rectangle
// is relative to the adapter, so it starts at (0, 0) and follows the adapter's size when that
// grows or shrinks.
TEST_F(AggregatableElementTest, AdapterWidgetFillsTheAdapter) {
  AggregatableGUIElementAdapter* a = addAggregatableButton(env, L"OK", 0.5f, 42);
  irr::gui::IGUIElement* button = getFirstGUIElementChild(a);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getType(), irr::gui::EGUIET_BUTTON);
  EXPECT_EQ(button->getID(), 42);
  EXPECT_EQ(a->getID(), 0);
  EXPECT_FLOAT_EQ(a->getRecommendedSpace(), 0.5f);
  EXPECT_FALSE(a->getActivableFlag());
  a->setRelativePosition(rect<s32>(10, 20, 210, 60));
  EXPECT_EQ(button->getRelativePosition(), rect<s32>(0, 0, 200, 40));
  EXPECT_EQ(button->getAbsolutePosition(), rect<s32>(10, 20, 210, 60));
  a->setRelativePosition(rect<s32>(0, 0, 50, 30));
  EXPECT_EQ(button->getRelativePosition(), rect<s32>(0, 0, 50, 30));

  // Null is also the answer for a null element and for one without children.
  EXPECT_EQ(getFirstGUIElementChild(nullptr), nullptr);
  EXPECT_EQ(getFirstGUIElementChild(item), nullptr);

  AggregatableGUIElementAdapter* text =
      addAggregatableStaticText(env, L"x", irr::gui::EGUIA_CENTER, irr::gui::EGUIA_LOWERRIGHT, 1.f);
  EXPECT_EQ(getFirstGUIElementChild(text)->getType(), irr::gui::EGUIET_STATIC_TEXT);
  EXPECT_EQ(getFirstGUIElementChild(addAggregatableEditBox(env, L"e", 1.f, true, 3))->getID(), 3);
  EXPECT_EQ(getFirstGUIElementChild(addAggregatableCheckBox(env, L"c", true, 1.f, 4))->getType(),
            irr::gui::EGUIET_CHECK_BOX);
  EXPECT_EQ(getFirstGUIElementChild(addAggregatableComboBox(env, 1.f, 5))->getType(),
            irr::gui::EGUIET_COMBO_BOX);
}

// The insert lies over its parent and sees the input first; the answer of its event callback
// decides whether the event ends there or goes on to the item.
TEST_F(AggregatableElementTest, CallbackInsertCanKeepEventsFromItselfAndItsParent) {
  int drawn = 0;
  bool consume = true;
  std::vector<irr::u32> postRender;
  // The callables refer to local variables, so changing consume later in the test changes what the
  // insert does.
  CallbackInsertGUIElement* cb = new CallbackInsertGUIElement(
      env, item, [&] { ++drawn; }, [&](const irr::SEvent&) { return consume; },
      [&](irr::u32 t) { postRender.push_back(t); });
  EXPECT_EQ(cb->getRelativePosition(), rect<s32>(0, 0, 100, 50));  // covers the parent
  EXPECT_EQ(cb->getID(), -1);
  frame();
  env->getRootGUIElement()->OnPostRender(7);
  EXPECT_EQ(drawn, 1);
  ASSERT_FALSE(postRender.empty());
  // Only the last entry is compared, as frame() may have added entries of its own.
  EXPECT_EQ(postRender.back(), 7u);

  tap(150, 120);  // lands on the insert, which keeps it
  EXPECT_EQ(item->clicks, 0);
  consume = false;
  tap(150, 120);  // passed on to the item
  EXPECT_EQ(item->clicks, 1);

  // Empty callables are kept as ones that do nothing.
  CallbackInsertGUIElement* empty = new CallbackInsertGUIElement(env, item, nullptr, nullptr, nullptr);
  frame();
  env->getRootGUIElement()->OnPostRender(8);
  tap(150, 120);
  EXPECT_EQ(item->clicks, 2);
  empty->remove();
}
