// Ground geometry's rules without an engine: which kinds show at which zoom and with which
// layer switches, what the static bytes let through, how thick a line is drawn, the
// priorities; and the hit test's point-in-polygon vote against a second algorithm's table.
#include "GroundGeometryElement.h"
#include "GroundGeometryRenderer.h"
#include "InsidePolygon.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using View = GroundGeometryRenderer::View;

GroundGeometryElement ground(int kind, int geometry, uint16_t data = 0,
                             double boxArea = 1e9) {
  GroundGeometryElement e;
  e.kind = kind;
  e.geometryType = geometry;
  e.additionalData = data;
  e.boundingBoxArea = boxArea;
  return e;
}

View view(double v, double groundArea = 1e8, double windowPixels = 1280.0 * 800.0) {
  View w;
  w.degAreaOverScreenArea = v;
  w.groundArea = groundArea;
  w.windowPixels = windowPixels;
  w.options.coastlines = true;  // every layer on
  return w;
}

constexpr int kLine = GroundGeometryElement::LINE;
constexpr int kArea = GroundGeometryElement::AREA;

}  // namespace

TEST(GroundGeometryRenderer, LayerSwitchAndZoomTable) {
  struct Case {
    const char* what;
    GroundGeometryElement e;
    double v;
    bool shown;
  } cases[] = {
      {"taxiway zoomed in", ground(1, kArea), 0.085, true},
      {"taxiway zoomed out", ground(1, kArea), 0.0851, false},
      {"runway", ground(19, kArea), 0.085, true},
      {"no kind zoomed in", ground(20, kLine, 100), 0.085, true},
      {"no kind zoomed out", ground(20, kLine, 100), 0.086, false},
      {"highway", ground(9, kLine), 4.21, true},
      {"highway out", ground(9, kLine), 4.22, false},
      {"railway", ground(10, kLine), 0.44, true},
      {"railway out", ground(10, kLine), 0.45, false},
      {"border", ground(14, kLine), 11.0, true},
      {"border out", ground(14, kLine), 11.1, false},
      {"border/coastline", ground(18, kLine), 11.0, true},
      {"border/coastline out", ground(18, kLine), 11.1, false},
      {"coastline", ground(12, kLine), 12.0, true},
      {"coastline out", ground(12, kLine), 12.1, false},
      {"lake", ground(13, kArea), 27.0, true},
      {"lake out", ground(13, kArea), 27.1, false},
      {"small lake", ground(13, kArea, 0, 199999.0), 0.0875, true},
      {"small lake out", ground(13, kArea, 0, 199999.0), 0.0876, false},
      {"river without width", ground(11, kLine), 0.085, true},
      {"river without width out", ground(11, kLine), 0.086, false},
      {"wide river", ground(11, kLine, 500), 20.0, true},
      // 10 units of 15258 m² against 0.0001 of the visible ground.
      {"lake big enough", ground(13, kArea, 10), 1.0, true},
      {"kind 21", ground(21, kArea), 0.001, false},
      {"kind -1", ground(-1, kArea), 0.001, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GroundGeometryRenderer::isVisible(c.e, view(c.v), false, 0.0), c.shown) << c.what;

  // A lake of 10 units needs the visible ground at most 10 × 15258 / 0.0001 m².
  EXPECT_TRUE(GroundGeometryRenderer::isVisible(ground(13, kArea, 10), view(1.0, 1.5257e9),
                                                false, 0.0));
  EXPECT_FALSE(GroundGeometryRenderer::isVisible(ground(13, kArea, 10), view(1.0, 1.526e9),
                                                 false, 0.0));

  // Switches: the airport ground goes with taxiways, kind 20 stays.
  View off = view(0.01);
  off.options.taxiways = false;
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 19})
    EXPECT_FALSE(GroundGeometryRenderer::isVisible(ground(kind, kArea), off, false, 0.0)) << kind;
  EXPECT_TRUE(GroundGeometryRenderer::isVisible(ground(20, kArea), off, false, 0.0));
  // A combined border shows with either of its switches.
  struct Switch {
    int kind;
    bool DisplaySettings::*layer;
  } switches[] = {{15, &DisplaySettings::highways}, {16, &DisplaySettings::railways},
                  {17, &DisplaySettings::water}, {18, &DisplaySettings::coastlines}};
  for (const Switch& s : switches) {
    View w = view(0.01);
    w.options.countryborders = false;
    EXPECT_TRUE(GroundGeometryRenderer::isVisible(ground(s.kind, kLine), w, false, 0.0)) << s.kind;
    w.options.*s.layer = false;
    EXPECT_FALSE(GroundGeometryRenderer::isVisible(ground(s.kind, kLine), w, false, 0.0))
        << s.kind;
    w.options.countryborders = true;
    EXPECT_TRUE(GroundGeometryRenderer::isVisible(ground(s.kind, kLine), w, false, 0.0)) << s.kind;
  }
}

TEST(GroundGeometryRenderer, ScreenSizeFloors) {
  const double pixels = 1280.0 * 800.0;  // floors of 102.4 and 4.096 square pixels
  struct Case {
    GroundGeometryElement e;
    double s;
    bool shown;
  } cases[] = {
      {ground(13, kArea), 102.5, true},  {ground(13, kArea), 102.3, false},
      {ground(11, kLine, 500), 102.5, true}, {ground(11, kLine, 500), 102.3, false},
      {ground(4, kArea), 4.1, true},     {ground(4, kArea), 4.09, false},
      {ground(9, kLine), 0.0, true},     {ground(9, kArea), 4.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroundGeometryRenderer::isVisible(c.e, view(0.01, 1e8, pixels), true, c.s), c.shown)
        << c.e.kind << " at " << c.s;
  }
  // A box whose screen size is not a number is not shown.
  EXPECT_FALSE(GroundGeometryRenderer::isVisible(ground(13, kArea), view(0.01), true, NAN));
}

// The static bytes never hide what the loaded element would show (the screen rule aside), over
// kinds, forms, widths, boxes, every combination of the six layer switches and the zooms and
// view sizes where the rules change.
TEST(GroundGeometryRenderer, StaticBytesNeverRejectWhatTheLoadedRuleShows) {
  const int kinds[] = {0, 1, 2, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 31, 33};
  const uint16_t data[] = {0, 1, 2, 9, 10, 150, 500, 4000, 65535};
  const double boxes[] = {0.0, 199999.0, 200000.0, 1e10};
  const double zooms[] = {0.0,  0.0085, 0.085, 0.0851, 0.0875, 0.088, 0.44, 0.45,
                          4.21, 4.22,   11.0,  11.1,   12.0,   12.1,  27.0, 27.1};
  // 150 units of 15258 m² exactly at the limit of the view area 2.2887e10 m²: its code reads
  // 148.6 units.
  const double areas[] = {0.0, 1e7, 1.5258e9, 2.2887e10, 1e13};
  long shown = 0;
  for (int kind : kinds)
    for (int geometry : {0, 1, 2})
      for (uint16_t d : data)
        for (double box : boxes) {
          GroundGeometryElement e = ground(kind, geometry, d, box);
          unsigned char bytes[3] = {};
          e.writeStaticData(bytes);
          for (int switches = 0; switches < 64; ++switches)
            for (double v : zooms)
              for (double a : areas) {
                View w = view(v, a);
                w.options.taxiways = switches & 1;
                w.options.highways = switches & 2;
                w.options.railways = switches & 4;
                w.options.water = switches & 8;
                w.options.coastlines = switches & 16;
                w.options.countryborders = switches & 32;
                if (!GroundGeometryRenderer::isVisible(e, w, false, 0.0)) continue;
                ++shown;
                ASSERT_TRUE(GroundGeometryRenderer::isVisibleFromStaticBytes(bytes, w))
                    << "kind " << kind << " geotype " << geometry << " data " << d << " box "
                    << box << " switches " << switches << " V " << v << " A " << a;
              }
        }
  EXPECT_GT(shown, 100000);
}

TEST(GroundGeometryRenderer, LineThicknessFollowsTheWidthRule) {
  struct Case {
    const char* what;
    GroundGeometryElement e;
    double ppm;
    int panelHeight;
    int thickness;
  } cases[] = {
      // 12 m of highway at 2 px/m; on 800 px the minimum 2.4 px is less.
      {"highway 12 m", ground(9, kLine), 2.0, 800, 24},
      // 0.3 % of 10000 px is 30 px, above the 24 of the width.
      {"highway minimum", ground(9, kLine), 2.0, 10000, 30},
      // 50 m of river is 1 px at 0.02 px/m: 2 px unless the minimum is above 2.
      {"river 50 m", ground(11, kLine, 500), 0.02, 600, 2},
      {"river 50 m tall panel", ground(11, kLine, 500), 0.02, 1000, 3},
      {"railway 1 m", ground(10, kLine), 5.0, 400, 5},
      // Borders: 20 m and a minimum of 0.6 %.
      {"border", ground(14, kLine), 0.1, 800, 5},
      {"border wide", ground(14, kLine), 1.0, 800, 20},
      // Decimetres in whole metres: 159 dm is 15 m.
      {"road 15.9 m", ground(20, kLine, 159), 1.0, 400, 15},
      {"other 20 m", ground(11, kLine), 0.5, 400, 10},
      {"no scale", ground(9, kLine), 0.0, 800, 0},
      {"scale not a number", ground(9, kLine), NAN, 800, 0},
      {"infinite scale", ground(9, kLine), INFINITY, 800, 0},
      {"huge scale", ground(9, kLine), 1e300, 800, INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GroundGeometryRenderer::lineThickness(c.e, c.ppm, c.panelHeight), c.thickness)
        << c.what;
  GroundGeometryElement e = ground(10, kLine);
  EXPECT_EQ(GroundGeometryRenderer::getFallbackWidth(&e), 1.0);
  e.kind = 9;
  EXPECT_EQ(GroundGeometryRenderer::getFallbackWidth(&e), 12.0);
  e.kind = 13;
  EXPECT_EQ(GroundGeometryRenderer::getFallbackWidth(&e), 20.0);
}

TEST(GroundGeometryRenderer, DrawingAndSelectionPriorities) {
  GroundGeometryRenderer renderer(nullptr);
  struct Case {
    int kind;
    int priority;
    int select;
  } cases[] = {
      {7, 294, 102054}, {19, 293, 102053}, {20, 270, 368}, {1, 291, 102051},
      {9, 283, 381},    {13, 280, 378},    {14, 288, 102048}, {18, 285, 102045},
      {25, 275, 373},   {INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 300 - INT_MAX, 398 - INT_MAX},
  };
  for (const Case& c : cases) {
    GroundGeometryElement e = ground(c.kind, kArea);
    EXPECT_EQ(renderer.getPriority(&e), c.priority) << c.kind;
    EXPECT_EQ(renderer.getSelectPriority(&e), c.select) << c.kind;
  }
  EXPECT_EQ(renderer.getPriority(nullptr), 0);
}

// The hit test's vote of three rays against the winding numbers that
// tools/pointinpolygon/winding_table.py computed once, in float and in double.
TEST(InsidePolygonTable, AgreesWithTheWindingNumberTable) {
  std::ifstream in(VELTRIN_FIXTURES_DIR "/polygons/winding-table.txt");
  ASSERT_TRUE(in) << "the table is missing";
  std::vector<irr::core::vector2df> polygonF;
  std::vector<irr::core::vector2d<double>> polygonD;
  irr::core::vector2df minF, maxF;
  std::string name, line;
  int points = 0, polygons = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head == "polygon") {
      words >> name;
      polygonF.clear();
      polygonD.clear();
      double x, y;
      while (words >> x >> y) {
        polygonF.emplace_back(float(x), float(y));
        polygonD.emplace_back(x, y);
      }
      minF = maxF = polygonF.front();
      for (const auto& v : polygonF) {
        minF.set(std::min(minF.X, v.X), std::min(minF.Y, v.Y));
        maxF.set(std::max(maxF.X, v.X), std::max(maxF.Y, v.Y));
      }
      ++polygons;
    } else if (head == "point") {
      double x, y;
      int inside;
      ASSERT_TRUE(bool(words >> x >> y >> inside)) << line;
      const bool f = isInsidePolygon(polygonF, irr::core::vector2df(float(x), float(y)), minF,
                                     maxF, 3);
      const bool d = isInsidePolygon(
          polygonD, irr::core::vector2d<double>(x, y),
          irr::core::vector2d<double>(minF.X, minF.Y),
          irr::core::vector2d<double>(maxF.X, maxF.Y), 3);
      EXPECT_EQ(f, inside != 0) << name << " " << x << " " << y;
      EXPECT_EQ(d, f) << name << " " << x << " " << y;
      ++points;
    }
  }
  EXPECT_GE(polygons, 8);
  EXPECT_GE(points, 400);
}

TEST(InsidePolygonTable, TriangleTwoPointsAndBadOutlines) {
  using V = irr::core::vector2df;
  const std::vector<V> triangle = {{100, 100}, {400, 150}, {200, 380}};
  const V lo(100, 100), hi(400, 380);
  EXPECT_TRUE(isInsidePolygon(triangle, V(230, 200), lo, hi, 3));
  EXPECT_FALSE(isInsidePolygon(triangle, V(380, 300), lo, hi, 3));
  for (size_t n : {0u, 1u, 2u}) {
    const std::vector<V> few(triangle.begin(), triangle.begin() + n);
    EXPECT_FALSE(isInsidePolygon(few, V(230, 200), lo, hi, 3)) << n;
  }
  // Not-a-number vertices answer without a fault (the renderers never pass them).
  const std::vector<V> broken = {{100, 100}, {NAN, 150}, {200, 380}};
  (void)isInsidePolygon(broken, V(230, 200), lo, hi, 3);
  // A long outline answers within its bound: a circle of 100,000 vertices.
  std::vector<V> circle(100000);
  for (size_t i = 0; i < circle.size(); ++i) {
    const double a = 6.283185307179586 * double(i) / double(circle.size());
    circle[i].set(float(5000 + 4000 * std::cos(a)), float(5000 + 4000 * std::sin(a)));
  }
  EXPECT_TRUE(isInsidePolygon(circle, V(5000, 5000), V(1000, 1000), V(9000, 9000), 3));
  EXPECT_FALSE(isInsidePolygon(circle, V(1200, 1200), V(1000, 1000), V(9000, 9000), 3));
}
