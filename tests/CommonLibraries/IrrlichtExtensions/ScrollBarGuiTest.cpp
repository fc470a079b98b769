/*
 * Drives scroll bars with mouse events and checks the handle's size, the position from 0 to 1 and
 * the link to a scrollable. The fixture registers skin extensions under ids, and the id given to a
 * bar picks the one that sizes its handle. The scroll space is the track length less the handle,
 * and drags and taps become positions as fractions of it. Scrollable is the other end of the link:
 * it records notifications and supplies the wheel step.
 */
#include "AggregateGUIElement.h"
#include "LayoutTestSupport.h"
#include "ScrollBar.h"
#include "ScrollBarSkinExtension.h"

using namespace layouttest;

namespace {

struct Scrollable : IScrollable {
  void OnScrollBarChanged(ScrollBar* bar) override {
    ++changes;
    lastPos = bar->getPos();
  }
  float getScrollStepSize() override { return 0.1f; }
  int changes = 0;
  // Starts outside the range 0 to 1, so a value that was not delivered cannot pass for a position.
  float lastPos = -1.f;
};

class ScrollBarTest : public SkinnedLayoutTest {
 protected:
  void SetUp() override {
    SkinnedLayoutTest::SetUp();
    skin->registerExtension(new ScrollBarSkinExtension(skin, {irr::video::SColor(255, 200, 200, 200),
                                                              irr::video::SColor(255, 40, 40, 40)},
                                                       0.1f, 0.3f),
                            1);
    // A handle as long as the track.
    skin->registerExtension(new ScrollBarSkinExtension(skin, {}, 1.f, 1.f), 2);
  }
  ScrollBar* bar(const rect<s32>& r, irr::s32 id = 1, bool horizontal = false) {
    return new ScrollBar(env, 1.f, horizontal, id, nullptr, nullptr, r);
  }
  // Hands the event straight to the bar, without the environment choosing an element, so the
  // return value shows whether the bar consumed it.
  bool post(ScrollBar* b, irr::EMOUSE_INPUT_EVENT kind, s32 x, s32 y, float w = 0.f) {
    return b->OnEvent(mouseEvent(kind, x, y, false, w));
  }
};

}  // namespace

TEST_F(ScrollBarTest, HandleSizeFromTheScreenAreaBoundedByTheTrack) {
  // sqrt(1280 x 800) is about 1011.9: a tenth of it is 101 pixels.
  ScrollBar* tall = bar(rect<s32>(0, 100, 20, 700));
  EXPECT_EQ(tall->getHandleSize(), 101);
  EXPECT_EQ(tall->getScrollSpace(), 499);
  // Three tenths of 100 is 30, less than 101, so the track's limit decides here; for the tall bar
  // that limit is 180 and the screen's share decides.
  ScrollBar* shortBar = bar(rect<s32>(40, 0, 60, 100));
  EXPECT_EQ(shortBar->getHandleSize(), 30);
  EXPECT_EQ(shortBar->getScrollSpace(), 70);
  ScrollBar* wide = bar(rect<s32>(0, 780, 1000, 800), 1, true);
  EXPECT_EQ(wide->getHandleSize(), 101);
  EXPECT_EQ(wide->getScrollSpace(), 899);
  // The size follows the bar's size.
  shortBar->setRelativePosition(rect<s32>(40, 0, 60, 200));
  EXPECT_EQ(shortBar->getHandleSize(), 60);
  // Without a scroll-bar extension under its id the handle has no size.
  ScrollBar* bare = bar(rect<s32>(0, 0, 20, 100), 9);
  EXPECT_EQ(bare->getHandleSize(), 0);
  EXPECT_EQ(bare->getScrollSpace(), 100);
  frame();
}

TEST_F(ScrollBarTest, DraggingTheHandleAlongTheWholeTrackReachesExactlyOne) {
  ScrollBar* b = bar(rect<s32>(0, 100, 20, 700));
  Scrollable s;
  b->linkToScrollable(&s);
  frame();
  EXPECT_EQ(b->getHandleRect(), rect<s32>(0, 100, 20, 201));
  press(10, 150);
  EXPECT_TRUE(b->isDraggingHandle());
  // The handle was taken at 150 and has 499 pixels to go, so 649 is exactly the end; the next move
  // goes beyond it and the position stays at 1.
  move(10, 649);
  EXPECT_EQ(b->getPos(), 1.f);
  EXPECT_EQ(s.lastPos, 1.f);
  move(10, 790);
  EXPECT_EQ(b->getPos(), 1.f);
  move(10, 150 + 499 / 2);
  EXPECT_NEAR(b->getPos(), 249.0 / 499.0, 1e-6);
  release(10, 399);  // the end of a drag is no tap on the track
  EXPECT_NEAR(b->getPos(), 249.0 / 499.0, 1e-6);
  EXPECT_EQ(s.changes, 3);
  b->unlinkScrollable();
}

TEST_F(ScrollBarTest, ATapOnTheTrackCentresTheHandleUnderIt) {
  ScrollBar* b = bar(rect<s32>(0, 100, 20, 700));
  frame();
  struct Case {
    float from;
    s32 y;
    float pos;
  };
  // A tap at 400 is 300 into the track; less half the handle, 50.5, that gives 249.5 / 499 = 0.5.
  // Taps at 110 and 690 work out below 0 and above 1, so they are held at the ends. Each start
  // position keeps the handle away from the tap, which would otherwise take hold of it.
  for (const Case& c : {Case{1.f, 400, (300.f - 50.5f) / 499.f}, Case{1.f, 110, 0.f}, Case{0.f, 690, 1.f}}) {
    SCOPED_TRACE(c.y);
    b->setPos(c.from, false);
    frame();
    ASSERT_FALSE(b->getHandleRect().isPointInside({10, c.y}));
    tap(10, c.y);
    EXPECT_NEAR(b->getPos(), c.pos, 1e-6);
  }
  // A release outside the bar moves nothing.
  b->setPos(0.5f, false);
  frame();
  press(10, 650);
  release(300, 650);
  EXPECT_EQ(b->getPos(), 0.5f);
}

TEST_F(ScrollBarTest, ATrackNoLongerThanItsHandleKeepsThePosition) {
  // The extension under id 2 makes the handle 200 long, the same as the track, so the scroll space
  // is 0 and a drag distance must not be divided by it.
  ScrollBar* b = bar(rect<s32>(0, 100, 20, 300), 2);
  EXPECT_EQ(b->getScrollSpace(), 0);
  b->setPos(0.3f, false);
  frame();
  press(10, 150);
  move(10, 250);
  release(10, 250);
  EXPECT_FLOAT_EQ(b->getPos(), 0.3f);
  press(10, 280);  // after a draw the handle covers the track: a drag again
  b->setRelativePosition(rect<s32>(0, 100, 20, 100));  // no track at all
  move(10, 90);
  release(10, 100);
  EXPECT_FLOAT_EQ(b->getPos(), 0.3f);
}

TEST_F(ScrollBarTest, WheelStepsAreConsumed) {
  ScrollBar* b = bar(rect<s32>(0, 100, 20, 700));
  b->setPos(0.5f, false);
  EXPECT_TRUE(post(b, irr::EMIE_MOUSE_WHEEL, 10, 300, -1.f));
  EXPECT_FLOAT_EQ(b->getPos(), 0.75f);  // unlinked: a quarter per unit
  // 0.75 + 3 x 0.25 would be 1.5, so the position stops at 1.
  EXPECT_TRUE(post(b, irr::EMIE_MOUSE_WHEEL, 10, 300, -3.f));
  EXPECT_FLOAT_EQ(b->getPos(), 1.f);
  Scrollable s;
  b->linkToScrollable(&s);
  EXPECT_TRUE(post(b, irr::EMIE_MOUSE_WHEEL, 10, 300, 2.f));
  EXPECT_FLOAT_EQ(b->getPos(), 0.8f);  // the scrollable's step
  EXPECT_EQ(s.changes, 1);
  EXPECT_FLOAT_EQ(s.lastPos, 0.8f);
  b->unlinkScrollable();
}

TEST_F(ScrollBarTest, SetPosWithoutNotificationMovesOnlyTheHandle) {
  ScrollBar* b = bar(rect<s32>(0, 100, 20, 700));
  Scrollable s;
  b->linkToScrollable(&s);
  b->setPos(0.5f, false);
  frame();
  EXPECT_EQ(s.changes, 0);
  EXPECT_EQ(b->getHandleRect(), rect<s32>(0, 350, 20, 451));  // 100 + rd(249.5)
  b->setPos(0.25f, true);
  EXPECT_EQ(s.changes, 1);
  b->unlinkScrollable();
}

TEST_F(ScrollBarTest, LinksAreMutualAndNeverDangle) {
  Scrollable s1, s2;
  ScrollBar* b = bar(rect<s32>(0, 100, 20, 700));
  // The test's own reference keeps the bar valid after remove() takes it off the screen, until
  // drop() below.
  b->grab();
  b->linkToScrollable(&s1);
  EXPECT_EQ(s1.getLinkedScrollBar(), b);
  b->linkToScrollable(&s1);  // again: nothing
  EXPECT_EQ(s1.getLinkedScrollBar(), b);
  s2.linkToScrollBar(b);  // from the other side, to a new partner
  EXPECT_EQ(b->getLinkedScrollable(), &s2);
  EXPECT_EQ(s1.getLinkedScrollBar(), nullptr);
  b->linkToScrollable(nullptr);
  EXPECT_EQ(s2.getLinkedScrollBar(), nullptr);

  // Bar destroyed first.
  s1.linkToScrollBar(b);
  b->remove();
  b->drop();
  EXPECT_EQ(s1.getLinkedScrollBar(), nullptr);

  // Scrollable destroyed first: a container, then the bar.
  ScrollBar* b2 = bar(rect<s32>(0, 100, 20, 700));
  {
    AggregateGUIElement* c = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, false, true, {}, {},
                                                     false, 0, nullptr, nullptr, rect<s32>(0, 0, 10, 10));
    c->linkToScrollBar(b2);
    EXPECT_EQ(b2->getLinkedScrollable(), c);
    c->remove();
  }
  EXPECT_EQ(b2->getLinkedScrollable(), nullptr);
  // With the container gone the bar uses its unlinked step again and goes from 0 to 0.25.
  EXPECT_TRUE(post(b2, irr::EMIE_MOUSE_WHEEL, 10, 300, -1.f));
  EXPECT_FLOAT_EQ(b2->getPos(), 0.25f);
  b2->remove();
}
