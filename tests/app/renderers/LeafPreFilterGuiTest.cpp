// Libraries: veltrin_test_panels
// The batch pre-filters of a whole leaf, as the maps' element walks ask them, against the
// per-element answers of the same renderers, for every entry of a leaf that mixes all types
// and static bytes: the program's renderers on a real 2D map and 3D view on the null device,
// inside and outside a drawing pass, at zooms, altitudes and switches that change the rules,
// with a flight-plan target, a type without renderer and entries without static bytes.
#include "AreaLeaf.h"
#include "LeafPreFilter.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map3D.h"
#include "NullDevice.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "ScriptedLeg.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

constexpr int kTarget = 7;
constexpr size_t kEntries = 4000;

struct LeafPreFilterGui : ::testing::Test {
  void SetUp() override {
    ctx.set(std::make_unique<Position_Data>(9.5, 48.25, 1));
    map.reset(static_cast<Map2D*>(factory.Create()));
    map->render(irr::core::recti(0, 0, 1280, 800));
    std::copy(ctx.renderers, ctx.renderers + kChartElementRendererCount, table);
    // The flight plan's target shows where its kind is hidden.
    manager.addProcedureFactory(new NullProcedureFactory);
    auto* leg = new ScriptedLeg("T");
    manager.addProcedure(leg);
    leg->locationType = 2;
    leg->locationChartIndex = kTarget;
    ctx.procedureManager = &manager;
    // Every type (10 to 63 included) in turn with random flag bits, random bytes 1 and 2,
    // and the obstacle codes at both ends of the encoding; chart indices unlike the
    // positions: in blocks of one entry of each type, ordinary ones, the target and user
    // elements (negative); the last entries have no static bytes yet.
    std::mt19937 random(93);
    for (size_t p = 0; p < kEntries; ++p) {
      uint8_t bytes[3] = {uint8_t((p % 64) | (random() & 0xc0)), uint8_t(random()),
                          uint8_t(random())};
      if (p % 7 == 0) bytes[1] = bytes[2] = (p % 2 ? 0xff : 0x00);
      const size_t block = p / 64 % 4;
      leaf.addElement(block == 1 ? kTarget : block == 2 ? -int32_t(p) : int32_t(3 * p + 1), bytes);
    }
    for (int32_t index : {11, kTarget}) leaf.addElementIndex(index);
  }
  void TearDown() override { map.reset(); }
  void setAltitude(double metres) {
    ctx.set(std::make_unique<Altitude_Data>(metres, 1));
    ctx.sensors.manager->Update();
  }
  char* bytesOf(size_t p) {
    const uint8_t* b = &leaf.getStaticData()[3 * p];
    std::copy(b, b + 3, copy);
    return copy;
  }
  IChartElementRenderer* rendererOf(size_t p) {
    return rendererOfType(table, leaf.getStaticData()[3 * p] & 0x3f);
  }
  // The per-element answers as the walks asked them one by one.
  bool one2D(size_t p) {
    IChartElementRenderer* r = rendererOf(p);
    return r && r->isPotentiallyRenderable(leaf.getElements()[p], map.get(), bytesOf(p));
  }
  bool one3D(Map3D& view, size_t p) {
    if ((leaf.getStaticData()[3 * p] & 0x3f) >= kChartElementRendererCount) return false;
    IChartElementRenderer* r = rendererOf(p);
    return !r || r->isPotentiallyRenderable3D(leaf.getElements()[p], &view, bytesOf(p));
  }
  bool oneChange(size_t p, double a, double b) {
    IChartElementRenderer* r = rendererOf(p);
    return r && r->may2DMapPotentiallyChange(map.get(), bytesOf(p), a, b);
  }
  // Counts the entries that pass, so that a case where everything is rejected shows.
  template <class One>
  size_t expectSame(const std::vector<uint8_t>& batch, One one, const char* what) {
    EXPECT_EQ(batch.size(), kEntries) << what;
    size_t passed = 0;
    for (size_t p = 0; p < std::min(batch.size(), kEntries); ++p) {
      const bool expected = one(p);
      passed += expected;
      EXPECT_EQ(bool(batch[p]), expected)
          << what << " entry " << p << " type " << (leaf.getStaticData()[3 * p] & 0x3f);
    }
    return passed;
  }

  NullScreen screen;
  RendererTestContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;
  ProcedureManager manager{&ctx};
  IChartElementRenderer* table[kChartElementRendererCount] = {};
  AreaLeaf leaf{ChartPosition(9.5, 48.5), ChartPosition(10.0, 48.0), 0};
  LeafPreFilter filter;
  char copy[3] = {};
};

}  // namespace

TEST_F(LeafPreFilterGui, EachEntryGetsThePerElementAnswerInEveryState) {
  struct State {
    const char* name;
    double zoom, altitude;
    bool lowObstacles, terrain, inPass, withoutNDB;
  };
  const State states[] = {
      {"near, low, in a pass", 0.5, 300.0, false, true, true, false},
      {"near, low, outside a pass", 0.5, 300.0, false, true, false, false},
      {"between the navaid thresholds, high", 5.0, 2500.0, false, true, true, false},
      {"all obstacles asked for", 5.0, 2500.0, true, true, true, false},
      {"terrain off", 0.5, 300.0, false, false, true, false},
      {"beyond the obstacles' zoom", 20.0, 300.0, false, true, true, false},
      {"far out", 40.0, 0.0, false, true, false, false},
      {"no NDB renderer", 0.5, 300.0, false, true, true, true},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    setAltitude(s.altitude);
    map->view.currentDegAreaOverScreenArea = s.zoom;
    map->displaySettings.lowObstacles = s.lowObstacles;
    map->displaySettings.terrainEnable = s.terrain;
    table[IChartElement::NDB] = s.withoutNDB ? nullptr : ctx.renderer(IChartElement::NDB);
    if (s.inPass)
      for (IChartElementRenderer* r : table)
        if (r) r->OnPreRender2D();
    const size_t passed2D = expectSame(
        filter.filter2D(table, map.get(), leaf), [&](size_t p) { return one2D(p); }, "2D");
    for (const auto& [a, b] : {std::pair<double, double>{0.0, 1000.0}, {300.0, 310.0}}) {
      expectSame(
          filter.mayChange2D(table, map.get(), leaf, a, b),
          [&](size_t p) { return oneChange(p, a, b); }, "map change");
    }
    if (s.inPass)
      for (IChartElementRenderer* r : table)
        if (r) r->OnPostRender2D();
    if (s.zoom < 10.0) {
      EXPECT_GT(passed2D, 0u);
    }

    Map3DSettings settings;
    settings.layers.terrain = s.terrain;
    settings.layers.lowObstacles = s.lowObstacles;
    settings.layers.lowIFR = s.zoom < 1.0;
    Map3D view(&ctx, settings);
    view.getAltitude() = s.altitude;
    const size_t passed3D = expectSame(
        filter.filter3D(table, &view, leaf), [&](size_t p) { return one3D(view, p); }, "3D");
    EXPECT_GT(passed3D, 0u);
  }
}

TEST_F(LeafPreFilterGui, ALeafWithoutStaticBytesOrEntriesGetsNoAnswers) {
  AreaLeaf pending{ChartPosition(9.5, 48.5), ChartPosition(10.0, 48.0), 0};
  for (int32_t index : {1, 2, kTarget}) pending.addElementIndex(index);
  EXPECT_TRUE(filter.filter2D(table, map.get(), pending).empty());
  EXPECT_TRUE(filter.filter3D(table, nullptr, pending).empty());
  EXPECT_TRUE(filter.mayChange2D(table, map.get(), pending, 0.0, 1000.0).empty());
  // A null table: every type is one without renderer.
  EXPECT_EQ(filter.filter2D(nullptr, map.get(), leaf), std::vector<uint8_t>(kEntries, 0));
}
