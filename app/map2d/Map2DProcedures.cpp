/*
 * Draws a flight plan's legs as textured course lines with knobs at their locations, and turns a
 * press, moves and a release into a change of that plan. Drawing and hit testing share the same
 * leg list, which starts at the active leg, and project chart positions through the view, leaving
 * out points that are not finite. A drag stores the grabbed leg and its kind; each move recomputes
 * the chart position and snap from the dragged point, and the release or a cancel restores the
 * view mode. The plan can change in between, so a stored leg is looked up in it before it is
 * dereferenced.
 */
#include "Map2DProcedures.h"

#include "DirectProcedure.h"
#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "Map2D.h"
#include "MathUtils.h"
#include "ProcedureManager.h"
#include "StringUtils.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>
#include <limits>

using irr::core::recti;
using irr::core::vector2df;
using irr::video::SColor;

namespace {

// Course lines are this share of the screen scale wide.
constexpr double kLineThickness = 0.016443700339272616;
// The chart is asked for snap candidates this far around the dragged position; the pixel test
// against snapRadius then narrows them further.
constexpr double kSnapVicinityNM = 5.0;

// The bound of 1e7 also keeps the later rounding to 32-bit integers well inside their range.
bool finiteScreenPoint(const vector2df& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::fabs(p.X) < 1e7f &&
         std::fabs(p.Y) < 1e7f;
}

bool finitePosition(const ChartPosition& p) {
  return std::isfinite(p.longitude) && std::isfinite(p.latitude);
}

float distance(const vector2df& a, const vector2df& b) {
  const float dx = a.X - b.X, dy = a.Y - b.Y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Map2DProcedures::Map2DProcedures(MapView& view, const DisplaySettings& settings,
                                 const Services& services)
    : view(view), settings(settings), services(services) {
  polylinePoints.reallocate(20);
}

// Null entries are dropped, so callers may dereference each pointer without a test. Element 0 is
// treated as the active leg, and an iterator already at the end gives an empty list.
std::vector<IProcedure*> Map2DProcedures::legsFromActive() const {
  std::vector<IProcedure*> legs;
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  if (!procedures) return legs;
  const ProcedureManager::ProcedureList& plan = procedures->getProcedures();
  for (auto it = procedures->getProcedureIterator(); it != plan.end(); ++it)
    if (*it) legs.push_back(*it);
  return legs;
}

// --- Pure geometry

std::vector<Map2DProcedures::Run> Map2DProcedures::courseRuns(const std::vector<bool>& flags) {
  // Neighbouring runs share the point where the flag changes, so their lines meet without a gap.
  // Flags 0,0,1,1 give {0,2,false} when i is 2, then {2,3,true} after the loop.
  std::vector<Run> runs;
  // Without this return, size() - 1 below would wrap around to a huge index.
  if (flags.empty()) return runs;
  size_t start = 0;
  for (size_t i = 1; i < flags.size(); ++i) {
    if (flags[i] != flags[i - 1]) {
      runs.push_back({start, i, bool(flags[i - 1])});
      start = i;
    }
  }
  // A flag that changes only at the last point leaves start on that point, and a single flag
  // leaves it at 0; both fail this test, so no run of one point is added.
  if (flags.size() - 1 > start) runs.push_back({start, flags.size() - 1, bool(flags.back())});
  return runs;
}

bool Map2DProcedures::isInFrame(const ChartPosition& location, const ChartPosition& nw,
                                const ChartPosition& se) {
  // Settled before the loops below, which count on repeated steps of 360 getting past w0.
  if (!finitePosition(location) || !finitePosition(nw) || !finitePosition(se)) return false;
  if (!(se.latitude <= location.latitude && location.latitude <= nw.latitude)) return false;
  // East edge and location are both lifted above the west edge, which makes a frame across the
  // zero meridian an ordinary interval. With west 350 and east 10, e0 becomes 370; longitude 5
  // becomes 365 and is inside, while 350 becomes 710 and is outside. Equal west and east
  // longitudes span the full circle.
  const double w0 = Angle0to360(nw.longitude);
  double e0 = Angle0to360(se.longitude);
  while (e0 <= w0) e0 += 360.0;
  double lon = Angle0to360(location.longitude);
  while (lon <= w0) lon += 360.0;
  return lon <= e0;
}

recti Map2DProcedures::garbageRectFor(int panelWidth, int panelHeight, int buttonWidth) {
  // Integer division rounds down: a button width of 50 gives 37, so on an 800 by 600 panel the
  // square runs from (763, 563) to (800, 600).
  const int q = (3 * buttonWidth) / 4;
  return recti(panelWidth - q, panelHeight - q, panelWidth, panelHeight);
}

// --- Drawing

void Map2DProcedures::polyline(const irr::core::array<vector2df>& points,
                               irr::video::ITexture* texture) {
  // The width grows with the screen scale: a scale of 1000 gives about 16.4. The drawPolyline hook
  // takes precedence over the drawer, and with neither set nothing is drawn.
  const float thickness = float(kLineThickness * view.screenScale);
  if (services.drawPolyline) {
    services.drawPolyline(points, texture, thickness);
  } else if (services.drawer) {
    services.drawer->drawPolygon(points, SColor(0xffffffff), thickness, 0.1f, texture, false,
                                 0.5f, true);
  }
}

void Map2DProcedures::drawProcedure(IProcedure* procedure, bool rtt, bool succeeding) {
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  // Comparing with the null procedure needs the manager; without one, only a null pointer is
  // turned away.
  if (!procedure || (procedures && procedure == procedures->getNullProcedure())) return;
  const auto& courseList = procedure->getCourseList();
  if (courseList.size() < 2) return;
  std::vector<vector2df>& points = coursePoints;
  std::vector<bool>& flags = courseFlags;
  points.clear();
  flags.clear();
  for (const auto& element : courseList) {
    vector2df p = view.calcScreenCoordinatesf32(element.position, rtt);
    // Only points of a pass with rtt false are rotated here; with rtt true they stay as projected.
    if (!rtt) p = view.rotatePanelPoint(p);
    // A point that is no number breaks the line there: what lies on either side still draws.
    if (!finiteScreenPoint(p)) {
      // The placeholder keeps points and flags equal in length, so the run indices fit both lists.
      // This constructor sets X and Y alike.
      points.push_back(vector2df(std::numeric_limits<float>::quiet_NaN()));
    } else {
      points.push_back(p);
    }
    flags.push_back(element.entry);
  }
  for (const Run& run : courseRuns(flags)) {
    polylinePoints.set_used(0);
    // Draws what has gathered since the last break and empties the buffer. A lone point between
    // two breaks makes no line and is dropped. Succeeding legs use one texture whatever the run's
    // entry flag says.
    const auto flush = [&] {
      if (polylinePoints.size() >= 2) {
        irr::video::ITexture* texture =
            succeeding ? services.proceeding : (run.entry ? services.entry : services.course);
        polyline(polylinePoints, texture);
      }
      polylinePoints.set_used(0);
    };
    for (size_t i = run.first; i <= run.last; ++i) {
      // Testing X is enough, because a stored point is either finite in both coordinates or the
      // placeholder. With a break at index 2 of a run 0 to 5, points 0-1 and 3-5 become two
      // polylines.
      if (std::isnan(points[i].X)) {
        flush();
        continue;
      }
      polylinePoints.push_back(points[i]);
    }
    flush();
  }
}

void Map2DProcedures::drawAllProcedures(bool rtt, int maxCount) {
  const std::vector<IProcedure*> legs = legsFromActive();
  // Both size() - 1 and front() below rely on at least one leg.
  if (legs.empty()) return;
  if (settings.succeedingProcedures && maxCount >= 0) {
    // With four legs, maxCount 2 draws legs 1 and 2 here, 0 draws 1 to 3, and a negative count
    // skips this block.
    const size_t limit = maxCount == 0 ? legs.size() - 1 : size_t(maxCount);
    for (size_t i = 1; i < legs.size() && i <= limit; ++i) drawProcedure(legs[i], rtt, true);
  }
  drawProcedure(legs.front(), rtt, false);
}

void Map2DProcedures::drawProcedureHandles() {
  if (!services.drawer || !services.knob) return;
  for (IProcedure* leg : legsFromActive()) {
    const int type = leg->getLocationType();
    // Legs of other location types get no handle.
    if (type != 1 && type != 2) continue;
    // While its location is being moved, the leg's knob is drawn at the dragged point by
    // drawDragOverlay instead.
    if (leg == draggedProcedure && dragMovesLocation == 1) continue;
    const ChartPosition location = leg->getLocationPosition();
    if (!isInFrame(location, view.extendedNW, view.extendedSE)) continue;
    const vector2df p = view.calcScreenCoordinatesf32(location, false);
    if (!finiteScreenPoint(p)) continue;
    services.drawer->setColor(SColor(leg->isDraggable() ? 0xffffffff : 0xdcbebebe));
    services.drawer->draw(services.knob, p, vector2df(view.snapRadius, view.snapRadius), 0.f,
                          vector2df(0.5f, 0.5f));
  }
  // The colour set for a knob would otherwise carry over to whatever the drawer draws next.
  services.drawer->setColor(SColor(0xffffffff));
}

// Compares pointers only and never dereferences leg, so it can be asked about a leg the plan has
// already dropped. It searches the whole plan, including legs before the active one.
bool Map2DProcedures::isInPlan(IProcedure* leg) const {
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  if (!leg || !procedures) return false;
  for (IProcedure* p : procedures->getProcedures())
    if (p == leg) return true;
  return false;
}

void Map2DProcedures::drawDragOverlay(const recti& panelRect, SColor dragTint) {
  Drawer2D* drawer = services.drawer;
  if (!drawer || view.viewMode != 2 || !draggedProcedure) return;
  // A leg the plan lost meanwhile (deleted elsewhere) is no longer dragged.
  if (!isInPlan(draggedProcedure)) {
    // Besides clearing the leg, this brings back the view mode and the buttons, so a draw call can
    // end a drag.
    cancelProcedureDrag();
    return;
  }
  IChart* chart = services.chart ? services.chart() : nullptr;
  // The element is fetched by index on each draw and may come back null; its rendering and name
  // bar are then left out, while the lines and knob still appear.
  IChartElement* snapped = (chart && snapIndex != kNoSnap) ? chart->getChartElement(snapIndex) : nullptr;
  IChartElementRenderer* snappedRenderer =
      snapped ? rendererOfType(services.renderers, snapped->getType()) : nullptr;
  if (snappedRenderer) snappedRenderer->render2D(snapped, services.map, snapIndex, false, true);

  // Computed anew for each draw, so the bin follows a change of panel size during the drag.
  garbageRect = garbageRectFor(view.panelWidth, view.panelHeight, services.recommendedButtonWidth);
  const irr::core::vector2di at(roundHalfAwayFromZero<irr::s32>(dragPoint.X),
                                roundHalfAwayFromZero<irr::s32>(dragPoint.Y));
  if (services.garbage) {
    // The brightness is 250 plus five times blink(), cut to a whole number. With the dragged point
    // over the bin only the red channel keeps it, which shows that a drop would land there.
    const irr::u32 g = irr::u32(blink() * 5 + 250);
    drawer->setColor(garbageRect.isPointInside(at) ? SColor(255, g, 0, 0) : SColor(255, g, g, g));
    drawer->draw(services.garbage, garbageRect);
    drawer->setColor(SColor(0xffffffff));
  }

  const double lineWidth = 0.0075 * view.screenScale;
  // Whole pixels, at least 2: a screen scale of 1000 gives 7.5 and so 7, a scale of 200 gives 1.5
  // and so 2.
  const int w = lineWidth > 2.0 ? int(lineWidth) : 2;
  const auto lineTo = [&](const ChartPosition& far) {
    if (!services.line || !finitePosition(far)) return;
    const vector2df p = view.calcClosestVisibleScreenCoordinates(far, dragPosition, false);
    if (!finiteScreenPoint(p)) return;
    drawer->setColor(SColor(0xffff0000));
    drawer->drawLine(services.line,
                     irr::core::vector2di(roundHalfAwayFromZero<irr::s32>(p.X),
                                          roundHalfAwayFromZero<irr::s32>(p.Y)),
                     at, w, 0.5f);
    drawer->setColor(SColor(0xffffffff));
  };
  lineTo(draggedProcedure->getStartPosition());
  // The second line shows what would come after the dragged point. Moving the location of leg B in
  // A-B-C leads on to the final position of C; pulling a new leg out of B leads on to B's own,
  // since the new leg goes in before B. The last leg has no follower when moved and gets one line
  // only.
  IProcedure* following = dragMovesLocation == 1 ? dragNextProcedure : draggedProcedure;
  if (following && (following == draggedProcedure || isInPlan(following)))
    lineTo(following->getFinalPosition());

  if (snapped && services.driver && services.font) {
    if (FlexibleFont* font = services.font()) {
      // Only the title is shown; the subtitle is there because getTitles fills both.
      std::wstring title, subtitle;
      if (snappedRenderer)
        snappedRenderer->getTitles(title, subtitle, snapped, services.units);
      else
        title = convertUtf8ToWString(snapped->getIndicatedLabel(false, services.units));
      const irr::core::dimension2du size = font->getDimension(title.c_str());
      const irr::core::vector2di origin(view.panelOrigin[0], view.panelOrigin[1]);
      const recti bar(origin.X, origin.Y, origin.X + view.panelWidth, origin.Y + int(size.Height));
      // The bar is given in screen pixels, so the viewport is widened to the full screen and
      // panelRect does the clipping. It must be set back afterwards, because the knob and ring
      // below are placed in panel pixels.
      services.driver->setViewPort(recti(0, 0, view.screenWidth, view.screenHeight));
      services.driver->draw2DRectangle(SColor(kDragBgColor), bar, &panelRect);
      font->draw(title.c_str(), bar, SColor(0xff000000), true, true, &panelRect);
      services.driver->setViewPort(panelRect);
    }
  }

  if (services.knob)
    drawer->draw(services.knob, dragPoint, vector2df(view.snapRadius, view.snapRadius), 0.f,
                 vector2df(0.5f, 0.5f));
  if (services.drag) {
    const float ring = 1.5f * float(services.recommendedButtonHeight);
    drawer->setColor(dragTint);
    drawer->draw(services.drag, dragPoint, vector2df(ring, ring), 0.f, vector2df(0.5f, 0.5f));
    drawer->setColor(SColor(0xffffffff));
  }
}

// --- Queries

IProcedure* Map2DProcedures::getDraggableProcedure(const vector2df& point, float maxDistance,
                                                   IProcedure** next) {
  // Without succeeding legs on the map, no location can be grabbed.
  if (!settings.succeedingProcedures) return nullptr;
  const std::vector<IProcedure*> legs = legsFromActive();
  IProcedure* best = nullptr;
  // Starting at maxDistance with a strict comparison leaves out a location exactly that far away,
  // and of two equally near legs the earlier one wins.
  float bestDistance = maxDistance;
  for (size_t i = 0; i < legs.size(); ++i) {
    IProcedure* leg = legs[i];
    if (!leg->isDraggable()) continue;
    const ChartPosition location = leg->getLocationPosition();
    if (!isInFrame(location, view.extendedNW, view.extendedSE)) continue;
    const vector2df p = view.calcScreenCoordinatesf32(location, false);
    if (!finiteScreenPoint(p)) continue;
    const float d = distance(p, point);
    if (d < bestDistance) {
      bestDistance = d;
      best = leg;
      // Written only when a leg is taken, so the caller must preset next if it reads it after a
      // null result.
      if (next) *next = i + 1 < legs.size() ? legs[i + 1] : nullptr;
    }
  }
  return best;
}

IProcedure* Map2DProcedures::getClosestProcedure(const vector2df& point, float maxDistance,
                                                 IProcedure** next) {
  // The point is turned into a chart position, each leg finds the closest spot on its course, and
  // that spot is projected back. The comparison is thus in pixels, and maxDistance means the same
  // at any zoom.
  const ChartPosition p = view.calcChartPositionFromScreenCoordinates(point, false);
  const double altitude = services.altitude ? services.altitude() : 0.0;
  if (!settings.succeedingProcedures) return nullptr;
  const std::vector<IProcedure*> legs = legsFromActive();
  IProcedure* best = nullptr;
  float bestDistance = maxDistance;
  for (size_t i = 0; i < legs.size(); ++i) {
    if (legs[i]->getCourseList().empty()) continue;
    ChartPosition closest;
    double course = 0.0, closestAltitude = 0.0, gradient = 0.0;
    // Only the closest position is used afterwards; the other outputs are required by the call. An
    // altitude that is not finite is replaced by 0.
    legs[i]->findClosest(p, std::isfinite(altitude) ? altitude : 0.0, closest, course,
                         closestAltitude, gradient, false);
    const vector2df c = view.calcScreenCoordinatesf32(closest, false);
    if (!finiteScreenPoint(c)) continue;
    const float d = distance(c, point);
    if (d < bestDistance) {
      bestDistance = d;
      best = legs[i];
      if (next) *next = i + 1 < legs.size() ? legs[i + 1] : nullptr;
    }
  }
  return best;
}

void Map2DProcedures::determineDragPosAndSnap() {
  // The free position is set and the old snap cleared before any early return, so the state is
  // consistent even when no target can be looked for.
  dragPosition = view.calcChartPositionFromScreenCoordinates(dragPoint, false);
  snapIndex = kNoSnap;
  IChart* chart = services.chart ? services.chart() : nullptr;
  if (!chart || !finitePosition(dragPosition)) return;
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  IProcedureFactory* direct =
      procedures ? procedures->findProcedureFactorybyType(IProcedure::Direct) : nullptr;
  // Without a direct-to factory no element can be a target: the drag stays where it is.
  if (!direct) return;
  float best = float(view.panelWidth + view.panelHeight);
  ChartPosition snapped;
  vector2df snappedPoint;
  for (int index : chart->findChartElementsInVicinity(dragPosition, kSnapVicinityNM, false, false)) {
    IChartElement* element = chart->getChartElement(index);
    if (!element || !direct->areProceduresPossible(element)) continue;
    const ChartPosition position = element->getPosition();
    const vector2df p = view.calcScreenCoordinatesf32(position, false);
    if (!finiteScreenPoint(p)) continue;
    const float d = distance(p, dragPoint);
    // A candidate must lie within snapRadius and be strictly nearer than the best so far; at equal
    // distance the first one found stays.
    if (!(d <= view.snapRadius && d < best)) continue;
    // Only what the map shows at this zoom and with these settings is a target.
    IChartElementRenderer* renderer = rendererOfType(services.renderers, element->getType());
    // Hit tests take screen pixels, like a tap.
    const irr::core::vector2di origin =
        services.map ? services.map->panelOrigin() : irr::core::vector2di(0, 0);
    // The element's own point is tested, not the pointer. With a panel origin of (400, 0), p at
    // (120.4, 80.6) is tested at (520, 81).
    const irr::core::vector2di at(roundHalfAwayFromZero<irr::s32>(p.X) + origin.X,
                                  roundHalfAwayFromZero<irr::s32>(p.Y) + origin.Y);
    if (!renderer || !renderer->isMouseOver2D(services.map, element, index, at)) continue;
    snapIndex = index;
    best = d;
    snapped = position;
    snappedPoint = p;
  }
  if (snapIndex != kNoSnap) {
    // Moved only after the loop, because each candidate is measured from the original dragPoint.
    dragPosition = snapped;
    dragPoint = snappedPoint;
  }
}

// --- The drag

bool Map2DProcedures::beginProcedureDrag(const vector2df& point) {
  if (view.viewMode != 0 && view.viewMode != 2) return false;
  if (services.changesLocked && services.changesLocked()) return false;
  if (!finiteScreenPoint(point)) return false;
  IProcedure* next = nullptr;
  IProcedure* leg = nullptr;
  int kind = 0;
  // Handles are tried before course lines, so a handle within reach wins even when a line runs
  // closer to the point.
  if (settings.succeedingProcedures) {
    leg = getDraggableProcedure(point, view.snapRadius, &next);
    if (leg) {
      kind = 1;
      std::puts("existing proc dragging");
    }
  }
  if (!leg) {
    next = nullptr;
    leg = getClosestProcedure(point, view.snapRadius, &next);
    if (leg) std::puts("new proc dragging");
  }
  snapIndex = kNoSnap;
  if (!leg) return false;
  draggedProcedure = leg;
  dragNextProcedure = next;
  dragMovesLocation = kind;
  // Must be saved before the mode is overwritten. The overlay draws only in mode 2, so the switch
  // below is also what makes the drag feedback appear.
  viewModeBeforeDrag = view.viewMode;
  view.viewMode = 2;
  dragPoint = point;
  garbageRect = garbageRectFor(view.panelWidth, view.panelHeight, services.recommendedButtonWidth);
  determineDragPosAndSnap();
  if (services.setButtonsVisibility) services.setButtonsVisibility(false);
  return true;
}

void Map2DProcedures::moveProcedureDrag(const vector2df& point) {
  // A point that is not finite is ignored, and the drag stays at its last position.
  if (!draggedProcedure || !finiteScreenPoint(point)) return;
  // The raw pointer replaces a point that may have been moved onto an element, so a snap lets go
  // once the pointer leaves its radius.
  dragPoint = point;
  determineDragPosAndSnap();
}

void Map2DProcedures::endProcedureDrag(const vector2df& point, bool insidePanel) {
  IProcedure* leg = draggedProcedure;
  if (!leg) return;
  dragPoint = point;
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  // Points exactly on the panel's edges still count as inside.
  const bool inside = insidePanel && finiteScreenPoint(point) && point.X >= 0 && point.Y >= 0 &&
                      point.X <= view.panelWidth && point.Y <= view.panelHeight;
  // The plan may have changed under the drag (a leg finished, the plan was replaced): only a
  // leg still in it is changed.
  const bool inPlan = isInPlan(leg);
  if (inside && inPlan) {
    garbageRect = garbageRectFor(view.panelWidth, view.panelHeight, services.recommendedButtonWidth);
    const irr::core::vector2di at(roundHalfAwayFromZero<irr::s32>(point.X),
                                  roundHalfAwayFromZero<irr::s32>(point.Y));
    bool changed = false;
    if (garbageRect.isPointInside(at)) {
      // A new leg dropped on the bin was never added to the plan, so there is nothing to delete
      // and the drop acts as a cancel.
      if (dragMovesLocation == 1) {
        procedures->deleteProcedure(leg);
        changed = true;
      }
    } else {
      // Snaps again at the release point, which can differ from that of the last move.
      determineDragPosAndSnap();
      IChart* chart = services.chart ? services.chart() : nullptr;
      const bool snapped = snapIndex != kNoSnap && chart;
      if (dragMovesLocation == 1) {
        if (snapped)
          leg->dragTo(chart, snapIndex);
        else
          leg->dragTo(dragPosition);
      } else {
        IProcedureFactory* direct = procedures->findProcedureFactorybyType(IProcedure::Direct);
        IProcedure* added = snapped ? static_cast<IProcedure*>(new DirectProcedure(chart, snapIndex, direct))
                                    : new DirectProcedure(dragPosition, direct);
        // Nothing here deletes the new leg; the manager takes it over.
        procedures->addProcedureBeforeOther(added, leg);
      }
      changed = true;
    }
    if (changed) {
      // The course lists must be rebuilt first, because the removal below judges legs by them.
      procedures->calculateCourseList(true, false);
      procedures->removeProceduresWithShortCourseLists(0.01, true);
    }
  }
  // Reached after each drop, whether or not the plan changed, so the drag state cannot outlive the
  // release.
  view.viewMode = viewModeBeforeDrag;
  draggedProcedure = nullptr;
  dragNextProcedure = nullptr;
  // The buttons return only in modes 0 and 1; a drag begun in mode 2 leaves them hidden.
  if (services.setButtonsVisibility) services.setButtonsVisibility(view.viewMode == 0 || view.viewMode == 1);
}

void Map2DProcedures::cancelProcedureDrag() {
  // Without a running drag, viewModeBeforeDrag is a leftover or its default, and restoring it
  // would change the view for no reason.
  if (draggedProcedure) {
    // As a drop outside the panel: the view the drag began in comes back.
    view.viewMode = viewModeBeforeDrag;
    if (services.setButtonsVisibility)
      services.setButtonsVisibility(view.viewMode == 0 || view.viewMode == 1);
  }
  draggedProcedure = nullptr;
  dragNextProcedure = nullptr;
  snapIndex = kNoSnap;
}
