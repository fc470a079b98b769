// The obstacle renderer over a real 2D map on the null device: the map's altitude, options and
// zoom reach its pre-filters and map-change answers, taps hit the symbol above its foot (also
// of an obstacle too small to be drawn, which is logged once), and the texts in feet and
// metres.
#include "ChartElementRenderers.h"
#include "Geodesy.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map3D.h"
#include "Map3DSettings.h"
#include "NullDevice.h"
#include "ObstructionElement.h"
#include "ObstructionRenderer.h"
#include "RendererTestContext.h"
#include "UnitConverter.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using irr::core::recti;
using irr::core::vector2di;

// The aircraft's position and, unless a test gives another, the obstacle's too, so altitude and
// zoom alone decide what shows.
const ChartPosition kHere(9.5, 48.25);
// Metres per foot: obstacle heights are given in feet, sensor and view altitudes in metres.
constexpr double kFt = 0.3048;

// Builds a real map around the renderer taken from the context's own table, so the rules are
// tested with the state a live map hands over. Each test gets a new fixture, hence a renderer with
// no pass open and no small obstacle logged yet.
struct ObstructionRendererGui : ::testing::Test {
  // Declaration order matters: the context is built from the screen's device and the factory from
  // the context.
  NullScreen screen{1280, 800};
  RendererTestContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;
  // Borrowed from the context's table; the fixture never deletes it.
  ObstructionRenderer* renderer = nullptr;

  void SetUp() override {
    // A null cast ends SetUp with a fatal failure, and the test body is then skipped rather than
    // run on a null pointer.
    renderer = dynamic_cast<ObstructionRenderer*>(ctx.renderer(IChartElement::OBSTRUCTION));
    ASSERT_NE(renderer, nullptr) << "the program's table holds the obstacle renderer";
    ctx.set(std::make_unique<Position_Data>(kHere.longitude, kHere.latitude, 1));
    // Its Update call also covers the position record set just before.
    setAltitude(0.0);
    map.reset(static_cast<Map2D*>(factory.Create()));
    map->render(recti(0, 0, 1280, 800));
    // Above a ratio of 15 obstacles are hidden, so the tests that keep this starting zoom would
    // fail for the wrong reason.
    ASSERT_LE(map->currentDegAreaOverScreenArea(), 15.0);
  }
  // The map goes while the context and device it was made from still exist.
  void TearDown() override { map.reset(); }
  // Takes metres. The record is set first and the manager updated after it, as a reader should
  // find the new altitude at once.
  void setAltitude(double metres) {
    ctx.set(std::make_unique<Altitude_Data>(metres, 1));
    ctx.sensors.manager->Update();
  }
  static ObstructionElement obstacle(int32_t msl, int32_t agl, const ChartPosition& at = kHere) {
    ObstructionElement e;
    e.longitude = at.longitude;
    e.latitude = at.latitude;
    e.altitudeMSL = msl;
    e.heightAGL = agl;
    return e;
  }
  // The explicit length keeps zero bytes in the string, and its buffer is writable, as the
  // pre-filters take a plain char pointer.
  static std::string bytesOf(const ObstructionElement& e) {
    unsigned char b[3] = {};
    e.writeStaticData(b);
    return std::string(reinterpret_cast<char*>(b), 3);
  }
};

// The top is at 1000 ft, so the aircraft flies at 2100 ft in the first case and the obstacle still
// shows; at 2101 ft it goes unless low obstacles are asked for. Terrain off hides it even level
// with the top, and so does a ratio just over 15.
TEST_F(ObstructionRendererGui, TheMapsAltitudeOptionsAndZoomReachTheRules) {
  const ObstructionElement e = obstacle(1000, 300);
  std::string bytes = bytesOf(e);
  struct Case {
    double feetAbove;
    bool lowObstacles, terrain;
    double ratio;
    bool shown;
  } cases[] = {{1100, false, true, 1.0, true},  {1101, false, true, 1.0, false},
               {1101, true, true, 1.0, true},   {0, false, false, 1.0, false},
               {0, false, true, 15.01, false}};
  for (const Case& c : cases) {
    setAltitude((1000 + c.feetAbove) * kFt);
    map->displaySettings.lowObstacles = c.lowObstacles;
    map->displaySettings.terrainEnable = c.terrain;
    map->view.currentDegAreaOverScreenArea = c.ratio;
    EXPECT_EQ(renderer->isPotentiallyRenderable(0, map.get(), &bytes[0]), c.shown) << c.feetAbove;
    const vector2di foot = map->calcScreenCoordinates(kHere, false);
    // Three pixels above the foot lies inside the symbol, so the answer depends on the rules
    // alone: a hidden obstacle can't be tapped.
    EXPECT_EQ(renderer->isMouseOver2D(map.get(), const_cast<ObstructionElement*>(&e), 0,
                                      foot - vector2di(0, 3)),
              c.shown)
        << c.feetAbove;
  }
  map->displaySettings = DisplaySettings();
  // The last case left the ratio at 15.01, where nothing shows.
  map->view.currentDegAreaOverScreenArea = 1.0;
  ObstructionElement changing = obstacle(500, 300), small = obstacle(500, 15);
  bytes = bytesOf(changing);
  // Altitudes in metres. From 300 m a climb of 15 m changes nothing, one of 25 m does; the last
  // pair goes from 1000 ft to 1200 ft above the top, across the 1100 ft limit.
  const struct {
    double a, b;
    bool change;
  } changes[] = {{300, 315, false}, {300, 325, true}, {(500 + 1000) * kFt, (500 + 1200) * kFt, true}};
  for (const auto& c : changes) {
    EXPECT_EQ(renderer->will2DMapChange(map.get(), &changing, c.a, c.b), c.change) << c.a << " " << c.b;
    EXPECT_EQ(renderer->may2DMapPotentiallyChange(map.get(), &bytes[0], c.a, c.b), c.change);
    EXPECT_FALSE(renderer->will2DMapChange(map.get(), &small, c.a, c.b)) << "too small to draw";
  }
}

// A drawing pass reads each map's state once, at its first element: an altitude change shows
// from the next pass on, and outside a pass (a tap) the pre-filter reads the map afresh.
TEST_F(ObstructionRendererGui, APassReadsEachMapsStateOnceAndTheNextPassAnew) {
  std::string bytes = bytesOf(obstacle(1000, 300));
  std::unique_ptr<Map2D> other(static_cast<Map2D*>(factory.Create()));
  other->render(recti(0, 0, 640, 400));
  other->view.currentDegAreaOverScreenArea = 1.0;
  map->view.currentDegAreaOverScreenArea = 1.0;
  // 1000 ft and 1200 ft above the obstacle's top, either side of the 1100 ft limit.
  const double inBand = 2000 * kFt, above = 2200 * kFt;
  setAltitude(inBand);
  renderer->OnPreRender2D();
  EXPECT_TRUE(renderer->isPotentiallyRenderable(0, map.get(), &bytes[0]));
  setAltitude(above);
  EXPECT_TRUE(renderer->isPotentiallyRenderable(0, map.get(), &bytes[0])) << "the pass's state";
  // This map's first question in the pass comes after the climb, so it reads the higher altitude
  // while the first map keeps the lower one.
  EXPECT_FALSE(renderer->isPotentiallyRenderable(0, other.get(), &bytes[0])) << "a map of its own";
  other->displaySettings.lowObstacles = true;
  // Its state is already read, so the option switched on during the pass has no effect until the
  // pass ends.
  EXPECT_FALSE(renderer->isPotentiallyRenderable(0, other.get(), &bytes[0]));
  renderer->OnPostRender2D();
  EXPECT_TRUE(renderer->isPotentiallyRenderable(0, other.get(), &bytes[0])) << "outside a pass";
  // Same altitude as the other map, but without the low obstacles option.
  EXPECT_FALSE(renderer->isPotentiallyRenderable(0, map.get(), &bytes[0])) << "outside a pass";
  setAltitude(inBand);
  renderer->OnPreRender2D();
  EXPECT_TRUE(renderer->isPotentiallyRenderable(0, map.get(), &bytes[0])) << "the next pass";
  renderer->OnPostRender2D();

  // The 3D view's filter follows its altitude and switches at once.
  Map3D view(&ctx, Map3DSettings());
  view.getAltitude() = inBand;
  EXPECT_TRUE(renderer->isPotentiallyRenderable3D(0, &view, &bytes[0]));
  view.getAltitude() = above;
  EXPECT_FALSE(renderer->isPotentiallyRenderable3D(0, &view, &bytes[0]));
}

TEST_F(ObstructionRendererGui, TapsHitTheSymbolAboveItsFootEvenOfASmallObstacle) {
  setAltitude(300.0);
  ObstructionElement e = obstacle(1000, 15);
  const vector2di foot = map->calcScreenCoordinates(kHere, false);
  const double s = 0.6 * map->symbolSize();
  ASSERT_GT(s, 4.0);
  // The tap box runs from half a symbol left to half right and from the foot up a full symbol,
  // edges included. With s = 15 that is 7 pixels either side and 15 up. Screen y grows downwards,
  // so (0, 1) is already below the foot.
  const int half = int(s / 2), height = int(s);
  const struct {
    vector2di at;
    bool hit;
  } taps[] = {{foot, true},
              {foot + vector2di(-half, -height), true},
              {foot + vector2di(half, 0), true},
              {foot + vector2di(0, 1), false},
              {foot + vector2di(half + 1, -1), false},
              {foot + vector2di(0, -height - 1), false}};
  for (const auto& t : taps)
    EXPECT_EQ(renderer->isMouseOver2D(map.get(), &e, 7, t.at), t.hit) << t.at.X << "," << t.at.Y;

  // Never drawn: reported once in the log, however often the map draws it.
  ctx.log.clear();
  // Six draws in all, with the first flag both ways, must leave a single log line.
  for (int pass = 0; pass < 3; ++pass) {
    renderer->render2D(&e, map.get(), 7, false, false);
    renderer->render2D(&e, map.get(), 7, true, false);
  }
  EXPECT_EQ(std::count(ctx.log.begin(), ctx.log.end(), "Small obstacle: 7 Adapt Conversion!!!\n"),
            1);
}

TEST_F(ObstructionRendererGui, TextsGiveTheHeightsInThePilotsUnit) {
  ObstructionElement e = obstacle(1500, 300);
  units::UnitConverter imperial(true), metric(false);
  // Metres are shown rounded: 1500 ft is 457.2 m and 300 ft is 91.4 m.
  const struct {
    units::UnitConverter* units;
    const char* label;
    const wchar_t* title;
  } cases[] = {{&imperial, "1500 ft MSL", L"Altitude MSL: 1500 ft AGL: 300 ft"},
               {&metric, "457 m MSL", L"Altitude MSL: 457 m AGL: 91 m"}};
  for (const auto& c : cases) {
    EXPECT_EQ(renderer->getSelectionListLabel(&e, c.units), c.label);
    std::wstring title, subtitle;
    renderer->getTitles(title, subtitle, &e, c.units);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(subtitle, L"Obstacle");
    EXPECT_TRUE(renderer->getSelectionListDetails(&e, c.units, true).empty());
  }
  EXPECT_EQ(renderer->getPriority(&e), 350);
  EXPECT_EQ(renderer->getSelectPriority(&e), 399);
}

TEST_F(ObstructionRendererGui, TheModelTakesTheObstaclesSizeAndStandsOnItsFoot) {
  ASSERT_NE(renderer->getModelNode(), nullptr) << "media/obstruction.b3d loaded";
  Map3D view(&ctx, Map3DSettings());
  irr::scene::IMeshSceneNode* node = renderer->getModelNode();
  const ChartPosition at(kHere.longitude, kHere.latitude + 0.02);  // 2.2 km north
  view.getPosition() = kHere;
  // Heights in feet, the rest in metres. The width equals the height for the 250 ft obstacle (76.2
  // m) but is 200 m for those 304.8 m and 609.6 m high.
  struct Case {
    int32_t msl, agl;
    bool group;
    double altitude;
    double width, height;  // 0: not drawn
  } cases[] = {
      {2500, 2000, false, 2500 * kFt, 200.0, 2000 * kFt},  // a 2000 ft tower: 200 m wide
      {1000, 0, false, 1000 * kFt, 200.0, 1000 * kFt},  // no height above ground: MSL
      {300, 250, true, 300 * kFt, 250 * kFt, 250 * kFt},
      {300, 250, false, 300 * kFt + 1101 * kFt, 0, 0},  // above the band
      {-20, 5, false, 0.0, 0, 0},                       // a top below the sea, no model
      {300, 30, false, 300 * kFt, 0, 0},                // 9 m wide 2.2 km away: too small
  };
  for (const Case& c : cases) {
    // Zero marks the node as untouched: drawing sets the scale, so a value still zero afterwards
    // proves that the obstacle was skipped.
    node->setScale(irr::core::vector3df(0.f));
    ObstructionElement e = obstacle(c.msl, c.agl, at);
    e.group = c.group;
    view.getAltitude() = c.altitude;
    renderer->render3D(&e, &view, 1);
    const irr::core::vector3df scale = node->getScale();
    // Holds for drawn and skipped obstacles alike: the shared node is not left visible in the
    // scene after the call.
    EXPECT_FALSE(node->isVisible());
    if (c.height == 0) {
      EXPECT_EQ(scale, irr::core::vector3df(0.f)) << c.msl << " " << c.agl;
      continue;
    }
    EXPECT_NEAR(scale.X, c.width, 1e-3) << c.msl << " " << c.agl;
    EXPECT_NEAR(scale.Y, c.height, 1e-3);
    EXPECT_NEAR(scale.Z, c.width, 1e-3);
    // The foot at the top less the height; a group's second model half a width west of it.
    irr::core::vector3df foot = ChartPosition2Vector3df(kHere, at, irr::f32(c.msl * kFt - c.height));
    // The node keeps the place of the model drawn last, here 38.1 m west.
    if (c.group) foot.X -= irr::f32(c.width / 2);
    EXPECT_TRUE(node->getPosition().equals(foot, 0.01f))
        << node->getPosition().X << " " << node->getPosition().Y << " " << node->getPosition().Z;
  }
}

}  // namespace
