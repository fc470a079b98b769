// The rules of the 2D map's on-map controls by view mode, without the engine: which compass
// needle shows and how it turns, which lock texture, where the lock, zoom widget and free-mode
// overlays appear, and the centring glide's curve.
#include "Map2DOverlays.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Map2DOverlays, CompassNeedleLockAndOverlaysPerViewMode) {
  struct Case {
    int viewMode;
    Map2D::MapTexture needle;
    double needleAngle;  // at track 30
    bool lock, zoomWidget, freeOverlays;
  } cases[] = {
      {0, Map2D::TEX_COMPASS_NEEDLE2, 30.0, true, false, true},
      {1, Map2D::TEX_COMPASS_NEEDLE2, 30.0, true, false, true},
      {2, Map2D::TEX_COMPASS_NEEDLE2, 0.0, true, true, false},
      {3, Map2D::TEX_COMPASS_NEEDLE, 30.0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewMode);
    EXPECT_EQ(Map2DOverlays::compassNeedle(c.viewMode), c.needle);
    EXPECT_EQ(Map2DOverlays::compassNeedleAngle(c.viewMode, 30.0), c.needleAngle);
    EXPECT_EQ(Map2DOverlays::showsLock(c.viewMode), c.lock);
    EXPECT_EQ(Map2DOverlays::showsZoomWidget(c.viewMode, false), c.zoomWidget);
    // A dragged procedure hides the zoom widget; a pending restart the free-mode overlays.
    EXPECT_FALSE(Map2DOverlays::showsZoomWidget(c.viewMode, true));
    EXPECT_EQ(Map2DOverlays::showsFreeOverlays(c.viewMode, false), c.freeOverlays);
    EXPECT_FALSE(Map2DOverlays::showsFreeOverlays(c.viewMode, true));
  }
  EXPECT_EQ(Map2DOverlays::lockTexture(true), Map2D::TEX_LOCK_CLOSED);
  EXPECT_EQ(Map2DOverlays::lockTexture(false), Map2D::TEX_LOCK_OPEN);
}

TEST(Map2DOverlays, TheCentringGlideEasesInAndOutOverItsTime) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double t, share;
  } cases[] = {{-0.5, 0.0}, {0.0, 0.0}, {0.25, 0.15625}, {0.5, 0.5}, {0.75, 0.84375},
               {1.0, 1.0},  {3.0, 1.0}, {nan, 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Map2DOverlays::centringShare(c.t), c.share) << c.t;
}
