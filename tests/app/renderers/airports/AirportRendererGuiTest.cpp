// The airport renderer against a real 2D map on the null device: which airports show, that the
// static-byte pre-filters never hide one the loaded rules show, the hit square, priorities, the
// target's staggered designators, and damaged runways that must draw without a NaN.
#include "AirportElement.h"
#include "AirportRenderer.h"
#include "AirportRunways3D.h"
#include "IniFile.h"
#include "Map2D.h"
#include "Map2DDrawing.h"
#include "Map2DFactory.h"
#include "Map3D.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "ScriptedLeg.h"

#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tests pass these indices along with elements that are not in the installed package. The same
// airport can therefore be tried as target or not, just by changing the index.
constexpr int kTarget = 7;
constexpr int kOther = 8;

// An airport from its ini form (the sketch is built as the chart database builds it).
std::unique_ptr<AirportElement> airport(const std::string& text) {
  // The caller's text goes last because it may open [RunN] sections. Airport keys such as Heli
  // must come before those sections, or they would belong to a runway.
  IniFile ini;
  ini.setFromString("Ident=XXAA\nName=Test\nLong=9.5\nLat=48.25\n" + text);
  auto a = std::make_unique<AirportElement>();
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(a->setFromIni(&ini)) << text;
  return a;
}

// Ini text for a number of equal grass runways. Directions step by 10 degrees and repeat after 36
// runways, so runway 37 gets 10 again.
std::string runways(int count, int length) {
  std::string text = "RunCnt=" + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i)
    text += "[Run" + std::to_string(i) + "]\nType=GRASS\nDir=" + std::to_string(i % 36 * 10) +
            "\nLen=" + std::to_string(length) + "\nWidth=30\n";
  return text;
}

// Sets up a 2D map whose plan has one leg pointing at kTarget. The package has to be installed
// before the leg is added, and the map is created once the manager is in the context.
struct AirportGui : ::testing::Test {
  AirportGui() {
    // The plan admits a leg only to an element the database holds: marks 0 to 8.
    std::vector<std::string> marks;
    // The bound is inclusive, so that kOther exists in the package as well.
    for (int i = 0; i <= kOther; ++i)
      marks.push_back("Type=MARK\nName=M" + std::to_string(i) + "\nLong=9.5\nLat=48.25\n");
    EXPECT_NE(ctx.installPackage("XXGui", marks), nullptr);
    ctx.procedureManager = &manager;
    manager.addProcedureFactory(new NullProcedureFactory);
    auto* leg = new ScriptedLeg("To");
    leg->locationType = 2;
    leg->locationChartIndex = kTarget;
    manager.addProcedure(leg);
    map.reset(static_cast<Map2D*>(factory.Create()));
    // One frame gives the map its panel.
    map->render(irr::core::recti(0, 0, 1280, 800));
    // Stays null if the context registers another class for airports; the first test asserts on
    // it.
    renderer = dynamic_cast<AirportRenderer*>(ctx.renderer(IChartElement::AIRPORT));
  }
  // Sets all four switches at once, so nothing carries over from the previous case.
  void options(bool heliports, bool privateAirports, bool glider, bool closed) {
    map->displaySettings.heliports = heliports;
    map->displaySettings.privateAirports = privateAirports;
    map->displaySettings.glider = glider;
    map->displaySettings.closed = closed;
  }
  // Asks the pre-filter with the three bytes the element writes about itself. The renderer gets
  // the index and these bytes but not the element, so it must recognise a target by the index.
  bool prefilter(AirportElement& a, int index) {
    unsigned char bytes[3] = {};
    a.writeStaticData(bytes);
    return renderer->isPotentiallyRenderable(index, map.get(), reinterpret_cast<char*>(bytes));
  }

  // The order matters: each member is built from earlier ones, and destruction runs in reverse, so
  // the map goes before its factory, manager and context.
  NullScreen screen;
  RendererTestContext ctx{screen.device};
  ProcedureManager manager{&ctx};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;
  AirportRenderer* renderer = nullptr;
};

}  // namespace

// A tower raises the selection priority by 10. The last check confirms that the leg from the
// fixture really made kTarget a target, which the other tests rely on.
TEST_F(AirportGui, IsTheProgramsAirportRendererWithItsPriorities) {
  ASSERT_NE(renderer, nullptr);
  auto plain = airport("");
  auto towered = airport("Towered=1\n");
  EXPECT_EQ(renderer->getPriority(plain.get()), 750);
  EXPECT_EQ(renderer->getSelectPriority(plain.get()), 102520);
  EXPECT_EQ(renderer->getSelectPriority(towered.get()), 102530);
  EXPECT_TRUE(manager.isProcedureTarget(kTarget));
}

// Being the target overrides the heliport, private and closed switches but not the ratio limit of
// 55, which is inclusive; only a tower lifts that limit. A private heliport pad needs more than
// the heliport switch.
TEST_F(AirportGui, WhichAirportsShow) {
  struct Case {
    const char* name;
    std::string ini;
    bool target;
    double ratio;
    bool heliports, privateAirports, glider, closed;
    bool shown;
  };
  // Both sides of the length limit: a heliport with a 150 ft runway still counts as a pad, while
  // at 151 ft it shows without the heliport switch.
  const std::string pad = "Heli=1\n" + runways(1, 150);
  const std::string strip = "Heli=1\n" + runways(1, 151);
  const std::vector<Case> cases = {
      {"ratio 55", "", false, 55.0, false, false, false, false, true},
      {"above 55", "", false, 55.01, false, false, false, false, false},
      {"above 55 towered", "Towered=1\n", false, 1000.0, false, false, false, false, true},
      {"heliport pad", "Heli=1\n", false, 1.0, false, false, false, false, false},
      {"heliport pad as target", "Heli=1\n", true, 1.0, false, false, false, false, true},
      {"heliport pad shown", "Heli=1\n", false, 1.0, true, false, false, false, true},
      {"private heliport pad shown", "Heli=1\nPrv=1\n", false, 1.0, true, false, false, false,
       false},
      {"150 ft", pad, false, 1.0, false, false, false, false, false},
      {"151 ft", strip, false, 1.0, false, false, false, false, true},
      {"150 ft as target", pad, true, 1.0, false, false, false, false, true},
      {"150 ft with heliports", pad, false, 1.0, true, false, false, false, true},
      {"private", "Prv=1\n", false, 1.0, false, false, false, false, false},
      {"private shown", "Prv=1\n", false, 1.0, false, true, false, false, true},
      {"private target", "Prv=1\n", true, 55.0, false, false, false, false, true},
      {"private target above 55", "Prv=1\n", true, 56.0, false, false, false, false, false},
      {"private towered target above 55", "Prv=1\nTowered=1\n", true, 56.0, false, false, false,
       false, true},
      {"glider site", "Gldr=1\n", false, 1.0, false, false, false, false, false},
      {"towered glider site", "Gldr=1\nTowered=1\n", false, 1.0, false, false, false, false,
       true},
      {"glider site shown", "Gldr=1\n", false, 1.0, false, false, true, false, true},
      {"closed", "Clsd=1\n", false, 1.0, false, false, false, false, false},
      {"closed shown", "Clsd=1\n", false, 1.0, false, false, false, true, true},
      {"closed target", "Clsd=1\n", true, 1.0, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    auto a = airport(c.ini);
    options(c.heliports, c.privateAirports, c.glider, c.closed);
    map->view.currentDegAreaOverScreenArea = c.ratio;
    // The index has to agree with the target flag, because the hit test below receives only the
    // index.
    const int index = c.target ? kTarget : kOther;
    EXPECT_EQ(renderer->shallDrawAirport(c.target, map.get(), a.get(), index), c.shown) << c.name;
    // The hit test follows the same rule.
    const irr::core::vector2d<irr::s32> centre =
        map->calcScreenCoordinates(a->position, false);
    // The pointer is exactly on the airport's centre, so a miss can only come from the visibility
    // rule.
    EXPECT_EQ(renderer->isMouseOver2D(map.get(), a.get(), index, centre), c.shown) << c.name;
  }
}

// The 2D check is one-sided: a pre-filter may let through an airport that the loaded rules then
// hide, but not the reverse. In 3D both answers must be equal.
TEST_F(AirportGui, StaticPrefiltersNeverHideAnAirportTheLoadedRulesShow) {
  // Every flag combination, with no runway, a pad, a strip and two runways, every option set,
  // target or not, below and above the ratio limit: the pre-filters read the bytes the
  // element itself writes.
  const std::vector<std::string> runwaySets = {"", runways(1, 100), runways(1, 2000),
                                               runways(2, 2000)};
  // Counted because the 2D expectation sits behind a condition and would pass unnoticed if no
  // airport were ever shown.
  int shown2D = 0, hidden2D = 0, shown3D = 0, hidden3D = 0;
  // Each bit is one layer switch: 5 turns on heliports and glider sites.
  for (int options3D = 0; options3D < 16; ++options3D) {
    Map3DSettings settings;
    settings.layers.heliports = options3D & 1;
    settings.layers.privateAirports = options3D & 2;
    settings.layers.glider = options3D & 4;
    settings.layers.closed = options3D & 8;
    // The layers are handed over at construction, so each option set gets its own view.
    Map3D view3D(&ctx, settings);
    // Six bits, one per airport flag: 18 sets bits 1 and 4, a towered heliport.
    for (int flags = 0; flags < 64; ++flags) {
      for (const std::string& set : runwaySets) {
        auto a = airport("Clsd=" + std::to_string(flags & 1) + "\nHeli=" +
                         std::to_string(flags >> 1 & 1) + "\nPrv=" +
                         std::to_string(flags >> 2 & 1) + "\nGldr=" +
                         std::to_string(flags >> 3 & 1) + "\nTowered=" +
                         std::to_string(flags >> 4 & 1) + "\nMilitary=" +
                         std::to_string(flags >> 5 & 1) + "\n" + set);
        unsigned char bytes[3] = {};
        a->writeStaticData(bytes);
        for (int index : {kTarget, kOther}) {
          const bool target = index == kTarget;
          const bool loaded3D =
              isAirportShownIn3D(airportFlagsOf(*a), view3D.getLayers(), target);
          const bool static3D = renderer->isPotentiallyRenderable3D(
              index, &view3D, reinterpret_cast<char*>(bytes));
          EXPECT_EQ(static3D, loaded3D) << flags << " " << set << " " << options3D;
          ++(loaded3D ? shown3D : hidden3D);
          // One ratio on each side of the limit of 55. The 3D rule takes no ratio and is therefore
          // checked outside this loop.
          for (double ratio : {1.0, 60.0}) {
            options(options3D & 1, options3D & 2, options3D & 4, options3D & 8);
            map->view.currentDegAreaOverScreenArea = ratio;
            const bool loaded = renderer->shallDrawAirport(target, map.get(), a.get(), index);
            if (loaded) {
              EXPECT_TRUE(prefilter(*a, index)) << flags << " " << set << " " << options3D;
            }
            ++(loaded ? shown2D : hidden2D);
          }
        }
      }
    }
  }
  // Both rules were exercised both ways.
  EXPECT_GT(shown2D, 0);
  EXPECT_GT(hidden2D, 0);
  EXPECT_GT(shown3D, 0);
  EXPECT_GT(hidden3D, 0);
}

// Draws each airport as the target in all three styles, then counts the designators left in the
// map's label list. Degenerate runways may keep their labels, but no label may have a NaN
// position.
TEST_F(AirportGui, TargetDesignatorsStaggerAndDamagedRunwaysDrawWithoutANaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::string ini;
    // Runways whose ends are set to NaN after the fill.
    bool nanThreshold;
    // Two per runway, one for each end; runways with NaN ends get none.
    size_t labels;
  };
  // Four runways are needed to see the stagger start over: the fourth has the same offset as the
  // first.
  const std::string four =
      "RunCnt=4\n[Run0]\nDir=0\nLen=3000\n[Run1]\nDir=40\nLen=3000\n[Run2]\nDir=90\nLen=3000\n"
      "[Run3]\nDir=130\nLen=3000\n";
  const std::vector<Case> cases = {
      {"four runways", four, false, 8},
      {"no runways", "", false, 0},
      {"255 runways", runways(255, 2000), false, 510},
      {"zero length", "RunCnt=1\n[Run0]\nDir=90\nLen=0\n", false, 2},
      {"equal thresholds",
       "RunCnt=1\n[Run0]\nDir=90\nLen=3000\nLong0=9.5\nLat0=48.25\nLong1=9.5\nLat1=48.25\n",
       false, 2},
      {"NaN thresholds", "RunCnt=1\n[Run0]\nDir=90\nLen=3000\n", true, 0},
  };
  map->view.currentDegAreaOverScreenArea = 0.5;
  for (int style = 0; style < 3; ++style) {
    ctx.setStyle2D(style);
    for (const Case& c : cases) {
      auto a = airport(c.ini);
      if (c.nanThreshold) {
        // Direction and length stay valid, so the expected count of 0 shows that the stored ends
        // are used as they are.
        for (Runway& r : a->runways) {
          r.threshold[0] = r.threshold[1] = ChartPosition(nan, nan);
          r.thresholdStored[0] = r.thresholdStored[1] = true;
        }
      }
      // Both resets are needed per case: old labels would be counted again, and draws locked by
      // the previous case would add no new ones.
      map->clearLabels();
      map->getDrawing().clearOneTimeRenderLocks();
      for (double ratio : {0.05, 0.5}) {
        map->view.currentDegAreaOverScreenArea = ratio;
        for (bool selected : {false, true}) {
          // The loops make eight render2D and four text calls per airport, yet the expected count
          // stays at two labels per runway, so repeated draws must not add more.
          renderer->render2D(a.get(), map.get(), kTarget, false, selected);
          renderer->render2D(a.get(), map.get(), kTarget, true, selected);
          renderer->render2DText(a.get(), map.get(), kTarget, false, selected);
        }
        renderer->renderSketch(a.get(), irr::core::recti(0, 0, 200, 200));
      }
      // Labels only on the first draw of the pass: the designators of the target's centre
      // lines, staggered by runway.
      std::vector<const Map2D::RGDContent*> designators;
      for (const Map2D::RGDContent& item : map->getLabels().getLabels()) {
        EXPECT_TRUE(std::isfinite(item.position.longitude) &&
                    std::isfinite(item.position.latitude))
            << c.name;
        // Keeps only the designators; the finite check above covers every label in the list.
        if (item.contentType == 0 && item.rectWidth == 0.0) designators.push_back(&item);
      }
      EXPECT_EQ(designators.size(), c.labels) << c.name << " style " << style;
      // Only the case with four runways expects 8, so the angles are checked for that one alone.
      if (c.labels == 8) {
        const double offsets[] = {-5, 5, 15, -5};
        // End 0's label turns away from the runway beyond end 0, end 1's beyond end 1.
        const double course[] = {0, 180, 40, 220, 90, 270, 130, 310};
        // Labels come in pairs, end 0 before end 1: label 5 is end 1 of runway 2, with course 270.
        for (size_t i = 0; i < 8; ++i) {
          const int runway = int(i / 2);
          // Both sides are brought into 0 to 360 before comparing, so -5 becomes 355. For runway
          // 1, end 0, an angle of 225 gives 225 - 180 - 40 + 1080 = 1085, which leaves the offset
          // 5.
          EXPECT_NEAR(std::fmod(designators[i]->angle - 180.0 - course[i] + 1080.0, 360.0),
                      std::fmod(offsets[runway] + 360.0, 360.0), 1e-6)
              << "runway " << runway;
        }
      }
    }
  }
}
