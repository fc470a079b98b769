/*
 * Turns a gate model into one triangle list and copies it along a course list into two mesh
 * buffers, one ahead of the aircraft and one behind it. mergeGate produces the gate, the
 * constructor checks it and derives the copy limit, createMesh reserves room for that many copies,
 * and build empties and refills the buffers. build lays the nearest segment itself and hands the
 * others to batchRectLine; both append each copy through batchRect. Distances are measured on the
 * straight chord of a segment and become fractions of its SegmentPath. Only the gate and its copy
 * limit outlive a call, so build stays const.
 */
#include "TunnelMeshBuilder.h"

#include "Geodesy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace irr;
using Vec = core::vector3d<double>;

namespace {

// Gates closer than this to a course point stand on it.
constexpr double kOnPoint = 1e-3;  // metres

bool finite(const core::vector3df& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// The point of segment a-b nearest to p, and its distance from a.
Vec nearestOnSegment(const Vec& a, const Vec& b, const Vec& p) {
  const Vec ab = b - a;
  const double lengthSq = ab.getLengthSQ();
  // The negated test also catches a length that is no number, so the division below gets a
  // positive divisor. Two equal points give a.
  if (!(lengthSq > 0.0)) return a;
  // Clamping keeps the result on the segment: a p beyond b would give u = 1.3, for instance, and
  // ends up at b.
  const double u = std::clamp((p - a).dotProduct(ab) / lengthSq, 0.0, 1.0);
  return a + ab * u;
}

Vec local(const ChartPosition& origin, const CourseElement& point, double altitude) {
  return ChartPosition2Vector3df64(origin, point.position, altitude);
}

// A segment between two course points as the gates follow it: along its great circle, the
// altitude changing evenly, in the frame around `origin`. A straight line of the frame would
// stray from the route by metres on segments of some kilometres running east or west.
class SegmentPath {
 public:
  SegmentPath(const ChartPosition& origin, const CourseElement& from, const CourseElement& to)
      : origin(origin),
        a(calcVectorFromChartPositionf64(from.position.longitude, from.position.latitude)),
        b(calcVectorFromChartPositionf64(to.position.longitude, to.position.latitude)),
        fromAltitude(from.altitude),
        toAltitude(to.altitude) {
    // Only for unit vectors is the dot product the cosine of the angle between them. Rounding can
    // still lift it a hair above 1, where acos gives no number, hence the clamp.
    a.normalize();
    b.normalize();
    angle = std::acos(std::clamp(a.dotProduct(b), -1.0, 1.0));
  }
  // The point a fraction f of the way.
  Vec at(double f) const {
    Vec u = a;
    const double sine = std::sin(angle);
    // Spherical interpolation: f = 0 weighs a with 1 and b with 0, f = 1 the reverse. For
    // coinciding points the sine in the divisor is zero, so the position stays at a and only the
    // altitude changes.
    if (sine > 1e-12)
      u = a * (std::sin((1.0 - f) * angle) / sine) + b * (std::sin(f * angle) / sine);
    ChartPosition p;
    calcChartPositionFromVector(u, p.longitude, p.latitude);
    return ChartPosition2Vector3df64(origin, p, fromAltitude + f * (toAltitude - fromAltitude));
  }

 private:
  ChartPosition origin;
  Vec a, b;
  double fromAltitude, toAltitude;
  double angle = 0.0;
};

// Null for a missing buffer as well as for one of another class, so build has a single test for
// both.
scene::SMeshBuffer* slot(scene::SMesh& mesh, u32 i) {
  return i < mesh.getMeshBufferCount() ? dynamic_cast<scene::SMeshBuffer*>(mesh.getMeshBuffer(i))
                                       : nullptr;
}

}  // namespace

std::string TunnelMeshBuilder::mergeGate(scene::IMesh* model, Gate& gate) {
  // Cleared first, so that every refusal below leaves the caller an empty gate; the merged data
  // moves in only at the very end.
  gate = Gate();
  if (!model) return "it could not be loaded";
  // Summed in 64 bits, as 32-bit counts of several buffers could wrap and slip under the limit.
  uint64_t vertexTotal = 0, indexTotal = 0;
  for (u32 b = 0; b < model->getMeshBufferCount(); ++b) {
    const scene::IMeshBuffer* buffer = model->getMeshBuffer(b);
    if (!buffer) continue;
    vertexTotal += buffer->getVertexCount();
    indexTotal += buffer->getIndexCount();
  }
  if (vertexTotal == 0 || indexTotal == 0) return "it holds no triangles";
  // Must come before the merge: with at most 32000 vertices in total, every shifted index fits
  // into 16 bits.
  if (vertexTotal > uint64_t(kMaxVertices))
    return "it has " + std::to_string(vertexTotal) + " vertices, more than " +
           std::to_string(kMaxVertices);
  Gate merged;
  merged.vertices.reserve(size_t(vertexTotal));
  merged.indices.reserve(size_t(indexTotal));
  for (u32 b = 0; b < model->getMeshBufferCount(); ++b) {
    const scene::IMeshBuffer* buffer = model->getMeshBuffer(b);
    if (!buffer) continue;
    const u32 count = buffer->getVertexCount();
    // Checked for each buffer, not for the sum: two stray indices here and one in the next buffer
    // would add up to a multiple of three, yet join corners of different buffers.
    if (buffer->getIndexCount() % 3 != 0) return "a buffer's indices form no triangle list";
    // Every vertex kind begins with the standard vertex.
    const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
    const auto* bytes = static_cast<const u8*>(buffer->getVertices());
    // The shift for this buffer's indices. After a first buffer of 4 vertices, index 2 of the
    // second becomes 6.
    const u16 base = u16(merged.vertices.size());
    for (u32 i = 0; i < count; ++i) {
      // The step is the size of the real vertex kind while only its leading standard part is read,
      // so tangents or second texture coordinates are passed over.
      const auto& v = *reinterpret_cast<const video::S3DVertex*>(bytes + size_t(i) * pitch);
      if (!finite(v.Pos) || !finite(v.Normal)) return "a vertex is no number";
      merged.vertices.emplace_back(v.Pos, v.Normal, v.Color, v.TCoords);
    }
    for (u32 i = 0; i < buffer->getIndexCount(); ++i) {
      // getIndices is typed for 16 bits whatever the buffer holds, so 32-bit indices need the cast
      // to be read at their own width.
      const u32 index = buffer->getIndexType() == video::EIT_32BIT
                            ? static_cast<const u32*>(static_cast<const void*>(buffer->getIndices()))[i]
                            : buffer->getIndices()[i];
      // Compared with this buffer's own count: once shifted, a bad index could silently point at a
      // vertex of a later buffer.
      if (index >= count) return "an index lies outside its buffer";
      merged.indices.push_back(u16(base + index));
    }
  }
  gate = std::move(merged);
  return std::string();
}

TunnelMeshBuilder::TunnelMeshBuilder(Gate g) : gate(std::move(g)) {
  const size_t vertices = gate.vertices.size();
  // Gate is a plain struct that can be filled without mergeGate, so its conditions are tested
  // again here. A refused gate leaves maxCopyCount at 0, which is what usable() reports.
  bool valid = vertices > 0 && vertices <= size_t(kMaxVertices) && !gate.indices.empty() &&
               gate.indices.size() % 3 == 0;
  for (u16 index : gate.indices) valid = valid && index < vertices;
  if (!valid) {
    gate = Gate();
    return;
  }
  // Rounds down, so a buffer stays within the limit: a gate of 24 vertices gives 1333 copies with
  // 31992 vertices.
  maxCopyCount = kMaxVertices / int(vertices);
}

int TunnelMeshBuilder::getGateLimit() const {
  // A gate of 24 vertices is held to 500 by kMaxGates, one of 100 vertices to 320 by its copy
  // count.
  return std::min(maxCopyCount, kMaxGates);
}

double TunnelMeshBuilder::getRange() const {
  // The cap applies from 50 gates up (50 x 800 m = 40000 m); a gate allowing 20 copies reaches
  // 16000 m.
  return std::min(kSpacing * getGateLimit(), kMaxRange);
}

scene::SMesh* TunnelMeshBuilder::createMesh() const {
  // The caller receives the reference that new created and has to drop it.
  auto* mesh = new scene::SMesh();
  for (int i = 0; i < 2; ++i) {
    auto* buffer = new scene::SMeshBuffer();
    // The copy count is never below getGateLimit, so build can append up to its limit without the
    // arrays growing.
    buffer->Vertices.reallocate(u32(maxCopyCount) * u32(gate.vertices.size()));
    buffer->Indices.reallocate(u32(maxCopyCount) * u32(gate.indices.size()));
    buffer->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    mesh->addMeshBuffer(buffer);
    // The mesh took its own reference in addMeshBuffer; without this drop the buffer would outlive
    // the mesh.
    buffer->drop();
  }
  mesh->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
  return mesh;
}

video::SColor TunnelMeshBuilder::segmentColour(const CourseElement& a, const CourseElement& b) {
  // One flagged end is enough, so the segments on both sides of an entry point get the flagged
  // colour.
  return video::SColor(a.entry || b.entry ? kFlaggedColour : kCourseColour);
}

double TunnelMeshBuilder::headingBetween(double a, double b, double f) {
  // lerpAngle works in radians, callers in degrees. From 350 to 10 degrees the half-way heading
  // points north, not south.
  return lerpAngle(a * core::DEGTORAD64, b * core::DEGTORAD64, f) * core::RADTODEG64;
}

void TunnelMeshBuilder::batchRect(const core::vector3df& scale, const Gate& gate,
                                  scene::SMeshBuffer& destination, const Vec& position,
                                  double headingDegrees, video::SColor colour) {
  // At heading 90 the cosine is 0 and the sine 1: a point at +z moves to +x, so the gate faces
  // east, and its right side (+x) moves to -z, south.
  const double h = headingDegrees * core::DEGTORAD64;
  const float c = float(std::cos(h)), s = float(std::sin(h));
  const core::vector3df at(float(position.X), float(position.Y), float(position.Z));
  const u32 first = destination.Vertices.size();
  // The array grows before its pointer is taken, since growing may move the storage.
  destination.Vertices.set_used(first + u32(gate.vertices.size()));
  video::S3DVertex* out = destination.Vertices.pointer() + first;
  for (const video::S3DVertex& v : gate.vertices) {
    const core::vector3df p = v.Pos * scale;
    out->Pos.set(p.X * c + p.Z * s + at.X, p.Y + at.Y, -p.X * s + p.Z * c + at.Z);
    // Normals are only turned; scale and position are left out, so they keep the model's length.
    out->Normal.set(v.Normal.X * c + v.Normal.Z * s, v.Normal.Y,
                    -v.Normal.X * s + v.Normal.Z * c);
    out->Color = colour;
    out->TCoords = v.TCoords;
    ++out;
  }
  const u32 firstIndex = destination.Indices.size();
  destination.Indices.set_used(firstIndex + u32(gate.indices.size()));
  u16* index = destination.Indices.pointer() + firstIndex;
  // The shifted index has to fit into 16 bits, which is not tested here: the caller bounds the
  // number of gates, as build does with getGateLimit.
  for (u16 i : gate.indices) *index++ = u16(first + i);
}

void TunnelMeshBuilder::batchRectLine(const core::vector3df& scale, const Gate& gate,
                                      scene::SMeshBuffer& destination, const ChartPosition& origin,
                                      const CourseElement& from, const CourseElement& to,
                                      int maxCount, int& count, double spacing, bool skipFirst) {
  // With a spacing of zero the distance would never advance, and gates would pile up on `from`
  // until maxCount.
  if (!(spacing > 0.0)) return;
  // The chord includes the climb, so on a sloping segment the spacing is measured along the slope.
  const double length =
      (local(origin, to, to.altitude) - local(origin, from, from.altitude)).getLength();
  if (!(length >= 1e-7)) return;
  const SegmentPath path(origin, from, to);
  const video::SColor colour = segmentColour(from, to);
  // For 2000 m and a spacing of 800 the gates stand at 0, 800 and 1600; for 1600 m at 0 and 800
  // only. `count` runs on across calls, which makes maxCount a limit for the whole chain of
  // segments.
  for (int i = skipFirst ? 1 : 0; count < maxCount; ++i) {
    const double d = i * spacing;
    // The gate on `to` belongs to the next segment (or closes the list).
    if (!(d < length - kOnPoint)) break;
    const double f = d / length;
    batchRect(scale, gate, destination, path.at(f), headingBetween(from.course, to.course, f),
              colour);
    ++count;
  }
}

bool TunnelMeshBuilder::build(const std::vector<CourseElement>& courses,
                              const ChartPosition& aircraft, double altitude,
                              float positionTolerance, float altitudeTolerance,
                              scene::SMesh& mesh) const {
  scene::SMeshBuffer* ahead = slot(mesh, 0);
  scene::SMeshBuffer* behind = slot(mesh, 1);
  // This refusal comes before the buffers are emptied, so after false a caller must go by the
  // result and not by what the buffers hold.
  if (!usable() || courses.size() < 2 || !ahead || !behind || !std::isfinite(altitude)) return false;
  const core::vector3df scale(positionTolerance, altitudeTolerance, kGateDepth);

  // The segment nearest the aircraft, on the level; the earlier one on a tie.
  size_t nearest = 0;
  // With infinity as the start and a strict comparison, a distance that is no number never wins;
  // if none wins, the first segment is taken.
  double nearestDistance = std::numeric_limits<double>::infinity();
  Vec previous = local(aircraft, courses[0], 0.0);
  for (size_t i = 0; i + 1 < courses.size(); ++i) {
    const Vec next = local(aircraft, courses[i + 1], 0.0);
    const double distance = nearestOnSegment(previous, next, Vec(0, 0, 0)).getLength();
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = i;
    }
    previous = next;
  }
  const CourseElement& A = courses[nearest];
  const CourseElement& B = courses[nearest + 1];
  const bool bIsLast = nearest + 2 == courses.size();
  const video::SColor colour = segmentColour(A, B);

  ahead->Vertices.set_used(0);
  ahead->Indices.set_used(0);
  behind->Vertices.set_used(0);
  behind->Indices.set_used(0);

  const Vec vA = local(aircraft, A, A.altitude), vB = local(aircraft, B, B.altitude);
  // Now with real altitudes: the aircraft is the frame's origin, so it stands at (0, altitude, 0).
  const Vec c = nearestOnSegment(vA, vB, Vec(0.0, altitude, 0.0));
  const double length = (vB - vA).getLength();
  // gateAt divides by this length.
  if (!(length > 1e-4)) return false;
  // Progress along the segment, counted in gates. At 1920 m t is 2.4: gates 3, 4 and so on lie
  // ahead, gates 2, 1 and 0 behind.
  const double t = (c - vA).getLength() / kSpacing;
  const int limit = getGateLimit();
  const SegmentPath path(aircraft, A, B);
  auto gateAt = [&](scene::SMeshBuffer& into, double d) {
    const double f = d / length;
    batchRect(scale, gate, into, path.at(f), headingBetween(A.course, B.course, f), colour);
  };

  // Ahead on the nearest segment; a gate always closes the course list at its end.
  int aheadCount = 0;
  bool gateOnB = false;
  for (double k = std::ceil(t); kSpacing * k <= length && aheadCount < limit; k += 1.0) {
    gateAt(*ahead, kSpacing * k);
    ++aheadCount;
    // Overwritten for each gate, so in the end it tells whether the last one stands on B, where
    // the next segment or the closing gate would put another.
    gateOnB = kSpacing * k >= length - kOnPoint;
  }
  // Behind on the nearest segment, down to its first point.
  int behindCount = 0;
  // Counts down to gate 0, which stands on A itself.
  for (double f = std::floor(t); f > -1e-8 && behindCount < limit; f -= 1.0) {
    gateAt(*behind, kSpacing * f);
    ++behindCount;
  }
  // Ahead along the following segments, each starting with a gate on its first point.
  for (size_t i = nearest + 1; i + 1 < courses.size() && aheadCount < limit; ++i) {
    batchRectLine(scale, gate, *ahead, aircraft, courses[i], courses[i + 1], limit, aheadCount,
                  kSpacing, i == nearest + 1 && gateOnB);
    // Only the segment that starts at B may skip its first gate.
    gateOnB = false;
  }
  // batchRectLine stops short of its end point, so the last course point still lacks a gate unless
  // the nearest segment is the last and already put one there.
  if (aheadCount < limit && !(bIsLast && gateOnB)) {
    const CourseElement& last = courses.back();
    batchRect(scale, gate, *ahead, local(aircraft, last, last.altitude), last.course,
              segmentColour(courses[courses.size() - 2], last));
    ++aheadCount;
  }
  // Behind along the preceding segments, each walked from its later point.
  for (size_t i = nearest; i > 0 && behindCount < limit; --i)
    batchRectLine(scale, gate, *behind, aircraft, courses[i], courses[i - 1], limit, behindCount,
                  kSpacing, i == nearest);

  for (scene::SMeshBuffer* buffer : {ahead, behind}) {
    // The buffers are mapped as static, so Irrlicht uploads the new geometry only after they are
    // marked dirty. Their boxes come first, as the mesh's box is joined from them.
    buffer->setDirty(scene::EBT_VERTEX_AND_INDEX);
    buffer->recalculateBoundingBox();
  }
  mesh.setDirty(scene::EBT_VERTEX_AND_INDEX);
  mesh.recalculateBoundingBox();
  return true;
}
