#ifndef WAYPOINTRENDERER_H_INCLUDED
#define WAYPOINTRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "NavaidRules.h"
#include "RendererEnvironment.h"

#include <string>

class ICommonAppContext;
class WaypointElement;

// Draws waypoints and reporting points on the 2D map and labels them in the 3D view. Custom
// waypoints always show; published ones thin out with the zoom; non-public waypoints can be
// hit and picked but get neither symbol nor label on the map.
class WaypointRenderer : public IChartElementRenderer {
 public:
  explicit WaypointRenderer(ICommonAppContext* context);

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement*) override { return 800; }
  int getSelectPriority(IChartElement* element) override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;
  void filterPotentiallyRenderable(Map2D* map, const StaticRun& run, uint8_t* answers) override;
  void filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                     uint8_t* answers) override;
  std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* units) override;
  void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                 units::UnitConverter* units) override;

  // The 2D rule: customIndex decides the custom-element test, targetIndex the flight-plan
  // target test (callers pass the element's chart index for both).
  static bool shallDrawWaypoint(int customIndex, const RendererEnvironment& env, Map2D* map,
                                int targetIndex, bool reportingPoint, bool usedByAirways,
                                bool lowAltUsage, bool highAltUsage, bool isPublic);
  // The 3D rule.
  static bool hlp_isRenderable3D(Map3D* map3D, bool isTarget, bool isPublic, bool usedByAirways,
                                 bool lowAltUsage, bool highAltUsage, bool reportingPoint);
  // The loaded element's 2D visibility at the map's zoom and switches.
  bool isShown2D(Map2D* map, const WaypointElement& waypoint, int index) const;
  // The loaded element's visibility in the 3D view with its switches.
  bool isShown3D(Map3D* map3D, const WaypointElement& waypoint, int index) const;

 private:
  struct Style {
    irr::video::ITexture* waypoint;
    irr::video::ITexture* reportingPoint;
    float symbolScale;
    irr::u32 textColour;
    irr::u32 reportingTextColour;
    float textScale;
    irr::u32 boxColour;
    bool labelBox;
  };

  static bool isShown2D(const RendererEnvironment& env, Map2D* map, int index,
                        const NavaidRules::Usage& usage);

  RendererEnvironment env;
  irr::video::ITexture* ring;
  // Indexed by Style2D.
  Style styles[3];
};

#endif
