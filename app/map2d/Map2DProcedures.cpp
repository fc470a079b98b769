#include "Map2DProcedures.h"

#include "Drawer2D.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IChartElementRenderer.h"
#include "MathUtils.h"
#include "ProcedureManagerStandIn.h"

#include <cmath>
#include <cstdio>

using irr::core::recti;
using irr::core::vector2df;
using irr::video::SColor;

namespace {

// Course lines are this share of the screen scale wide.
constexpr double kLineThickness = 0.016443700339272616;
constexpr double kSnapVicinityNM = 5.0;

bool finitePoint(const vector2df& p) {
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

// --- What the map uses of a leg and of the plan beyond the active leg.

bool legIsDraggable(IProcedure* leg) {
  (void)leg;
  return false;
}

// The point of the leg's course list nearest the position, without updating its guidance;
// false when the leg has none.
bool legClosestPoint(IProcedure* leg, const ChartPosition& position, double altitude,
                     ChartPosition& closest) {
  (void)leg, (void)position, (void)altitude, (void)closest;
  return false;
}

}  // namespace

Map2DProcedures::Map2DProcedures(MapView& view, const DisplaySettings& settings,
                                 const Services& services)
    : view(view), settings(settings), services(services) {
  polylinePoints.reallocate(20);
}

std::vector<IProcedure*> Map2DProcedures::legsFromActive() const {
  std::vector<IProcedure*> legs;
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  if (!procedures) return legs;
  IProcedure* current = procedures->getCurrentProcedure();
  if (current && current != procedures->getNullProcedure()) legs.push_back(current);
  return legs;
}

// --- Pure geometry

std::vector<Map2DProcedures::Run> Map2DProcedures::courseRuns(const std::vector<bool>& flags) {
  std::vector<Run> runs;
  if (flags.empty()) return runs;
  size_t start = 0;
  for (size_t i = 1; i < flags.size(); ++i) {
    if (flags[i] != flags[i - 1]) {
      runs.push_back({start, i, bool(flags[i - 1])});
      start = i;
    }
  }
  if (flags.size() - 1 > start) runs.push_back({start, flags.size() - 1, bool(flags.back())});
  return runs;
}

bool Map2DProcedures::isInFrame(const ChartPosition& location, const ChartPosition& nw,
                                const ChartPosition& se) {
  if (!finitePosition(location) || !finitePosition(nw) || !finitePosition(se)) return false;
  if (!(se.latitude <= location.latitude && location.latitude <= nw.latitude)) return false;
  const double w0 = Angle0to360(nw.longitude);
  double e0 = Angle0to360(se.longitude);
  while (e0 <= w0) e0 += 360.0;
  double lon = Angle0to360(location.longitude);
  while (lon <= w0) lon += 360.0;
  return lon <= e0;
}

recti Map2DProcedures::garbageRectFor(int panelWidth, int panelHeight, int buttonWidth) {
  const int q = (3 * buttonWidth) / 4;
  return recti(panelWidth - q, panelHeight - q, panelWidth, panelHeight);
}

// --- Drawing

void Map2DProcedures::polyline(const irr::core::array<vector2df>& points,
                               irr::video::ITexture* texture) {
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
  if (!procedure || (procedures && procedure == procedures->getNullProcedure())) return;
  const auto courseList = procedure->getCourseList();
  if (courseList.size() < 2) return;
  std::vector<vector2df> points;
  std::vector<bool> flags;
  points.reserve(courseList.size());
  flags.reserve(courseList.size());
  for (const auto& element : courseList) {
    vector2df p = view.calcScreenCoordinatesf32(element.position, rtt);
    if (!rtt) p = view.rotatePanelPoint(p);
    // A point that is no number breaks the line there: what lies on either side still draws.
    if (!finitePoint(p)) {
      points.push_back(vector2df(NAN, NAN));
    } else {
      points.push_back(p);
    }
    flags.push_back(element.entry);
  }
  for (const Run& run : courseRuns(flags)) {
    polylinePoints.set_used(0);
    const auto flush = [&] {
      if (polylinePoints.size() >= 2) {
        irr::video::ITexture* texture =
            succeeding ? services.proceeding : (run.entry ? services.entry : services.course);
        polyline(polylinePoints, texture);
      }
      polylinePoints.set_used(0);
    };
    for (size_t i = run.first; i <= run.last; ++i) {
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
  if (legs.empty()) return;
  if (settings.succeedingProcedures && maxCount >= 0) {
    const size_t limit = maxCount == 0 ? legs.size() - 1 : size_t(maxCount);
    for (size_t i = 1; i < legs.size() && i <= limit; ++i) drawProcedure(legs[i], rtt, true);
  }
  drawProcedure(legs.front(), rtt, false);
}

void Map2DProcedures::drawProcedureHandles() {
  if (!services.drawer || !services.knob) return;
  for (IProcedure* leg : legsFromActive()) {
    const int type = leg->getLocationType();
    if (type != 1 && type != 2) continue;
    if (leg == draggedProcedure && dragMovesLocation == 1) continue;
    const ChartPosition location = leg->getLocationPosition();
    if (!isInFrame(location, view.extendedNW, view.extendedSE)) continue;
    const vector2df p = view.calcScreenCoordinatesf32(location, false);
    if (!finitePoint(p)) continue;
    services.drawer->setColor(SColor(legIsDraggable(leg) ? 0xffffffff : 0xdcbebebe));
    services.drawer->draw(services.knob, p, vector2df(view.snapRadius, view.snapRadius), 0.f,
                          vector2df(0.5f, 0.5f));
  }
  services.drawer->setColor(SColor(0xffffffff));
}

void Map2DProcedures::drawDragOverlay(const recti& panelRect, SColor dragTint) {
  (void)panelRect, (void)dragTint;
}

// --- Queries

IProcedure* Map2DProcedures::getDraggableProcedure(const vector2df& point, float maxDistance,
                                                   IProcedure** next) {
  if (!settings.succeedingProcedures) return nullptr;
  const std::vector<IProcedure*> legs = legsFromActive();
  IProcedure* best = nullptr;
  float bestDistance = maxDistance;
  for (size_t i = 0; i < legs.size(); ++i) {
    IProcedure* leg = legs[i];
    if (!legIsDraggable(leg)) continue;
    const ChartPosition location = leg->getLocationPosition();
    if (!isInFrame(location, view.extendedNW, view.extendedSE)) continue;
    const vector2df p = view.calcScreenCoordinatesf32(location, false);
    if (!finitePoint(p)) continue;
    const float d = distance(p, point);
    if (d < bestDistance) {
      bestDistance = d;
      best = leg;
      if (next) *next = i + 1 < legs.size() ? legs[i + 1] : nullptr;
    }
  }
  return best;
}

IProcedure* Map2DProcedures::getClosestProcedure(const vector2df& point, float maxDistance,
                                                 IProcedure** next) {
  const ChartPosition p = view.calcChartPositionFromScreenCoordinates(point, false);
  const double altitude = services.altitude ? services.altitude() : 0.0;
  if (!settings.succeedingProcedures) return nullptr;
  const std::vector<IProcedure*> legs = legsFromActive();
  IProcedure* best = nullptr;
  float bestDistance = maxDistance;
  for (size_t i = 0; i < legs.size(); ++i) {
    ChartPosition closest;
    if (!legClosestPoint(legs[i], p, std::isfinite(altitude) ? altitude : 0.0, closest)) continue;
    const vector2df c = view.calcScreenCoordinatesf32(closest, false);
    if (!finitePoint(c)) continue;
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
  dragPosition = view.calcChartPositionFromScreenCoordinates(dragPoint, false);
  snapIndex = kNoSnap;
  IChart* chart = services.chart ? services.chart() : nullptr;
  if (!chart || !finitePosition(dragPosition)) return;
  (void)kSnapVicinityNM;
}

// --- The drag

bool Map2DProcedures::beginProcedureDrag(const vector2df& point) {
  (void)point;
  return false;
}

void Map2DProcedures::moveProcedureDrag(const vector2df& point) {
  if (!draggedProcedure) return;
  dragPoint = point;
  determineDragPosAndSnap();
}

void Map2DProcedures::endProcedureDrag(const vector2df& point, bool insidePanel) {
  (void)point, (void)insidePanel;
}

void Map2DProcedures::cancelProcedureDrag() {
  draggedProcedure = nullptr;
  dragNextProcedure = nullptr;
  snapIndex = kNoSnap;
}
