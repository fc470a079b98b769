#ifndef MAP2DOVERLAYS_H_INCLUDED
#define MAP2DOVERLAYS_H_INCLUDED

#include "Map2D.h"
#include "Map2DSettings.h"
#include "Map2DTraffic.h"

#include <irrlicht.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class FlexibleFont;
class Traffic_Data;

// What the 2D map draws over its chart each frame after the labels: the traffic targets, the
// selection at the cross with its highlighted element, the glides that move the map after the
// pointer lets go, the compass, lock and zoom widget, and in the free mode the cross, the
// distance, the scale bar, the selection list and the return to the follow mode. The input
// handling answers the rectangles recorded in Map2D::controls. Main thread only.
class Map2DOverlays {
 public:
  explicit Map2DOverlays(Map2D& map);

  // The traffic of the default traffic sensor (nothing without a reading).
  void drawTraffic(const irr::core::recti& panelRect, const Map2DStyle& style);
  // The symbols of these targets, with their texts; public for the tests' targets.
  void drawTraffic(const std::map<uint32_t, TrafficElement>& targets,
                   const irr::core::recti& panelRect, const Map2DStyle& style);
  // The search at the panel centre when it moved more than 2 m, and the highlighted element.
  void updateSelection(const irr::core::recti& panelRect, bool restartPending);
  // The centring or inertial glide of the free mode; now in seconds.
  void glide(double now);
  // Compass, lock, zoom widget and, in the free mode unless a restart is pending, the cross,
  // distance, scale bar, selection list and the 5 s return.
  void drawControls(const irr::core::recti& panelRect, const Map2DStyle& style, double track,
                    bool restartPending);

  // --- The rules of the controls, by view mode
  static Map2D::MapTexture compassNeedle(int viewMode);
  static double compassNeedleAngle(int viewMode, double track);
  static bool showsLock(int viewMode) { return viewMode >= 0 && viewMode <= 2; }
  static Map2D::MapTexture lockTexture(bool locked);
  static bool showsZoomWidget(int viewMode, bool procedureDragged) {
    return (viewMode == 2 || viewMode == 3) && !procedureDragged;
  }
  static bool showsFreeOverlays(int viewMode, bool restartPending) {
    return (viewMode == 0 || viewMode == 1) && !restartPending;
  }
  // The centring glide's share at t seconds of 0.3 (smooth step, 0 before, 1 after).
  static double centringShare(double t);

  // What the last drawTraffic planned (tests).
  const std::vector<Map2DTraffic::Symbol>& lastTraffic() const { return traffic; }

 private:
  FlexibleFont* font() const;
  void drawCompassAndLock(const irr::core::recti& panelRect, double track);
  void drawZoomWidget(const irr::core::recti& panelRect, const Map2DStyle& style);
  void drawCross();
  // Returns the size of the distance text.
  irr::core::dimension2du drawDistance(const irr::core::recti& panelRect);
  void drawScaleBar(const irr::core::recti& panelRect, const Map2DStyle& style,
                    const irr::core::dimension2du& distanceText);
  void drawSelectionList(const irr::core::recti& panelRect);
  void returnToFollowMode();
  void setDirectButtonStyle(bool procedures);

  Map2D& map;
  std::vector<Map2DTraffic::Symbol> traffic;
};

#endif
