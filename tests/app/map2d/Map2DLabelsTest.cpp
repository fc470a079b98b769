// The map's label items without the engine: which texts are queued, their size, box colour and
// first place beside the symbol, the rotation rule, the screen placement in track-up mode, the
// clip test of callback items, the solver's round trip and that placed labels overlap less.
#include "Map2DLabels.h"

#include "ConcurrentRectangleGradientDescent.h"
#include "Geodesy.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 1280 x 800 panel at (lon, lat) with the given metres per pixel.
void setUpView(MapView& view, double metresPerPixel, int viewMode = 2, double track = 0.0) {
  view.aircraftPosition = ChartPosition(11.25, 47.5);
  view.setPanelRect(0, 0, 1280, 800);
  view.viewMode = viewMode;
  view.setTrack(track);
  view.zoom = 1.0 / metresPerPixel;
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  view.calculateDegAreaOverScreenArea();
}

struct Fixture {
  MapView view{1280, 800, 40};
  Map2DOptions options;
  DisplaySettings settings;
  Map2DLabels::Services services;
  irr::core::dimension2d<irr::u32> textDimension{40, 10};

  Fixture() {
    services.measure = [this](const std::wstring&) { return textDimension; };
  }
};

double overlapArea(const std::vector<irr::core::recti>& rects) {
  double area = 0.0;
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      irr::core::recti a = rects[i];
      a.clipAgainst(rects[j]);
      if (a.isValid()) area += double(a.getWidth()) * a.getHeight();
    }
  }
  return area;
}

class CountingCallback : public Map2DLabels::IRGDCallback {
 public:
  int calls = 0;
  void render(const Map2DLabels::RGDContent&, Map2D*, const irr::core::recti*) override { ++calls; }
};

}  // namespace

TEST(Map2DLabels, TextsAreQueuedOnlyWithTextDescriptionsAndDetail) {
  struct Case {
    const wchar_t* text;
    bool descriptions;
    double degAreaRatio;
    bool force;
    size_t expected;
  } cases[] = {
      {L"", true, 1.0, true, 0},     {L"EDDM", false, 1.0, true, 0}, {L"EDDM", true, 6.5, false, 0},
      {L"EDDM", true, 6.5, true, 1}, {L"EDDM", true, 6.0, false, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    setUpView(f.view, 2.0);
    f.view.currentDegAreaOverScreenArea = c.degAreaRatio;
    f.settings.descriptions = c.descriptions;
    Map2DLabels labels(f.view, f.options, f.settings, f.services);
    labels.addRGDText(c.text, ChartPosition(11.25, 47.5), 0, irr::video::SColor(255, 0, 0, 0), 20,
                      20, nullptr, c.force, 1.0f, false, false, 1.0f);
    EXPECT_EQ(labels.getLabels().size(), c.expected) << c.degAreaRatio << " " << c.force;
    EXPECT_EQ(labels.isDirty(), true);
  }
}

TEST(Map2DLabels, SizeBoxColourAndFirstPlaceBesideTheSymbol) {
  const irr::video::SColor text(255, 200, 100, 40);
  EXPECT_EQ(Map2DLabels::labelBackground(text, nullptr), irr::video::SColor(255, 50, 25, 10));
  const irr::video::SColor given(128, 1, 2, 3);
  EXPECT_EQ(Map2DLabels::labelBackground(text, &given), given);

  Fixture f;
  setUpView(f.view, 2.0);
  f.textDimension = {101, 20};
  Map2DLabels labels(f.view, f.options, f.settings, f.services);
  const ChartPosition pos(11.3, 47.52);
  labels.addRGDText(L"NDB", pos, 90, text, 20, 20, nullptr, false, 0.5f, true, false, 1.0f);
  const Map2DLabels::RGDContent& item = labels.getLabels().back();
  EXPECT_EQ(item.contentType, 0);
  EXPECT_EQ(item.size.Width, 51u);  // 50.5 rounds away from zero
  EXPECT_EQ(item.size.Height, 10u);
  EXPECT_FLOAT_EQ(item.textScale, 0.5f);

  // (10 / 2 + 20 / 2) px x 2 m: 30 m east of the symbol.
  const irr::core::vector3d<double> v = ChartPosition2Vector3df64(pos, item.anchor, 0);
  EXPECT_NEAR(v.X, 30.0, 1e-3);
  EXPECT_NEAR(v.Z, 0.0, 1e-3);
  EXPECT_NE(item.solverEntry, nullptr);
}

TEST(Map2DLabels, RotationChangesOfMoreThanFiveDegreesRemeasure) {
  struct Case {
    double from, to;
    bool remeasure;
  } cases[] = {{3, 7, false}, {3, 9, true}, {358, 2, false}, {2, 358, false}, {355, 1, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Map2DLabels::needsRemeasure(c.from, c.to), c.remeasure) << c.from << " " << c.to;
  }

  // The frame re-measures instead of starting the solver, then starts it the frame after.
  Fixture f;
  setUpView(f.view, 2.0, 3, 9.0);
  Map2DLabels labels(f.view, f.options, f.settings, f.services);
  labels.addRGDText(L"A", f.view.aircraftPosition, 0, irr::video::SColor(255, 0, 0, 0), 20, 20,
                    nullptr, false, 1.0f, false, false, 1.0f);
  labels.update();
  EXPECT_FALSE(labels.isSolverStarted());
  EXPECT_DOUBLE_EQ(labels.getLabelRotation(), 9.0);
  EXPECT_DOUBLE_EQ(labels.getLabels().back().rotation, 9.0);
  labels.update();
  EXPECT_FALSE(labels.isDirty());
}

TEST(Map2DLabels, TrackUpPlacementAndTheClipOfCallbackItems) {
  Fixture f;
  setUpView(f.view, 2.0, 3, 90.0);
  Map2DLabels labels(f.view, f.options, f.settings, f.services);
  CountingCallback callback;
  labels.addRGDCallback(&callback, 7, f.view.aircraftPosition, 270, 10, 10, {20, 20});
  Map2DLabels::RGDContent& item = labels.getLabels().back();
  EXPECT_EQ(item.key, 7);

  // An anchor 100 px east of the centre (north-up) shows 100 px above it, a quarter lower.
  f.view.viewMode = 2;
  item.anchor = f.view.calcChartPositionFromScreenCoordinates({740.0f, 400.0f}, false);
  f.view.viewMode = 3;
  irr::core::vector2d<double> centre;
  irr::core::recti rect;
  labels.calcFinalRGDContentRect(item, centre, rect);
  EXPECT_NEAR(centre.X, 640.0, 0.01);
  EXPECT_NEAR(centre.Y, 400.0 - 100.0 + 200.0, 0.01);
  EXPECT_EQ(rect, irr::core::recti(630, 490, 650, 510));

  labels.draw(nullptr, irr::core::recti(0, 0, 1280, 800));
  EXPECT_EQ(callback.calls, 1);
  // Beyond the panel, and touching its edge only: not drawn.
  labels.draw(nullptr, irr::core::recti(0, 0, 630, 800));
  labels.draw(nullptr, irr::core::recti(0, 0, 100, 100));
  EXPECT_EQ(callback.calls, 1);

  // An anchor that is not a number places nothing.
  item.anchor = ChartPosition(std::nan(""), 47.5);
  labels.calcFinalRGDContentRect(item, centre, rect);
  EXPECT_EQ(rect.getArea(), 0);
  labels.draw(nullptr, irr::core::recti(-10, -10, 1280, 800));
  EXPECT_EQ(callback.calls, 1);
}

TEST(Map2DLabels, EveryRenderedCallbackIsFlushedBeforeTheDrawEnds) {
  // Callbacks that gather their items draw them at the flush: each item rendered in a draw
  // must be flushed in it, also with more callbacks than the draw tracks at once.
  struct Gathering : Map2DLabels::IRGDCallback {
    int pending = 0, rendered = 0, flushes = 0;
    void render(const Map2DLabels::RGDContent&, Map2D*, const irr::core::recti*) override {
      ++pending;
      ++rendered;
    }
    void flush(Map2D*, const irr::core::recti*) override {
      if (pending > 0) ++flushes;
      pending = 0;
    }
  };
  Fixture f;
  setUpView(f.view, 2.0);
  Map2DLabels labels(f.view, f.options, f.settings, f.services);
  Gathering callbacks[7];
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 7; ++i)
      labels.addRGDCallback(&callbacks[i], i, f.view.aircraftPosition, 270, 10, 10, {20, 20});
  labels.draw(nullptr, irr::core::recti(0, 0, 1280, 800));
  for (const Gathering& c : callbacks) {
    EXPECT_EQ(c.rendered, 2);
    EXPECT_EQ(c.pending, 0);
    EXPECT_GE(c.flushes, 1);
  }
  // Nothing on the screen: nothing rendered, nothing to flush.
  labels.draw(nullptr, irr::core::recti(0, 0, 100, 100));
  for (const Gathering& c : callbacks) EXPECT_EQ(c.rendered, 2);
}

TEST(Map2DLabels, AnUnmovedLabelReadsBackWhereItWasFirstPut) {
  // Track up at 30 degrees, the symbol away from the aircraft: the turn into the solver's
  // frame and back must meet the first place exactly.
  Fixture f;
  setUpView(f.view, 3.0, 3, 30.0);
  Map2DLabels labels(f.view, f.options, f.settings, f.services);
  const ChartPosition pos(11.26, 47.505);
  labels.addRGDText(L"A", pos, 0, irr::video::SColor(255, 0, 0, 0), 16, 16, nullptr, false, 1.0f,
                    false, false, 1.0f);
  labels.update();  // labelRotation 0 -> 30: re-measure
  labels.update();  // start
  ASSERT_TRUE(waitUntil([&] { return !labels.getSolver()->isRunning(); }));
  const ChartPosition first = labels.getLabels().back().anchor;
  labels.update();  // read back
  EXPECT_FALSE(labels.isSolverStarted());
  const ChartPosition placed = labels.getLabels().back().anchor;
  EXPECT_LT(calcDistance2(first, placed), 0.05);

  // Without a solver entry nothing moves.
  Map2DLabels::RGDContent& item = labels.getLabels().back();
  item.solverEntry = nullptr;
  item.anchor = ChartPosition(1, 2);
  EXPECT_DOUBLE_EQ(item.backAnnotatePosition(3.0), 1.0);
}

TEST(Map2DLabels, PlacedLabelsOverlapLessThanUnplacedOnes) {
  Fixture f;
  setUpView(f.view, 10.0);
  f.textDimension = {60, 14};
  Map2DLabels labels(f.view, f.options, f.settings, f.services);
  // A crowd of symbols 30 px apart, every name wanting to sit above its symbol.
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const ChartPosition p = f.view.calcChartPositionFromScreenCoordinates(
          {500.0f + 30.0f * i, 300.0f + 30.0f * j}, false);
      labels.addRGDText(L"NAME", p, 0, irr::video::SColor(255, 0, 0, 0), 12, 12, nullptr, false,
                        1.0f, false, false, 1.0f);
    }
  }
  auto rects = [&] {
    std::vector<irr::core::recti> out;
    for (const Map2DLabels::RGDContent& item : labels.getLabels()) {
      irr::core::vector2d<double> centre;
      irr::core::recti rect;
      labels.calcFinalRGDContentRect(item, centre, rect);
      out.push_back(rect);
    }
    return out;
  };
  const double before = overlapArea(rects());
  labels.update();
  ASSERT_TRUE(labels.isSolverStarted());
  ASSERT_TRUE(waitUntil([&] { return !labels.getSolver()->isRunning(); }));
  labels.update();
  const double after = overlapArea(rects());
  EXPECT_GT(before, 0.0);
  EXPECT_LT(after, 0.75 * before) << before << " -> " << after;
}

TEST(Map2DLabels, ClearingStopsTheSolverAndDropsTheItems) {
  Fixture f;
  setUpView(f.view, 2.0);
  Map2DLabels labels(f.view, f.options, f.settings, f.services);
  for (int i = 0; i < 200; ++i) {
    labels.addRGDText(L"X", ChartPosition(11.25 + 0.0001 * i, 47.5), 0,
                      irr::video::SColor(255, 0, 0, 0), 10, 10, nullptr, false, 1.0f, false, false,
                      1.0f);
  }
  labels.update();
  labels.clear();
  EXPECT_FALSE(labels.getSolver()->isRunning());
  EXPECT_TRUE(labels.getLabels().empty());
  EXPECT_EQ(labels.getSolver()->getRectangleGradientDescent()->getRectangleCount(), 0u);
  // Restarted and destroyed while it may still run.
  labels.addRGDText(L"X", f.view.aircraftPosition, 0, irr::video::SColor(255, 0, 0, 0), 10, 10,
                    nullptr, false, 1.0f, false, false, 1.0f);
  labels.update();
}
