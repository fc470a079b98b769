// The airport's runways and label in a 3D view on the engine's null device: where the runway
// node stands after each runway, which number it carries, what is drawn at which distance and
// what broken runways do. The transformation is read back from the node.
#include "AirportElement.h"
#include "AirportRunways3D.h"
#include "Geodesy.h"
#include "Map3D.h"
#include "Map3DSettings.h"
#include "RendererTestContext.h"
#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using irr::core::vector3df;

namespace {

Runway runwayBetween(const ChartPosition& t0, const ChartPosition& t1, const std::string& name0,
                     int lengthFeet = 0, int widthFeet = 100) {
  Runway r;
  r.threshold[0] = t0;
  r.threshold[1] = t1;
  r.thresholdStored[0] = r.thresholdStored[1] = true;
  r.name[0] = name0;
  r.length = lengthFeet;
  r.width = widthFeet;
  return r;
}

std::unique_ptr<AirportElement> airportAt(const ChartPosition& where, int elevationFeet) {
  auto a = std::make_unique<AirportElement>();
  a->position = where;
  a->elevation = elevationFeet;
  a->ident = "XXRW";
  a->name = "Runway Test";
  return a;
}

// A sentinel position the node keeps when no runway is drawn.
const vector3df kUntouched(-12345.f, 0.f, 0.f);

bool isFinite(const irr::core::matrix4& m) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(m[i])) return false;
  return true;
}

struct View {
  explicit View(double range = 25000.0) : ctx(screen.device) {
    Map3DSettings settings;
    settings.viewRange = range;
    map = std::make_unique<Map3D>(&ctx, settings);
    runways = std::make_unique<AirportRunways3D>(&ctx);
  }
  irr::scene::ISceneNode* node() { return runways->getNode(); }
  size_t labels() const { return map->getLabels().getLabels().size(); }
  // Renders with the aircraft at `aircraft`; true when a runway was placed.
  bool render(AirportElement& airport, const ChartPosition& aircraft) {
    map->getPosition() = aircraft;
    node()->setPosition(kUntouched);
    node()->updateAbsolutePosition();
    runways->render(&airport, map.get(), 0);
    return node()->getPosition() != kUntouched;
  }
  // The two ends of the last runway drawn: the model's z 0 (end 1) and z -1 (end 0).
  void ends(vector3df& end1, vector3df& end0) {
    const irr::core::matrix4& m = node()->getAbsoluteTransformation();
    end1 = vector3df(0.f, 0.f, 0.f);
    end0 = vector3df(0.f, 0.f, -1.f);
    m.transformVect(end1);
    m.transformVect(end0);
  }
  std::string texture() {
    auto* meshNode = static_cast<irr::scene::IMeshSceneNode*>(node());
    irr::video::ITexture* t = meshNode->getMesh()->getMeshBuffer(0)->getMaterial().getTexture(0);
    return t ? std::string(t->getName().getPath().c_str()) : std::string();
  }

  NullScreen screen;
  RendererTestContext ctx;
  std::unique_ptr<Map3D> map;
  std::unique_ptr<AirportRunways3D> runways;
};

}  // namespace

// Length and yaw of the node against the geodesic between the thresholds on the program's
// sphere, from GeographicLib:
//   printf "48.5 9.1 48.51 9.13\n..." | GeodSolve -p 9 -e 6371000.785 0 -i
// (lat1 lon1 lat2 lon2 -> azi1 azi2 s12).
TEST(AirportRunways3DGui, NodeSpansTheRunwayAlongTheGeodesic) {
  View view;
  ASSERT_NE(view.node(), nullptr) << "no media/airport.b3d in the program directory";
  const struct {
    double lat0, lon0, lat1, lon1;
    double azimuth, distance;
  } cases[] = {
      {48.5, 9.1, 48.51, 9.13, 63.28165403693556, 2474.133229577},
      {47.26, 11.33, 47.262, 11.36, 84.37865665790659, 2274.802677766},
      {60.19, 11.08, 60.215, 11.09, 11.23805903560049, 2834.259664233},
      {-33.95, 151.17, -33.96, 151.18, 140.32788350979607, 1444.692006414},
      {50.0, 8.0, 50.02, 7.997, -5.50504068688406, 2234.207803200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat0) + " " + std::to_string(c.lon0));
    const ChartPosition t0(c.lon0, c.lat0), t1(c.lon1, c.lat1);
    const ChartPosition reference((c.lon0 + c.lon1) / 2, (c.lat0 + c.lat1) / 2);
    auto airport = airportAt(reference, 1000);
    airport->runways.push_back(runwayBetween(t0, t1, ""));
    // 5 km south of the airport: near enough for runways, too far to lower them.
    const ChartPosition aircraft(reference.longitude, reference.latitude - 5000.0 / 111194.93);
    ASSERT_TRUE(view.render(*airport, aircraft));
    vector3df end1, end0;
    view.ends(end1, end0);
    EXPECT_NEAR(view.node()->getScale().Z, c.distance, 0.01);
    EXPECT_NEAR((end1 - end0).getLength(), c.distance, 0.01);
    const double azimuth = std::fmod(c.azimuth + 360.0, 360.0);
    EXPECT_NEAR(view.node()->getRotation().Y, azimuth, 0.05);
    // The model turns +z from end 0 towards end 1 (x east, z north) ...
    const double drawn = std::atan2(end1.X - end0.X, end1.Z - end0.Z) * 180.0 / M_PI;
    EXPECT_NEAR(std::fmod(drawn + 360.0, 360.0), azimuth, 0.05);
    // ... and stands on the end-1 threshold at the airport's elevation.
    const irr::core::vector3d<double> p1 = ChartPosition2Vector3df64(aircraft, t1, 304.8);
    EXPECT_NEAR(end1.X, p1.X, 0.01);
    EXPECT_NEAR(end1.Y, 304.8, 0.01);
    EXPECT_NEAR(end1.Z, p1.Z, 0.01);
    EXPECT_FALSE(view.node()->isVisible()) << "hidden outside the call";
  }
}

TEST(AirportRunways3DGui, NumberWidthAndShortRunways) {
  View view;
  ASSERT_NE(view.node(), nullptr) << "no media/airport.b3d in the program directory";
  const ChartPosition reference(9.1, 48.5);
  const ChartPosition east(9.1 + 1000.0 / 73676.0, 48.5);   // about 1 km east
  const ChartPosition near(9.1 + 5.0 / 73676.0, 48.5);      // about 5 m east
  const ChartPosition north(9.1, 48.5 + 1000.0 / 111195.0);  // 1 km north
  const ChartPosition bearing4(9.1 + 70.0 / 73676.0, 48.5 + 1000.0 / 111195.0);
  const struct {
    const char* what;
    ChartPosition t1;
    const char* name;
    int width;
    const char* texture;
    float x, zAtMost;  // the z scale is the length, at least 10
  } cases[] = {
      {"east, no name", east, "", 100, "runway09.png", 80.48f, 1e9f},
      {"named 27 whatever the bearing", east, "27", 0, "runway27.png", 50.f, 1e9f},
      {"36L", north, "36L", 100, "runway00.png", 80.48f, 1e9f},
      {"bearing 4 degrees", bearing4, "", 100, "runway00.png", 80.48f, 1e9f},
      {"5 m long", near, "09", -1, "runway09.png", 49.6952f, 10.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto airport = airportAt(reference, 0);
    airport->runways.push_back(runwayBetween(reference, c.t1, c.name, 0, c.width));
    ASSERT_TRUE(view.render(*airport, reference));
    const std::string texture = view.texture();
    EXPECT_NE(texture.find(c.texture), std::string::npos) << texture;
    EXPECT_NEAR(view.node()->getScale().X, c.x, 1e-3f);
    EXPECT_GE(view.node()->getScale().Z, 10.f);
    EXPECT_LE(view.node()->getScale().Z, c.zAtMost);
  }
}

// Runways within 14 km, the label within the view range, nothing at the range itself.
TEST(AirportRunways3DGui, RunwaysWithin14KmLabelWithinTheRange) {
  const ChartPosition reference(9.1, 48.5);
  auto airport = airportAt(reference, 1000);
  airport->runways.push_back(
      runwayBetween(reference, ChartPosition(9.11, 48.5), "09", 2000, 100));
  auto south = [&](double metres) {
    return ChartPosition(reference.longitude, reference.latitude - metres / 111194.93);
  };
  {
    View view;
    ASSERT_NE(view.node(), nullptr) << "no media/airport.b3d in the program directory";
    const struct {
      double metres;
      bool runway;
    } cases[] = {{13000.0, true}, {15000.0, false}, {24000.0, false}};
    size_t labels = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.metres);
      EXPECT_EQ(view.render(*airport, south(c.metres)), c.runway);
      ASSERT_EQ(view.labels(), ++labels) << "the label whenever inside the range";
    }
    const SortedLabel& label = view.map->getLabels().getLabels().begin()->second;
    EXPECT_EQ(label.text, "XXRW");
    EXPECT_NEAR(label.topAltitude, 304.8, 1e-9);
    EXPECT_TRUE(label.pole && label.background);
    EXPECT_EQ(label.textColour.color, 0xff000000u);
    EXPECT_EQ(label.backgroundColour.color, 0xffc8c8c8u);
  }
  // A range of exactly the airport's distance.
  const ChartPosition aircraft = south(10000.0);
  View atRange(calcDistance2(aircraft, reference));
  ASSERT_NE(atRange.node(), nullptr);
  EXPECT_FALSE(atRange.render(*airport, aircraft));
  EXPECT_EQ(atRange.labels(), 0u);
}

TEST(AirportRunways3DGui, RunwayNearTheAircraftIsDrawnBelowTheCamera) {
  View view;
  ASSERT_NE(view.node(), nullptr) << "no media/airport.b3d in the program directory";
  const ChartPosition reference(9.1, 48.5);
  auto airport = airportAt(reference, 3000);  // 914.4 m, above the camera
  airport->runways.push_back(
      runwayBetween(reference, ChartPosition(9.11, 48.5), "09", 2500, 100));
  const float camera = view.map->getCamera()->getAbsolutePosition().Y;
  ASSERT_LT(camera, 914.4f);
  vector3df end1, end0;
  ASSERT_TRUE(view.render(*airport, reference));
  view.ends(end1, end0);
  EXPECT_NEAR(end1.Y, camera - 1.f, 1e-3);
  ASSERT_TRUE(view.render(*airport, ChartPosition(9.1, 48.5 - 5000.0 / 111194.93)));
  view.ends(end1, end0);
  EXPECT_NEAR(end1.Y, 914.4f, 1e-3) << "beyond one runway length: the airport's elevation";
}

// Broken runways get no model and no NaN anywhere; the airport keeps its label and its other
// runways.
TEST(AirportRunways3DGui, BrokenRunwaysGiveNoModel) {
  View view;
  ASSERT_NE(view.node(), nullptr) << "no media/airport.b3d in the program directory";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const ChartPosition reference(9.1, 48.5);
  const struct {
    const char* what;
    Runway runway;
  } cases[] = {
      {"NaN threshold", runwayBetween(reference, ChartPosition(nan, 48.5), "09")},
      {"infinite threshold", runwayBetween(ChartPosition(9.1, inf), reference, "09")},
      {"equal thresholds", runwayBetween(reference, reference, "09")},
  };
  // Labels of one distance replace each other: each case looks from its own place.
  double metres = 100.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto airport = airportAt(reference, 0);
    airport->runways.push_back(c.runway);
    const size_t labels = view.labels();
    metres += 100.0;
    EXPECT_FALSE(view.render(*airport, ChartPosition(9.1, 48.5 - metres / 111194.93)));
    EXPECT_EQ(view.labels(), labels + 1);
    // With a good runway after it, that one is drawn.
    airport->runways.push_back(runwayBetween(reference, ChartPosition(9.11, 48.5), "09"));
    EXPECT_TRUE(view.render(*airport, reference));
    EXPECT_TRUE(isFinite(view.node()->getAbsoluteTransformation()));
  }

  // Derived thresholds of unknown length and width, 0 and 255 runways: finite throughout.
  for (int count : {0, 1, 255}) {
    SCOPED_TRACE(count);
    auto airport = airportAt(reference, 0);
    for (int i = 0; i < count; ++i) {
      Runway r;
      r.direction = i * 7;
      r.length = i % 2 ? 0 : -5;
      r.width = -1;
      r.name[0] = i % 3 ? "" : "27L";
      airport->runways.push_back(r);
    }
    EXPECT_EQ(view.render(*airport, reference), count > 0);
    EXPECT_TRUE(isFinite(view.node()->getAbsoluteTransformation()));
  }

  // An airport without an elevation would put its runways 1.8 km under the ground: it shows
  // its label only.
  auto unknown = airportAt(reference, AirportElement::kUnknownElevation);
  unknown->runways.push_back(runwayBetween(reference, ChartPosition(9.11, 48.5), "09"));
  const size_t labels = view.labels();
  EXPECT_FALSE(view.render(*unknown, ChartPosition(9.1, 48.45)));
  EXPECT_EQ(view.labels(), labels + 1);
}
