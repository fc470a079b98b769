/*
 * Computes the preview's whole layout in the constructor and draws nothing;
 * ApproachProcedureFactory::renderPreview reads the public members afterwards. Points go from
 * chart positions to metres around the airport and then to pixels, with the same scale as the
 * sketch. The early returns leave the shown flags false, so the drawing code must test them first.
 */
#include "ApproachPreview.h"

#include "AirportElement.h"
#include "AirportSketch.h"
#include "ApproachProcedureFactory.h"
#include "Geodesy.h"
#include "RunwayGeometry.h"

#include <cmath>

using irr::core::vector2d;
using irr::core::vector3d;

namespace {
// Half the side of the square around the airport whose local plane the sketch uses, metres.
constexpr double LOCAL_HALF_WIDTH = 10000.0;
}  // namespace

ApproachPreview::ApproachPreview(const AirportElement& airport, int runwayIndex, bool end1,
                                 const irr::core::rect<irr::s32>& area,
                                 const ChartPosition* aircraft, double heading) {
  const AirportSketch* sketch = airport.getSketch();
  if (!sketch || runwayIndex < 0 || size_t(runwayIndex) >= airport.runways.size()) return;
  const irr::s32 x1 = area.UpperLeftCorner.X, y1 = area.UpperLeftCorner.Y;
  const irr::s32 x2 = area.LowerRightCorner.X, y2 = area.LowerRightCorner.Y;
  // Pixels per metre of the sketch drawn into the same area.
  const float scale = sketch->calculatePositionFactor(x1, y1, x2, y2);
  // Written as a negated comparison so that NaN is refused too; the scale is a divisor further
  // down.
  if (!(scale > 0.f) || !std::isfinite(scale) || x2 <= x1 || y2 <= y1) return;
  const irr::core::vector2di centre((x1 + x2) / 2, (y1 + y2) / 2);
  const ChartPosition origin = airport.getPosition();
  auto onScreen = [&](const vector3d<double>& local) {
    // Local Z grows upwards on the sketch while screen y grows downwards, hence the minus sign.
    return irr::core::vector2di(centre.X + int(scale * local.X), centre.Y + int(-scale * local.Z));
  };

  const Runway& runway = airport.runways[size_t(runwayIndex)];
  ChartPosition threshold0, threshold1;
  selectThreshholdPosition(airport, runway, true, threshold0);
  selectThreshholdPosition(airport, runway, false, threshold1);
  vector3d<double> e0 = ChartPosition2Vector3df64(origin, threshold0, 0.0, LOCAL_HALF_WIDTH);
  vector3d<double> e1 = ChartPosition2Vector3df64(origin, threshold1, 0.0, LOCAL_HALF_WIDTH);
  correctThreshholdPosition(runway, e0, e1);

  const double side = std::sqrt(double(x2 - x1) * double(y2 - y1));
  iconSize = int(0.2 * double(int(side)));
  arrowShown = true;
  arrowPosition = onScreen(end1 ? e1 : e0);
  // atan2 with X first gives the clockwise angle from the top; the minus makes it
  // counter-clockwise. A landing to the right gives -90, and its opposite end -90 + 180 = 90.
  double rotation = -std::atan2(e1.X - e0.X, e1.Z - e0.Z) * RAD2DEG;
  if (end1) rotation = Angle0to360(rotation + 180.0);
  arrowRotation = float(rotation);

  if (!aircraft) return;
  // The reach of the sketch: the ground distance to a point half a marker inside a corner.
  const int half = int(std::sqrt(2.0 * double(iconSize) * double(iconSize)) * 0.5 + 1.0);
  const float cornerX = float(x1 + half - centre.X) / scale;
  const float cornerZ = float(y1 + half - centre.Y) / scale;
  const double reach = calcDistance2(
      origin, Vector3df642ChartPosition(origin, vector3d<double>(cornerX, 0.0, cornerZ)));

  aircraftShown = true;
  aircraftRotation = float(-heading);
  if (calcDistance2(origin, *aircraft) <= reach) {
    aircraftPosition =
        onScreen(ChartPosition2Vector3df64(origin, *aircraft, 0.0, LOCAL_HALF_WIDTH));
    return;
  }
  aircraftOffArea = true;
  const double bearing = calcBearing2(origin, *aircraft) / RAD2DEG;
  const vector2d<double> towards(std::sin(bearing), -std::cos(bearing));
  const irr::core::rect<double> box(x1, y1, x2, y2);
  const vector2d<double> edge = ApproachProcedureFactory::boxIntersection(
      box, vector2d<double>((x1 + x2) / 2.0, (y1 + y2) / 2.0), towards);
  // The edge point would leave half the marker outside the area. Stepping back from it to the
  // border of a marker-sized square gives a middle that keeps the marker inside: in a 400 pixel
  // wide area with the aircraft due right, the edge is at x 400, the middle near 343 and the
  // marker spans about 286 to 400.
  const irr::core::rect<double> square(edge.X - half, edge.Y - half, edge.X + half, edge.Y + half);
  const vector2d<double> middle = ApproachProcedureFactory::boxIntersection(square, edge, -towards);
  markerRect = irr::core::rect<irr::s32>(int(middle.X - half), int(middle.Y - half),
                                         int(middle.X + half), int(middle.Y + half));
  aircraftPosition = irr::core::vector2di(int(middle.X), int(middle.Y));
}
