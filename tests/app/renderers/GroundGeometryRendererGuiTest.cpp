// Libraries: veltrin_test_panels
// Ground geometry on a 2D map of the null device: its colours and textures per chart style,
// and the tap: only when zoomed in, only on outlines of at most 2000 points, never on an
// outline with a point that is not a number; bad outlines neither fault nor hang.
#include "GroundGeometryElement.h"
#include "GroundGeometryRenderer.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "NullDevice.h"
#include "RendererTestContext.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using irr::core::vector2df;
using irr::core::vector2di;

constexpr int kLine = GroundGeometryElement::LINE;
constexpr int kArea = GroundGeometryElement::AREA;

struct GroundGeometryGui : ::testing::Test {
  NullScreen screen;
  RendererTestContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;
  GroundGeometryRenderer* renderer = nullptr;

  void SetUp() override {
    renderer = dynamic_cast<GroundGeometryRenderer*>(ctx.renderer(IChartElement::GROUNDGEOMETRY));
    ASSERT_NE(renderer, nullptr) << "the program's table holds the ground geometry renderer";
    map.reset(static_cast<Map2D*>(factory.Create()));
    ctx.set(std::make_unique<Position_Data>(9.5, 48.25, 1));
    map->render(irr::core::recti(0, 0, 1280, 800));
    zoom(0.005);
  }
  // The zoom measure the renderer reads; the frame stays as the map drew it.
  void zoom(double v) { map->view.currentDegAreaOverScreenArea = v; }

  // An element through the given screen points of the map's current frame.
  GroundGeometryElement element(int kind, int geometry, const std::vector<vector2df>& screenPoints) {
    GroundGeometryElement e;
    e.kind = kind;
    e.geometryType = geometry;
    for (const vector2df& p : screenPoints)
      e.points.push_back(map->view.calcChartPositionFromScreenCoordinates(p, false));
    e.recalculateBoundingBox();
    return e;
  }
  // A square of side 100 px at (600, 300) with n points along its outline.
  GroundGeometryElement square(int kind, size_t n) {
    std::vector<vector2df> outline;
    for (size_t i = 0; i < n; ++i) {
      const float t = 400.f * float(i) / float(n);
      if (t < 100) outline.emplace_back(600 + t, 300);
      else if (t < 200) outline.emplace_back(700, 300 + (t - 100));
      else if (t < 300) outline.emplace_back(700 - (t - 200), 400);
      else outline.emplace_back(600, 400 - (t - 300));
    }
    return element(kind, kArea, outline);
  }
  bool tap(GroundGeometryElement& e, int x, int y) {
    return renderer->isMouseOver2D(map.get(), &e, 1, vector2di(x, y));
  }
  void draw(GroundGeometryElement& e, bool selected = false) {
    renderer->OnPreRender2D();
    renderer->render2D(&e, map.get(), 1, false, selected);
  }
};

}  // namespace

TEST_F(GroundGeometryGui, ColoursAndTexturesPerStyle) {
  struct Case {
    int style;
    int kind;
    int geometry;
    bool terrain;
    bool selected;
    irr::u32 colour;
  } cases[] = {
      {0, 13, kArea, false, false, 0xff00326c}, {1, 13, kArea, false, false, 0xffa1cfe6},
      {2, 13, kArea, false, false, 0x40a1cfe6},  // water over tiles shows them through
      {2, 11, kLine, false, false, 0x40a1cfe6}, {0, 9, kLine, false, false, 0xff593721},
      {1, 9, kLine, false, false, 0xffff0000},  {1, 9, kArea, false, false, 0xff593721},
      {0, 12, kLine, true, false, 0xdc000000},  {0, 12, kLine, false, false, 0xdc808080},
      {0, 4, kArea, false, false, 0xff191919},  {0, 4, kArea, false, true, 0xa0ff8000},
      {1, 1, kArea, false, true, 0xa0ff8000},   {0, 13, kArea, false, true, 0xd2ff8000},
      {0, 2, kArea, false, false, 0xff9b4b4b},  {0, 17, kLine, false, false, 0xffff00ff},
      {0, 40, kArea, false, false, 0xff000000},
  };
  for (const Case& c : cases) {
    ctx.setStyle2D(c.style);
    GroundGeometryElement e;
    e.kind = c.kind;
    e.geometryType = c.geometry;
    EXPECT_EQ(renderer->calcColor(c.terrain, &e, c.selected).color, c.colour)
        << "style " << c.style << " kind " << c.kind;
  }

  ASSERT_NE(renderer->helipadTexture(), nullptr);
  ASSERT_NE(renderer->railTexture(), nullptr);
  GroundGeometryElement e;
  struct Tex {
    int kind;
    irr::video::ITexture* texture;
  } textures[] = {{7, renderer->helipadTexture()}, {10, renderer->railTexture()},
                  {14, renderer->railTexture()},   {18, renderer->railTexture()},
                  {9, renderer->whiteTexture()},   {19, renderer->whiteTexture()}};
  for (const Tex& t : textures) {
    e.kind = t.kind;
    EXPECT_EQ(renderer->calcTex(&e, false, false), t.texture) << t.kind;
    EXPECT_EQ(renderer->calcTex(&e, false, true), renderer->whiteTexture()) << t.kind;
    EXPECT_EQ(renderer->calcTex(&e, true, false), renderer->whiteTexture()) << t.kind;
  }
}

TEST_F(GroundGeometryGui, TapOnlyZoomedInAndOnModestOutlines) {
  GroundGeometryElement apron = square(4, 4);
  EXPECT_TRUE(tap(apron, 650, 350));
  EXPECT_FALSE(tap(apron, 720, 350)) << "beside the apron";
  EXPECT_FALSE(tap(apron, 650, 420));
  zoom(0.0085);
  EXPECT_TRUE(tap(apron, 650, 350));
  zoom(0.009);
  EXPECT_FALSE(tap(apron, 650, 350)) << "too far out for a tap on ground geometry";
  zoom(0.005);

  GroundGeometryElement many = square(4, 2000);
  EXPECT_TRUE(tap(many, 650, 350));
  many = square(4, 2001);
  EXPECT_FALSE(tap(many, 650, 350)) << "more than 2000 points are never tested";

  // A taxiway line: within half a symbol of a segment; a single point never.
  GroundGeometryElement taxiway = element(1, kLine, {{500, 500}, {650, 520}, {800, 500}});
  EXPECT_TRUE(tap(taxiway, 575, 511));
  EXPECT_TRUE(tap(taxiway, 760, 506));
  EXPECT_FALSE(tap(taxiway, 650, 600));
  GroundGeometryElement single = element(1, kLine, {{500, 500}});
  EXPECT_FALSE(tap(single, 500, 500));

  // Hidden by its layer switch: no hit.
  map->displaySettings.taxiways = false;
  EXPECT_FALSE(tap(apron, 650, 350));
  EXPECT_FALSE(tap(taxiway, 575, 511));
}

TEST_F(GroundGeometryGui, TapsInScreenPixelsHitOnAPanelAwayFromTheCorner) {
  // The right half of the start page, below a band.
  map->render(irr::core::recti(640, 100, 1280, 800));
  zoom(0.005);
  // Points in the panel's pixels; the taps in the screen's.
  GroundGeometryElement apron = element(4, kArea, {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
  GroundGeometryElement taxiway = element(1, kLine, {{100, 300}, {300, 300}});
  EXPECT_TRUE(tap(apron, 640 + 150, 100 + 150));
  EXPECT_TRUE(tap(taxiway, 640 + 200, 100 + 302));
  EXPECT_FALSE(tap(apron, 150, 150)) << "the panel's pixel is another place on the screen";
  EXPECT_FALSE(tap(taxiway, 200, 302));
}

TEST_F(GroundGeometryGui, BadOutlinesNeitherFaultNorHit) {
  // Empty, one and two points.
  for (size_t n : {0u, 1u, 2u}) {
    GroundGeometryElement e = square(4, 4);
    e.points.resize(n);
    EXPECT_FALSE(tap(e, 650, 350)) << n;
    draw(e);
    draw(e, true);
  }
  // A point that is not a number: neither drawn nor hit.
  for (int geometry : {kArea, kLine}) {
    GroundGeometryElement e = square(4, 4);
    e.geometryType = geometry;
    e.points[2].latitude = NAN;
    EXPECT_FALSE(tap(e, 650, 350));
    EXPECT_FALSE(tap(e, 650, 300));
    draw(e);
    e.points[2].latitude = 48.25;
    e.points[1].longitude = INFINITY;
    EXPECT_FALSE(tap(e, 650, 350));
    draw(e, true);
  }
  // 100,000 points round the panel: never tested by a tap, drawn thinned (filling them all
  // would take seconds).
  std::vector<vector2df> ring(100000);
  for (size_t i = 0; i < ring.size(); ++i) {
    const double a = 6.283185307179586 * double(i) / double(ring.size());
    ring[i].set(float(640 + 390 * std::cos(a)), float(400 + 390 * std::sin(a)));
  }
  GroundGeometryElement huge = element(13, kArea, ring);
  EXPECT_FALSE(tap(huge, 640, 400));
  draw(huge);
  huge.geometryType = kLine;
  huge.kind = 11;
  draw(huge);
  // No element or no map: nothing.
  GroundGeometryElement e = square(4, 4);
  EXPECT_FALSE(renderer->isMouseOver2D(map.get(), nullptr, 1, vector2di(650, 350)));
  EXPECT_FALSE(renderer->isMouseOver2D(nullptr, &e, 1, vector2di(650, 350)));
  renderer->render2D(nullptr, map.get(), 1, false, false);
  renderer->render2D(&e, nullptr, 1, false, false);
}
