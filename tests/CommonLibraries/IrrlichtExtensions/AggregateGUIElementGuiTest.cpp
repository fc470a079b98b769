/*
 * Sends simulated mouse, touch and wheel input to a container GUI element and checks where its
 * elements end up, how far it scrolls and what it reports. The fixture fills a container with
 * items by their share of space and lays it out once; a test then sends input, runs frames and
 * reads rectangles back. Time comes from a test clock that the tests advance themselves, so
 * coasting can be checked to the pixel. Scroll offsets run from 0 at the start to minus the
 * maximum at the end, while scroll positions are fractions from 0 to 1.
 */
#include "AggregateGUIElement.h"
#include "CallbackInsertGUIElement.h"
#include "LayoutTestSupport.h"
#include "ScrollBar.h"

#include <cmath>

using namespace layouttest;
using irr::gui::EGET_COUNT;
using irr::gui::EGET_LISTBOX_CHANGED;

namespace {

class AggregateTest : public LayoutTest {
 protected:
  // A container under the root with one Item per space.
  AggregateGUIElement* make(const rect<s32>& r, bool horizontal, bool scrollable,
                            const std::vector<float>& spaces, bool activatableItems = true) {
    AggregateGUIElement* c = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, horizontal,
                                                     scrollable, {}, {}, false, 0, nullptr, nullptr, r);
    // The list describes only the latest container, so a test that needs the items of an earlier
    // one has to copy the list first.
    items.clear();
    for (float s : spaces) {
      items.push_back(new Item(env, s, activatableItems));
      c->addSubElement(items.back());
    }
    c->updateAbsolutePosition();
    return c;
  }
  // Lets the next frame's coasting step happen.
  void later(double secs = 0.05) {
    // The clock has to move before the frame, since the coasting step measures the time that has
    // passed. The default of 0.05 s lies above the 33 ms below which no step is made.
    advanceTestClock(secs);
    frame();
  }
  std::vector<Item*> items;
};

}  // namespace

TEST_F(AggregateTest, ColumnSharesItsLengthByRecommendedSpace) {
  // The layout shares out one pixel less than the rectangle's size: 101 high leaves 100, divided
  // 1:1:2 into 25, 25 and 50, and 200 wide leaves 199 across. Absolute rectangles add the
  // container's corner (10, 20).
  make(rect<s32>(10, 20, 210, 121), false, false, {1.f, 1.f, 2.f});  // 101 high
  EXPECT_EQ(items[0]->getRelativePosition(), rect<s32>(0, 0, 199, 25));
  EXPECT_EQ(items[1]->getRelativePosition(), rect<s32>(0, 25, 199, 50));
  EXPECT_EQ(items[2]->getRelativePosition(), rect<s32>(0, 50, 199, 100));
  EXPECT_EQ(items[2]->getAbsolutePosition(), rect<s32>(10, 70, 209, 120));

  AggregateGUIElement* row = make(rect<s32>(0, 0, 301, 40), true, false, {1.f, 2.f});
  EXPECT_EQ(items[0]->getRelativePosition(), rect<s32>(0, 0, 100, 39));
  EXPECT_EQ(items[1]->getRelativePosition(), rect<s32>(100, 0, 300, 39));
  EXPECT_EQ(row->getMaxScrollPosition(), 0);

  // Nothing to share: every element gets no length (the engine's minimum of one pixel).
  make(rect<s32>(0, 0, 100, 101), false, false, {0.f, 0.f});
  EXPECT_EQ(items[1]->getRelativePosition(), rect<s32>(0, 0, 99, 1));
}

TEST_F(AggregateTest, AnElementKeepingItsAspectRatioIsCentredInItsSlot) {
  AggregateGUIElement* row = make(rect<s32>(0, 0, 301, 41), true, false, {1.f, 1.f});
  struct Square : IAggregatableGUIElement {
    Square(irr::gui::IGUIEnvironment* env)
        : IAggregatableGUIElement(env, 1.f, 1.f, 1.f, 1.f, true, false, 0, nullptr, nullptr,
                                  rect<s32>(0, 0, 0, 0)) {}
  };
  // As the third element of space 1 it gets a slot of 100 px. The height of 40 limits the square,
  // and the 60 px left over are split evenly: 200 + 30 = 230.
  Square* sq = new Square(env);
  row->addSubElement(sq);
  row->updateAbsolutePosition();
  // Slot (200, 0)-(300, 40): the square 40 x 40 in its middle.
  EXPECT_EQ(sq->getRelativePosition(), rect<s32>(230, 0, 270, 40));
}

TEST_F(AggregateTest, ScrollableColumnOverflowsAndScrollsByFraction) {
  // In a scrollable container a space value is a fraction of the visible length, not a share of
  // the sum: 0.5 of 100 px is 50 px each, 200 px together, so 100 px can be scrolled.
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 101), false, true, {0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(c->getMaxScrollPosition(), 100);
  EXPECT_EQ(items[3]->getRelativePosition(), rect<s32>(0, 150, 199, 200));
  c->setScrollPosition(0.5f, false);
  frame();
  EXPECT_EQ(c->getScrollPixels(), -50);
  EXPECT_FLOAT_EQ(c->getScrollPosition(), 0.5f);
  EXPECT_EQ(items[0]->getRelativePosition(), rect<s32>(0, -50, 199, 0));
  EXPECT_EQ(items[3]->getRelativePosition(), rect<s32>(0, 100, 199, 150));
  // Fractions outside 0..1 stay inside the content.
  c->setScrollPosition(3.f, false);
  EXPECT_EQ(c->getScrollPixels(), -100);
  c->setScrollPosition(-1.f, false);
  EXPECT_EQ(c->getScrollPixels(), 0);
  // Not a number compares false with both bounds, so clamping by comparisons alone could let it
  // through.
  c->setScrollPosition(std::nanf(""), false);
  EXPECT_EQ(c->getScrollPixels(), 0);
}

TEST_F(AggregateTest, DraggingNeverScrollsBeyondTheContent) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 101), false, true, {0.5f, 0.5f, 0.5f, 0.5f});
  // The content follows the pointer one to one: from 90 to 60 is -30. The far moves aim at -590
  // and +610 and are held at the two ends.
  press(100, 90);
  move(100, 60);
  EXPECT_EQ(c->getScrollPixels(), -30);
  move(100, -500);
  EXPECT_EQ(c->getScrollPixels(), -100);
  move(100, 700);
  EXPECT_EQ(c->getScrollPixels(), 0);
  release(100, 700);
  // The same by touch.
  touch(compat::ETIE_PRESSED_DOWN, 100, 90);
  touch(compat::ETIE_MOVED, 100, 20);
  EXPECT_EQ(c->getScrollPixels(), -70);
  touch(compat::ETIE_MOVED, 100, -900);
  EXPECT_EQ(c->getScrollPixels(), -100);
  touch(compat::ETIE_LEFT_UP, 100, -900);
  EXPECT_EQ(c->getScrollState(), 2);
}

TEST_F(AggregateTest, ADragOfMoreThanOnePercentOfTheLengthIsNoTap) {
  for (const int d : {4, 5}) {
    SCOPED_TRACE(d);
    // Spaces of 0.25 in a height of 400 make items of about 100 px, so the pointer at y = 250 is
    // on items[2]. One percent of 400 is 4: a drag of 4 px still counts as a tap, one of 5 px does
    // not.
    AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 400), false, true, std::vector<float>(8, 0.25f));
    app.gui.clear();
    press(100, 250);
    move(100, 250 - d);
    frame();  // the content follows the pointer, the item stays under it
    release(100, 250 - d);
    EXPECT_EQ(items[2]->isActive(), d == 4);
    EXPECT_EQ(app.count(EGET_LISTBOX_CHANGED, c), d == 4 ? 1 : 0);
    EXPECT_FALSE(items[2]->isActivationLocked());
    // The next container takes the same place under the root, so this one has to go before the
    // next press.
    c->remove();
  }
}

TEST_F(AggregateTest, CoastingStepsAfterAFastDragAndStopsWithin1s) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 400), false, true, std::vector<float>(20, 0.25f));
  // 20 items of 0.25 x 399 = 99.75 px make 1995 px; less the 399 in view leaves 1596. Rounding
  // each item to 100 first would give 1601.
  ASSERT_EQ(c->getMaxScrollPosition(), 1596);
  press(100, 300);
  move(100, 200);
  later();  // measures -100 px in 0.05 s
  EXPECT_DOUBLE_EQ(std::round(c->getScrollSpeed()), -2000.0);
  release(100, 200);
  EXPECT_EQ(c->getScrollState(), 2);
  later(0.02);  // under 33 ms: no step
  EXPECT_EQ(c->getScrollPixels(), -100);
  // The factor is the cube of one minus the seconds since the release. This step moves -2000 x
  // 0.857 x 0.05 = -85.7 px, from -100 to -186; the next adds -2000 x 0.729 x 0.05 = -72.9 px and
  // ends at -259.
  later(0.03);  // 0.05 s after the release: factor 0.95^3
  EXPECT_EQ(c->getScrollPixels(), -186);
  later();  // factor 0.9^3
  EXPECT_EQ(c->getScrollPixels(), -259);
  // 30 steps of 0.05 s are 1.5 s, past the 1 s at which the factor reaches 0. The bound keeps the
  // test from hanging if the container does not stop.
  for (int i = 0; i < 30 && c->getScrollState() == 2; ++i) later();
  EXPECT_EQ(c->getScrollState(), 0);
  const s32 rest = c->getScrollPixels();
  EXPECT_LT(rest, -259);
  EXPECT_GT(rest, -1596);
  later();
  EXPECT_EQ(c->getScrollPixels(), rest);
}

TEST_F(AggregateTest, CoastingStopsAtTheEndOfTheContent) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 400), false, true, std::vector<float>(6, 0.25f));
  ASSERT_EQ(c->getMaxScrollPosition(), 200);
  press(100, 300);
  move(100, 150);
  later();
  release(100, 150);
  // 150 px in 0.05 s is a speed of -3000 px/s, so the first step would be about -129 px. Only 50
  // px are left: the offset is held at -200 and the coasting ends.
  later();
  later();
  EXPECT_EQ(c->getScrollPixels(), -200);
  EXPECT_EQ(c->getScrollState(), 0);
}

TEST_F(AggregateTest, ATapDuringCoastingStopsItAndSelectsNothing) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 400), false, true, std::vector<float>(20, 0.25f));
  press(100, 300);
  move(100, 200);
  later();
  release(100, 200);
  later();
  ASSERT_EQ(c->getScrollState(), 2);
  app.gui.clear();
  tap(100, 100);
  later();
  const s32 stopped = c->getScrollPixels();
  later();
  EXPECT_EQ(c->getScrollPixels(), stopped);
  EXPECT_EQ(app.count(EGET_LISTBOX_CHANGED), 0);
  for (Item* i : items) EXPECT_FALSE(i->isActive());
  // The next tap selects again.
  tap(100, 100);
  EXPECT_EQ(app.count(EGET_LISTBOX_CHANGED, c), 1);
}

TEST_F(AggregateTest, SingleSelectionAndOneReportPerActivationChange) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 300), false, false, {1.f, 1.f, 1.f});
  Item* alternative = new Item(env, 1.f);
  c->addActivatedSubElement(alternative);
  alternative->setActive(true, false);
  IAggregatableGUIElement* out = nullptr;
  EXPECT_EQ(c->getSingleSelected(&out), -1);  // the alternatives are not searched
  EXPECT_EQ(out, nullptr);

  tap(100, 50);
  // Time has to pass between the taps, or the second would be taken for one that stops a coasting
  // container and would select nothing.
  later();
  tap(100, 150);
  later();
  EXPECT_FALSE(items[0]->isActive());
  EXPECT_TRUE(items[1]->isActive());
  EXPECT_FALSE(alternative->isActive());
  // The deactivation by the container reports nothing of its own.
  EXPECT_EQ(items[0]->log, (std::vector<char>{'A', 'c'}));
  EXPECT_EQ(c->getSingleSelected(&out), 1);
  EXPECT_EQ(out, items[1]);

  tap(100, 150);  // a deactivation is reported too
  later();
  EXPECT_EQ(app.count(EGET_COUNT), 0);  // the container keeps the element's report
  // Three reports for three taps: items[0] on, items[1] on, items[1] off. Switching items[0] off
  // during the second tap adds none.
  ASSERT_EQ(app.count(EGET_LISTBOX_CHANGED, c), 3);
  EXPECT_EQ(app.last(EGET_LISTBOX_CHANGED).Element, items[1]);
  EXPECT_EQ(c->getSingleSelected(), -1);

  c->setMultiSelectable(true);
  tap(100, 50);
  later();
  tap(100, 250);
  EXPECT_TRUE(items[0]->isActive());
  EXPECT_TRUE(items[2]->isActive());
  EXPECT_EQ(c->getSingleSelected(), 0);
}

TEST_F(AggregateTest, QuickTapsInAContainerThatDoesNotScrollNeverLockItForGood) {
  make(rect<s32>(0, 0, 200, 300), false, false, {1.f, 1.f, 1.f});
  tap(100, 50);
  tap(100, 50);  // within the same frame: taken for a tap during coasting
  // The item stays on because the second tap is swallowed instead of switching it off again. Its
  // lock has to be released all the same, so that the third tap below works.
  EXPECT_TRUE(items[0]->isActive());
  EXPECT_FALSE(items[0]->isActivationLocked());
  later();
  tap(100, 50);
  EXPECT_FALSE(items[0]->isActive());
}

TEST_F(AggregateTest, ScrollStepAndWheel) {
  AggregateGUIElement* none = make(rect<s32>(0, 0, 200, 400), false, true, {0.5f});
  EXPECT_EQ(none->getMaxScrollPosition(), 0);
  EXPECT_EQ(none->getScrollPosition(), 0.f);
  EXPECT_EQ(none->getScrollStepSize(), 0.f);

  // A single item can be longer than the view: 699/399 of 399 px is 699 px, which leaves 300 to
  // scroll. The step of 1/3 + 1/300 of that range is 101 px for each unit of the wheel, so -5
  // would go 505 px further and is held at -300.
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 400), false, true, {699.f / 399.f});
  ASSERT_EQ(c->getMaxScrollPosition(), 300);
  EXPECT_FLOAT_EQ(c->getScrollStepSize(), 1.f / 3.f + 1.f / 300.f);
  // Irrlicht passes mouse input to the focused element, so the wheel events go to the item and
  // reach the container from there.
  env->setFocus(items[0]);
  wheel(100, 100, -1.f);  // towards the end
  EXPECT_EQ(c->getScrollPixels(), -101);
  wheel(100, 100, -5.f);
  EXPECT_EQ(c->getScrollPixels(), -300);
  wheel(100, 100, 1.f);
  EXPECT_EQ(c->getScrollPixels(), -199);
}

TEST_F(AggregateTest, NestedContainersPassDragsAndWheelsOutward) {
  AggregateGUIElement* outer = make(rect<s32>(0, 0, 300, 401), false, true, {});
  AggregateGUIElement* rows[8];
  std::vector<Item*> cells;
  for (AggregateGUIElement*& r : rows) {
    r = new AggregateGUIElement(env, 0.25f, 1.f, 0.25f, 1.f, false, true, false, {}, {}, false, 0,
                                nullptr, nullptr, rect<s32>(0, 0, 0, 0));
    for (int i = 0; i < 3; ++i) {
      cells.push_back(new Item(env, 1.f));
      r->addSubElement(cells.back());
    }
    outer->addSubElement(r);
  }
  frame();
  ASSERT_EQ(outer->getMaxScrollPosition(), 400);
  // The rows are one pixel narrower than the column.
  EXPECT_EQ(cells[4]->getAbsolutePosition(), rect<s32>(99, 100, 199, 199));

  // A drag that starts on a cell scrolls the outer column.
  press(150, 150);
  move(150, 50);
  release(150, 50);
  EXPECT_EQ(outer->getScrollPixels(), -100);
  EXPECT_FALSE(cells[4]->isActive());
  // 1.5 s is past the longest coasting time, so the column is at rest before the wheel turns.
  later(1.5);
  // A wheel on a cell of a row that does not scroll reaches the column.
  env->setFocus(cells[4]);
  wheel(150, 150, 1.f);
  EXPECT_EQ(outer->getScrollPixels(), 0);

  // A tap selects the cell and its row reports it.
  frame();
  app.gui.clear();
  tap(150, 150);
  EXPECT_TRUE(cells[4]->isActive());
  ASSERT_EQ(app.count(EGET_LISTBOX_CHANGED), 1);
  EXPECT_EQ(app.last(EGET_LISTBOX_CHANGED).Caller, rows[1]);
  EXPECT_EQ(app.last(EGET_LISTBOX_CHANGED).Element, cells[4]);
}

TEST_F(AggregateTest, ScrollBarAndContainerFollowEachOther) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 101), false, true, {0.5f, 0.5f, 0.5f, 0.5f});
  ScrollBar* bar = new ScrollBar(env, 1.f, false, 1, nullptr, nullptr, rect<s32>(200, 0, 220, 101));
  c->linkToScrollBar(bar);
  EXPECT_EQ(bar->getLinkedScrollable(), c);
  // Either side can start a change: the bar at 0.25 puts the container at -25, and a drag of 50 px
  // from there to -75 puts the bar at 0.75. In setScrollPosition the second argument decides
  // whether the bar is told; with false it stays at 0.1.
  bar->setPos(0.25f, true);
  EXPECT_EQ(c->getScrollPixels(), -25);
  press(100, 90);
  move(100, 40);
  release(100, 40);
  EXPECT_FLOAT_EQ(bar->getPos(), 0.75f);
  c->setScrollPosition(0.1f, true);
  EXPECT_FLOAT_EQ(bar->getPos(), 0.1f);
  c->setScrollPosition(0.9f, false);
  EXPECT_FLOAT_EQ(bar->getPos(), 0.1f);
  // An unlinked bar's wheel steps by a quarter.
  c->unlinkScrollBar();
  EXPECT_EQ(bar->getLinkedScrollable(), nullptr);
}

TEST_F(AggregateTest, AlternativesShowWhileTheContainerIsActive) {
  AggregateGUIElement* outer = make(rect<s32>(0, 0, 200, 200), false, false, {1.f});
  Item* normal = new Item(env, 1.f);
  Item* alternative = new Item(env, 1.f);
  AggregateGUIElement* c = new AggregateGUIElement(env, 1.f, 1.f, 2.f, 1.f, false, true, false,
                                                   {normal}, {alternative}, true, 0, nullptr,
                                                   nullptr, rect<s32>(0, 0, 0, 0));
  outer->addSubElement(c);
  frame();
  EXPECT_TRUE(normal->isVisible());
  EXPECT_FALSE(alternative->isVisible());
  // 199 px shared 1:1 start the container at 99.5, rounded to 100; once it is active, 1:2 starts
  // it at 66.3, rounded to 66.
  EXPECT_EQ(c->getRelativePosition(), rect<s32>(0, 100, 199, 199));

  c->setActive(true);
  frame();
  EXPECT_FALSE(normal->isVisible());
  EXPECT_TRUE(alternative->isVisible());
  EXPECT_EQ(c->getRelativePosition(), rect<s32>(0, 66, 199, 199));  // its active space is 2
  EXPECT_EQ(app.count(EGET_LISTBOX_CHANGED, outer), 1);

  // Selecting a sibling deactivates it without a report, and the normal list returns.
  tap(100, 30);
  EXPECT_FALSE(c->isActive());
  EXPECT_TRUE(normal->isVisible());
  EXPECT_FALSE(alternative->isVisible());
}

TEST_F(AggregateTest, ElementsThatLeaveTheContainerLeaveItsLists) {
  AggregateGUIElement* a = make(rect<s32>(0, 0, 200, 300), false, false, {1.f, 1.f, 1.f});
  std::vector<Item*> aItems = items;
  AggregateGUIElement* b = make(rect<s32>(300, 0, 500, 300), false, false, {1.f});
  // aItems[0] dangles from here on and must not be used again.
  aItems[0]->remove();  // freed
  EXPECT_EQ(a->getSubElementCount(), 2u);
  // Adding an element that still belongs to the first container moves it, so it does not stand in
  // two lists and get laid out by both.
  b->addSubElement(aItems[1]);
  EXPECT_EQ(a->getSubElementCount(), 1u);
  EXPECT_EQ(a->getSubElement(0), aItems[2]);
  EXPECT_EQ(b->getSubElementCount(), 2u);
  frame();
  EXPECT_EQ(aItems[2]->getRelativePosition(), rect<s32>(0, 0, 199, 299));
  EXPECT_EQ(aItems[1]->getAbsolutePosition(), rect<s32>(300, 150, 499, 299));

  a->removeSubElement(7);  // out of range: nothing
  EXPECT_EQ(a->getSubElement(7), nullptr);
  b->clear();
  EXPECT_EQ(b->getSubElementCount(), 0u);
  EXPECT_TRUE(b->getChildren().empty());
}

TEST_F(AggregateTest, ContentThatShrinksPullsTheViewBack) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 101), false, true, {0.5f, 0.5f, 0.5f, 0.5f});
  ScrollBar* bar = new ScrollBar(env, 1.f, false, 1, nullptr, nullptr, rect<s32>(200, 0, 220, 101));
  c->linkToScrollBar(bar);
  c->setScrollPosition(1.f, true);
  frame();
  ASSERT_EQ(c->getScrollPixels(), -100);
  // 150 px of content leave a range of 50, so the offset of -100 lies beyond the end and has to
  // come back to -50. That is the end again, so the linked bar stays at 1.
  c->removeSubElement(3);
  frame();
  EXPECT_EQ(c->getMaxScrollPosition(), 50);
  EXPECT_EQ(c->getScrollPixels(), -50);
  EXPECT_EQ(items[2]->getRelativePosition(), rect<s32>(0, 50, 199, 100));
  EXPECT_FLOAT_EQ(bar->getPos(), 1.f);
}

TEST_F(AggregateTest, ChildrenOutsideTheListsMoveWithTheContainer) {
  AggregateGUIElement* c = make(rect<s32>(0, 0, 200, 100), false, false, {1.f});
  // The cover is a child in the GUI tree but was not added as a sub-element. It keeps the full 200
  // x 100 px, while the item gets one pixel less each way.
  CallbackInsertGUIElement* cover = new CallbackInsertGUIElement(env, c, nullptr, nullptr, nullptr);
  c->setRelativePosition(rect<s32>(50, 50, 250, 150));
  EXPECT_EQ(cover->getAbsolutePosition(), rect<s32>(50, 50, 250, 150));
  EXPECT_EQ(items[0]->getAbsolutePosition(), rect<s32>(50, 50, 249, 149));
}

TEST_F(AggregateTest, VirtualRowsShowALongListThroughTheRowsInView) {
  // 101 high: rows of a quarter are 25 pixels, four in view.
  auto* c = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, false, true, {}, {}, false, 0,
                                    nullptr, nullptr, rect<s32>(0, 0, 200, 101));
  std::vector<Item*> made;
  int binds = 0;
  // The first function makes a row element, the second fills it for an index. Both capture locals
  // of this test by reference and must not be called after it ends.
  c->setVirtualRows(
      100000, 0.25f,
      [&] {
        made.push_back(new Item(env, 0.25f, true, c));
        return made.back();
      },
      [&](IAggregatableGUIElement* row, irr::u32 index) {
        binds++;
        row->setText(std::to_wstring(index).c_str());
      });
  c->updateAbsolutePosition();
  EXPECT_EQ(made.size(), 5u);  // four in view and one cut at the ends
  EXPECT_EQ(c->getRowCount(), 100000u);
  EXPECT_EQ(c->getMaxScrollPosition(), 100000 * 25 - 100);
  ASSERT_NE(c->getShownRow(3), nullptr);
  EXPECT_STREQ(c->getShownRow(3)->getText(), L"3");
  EXPECT_EQ(c->getShownRow(3)->getRelativePosition(), rect<s32>(0, 75, 199, 100));
  EXPECT_EQ(c->getShownRow(5), nullptr);

  // At the end the last rows are in view, bound anew; the first is not.
  c->setScrollPosition(1.f);
  frame();
  ASSERT_NE(c->getShownRow(99999), nullptr);
  EXPECT_STREQ(c->getShownRow(99999)->getText(), L"99999");
  EXPECT_EQ(c->getShownRow(99999)->getRelativePosition(), rect<s32>(0, 75, 199, 100));
  EXPECT_EQ(c->getShownRow(0), nullptr);
  EXPECT_EQ(made.size(), 5u);

  // A tap selects the row, not the element: the selection stays with the row while the
  // element shows others, and the element shows it again when it comes back.
  tap(100, 90);
  later();
  EXPECT_EQ(c->getSingleSelected(), 99999);
  EXPECT_EQ(app.count(EGET_LISTBOX_CHANGED, c), 1);
  c->scrollToRow(50000);
  frame();
  // A row in the middle can be brought to the top edge. The last row cannot, as the content ends
  // there: scrolling to 99999 leaves 99996 at the top.
  EXPECT_EQ(c->getShownRow(50000)->getRelativePosition().UpperLeftCorner.Y, 0);
  EXPECT_EQ(c->getSingleSelected(), 99999);
  for (Item* row : made) EXPECT_FALSE(row->isActive()) << row->getText();
  c->scrollToRow(99999);
  frame();
  ASSERT_NE(c->getShownRow(99999), nullptr);
  EXPECT_TRUE(c->getShownRow(99999)->isActive());
  // A tap on another row (the top one in view) moves the selection there.
  ASSERT_NE(c->getShownRow(99996), nullptr);
  EXPECT_EQ(c->getShownRow(99996)->getRelativePosition().UpperLeftCorner.Y, 0);
  EXPECT_EQ(c->getRowIndex(c->getShownRow(99996)), 99996);
  tap(100, 10);
  later();
  EXPECT_EQ(c->getSingleSelected(), 99996);
  EXPECT_FALSE(c->getShownRow(99999)->isActive());
  // Each scroll binds only the rows that came into view, not the whole list.
  EXPECT_LT(binds, 40);
}
