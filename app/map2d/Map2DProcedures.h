#ifndef MAP2DPROCEDURES_H_INCLUDED
#define MAP2DPROCEDURES_H_INCLUDED

#include "ChartPosition.h"
#include "Map2DSettings.h"
#include "MapView.h"

#include <irrlicht.h>

#include <functional>
#include <vector>

class Drawer2D;
class FlexibleFont;
class IChart;
class IChartElementRenderer;
class IProcedure;
class Map2D;
class ProcedureManager;
namespace units {
class UnitConverter;
}

// The flight plan on the 2D map: the course lines of the active leg and (with the
// succeeding-procedures switch) of the legs after it, the handles of the legs' locations, and
// the dragging of a leg: a press on a handle moves that leg's location, a press on a course line
// pulls out a new direct-to leg that is inserted before the leg; the dragged point snaps to a
// nearby chart element that a direct-to can target. The drop on the bin deletes a moved leg.
//
// Points are unrotated panel pixels (floats). Main thread only; the plan is read through the
// procedure manager without locks.
class Map2DProcedures {
 public:
  static constexpr int kNoSnap = -999999999;

  // What the flight plan on the map uses of the panel and the application; any of it may be
  // missing (no plan drawn, nothing grabbed, nothing snapped).
  struct Services {
    Drawer2D* drawer = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    // The panel manager's font, for the name of the snapped element.
    std::function<FlexibleFont*()> font;
    units::UnitConverter* units = nullptr;
    // "media/course.png", "media/entry.png", "media/proceeding.png", "media/procnob.png",
    // "media/garbage.png", "media/drag.png", "media/line.png".
    irr::video::ITexture* course = nullptr;
    irr::video::ITexture* entry = nullptr;
    irr::video::ITexture* proceeding = nullptr;
    irr::video::ITexture* knob = nullptr;
    irr::video::ITexture* garbage = nullptr;
    irr::video::ITexture* drag = nullptr;
    irr::video::ITexture* line = nullptr;
    std::function<ProcedureManager*()> procedures;
    std::function<IChart*()> chart;
    // The context's table of renderers (entries may be null) and the map they draw on.
    IChartElementRenderer** renderers = nullptr;
    Map2D* map = nullptr;
    // The default altitude sensor's altitude in metres; 0 without a reading.
    std::function<double()> altitude;
    // The panel manager's accidental-change lock: no leg is grabbed while it is on.
    std::function<bool()> changesLocked;
    // The on-map buttons shown (true) or hidden.
    std::function<void(bool)> setButtonsVisibility;
    // Draws one open polyline of a course; empty: the drawer's textured polygon.
    std::function<void(const irr::core::array<irr::core::vector2df>& points,
                       irr::video::ITexture* texture, float thickness)>
        drawPolyline;
    int recommendedButtonWidth = 0;
    int recommendedButtonHeight = 0;
  };

  // One stretch of a course list drawn with one texture: points first..last (inclusive).
  struct Run {
    size_t first, last;
    bool entry;
    bool operator==(const Run& o) const {
      return first == o.first && last == o.last && entry == o.entry;
    }
  };

  // The view and the settings stay the panel's and must outlive this.
  Map2DProcedures(MapView& view, const DisplaySettings& settings, const Services& services);

  // --- Drawing
  // Up to maxCount legs after the active one (0 all, negative none; only with the
  // succeeding-procedures switch), then the active leg over them.
  void drawAllProcedures(bool rtt, int maxCount);
  // One leg's course list as polylines of runs (nothing for null or the null procedure).
  void drawProcedure(IProcedure* procedure, bool rtt, bool succeeding);
  // The knobs of the legs from the active one on whose location lies in the visible bounds,
  // white when draggable, else grey; not the leg whose location is being moved.
  void drawProcedureHandles();
  // The feedback of a leg being dragged, over every panel: the bin, the lines to and from the
  // dragged point, the snapped element and its name, the knob and the drag ring. panelRect in
  // screen pixels; nothing unless a leg is dragged in view mode 2.
  void drawDragOverlay(const irr::core::recti& panelRect, irr::video::SColor dragTint);

  // --- Queries
  // The draggable leg from the active one on whose location (inside the visible bounds) is
  // drawn nearest the point, nearer than maxDistance; next (when given) its following leg.
  IProcedure* getDraggableProcedure(const irr::core::vector2df& point, float maxDistance,
                                    IProcedure** next);
  // The leg from the active one on whose course passes nearest the point, nearer than
  // maxDistance; next as above.
  IProcedure* getClosestProcedure(const irr::core::vector2df& point, float maxDistance,
                                  IProcedure** next);
  // dragPosition from dragPoint, then the snap to the nearest shown element within the snap
  // radius that a direct-to can target (dragPoint and dragPosition move onto it).
  void determineDragPosAndSnap();

  // --- The drag, driven by the map's pointer input (press, move, release)
  // A press at the point: grabs a leg's location handle (kind 1) or a course line (kind 0) when
  // the view mode is 0 or 2 and changes are not locked; the view then follows the aircraft
  // north-up until the drop, the buttons hide. True when a leg was grabbed.
  bool beginProcedureDrag(const irr::core::vector2df& point);
  // A move while a leg is grabbed: the dragged point follows, snapping.
  void moveProcedureDrag(const irr::core::vector2df& point);
  // The release: outside the panel (insidePanel false, or a point beyond its edges) nothing
  // changes; on the bin a moved leg is deleted; else the leg's location moves to the snapped
  // element or the free position, or a new direct-to leg to it is inserted before the grabbed
  // leg. The view mode goes back to the one before the drag.
  void endProcedureDrag(const irr::core::vector2df& point, bool insidePanel);
  // Drops a drag without changing the plan (a second finger, a completed long press).
  void cancelProcedureDrag();
  bool isDragging() const { return draggedProcedure != nullptr; }
  // The services in use; tests replace the polyline drawing to see what is drawn.
  Services& hooks() { return services; }

  // --- Pure geometry, public for the tests
  // The runs of a course list from its points' flags: a change of flag closes the run with
  // the previous flag, this point included, and starts a new one here. Runs of one point
  // are left out.
  static std::vector<Run> courseRuns(const std::vector<bool>& flags);
  // Whether a location lies in the frame (north-west, south-east), longitudes wrap-aware; a
  // location exactly on the west edge is outside, exactly on the east edge inside.
  static bool isInFrame(const ChartPosition& location, const ChartPosition& nw,
                        const ChartPosition& se);
  // The drop area in panel pixels: a square of 3/4 of the button width at the lower right.
  static irr::core::recti garbageRectFor(int panelWidth, int panelHeight, int buttonWidth);

  // --- Drag state (read by the map and the tests)
  IProcedure* draggedProcedure = nullptr;
  IProcedure* dragNextProcedure = nullptr;
  int dragMovesLocation = 0;  // 1 moving an existing leg's location, 0 a new leg
  irr::core::vector2df dragPoint;
  ChartPosition dragPosition;
  int snapIndex = kNoSnap;
  int viewModeBeforeDrag = 2;
  irr::core::recti garbageRect;

 private:
  // The legs from the active one to the end of the plan; empty without a plan.
  std::vector<IProcedure*> legsFromActive() const;
  // Whether the leg is (still) in the flight plan.
  bool isInPlan(IProcedure* leg) const;
  void polyline(const irr::core::array<irr::core::vector2df>& points,
                irr::video::ITexture* texture);

  MapView& view;
  const DisplaySettings& settings;
  Services services;
  irr::core::array<irr::core::vector2df> polylinePoints;
  // The current leg's points and flags, reused from leg to leg and frame to frame.
  std::vector<irr::core::vector2df> coursePoints;
  std::vector<bool> courseFlags;
};

#endif
