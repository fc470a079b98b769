/*
 * Finds which airspaces a route's sample positions pass through and records, for a stay inside,
 * the first sample in and the first one out again. prepareAirspaceFill collects the leaf areas
 * under the samples, continueAirspaceFill walks their entries within a time budget, and
 * examineElement flattens one airspace to a plane and tests the samples against it. The cursors,
 * polygon, extent and plane live in members, so an interrupted slice resumes where it stopped.
 * Preparing must come before continuing; finishing frees the working state and leaves the
 * crossings.
 */
#include "PointCall.h"

#include "AirspaceElement.h"
#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Geodesy.h"
#include "IArea.h"
#include "IChartElementSource.h"
#include "InsidePolygon.h"
#include "Timing.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// Large, detailed airspaces that a profile does not need.
constexpr double kLargeArea = 1.3451125e11;  // m²
constexpr size_t kLargePointCount = 2000;
constexpr size_t kReservedPoints = 1024;
constexpr int kTries = 5;

// Descends from the given area and drops a whole subtree as soon as its area does not contain the
// position. Areas accept positions slightly beyond their edges, so one on a border can reach two
// leaves; the set also merges the samples that share a leaf.
void collectLeaves(IChartElementSource* chart, int index, const ChartPosition& p,
                   std::set<int>& out) {
  IArea* area = chart->getArea(index);
  if (!area || !area->isInside(p)) return;
  if (area->isLeaf()) {
    out.insert(index);
  } else if (const auto* node = dynamic_cast<const AreaNode*>(area)) {
    for (int child : node->getChildren()) collectLeaves(chart, child, p, out);
  }
}

}  // namespace

// The per-sample vectors get their full size n here, so they are filled by index. areas is
// declared before areaCursor and therefore exists when its end is taken.
PointCall::PointCall(ITerrainPointCallback* callback, unsigned n, double areaPerSample,
                     double length)
    : positions(n),
      courseFlags(n),
      plannedAltitudes(n),
      terrainHeights(n),
      callback(callback),
      sampleCount(n),
      areaPerSample(areaPerSample),
      length(length),
      areaCursor(areas.end()) {}

std::set<int> PointCall::findAreas(IChartElementSource* chart) const {
  std::set<int> found;
  if (!chart) return found;
  for (const ChartPosition& p : positions) collectLeaves(chart, 0, p, found);
  return found;
}

void PointCall::prepareAirspaceFill(IChartElementSource* chart) {
  fillStarted = true;
  const double t0 = getSecs();
  areas = findAreas(chart);
  std::cout << "dt: " << getSecs() - t0 << std::endl;
  polygon.reserve(kReservedPoints);
  newArea = true;
  // Assigning areas invalidated the old cursor, so it can only be set after that.
  areaCursor = areas.begin();
  inProgress = -1;
  pointCursor = 0;
  sampleCursor = 0;
  inside = false;
  fillFinished = false;
}

bool PointCall::overBudget() const {
  return getSecs() - sliceStart > sliceBudget;
}

// Decides from the static bytes alone, so that unwanted entries never cause an element to be
// loaded. Entry 2 needs bytes 6 to 8; with fewer it is passed over. A class number beyond the name
// table cannot be filtered by name here, so it is let through and examineElement tests the
// element's own class.
bool PointCall::takesUp(const AreaLeaf& leaf, size_t i) const {
  const std::vector<uint8_t>& bytes = leaf.getStaticData();
  if (3 * i + 2 >= bytes.size() || (bytes[3 * i] & 0x3F) != IChartElement::AIRSPACE) return false;
  const int kind = readStaticAirspaceClass(&bytes[3 * i]);
  if (kind == 11) return false;  // traffic pattern
  if (kind >= AirspaceElement::kStaticClassCount) return true;
  return !(irrelevant && irrelevant(AirspaceElement::staticAirspaceClassNames[kind]));
}

bool PointCall::continueAirspaceFill(IChartElementSource* chart, double seconds) {
  if (fillFinished) return true;
  if (!fillStarted || !chart) return false;
  sliceStart = getSecs();
  sliceBudget = seconds;
  for (; areaCursor != areas.end(); ++areaCursor) {
    IArea* area = chart->getArea(*areaCursor);
    const auto* leaf = dynamic_cast<const AreaLeaf*>(area);
    if (!leaf) {
      newArea = true;
      continue;
    }
    if (newArea) {
      elementCursor = 0;
      newArea = false;
    }
    const std::vector<int32_t>& elements = leaf->getElements();
    while (size_t(elementCursor) < elements.size()) {
      const int e = elements[size_t(elementCursor)];
      // An element may be listed in several leaves; examined keeps its crossings from being
      // recorded twice. The interrupted element is already in that set, so inProgress has to let
      // it in again.
      if (takesUp(*leaf, size_t(elementCursor)) && (e == inProgress || !examined.count(e))) {
        examined.insert(e);
        const IChartElement* element = chart->getChartElement(e);
        if (!element) {
          inProgress = -1;
          ++elementCursor;
          continue;
        }
        const auto* airspace = element->getType() == IChartElement::AIRSPACE
                                   ? dynamic_cast<const AirspaceElement*>(element)
                                   : nullptr;
        // Returning here leaves elementCursor and newArea as they are, so the next slice comes
        // back to this same entry.
        if (airspace && !examineElement(*airspace, e)) return false;
      }
      // Each step is counted as done before the clock is read, so that every slice makes
      // progress even when its budget is gone at once.
      inProgress = -1;
      ++elementCursor;
      if (overBudget()) return false;
    }
    newArea = true;
  }
  fillFinished = true;
  return true;
}

irr::core::vector2d<double> PointCall::project(const ChartPosition& p) const {
  const irr::core::vector3d<double> v = ChartPosition2Vector3df64(reference, p, 0.0, scale);
  return irr::core::vector2d<double>(v.X, v.Z);
}

bool PointCall::examineElement(const AirspaceElement& airspace, int e) {
  const size_t m = airspace.vertices.size();
  const bool fresh = e != inProgress;
  if (fresh) {
    // Size alone does not exclude an airspace: area and vertex count must both exceed their limits
    // and one of the three class or altitude conditions must hold. Returning true counts it as
    // done, without a crossing.
    if (airspace.bbArea > kLargeArea && m > kLargePointCount &&
        (airspace.airspaceClass == "G" ||
         (airspace.top != AirspaceElement::kUnlimited &&
          airspace.topReference == AirspaceElement::AGL) ||
         airspace.bottom > 9999))
      return true;
    // Fewer than three vertices enclose nothing, and this test must come before vertices[0] is
    // read.
    if (m < 3 || airspace.airspaceClass == "TP" ||
        (irrelevant && irrelevant(airspace.airspaceClass)))
      return true;
    reference = airspace.vertices[0];
    // The plane's reach: the box's diagonal (never 0, which would not pick a longitude copy).
    scale = std::max(calcDistance2(airspace.bbNorthWest, airspace.bbSouthEast), 1.0);
    polygon.resize(m);
    polygon[0] = project(reference);
    extent[0] = extent[2] = polygon[0].X;
    extent[1] = extent[3] = polygon[0].Y;
    inside = false;
    sampleCursor = 0;
    pointCursor = 1;
  } else if (pointCursor < m) {
    // Interrupted while the polygon was still being built, so no sample has been tested yet. An
    // interruption among the samples skips this and keeps both values.
    inside = false;
    sampleCursor = 0;
  }
  while (pointCursor < m) {
    const unsigned done = pointCursor++;
    const irr::core::vector2d<double> q = project(airspace.vertices[done]);
    polygon[done] = q;
    extent[0] = std::min(extent[0], q.X);
    extent[1] = std::min(extent[1], q.Y);
    extent[2] = std::max(extent[2], q.X);
    extent[3] = std::max(extent[3], q.Y);
    if (done % 10 == 0 && overBudget()) {
      inProgress = e;
      return false;
    }
  }
  const irr::core::vector2d<double> nw = project(airspace.bbNorthWest);
  const irr::core::vector2d<double> se = project(airspace.bbSouthEast);
  const irr::core::vector2d<double> cornerA(nw.X, se.Y), cornerB(se.X, nw.Y);
  const int n = int(positions.size());
  while (sampleCursor < n) {
    const irr::core::vector2d<double> s = project(positions[size_t(sampleCursor)]);
    // The cheap extent test spares most far samples the polygon test. The extent must cover all
    // vertices by now, which is why the vertex loop runs to its end first.
    const bool now = s.X >= extent[0] && s.X <= extent[2] && s.Y >= extent[1] && s.Y <= extent[3] &&
                     isInsidePolygon(polygon, s, cornerA, cornerB, kTries);
    // The exit starts as the last sample and is corrected on leaving. With n = 10 and samples 4 to
    // 6 inside, {e, 4, 9} becomes {e, 4, 7}; a route still inside at the end keeps 9. Entering
    // again adds a second crossing.
    if (now && !inside) {
      crossings.push_back({e, sampleCursor, n - 1});
    } else if (!now && inside) {
      crossings.back().exit = sampleCursor;
    }
    inside = now;
    const int done = sampleCursor++;
    if (done % 10 == 0 && overBudget()) {
      inProgress = e;
      return false;
    }
  }
  return true;
}

// The started and finished flags stay, so fillAirspaceList does not run the fill again.
void PointCall::finishAirspaceFill() {
  areas.clear();
  areaCursor = areas.end();
  examined.clear();
  polygon.clear();
  polygon.shrink_to_fit();
  newArea = true;
}

void PointCall::fillAirspaceList(IChartElementSource* chart) {
  if (fillStarted) return;
  prepareAirspaceFill(chart);
  if (!fillFinished) continueAirspaceFill(chart, 300.0);
  finishAirspaceFill();
}

void PointCall::spliceFilledAirspaces(PointCall* other) {
  if (!other || other == this) return;
  fillStarted = other->fillStarted;
  fillFinished = other->fillFinished;
  // Only after both flags were copied: set earlier, it would make an unfinished fill look finished
  // here.
  other->fillFinished = true;
  if (fillFinished) {
    crossings = std::move(other->crossings);
    other->crossings.clear();
    areas = std::move(other->areas);
    other->areas.clear();
    other->areaCursor = other->areas.end();
    newArea = true;
    areaCursor = areas.begin();
    return;
  }
  // An unfinished fill starts again here from its first area: taking over its progress
  // would examine the interrupted element a second time and record its crossings twice.
  other->crossings.clear();
  other->areas.clear();
  other->areaCursor = other->areas.end();
  crossings.clear();
  examined.clear();
  if (fillStarted) {
    fillStarted = false;
    fillFinished = false;
  }
}
