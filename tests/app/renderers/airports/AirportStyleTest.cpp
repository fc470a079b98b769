// The airport symbols without drawing: which images the light styles' classification and the
// dark style choose, the designator labels' stagger, the centre lines' length and the dark
// style's runway picture scale.
#include "AirportDarkStyle.h"
#include "AirportElement.h"
#include "AirportIcaoSymbol.h"
#include "AirportRenderer.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Rows are brace-initialised in this order, so {G, 0, 3000} means grass, direction 0, length 3000.
// The two trailing flags may be left out and then mean unlit and without an approach; a new member
// belongs at the end, or every row shifts.
struct Rwy {
  int surface;
  int direction;
  int length;
  bool lit = false;
  bool approach = false;
};

// The default identifier matters for glider sites: the two glider rows with the same grass runway
// differ only in ident, and that alone decides between SOFT2 with GLIDER and a plain SOFT.
struct Flags {
  bool closed = false, heliport = false, glider = false, military = false;
  std::string ident = "XXAA";
};

// Runways are appended and the list is not cleared first, so each case needs a fresh
// AirportElement; a reused one would be classified with the runways of the case before.
void fill(AirportElement& a, const std::vector<Rwy>& runways, const Flags& f) {
  a.closed = f.closed;
  a.heliport = f.heliport;
  a.glider = f.glider;
  a.military = f.military;
  a.ident = f.ident;
  for (const Rwy& r : runways) {
    Runway runway;
    runway.surface = r.surface;
    runway.direction = r.direction;
    runway.length = r.length;
    runway.lights = r.lit;
    // One approach in one of the slots has to be enough for the IFR image. In "approach on grass"
    // it sits on the 2000 long runway, while the direction 10 still comes from the longer one
    // without an approach.
    if (r.approach) runway.approaches[1].push_back(Approach{"RNP", 0, 0});
    a.runways.push_back(runway);
  }
}

typedef AirportIcaoSymbol S;

S::Layer flat(S::Image image) {
  return {image, false};
}
// The flag is part of the layer comparison. In the table only SOLID, SOFT and SOFT2 turn with the
// runway; all other images stay upright whatever the direction.
S::Layer turned(S::Image image) {
  return {image, true};
}

}  // namespace

TEST(AirportStyle, IcaoClassificationChoosesTheImagesAndTheMainDirection) {
  const int A = Runway::SOLID, G = Runway::GRASS, W = Runway::WATER, U = Runway::UNKNOWN;
  Flags plain, closed, heli, glider, gliderIdent, military, militaryClosed;
  closed.closed = true;
  heli.heliport = true;
  glider.glider = true;
  glider.ident = "";
  gliderIdent.glider = true;
  military.military = true;
  militaryClosed.military = militaryClosed.closed = true;
  struct Case {
    const char* name;
    std::vector<Rwy> runways;
    Flags flags;
    std::vector<S::Layer> layers;
    double direction;
  };
  // Layers are compared as ordered vectors, so a row fixes the sequence as well as the choice.
  // Surface goes before length: asphalt of 2000 at 130 beats grass of 3000 at 40. Water gives way
  // only in the image: water of 3000 at 20 beside grass of 2000 gives SOFT, yet the direction
  // stays 20. CLOSED replaces everything else, even military, lights and approach, but the
  // direction is still filled in.
  const std::vector<Case> cases = {
      {"equal lengths: the asphalt one", {{G, 0, 3000}, {A, 90, 3000}}, plain,
       {flat(S::VFR), turned(S::SOLID)}, 90},
      {"equal lengths: the first one", {{A, 120, 3000}, {A, 90, 3000}}, plain,
       {flat(S::VFR), turned(S::SOLID)}, 120},
      {"short asphalt beats long grass", {{G, 40, 3000}, {A, 130, 2000}}, plain,
       {flat(S::VFR), turned(S::SOLID)}, 130},
      {"lit grass is solid", {{G, 40, 2000, true}}, plain,
       {flat(S::VFR), turned(S::SOLID), flat(S::LIGHT)}, 40},
      {"approach on grass", {{G, 100, 2000, false, true}, {G, 10, 2500}}, plain,
       {flat(S::IFR), turned(S::SOLID)}, 10},
      {"unknown surface is prepared", {{U, 70, 800}}, plain, {flat(S::VFR), turned(S::SOLID)}, 70},
      {"grass only", {{G, 60, 800}}, plain, {turned(S::SOFT)}, 60},
      {"no runways", {}, plain, {flat(S::VFR)}, 0},
      {"glider site", {{G, 60, 800}}, glider, {turned(S::SOFT2), flat(S::GLIDER)}, 60},
      {"glider site without runways", {}, glider, {flat(S::GLIDER)}, 0},
      {"glider site with identifier", {{G, 60, 800}}, gliderIdent, {turned(S::SOFT)}, 60},
      {"glider site with asphalt", {{A, 60, 800}}, glider, {flat(S::VFR), turned(S::SOLID)}, 60},
      {"all water", {{W, 20, 3000}, {W, 90, 2000}}, military, {flat(S::WATER)}, 20},
      {"water and grass", {{W, 20, 3000}, {G, 90, 2000}}, plain, {turned(S::SOFT)}, 20},
      {"closed", {{A, 20, 3000, true, true}}, militaryClosed, {flat(S::CLOSED)}, 20},
      {"closed water", {{W, 20, 3000}}, closed, {flat(S::CLOSED)}, 20},
      {"heliport pad", {}, heli, {flat(S::HELI)}, 0},
      {"military grass", {{G, 30, 3000}}, military, {flat(S::MILITARY), turned(S::SOFT)}, 30},
      {"military asphalt", {{A, 30, 3000, true}}, military,
       {flat(S::VFR), flat(S::MILITARY), turned(S::SOLID), flat(S::LIGHT)}, 30},
  };
  for (const Case& c : cases) {
    AirportElement a;
    fill(a, c.runways, c.flags);
    const S symbol = classifyIcaoSymbol(a);
    EXPECT_EQ(symbol.layers, c.layers) << c.name;
    // Exact comparison is fine here, as whole degrees have an exact double value.
    EXPECT_EQ(symbol.direction, c.direction) << c.name;
  }
}

TEST(AirportStyle, DarkSymbolAndMarks) {
  typedef AirportDarkStyle D;
  const irr::core::dimension2d<int> size(20, 20), half(10, 10);
  const irr::core::vector2d<int> p(100, 50);
  struct Case {
    const char* name;
    bool isPrivate, heliport, glider, selected, hard, towered;
    std::vector<D::Layer> layers;
  };
  // The marks are placed relative to p = (100, 50) and size 20. A single private or heliport mark
  // is half size at p; both together move a quarter of the size apart, 100 - 5 = 95 and 100 + 5 =
  // 105. The glider mark keeps the full size, and the selection layer comes first at 50, which is
  // 2.5 times the symbol.
  const std::vector<Case> cases = {
      {"towered grass", false, false, false, false, false, true, {{D::SOFT_TOWERED, p, size}}},
      {"towered hard", false, false, false, false, true, true, {{D::HARD_TOWERED, p, size}}},
      {"no runways", false, false, false, false, false, false, {{D::SOFT, p, size}}},
      {"private heliport side by side", true, true, false, false, true, false,
       {{D::HARD, p, size}, {D::PRIVATE, {95, 50}, half}, {D::HELIPORT, {105, 50}, half}}},
      {"private", true, false, false, false, false, false,
       {{D::SOFT, p, size}, {D::PRIVATE, p, half}}},
      {"heliport", false, true, false, false, false, false,
       {{D::SOFT, p, size}, {D::HELIPORT, p, half}}},
      {"glider, selected", false, false, true, true, false, false,
       {{D::SELECTED, p, {50, 50}}, {D::SOFT, p, size}, {D::GLIDER, p, size}}},
  };
  for (const Case& c : cases) {
    AirportElement a;
    a.isPrivate = c.isPrivate;
    a.heliport = c.heliport;
    a.glider = c.glider;
    // Hard and towered are passed in rather than read from the element, which has no runways here.
    EXPECT_EQ(D::symbolLayers(a, c.selected, c.hard, c.towered, size, p), c.layers) << c.name;
  }
  AirportElement a;
  EXPECT_TRUE(D::topLayers(a, false, size, p).empty());
  a.closed = true;
  // SEA has to come before CLOSED, since the vectors are compared in order.
  const std::vector<D::Layer> top = {{D::SEA, p, size}, {D::CLOSED, p, size}};
  EXPECT_EQ(D::topLayers(a, true, size, p), top);
}

TEST(AirportStyle, RunwayPictureNeedsACircleOfAMetre) {
  // The scale falls in proportion to the radius: 7 / 1000 = 0.007 and 7 / 1 = 7 for the same size
  // of 20. The radius of exactly 1 still counts.
  EXPECT_DOUBLE_EQ(AirportDarkStyle::runwayPictureScale(1000.0, 20), 0.007);
  EXPECT_DOUBLE_EQ(AirportDarkStyle::runwayPictureScale(1.0, 20), 7.0);
  // NaN is in the list because every ordered comparison with it is false: a guard written as r < 1
  // would let it through, while one that demands r >= 1 rejects it.
  for (double r : {0.999, 0.0, -5.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(AirportDarkStyle::runwayPictureScale(r, 20), 0.0) << r;
}

TEST(AirportStyle, DesignatorsStaggerAndCentreLinesFollowTheDistanceUnit) {
  // The label direction is the reciprocal plus a stagger that starts again at the fourth label:
  // for 90 degrees the indices 0 to 3 give 265, 275, 285 and 265.
  const double offsets[] = {-5, 5, 15, -5};
  for (int i = 0; i < 4; ++i)
    EXPECT_DOUBLE_EQ(AirportRenderer::designatorLabelDirection(i, 90.0), 270.0 + offsets[i]) << i;
  const units::UnitConverter metric(false), imperial(true);
  EXPECT_EQ(AirportRenderer::centreLineMetres(&metric), 10000.0);
  // Ten nautical miles of 1852 m, against ten kilometres for metric units; a null converter falls
  // back to the metric length.
  EXPECT_EQ(AirportRenderer::centreLineMetres(&imperial), 18520.0);
  EXPECT_EQ(AirportRenderer::centreLineMetres(nullptr), 10000.0);
}
