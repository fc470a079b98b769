/*
 * Computes where tunnel gates stand along a route and draws them with a single scene node.
 * gatesAlong finds the route segment nearest the aircraft, lays gates ahead of and behind that
 * point, and collects them in a GateRow that drops duplicates. renderProcedure then scales the
 * node for the leg and moves, turns and colours it for one draw per gate. The geometry needs no
 * scene; without a usable model the node stays null and renderProcedure does nothing.
 */
#include "Map3DGates.h"

#include "Geodesy.h"
#include "Map3DRenderNode.h"
#include "IProcedure.h"

#include <cmath>
#include <limits>

using namespace irr;
using Vec = core::vector3d<double>;

namespace {

// Projects p onto the line through a and b and clamps to the ends. With a = (0,0,0), b = (10,0,0)
// and p = (3,4,0), t is 30/100 = 0.3 and the result (3,0,0).
Vec nearestOnSegment(const Vec& a, const Vec& b, const Vec& p) {
  const Vec d = b - a;
  const double lengthSq = d.dotProduct(d);
  // Written as a negation so that a NaN length, like a zero one, ends here and not in the
  // division.
  if (!(lengthSq > 0.0)) return a;
  const double t = (p - a).dotProduct(d) / lengthSq;
  if (t <= 0.0) return a;
  if (t >= 1.0) return b;
  return a + d * t;
}

// Collects the gates in drawing order; a gate equal to one already there (a course point
// reached from both sides) is drawn once. At most about 150 gates: the search stays cheap.
class GateRow {
 public:
  GateRow(const ChartPosition& aircraft, double spacing) : aircraft(aircraft), spacing(spacing) {}

  Vec local(const CourseElement& e, double altitude) const {
    return ChartPosition2Vector3df64(aircraft, e.position, altitude);
  }
  void add(const Vec& position, double heading, video::SColor colour) {
    // Gates are compared after rounding to float, the precision they are drawn with.
    Map3DGate gate{core::vector3df(float(position.X), float(position.Y), float(position.Z)),
                   float(heading), colour};
    for (const Map3DGate& g : gates)
      if (g.position == gate.position && g.heading == gate.heading && g.colour == gate.colour)
        return;
    gates.push_back(gate);
  }
  // The gates of one segment from `from` on, one every spacing but none on its far end, while
  // count stays below maxCount.
  void line(const CourseElement& from, const CourseElement& to, int maxCount, int& count) {
    const video::SColor colour = Map3DGates::segmentColour(from, to);
    const Vec a = local(from, from.altitude);
    const Vec d = local(to, to.altitude) - a;
    const double length = d.getLength();
    if (!(length >= 1e-7) || !std::isfinite(length)) return;
    const Vec u = d / length;
    // A segment of 250 m with spacing 100 gets gates at 0, 100 and 200. The far end is left to the
    // next segment, which starts on it. The count also grows for a gate that add drops as a
    // duplicate.
    for (double t = 0.0; count < maxCount && t < length; t += spacing) {
      add(a + u * t, Map3DGates::interpolateCourse(from.course, to.course, t / length), colour);
      ++count;
    }
  }

  std::vector<Map3DGate> gates;
  // Origin of the local frame: every position is computed relative to it.
  const ChartPosition aircraft;
  const double spacing;
};

}  // namespace

Map3DGateLeg Map3DGateLeg::of(const IProcedure& procedure) {
  Map3DGateLeg leg;
  leg.courses = &procedure.getCourseList();
  leg.checkCourse = procedure.getCheckCourse();
  leg.positionTolerance = procedure.getPositionTolerance();
  leg.checkAltitude = procedure.getCheckAltitude();
  leg.altitudeTolerance = procedure.getAltitudeTolerance();
  return leg;
}

core::vector3df Map3DGates::gateScale(const Map3DGateLeg& leg) {
  // A checked tolerance reaches to both sides of the course, so it is doubled: 15.24 m gives a
  // gate 30.48 wide. An unchecked direction gets the fixed 33.
  return core::vector3df(leg.checkCourse ? float(2.0 * leg.positionTolerance) : 33.0f,
                         leg.checkAltitude ? float(2.0 * leg.altitudeTolerance) : 33.0f, 66.0f);
}

video::SColor Map3DGates::segmentColour(const CourseElement& a, const CourseElement& b) {
  return video::SColor(a.entry || b.entry ? kEntryColour : kCourseColour);
}

// From 350 to 10 the difference is +20, so f = 0.25 gives 355 and f = 0.75 gives 365, wrapped to
// 5. Interpolating the plain numbers would swing through south.
double Map3DGates::interpolateCourse(double a, double b, double f) {
  const double from = Angle0to360(a);
  return Angle0to360(from + f * AngleDiff(Angle0to360(b), from));
}

std::vector<Map3DGate> Map3DGates::gatesAlong(const CourseList& courses,
                                              const ChartPosition& aircraft, double altitude,
                                              double spacing) {
  // Spacing is the loop step further down, so zero or a negative value would keep the loops from
  // advancing along the segment.
  if (courses.size() < 2 || !(spacing > 0.0) || !std::isfinite(spacing) ||
      !std::isfinite(altitude) || !std::isfinite(aircraft.longitude) ||
      !std::isfinite(aircraft.latitude))
    return {};
  // Pointers to the elements give access by index; they point into courses, which must not change
  // during the call.
  const std::vector<const CourseElement*> points = [&] {
    std::vector<const CourseElement*> all;
    for (const CourseElement& e : courses) all.push_back(&e);
    return all;
  }();
  const size_t n = points.size();
  GateRow row(aircraft, spacing);

  // The segment nearest the aircraft over the ground; the earlier one on a tie.
  size_t best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  // Both ends are taken at altitude 0 and the aircraft is the origin, so height plays no part in
  // choosing the segment.
  for (size_t i = 0; i + 1 < n; ++i) {
    const double d =
        nearestOnSegment(row.local(*points[i], 0.0), row.local(*points[i + 1], 0.0), Vec())
            .getLength();
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  const CourseElement& p = *points[best];
  const CourseElement& c = *points[best + 1];
  const video::SColor colour = segmentColour(p, c);
  const Vec a = row.local(p, p.altitude);
  const Vec b = row.local(c, c.altitude);
  const double length = (b - a).getLength();
  if (!(length >= 1e-7) || !std::isfinite(length)) return {};
  const Vec u = (b - a) / length;
  // Measured in space, with the aircraft at its own altitude above the origin, so s is a length
  // along the sloping segment and can be compared with t and length.
  const double s = (nearestOnSegment(a, b, Vec(0.0, altitude, 0.0)) - a).getLength();

  // Ahead on the nearest segment, from the first spacing step at or past the nearest point;
  // past the last step the gate falls on the segment's end.
  int ahead = 0;
  // With spacing 100, length 250 and s = 130 the first gate stands at 200. With s = 230 the step
  // would be 300, so it is cut to 250, the segment's end.
  for (double t = std::min(std::ceil(s / spacing) * spacing, length);
       t <= length && ahead < kMaxAhead; t += spacing, ++ahead)
    row.add(a + u * t, interpolateCourse(p.course, c.course, t / length), colour);

  // Behind on the nearest segment, back to its start.
  int behind = 0;
  // With s = 130 and spacing 100 the gates stand at 100 and 0. If s is exactly 100, the rows ahead
  // and behind both begin there and add keeps one gate.
  for (double j = std::floor(s / spacing); j >= 0.0 && behind < kMaxBehind; j -= 1.0, ++behind)
    row.add(a + u * (j * spacing), interpolateCourse(p.course, c.course, j * spacing / length),
            colour);

  // The count carries on from the nearest segment, so the limit holds for the whole row ahead and
  // not per segment.
  for (size_t i = best + 1; i + 1 < n && ahead < kMaxAhead; ++i)
    row.line(*points[i], *points[i + 1], kMaxAhead, ahead);
  // The end gate, unless the gates ahead ran out before the route did.
  if (ahead < kMaxAhead) {
    const CourseElement& last = *points[n - 1];
    row.add(row.local(last, last.altitude), Angle0to360(last.course),
            segmentColour(*points[n - 2], last));
  }
  // Segments are walked from their later to their earlier point, so gates run away from the
  // aircraft and the limit cuts the farthest. The first gate falls on the start of the segment
  // just done and is dropped if its colour is the same too. Stopping at i = 1 keeps the unsigned i
  // - 1 valid.
  for (size_t i = best; i >= 1 && behind < kMaxBehind; --i)
    row.line(*points[i], *points[i - 1], kMaxBehind, behind);
  // gates is a member of row, not a local variable, so it would be copied without the explicit
  // move.
  return std::move(row.gates);
}

Map3DGates::Map3DGates(scene::ISceneManager* scene, scene::IMesh* model,
                       video::E_MATERIAL_TYPE solidMaterial, video::ITexture* white, double spacing,
                       const std::function<void(const std::string&)>& log)
    : spacing(spacing) {
  const bool empty = !model || model->getMeshBufferCount() == 0 ||
                     model->getBoundingBox().getExtent().getLengthSQ() <= 0.0f;
  if (empty || !scene) {
    if (log)
      log(std::string("3D view: the gate model \"media/rect.b3d\" ") +
          (model ? "is empty" : "did not load") + "; no tunnel gates are drawn\n");
    return;
  }
  node = scene->addMeshSceneNode(model, nullptr, -1, core::vector3df(0, 0, 0),
                                 core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
  if (!node) return;
  // The scene would otherwise draw the node itself with its other nodes.
  node->setVisible(false);
  for (u32 i = 0; i < node->getMaterialCount(); ++i) {
    video::SMaterial& m = node->getMaterial(i);
    m.TextureLayer[0].Texture = white;
    m.MaterialType = solidMaterial;
    m.AmbientColor = video::SColor(0xFFC300C3);
    m.DiffuseColor = video::SColor(0xFF000000);
    // Without this, Irrlicht takes the diffuse colour from the mesh's vertices and not from the
    // material, which setColour changes for each segment.
    m.ColorMaterial = video::ECM_NONE;
    m.ZWriteEnable = true;
    // Gates are seen from both sides, as the row also stands behind the aircraft.
    m.BackfaceCulling = false;
  }
}

Map3DGates::~Map3DGates() {
  // Takes the node out of the scene, so the scene manager must still exist at this point.
  if (node) node->remove();
}

// Sets all four light terms to one colour. The node must exist; renderProcedure checks that before
// it calls.
void Map3DGates::setColour(video::SColor colour) {
  for (u32 i = 0; i < node->getMaterialCount(); ++i) {
    video::SMaterial& m = node->getMaterial(i);
    m.AmbientColor = m.DiffuseColor = m.EmissiveColor = m.SpecularColor = colour;
  }
}

void Map3DGates::renderProcedure(const Map3DGateLeg& leg, const ChartPosition& aircraft,
                                 double altitude, const Map3DRenderNode& renderer) {
  if (!node || !leg.courses || leg.courses->empty()) return;
  node->setScale(gateScale(leg));
  const std::vector<Map3DGate> gates = gatesAlong(*leg.courses, aircraft, altitude, spacing);
  node->setVisible(true);
  for (size_t i = 0; i < gates.size(); ++i) {
    // The materials are only touched when the colour changes along the row. The first gate always
    // sets it, since the node still has the colour of the last gate drawn before.
    if (i == 0 || gates[i].colour != gates[i - 1].colour) setColour(gates[i].colour);
    node->setPosition(gates[i].position);
    node->setRotation(core::vector3df(0.0f, gates[i].heading, 0.0f));
    // The same node is moved for the next gate, so each gate has to be drawn before the loop goes
    // on.
    renderer.render(node);
  }
  node->setVisible(false);
}
