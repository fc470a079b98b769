// Libraries: veltrin_test_panels
// The VOR, NDB and waypoint renderers against a real 2D map and 3D view on the null device:
// the pre-filters never reject what the loaded rule shows (every static byte, switch and a
// grid of zooms), the flight plan's target, custom waypoints and the hit square.
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map3D.h"
#include "NDBElement.h"
#include "NDBRenderer.h"
#include "NullDevice.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "RendererTestContext.h"
#include "ScriptedLeg.h"
#include "VORElement.h"
#include "VORRenderer.h"
#include "WaypointElement.h"
#include "WaypointRenderer.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <memory>

using irr::core::recti;
using irr::core::vector2di;

namespace {

const ChartPosition kHere(9.5, 48.25);
constexpr int kTarget = 7;

template <typename Element>
void setFlags(Element& e, unsigned char byte) {
  e.highAltUsage = byte & 1;
  e.lowAltUsage = byte & 2;
  e.usedByAirways = byte & 4;
}

VORElement vorOf(unsigned char byte) {
  VORElement e;
  setFlags(e, byte);
  return e;
}
NDBElement ndbOf(unsigned char byte) {
  NDBElement e;
  setFlags(e, byte);
  return e;
}
WaypointElement waypointOf(unsigned char byte) {
  WaypointElement e;
  setFlags(e, byte);
  e.isPublic = byte & 8;
  e.reportingPoint = byte & 16;
  return e;
}

struct NavaidRenderersGui : ::testing::Test {
  NavaidRenderersGui() {
    ctx.set(std::make_unique<Position_Data>(kHere.longitude, kHere.latitude, 1));
    map.reset(static_cast<Map2D*>(factory.Create()));
    map->render(recti(0, 0, 1280, 800));
  }
  // A plan whose active leg goes to the chart element kTarget.
  void planToTarget() {
    manager.addProcedureFactory(new NullProcedureFactory);
    auto* leg = new ScriptedLeg("T");
    manager.addProcedure(leg);
    // Aimed after it was admitted: this test has no chart that holds the target.
    leg->locationType = 2;
    leg->locationChartIndex = kTarget;
    ctx.procedureManager = &manager;
  }
  // Every byte 1, both IFR switches, a grid of zooms, with and without target and (for
  // waypoints) as a custom element: where the loaded rule shows, the pre-filter passes, and
  // the element writes the byte the pre-filter reads.
  template <typename Renderer, typename Element>
  void checkPreFilter(int type, Element (*make)(unsigned char), unsigned char mask) {
    auto* renderer = dynamic_cast<Renderer*>(ctx.renderer(type));
    ASSERT_NE(renderer, nullptr) << type;
    const double zooms[] = {0.0,  0.075, 0.3,  0.31, 0.99, 1.0,   2.5,  2.6,
                            13.5, 13.6,  15.0, 15.01, 30.0, 30.01, 1e9};
    for (int byte = 0; byte < 256; ++byte) {
      const Element element = make(static_cast<unsigned char>(byte));
      unsigned char written[3] = {};
      element.writeStaticData(written);
      ASSERT_EQ(written[1], byte & mask) << type << " " << byte;
      char raw[3] = {char(type), char(byte), 0};
      int shown = 0;
      for (int index : {-3, 5, kTarget}) {
        for (int switches = 0; switches < 4; ++switches) {
          map->displaySettings.lowIFR = switches & 1;
          map->displaySettings.highIFR = switches & 2;
          for (double zoom : zooms) {
            map->view.currentDegAreaOverScreenArea = zoom;
            if (!renderer->isShown2D(map.get(), element, index)) continue;
            ++shown;
            ASSERT_TRUE(renderer->isPotentiallyRenderable(index, map.get(), raw))
                << type << " byte " << byte << " zoom " << zoom << " index " << index;
          }
        }
        for (Map3D* view : views) {
          if (!renderer->isShown3D(view, element, index)) continue;
          ASSERT_TRUE(renderer->isPotentiallyRenderable3D(index, view, raw))
              << type << " byte " << byte << " index " << index;
        }
      }
      EXPECT_GT(shown, 0) << "near zooms show every " << type;
    }
  }

  NullScreen screen;
  RendererTestContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;
  ProcedureManager manager{&ctx};
  std::vector<Map3D*> views;
};

}  // namespace

TEST_F(NavaidRenderersGui, PreFiltersNeverRejectWhatTheLoadedRuleShows) {
  planToTarget();
  std::vector<std::unique_ptr<Map3D>> owned;
  for (int switches = 0; switches < 8; ++switches) {
    Map3DSettings settings;
    settings.layers.lowIFR = switches & 1;
    settings.layers.highIFR = switches & 2;
    settings.layers.standAlone = switches & 4;
    owned.push_back(std::make_unique<Map3D>(&ctx, settings));
    views.push_back(owned.back().get());
  }
  checkPreFilter<VORRenderer, VORElement>(IChartElement::VOR, vorOf, 0x07);
  checkPreFilter<NDBRenderer, NDBElement>(IChartElement::NDB, ndbOf, 0x07);
  checkPreFilter<WaypointRenderer, WaypointElement>(IChartElement::WAYPOINT, waypointOf, 0x1f);
}

TEST_F(NavaidRenderersGui, TheTargetShowsBeyondEveryZoomAndSwitch) {
  map->displaySettings.lowIFR = map->displaySettings.highIFR = false;
  map->view.currentDegAreaOverScreenArea = 31.0;
  VORElement vor = vorOf(0);
  NDBElement ndb = ndbOf(0);
  auto* vors = dynamic_cast<VORRenderer*>(ctx.renderer(IChartElement::VOR));
  auto* ndbs = dynamic_cast<NDBRenderer*>(ctx.renderer(IChartElement::NDB));
  auto* waypoints = dynamic_cast<WaypointRenderer*>(ctx.renderer(IChartElement::WAYPOINT));
  EXPECT_FALSE(vors->isShown2D(map.get(), vor, kTarget));
  planToTarget();
  EXPECT_TRUE(vors->isShown2D(map.get(), vor, kTarget));
  EXPECT_TRUE(ndbs->isShown2D(map.get(), ndb, kTarget));
  EXPECT_FALSE(vors->isShown2D(map.get(), vor, kTarget + 1));

  // Waypoints: the target up to 15 only; custom ones at any zoom.
  WaypointElement waypoint = waypointOf(0x08);
  map->view.currentDegAreaOverScreenArea = 10.0;
  EXPECT_TRUE(waypoints->isShown2D(map.get(), waypoint, kTarget));
  EXPECT_FALSE(waypoints->isShown2D(map.get(), waypoint, kTarget + 1));
  EXPECT_TRUE(WaypointRenderer::shallDrawWaypoint(kTarget, RendererEnvironment(&ctx), map.get(),
                                                  kTarget, false, false, false, false, true));
  map->view.currentDegAreaOverScreenArea = 15.01;
  EXPECT_FALSE(waypoints->isShown2D(map.get(), waypoint, kTarget));
  EXPECT_TRUE(waypoints->isShown2D(map.get(), waypoint, -1));

  // The 3D view with every switch off labels the target only; a non-public waypoint too.
  Map3DSettings off;
  off.layers.lowIFR = off.layers.highIFR = off.layers.standAlone = false;
  Map3D view(&ctx, off);
  view.getPosition() = kHere;
  vor.position = kHere;
  vor.ident = "XXR";
  vors->render3D(&vor, &view, kTarget + 1);
  EXPECT_TRUE(view.getLabels().getLabels().empty());
  vors->render3D(&vor, &view, kTarget);
  EXPECT_EQ(view.getLabels().getLabels().size(), 1u);
  WaypointElement hidden = waypointOf(0x07);
  EXPECT_FALSE(WaypointRenderer::hlp_isRenderable3D(&view, false, false, true, true, true, false));
  EXPECT_TRUE(WaypointRenderer::hlp_isRenderable3D(&view, true, false, false, false, false, false));
  EXPECT_FALSE(waypoints->isShown3D(&view, hidden, kTarget + 1));
  EXPECT_TRUE(waypoints->isShown3D(&view, hidden, kTarget));
}

TEST_F(NavaidRenderersGui, ATapHitsTheSymbolSquareInsideThePanelOnly) {
  map->view.currentDegAreaOverScreenArea = 0.1;
  const int h = map->symbolSize() / 2;
  ASSERT_GT(h, 2);
  struct Case {
    int type;
    IChartElement* element;
  };
  VORElement vor = vorOf(0);
  NDBElement ndb = ndbOf(0);
  WaypointElement hidden = waypointOf(0x07);  // non-public airway fix: hit, not drawn
  const vector2di centre(200, 150);
  const ChartPosition at =
      map->view.calcChartPositionFromScreenCoordinates(irr::core::vector2df(200.f, 150.f), false);
  vor.position = ndb.position = at;
  hidden.longitude = at.longitude;
  hidden.latitude = at.latitude;
  for (const Case& c : {Case{IChartElement::VOR, &vor}, Case{IChartElement::NDB, &ndb},
                        Case{IChartElement::WAYPOINT, &hidden}}) {
    IChartElementRenderer* r = ctx.renderer(c.type);
    EXPECT_TRUE(r->isMouseOver2D(map.get(), c.element, 5, centre)) << c.type;
    EXPECT_TRUE(r->isMouseOver2D(map.get(), c.element, 5, centre + vector2di(h, -h))) << c.type;
    EXPECT_FALSE(r->isMouseOver2D(map.get(), c.element, 5, centre + vector2di(h + 1, 0)))
        << c.type;
    EXPECT_FALSE(r->isMouseOver2D(map.get(), c.element, 5, centre + vector2di(0, -h - 1)))
        << c.type;
  }
  // On the panel's left edge: never a hit, although the symbol lies under it.
  vor.position =
      map->view.calcChartPositionFromScreenCoordinates(irr::core::vector2df(0.f, 150.f), false);
  IChartElementRenderer* vors = ctx.renderer(IChartElement::VOR);
  EXPECT_FALSE(vors->isMouseOver2D(map.get(), &vor, 5, vector2di(0, 150)));
  EXPECT_TRUE(vors->isMouseOver2D(map.get(), &vor, 5, vector2di(1, 150)));
  // Hidden by the zoom: no hit.
  map->view.currentDegAreaOverScreenArea = 31.0;
  EXPECT_FALSE(vors->isMouseOver2D(map.get(), &vor, 5, vector2di(1, 150)));
}
