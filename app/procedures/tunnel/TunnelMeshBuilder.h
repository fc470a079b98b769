#ifndef TUNNELMESHBUILDER_H_INCLUDED
#define TUNNELMESHBUILDER_H_INCLUDED

#include "ChartPosition.h"
#include "CourseElement.h"

#include <irrlicht.h>

#include <string>
#include <vector>

// The geometry of the 3D view's tunnel: copies of one gate model laid every 800 m along a
// course list (on each segment's great circle), turned to the local course and coloured by the
// course points' flags, into a
// mesh of two buffers (the gates ahead of the aircraft, then those behind it). The mesh's
// frame is the aircraft's at build time: x east and z north in metres, y the absolute
// altitude (ChartPosition2Vector3df). Touches no engine object but the mesh it fills, so the
// tunnel thread can run it.
class TunnelMeshBuilder {
 public:
  // Gates of a segment with an entry or transition point at either end (light blue), and of
  // the others (magenta).
  static constexpr irr::u32 kFlaggedColour = 0xFF46D1FF;
  static constexpr irr::u32 kCourseColour = 0xFFFF50FF;
  static constexpr double kSpacing = 800.0;  // metres
  // One buffer's vertices stay within this (16-bit indices with room to spare).
  static constexpr int kMaxVertices = 32000;
  static constexpr int kMaxGates = 500;  // per direction
  // Rebuilds are due after half of it.
  static constexpr double kMaxRange = 40000.0;  // metres
  // Depth of a gate along the course; width and height are the leg's tolerances.
  static constexpr float kGateDepth = 66.0f;  // metres

  // The gate model merged into one triangle list of standard vertices.
  struct Gate {
    std::vector<irr::video::S3DVertex> vertices;
    std::vector<irr::u16> indices;
  };

  // Merges every buffer of the model in order: each vertex with its position, normal, colour
  // and texture coordinate whatever its kind, each index shifted by the vertices merged
  // before its buffer. An empty string when the gate can be used; else why not (no model, no
  // triangles, more than kMaxVertices vertices, an index outside its buffer, a coordinate that
  // is no number), and the gate is left empty.
  static std::string mergeGate(irr::scene::IMesh* model, Gate& gate);

  // Takes a gate that mergeGate accepted; any other gives a builder that builds nothing.
  explicit TunnelMeshBuilder(Gate gate);

  bool usable() const { return maxCopyCount > 0; }
  // kMaxVertices / the gate's vertex count: the gates one buffer holds (0 without a gate).
  int getMaxCopyCount() const { return maxCopyCount; }
  // The gates laid at most ahead, and at most behind: the copy count, at most kMaxGates.
  int getGateLimit() const;
  // How far the tunnel reaches ahead in metres, at most kMaxRange.
  double getRange() const;

  // Empty, with room for getMaxCopyCount gates in each of its two buffers.
  irr::scene::SMesh* createMesh() const;

  // Lays the tunnel of `courses` around the aircraft (its position and altitude) into the
  // mesh's two buffers, emptied first, with gates of positionTolerance x altitudeTolerance
  // metres. False, and nothing to show, for fewer than two points or when the segment nearest
  // the aircraft is shorter than 0.1 mm.
  bool build(const std::vector<CourseElement>& courses, const ChartPosition& aircraft,
             double altitude, float positionTolerance, float altitudeTolerance,
             irr::scene::SMesh& mesh) const;

  // Appends one gate, scaled component-wise, turned to the heading (degrees; +z along the
  // course, +x to its right), moved to the position and painted in the colour.
  static void batchRect(const irr::core::vector3df& scale, const Gate& gate,
                        irr::scene::SMeshBuffer& destination,
                        const irr::core::vector3d<double>& position, double headingDegrees,
                        irr::video::SColor colour);
  // Lays gates from `from` towards `to` in the frame around `origin`: one on `from` and one
  // every `spacing` metres (of the frame) while short of `to` and while count < maxCount,
  // counting each; without the first with skipFirst (one already stands there). Gates stand
  // on the segment's great circle; headings turn from from's course to to's the shorter way.
  static void batchRectLine(const irr::core::vector3df& scale, const Gate& gate,
                            irr::scene::SMeshBuffer& destination, const ChartPosition& origin,
                            const CourseElement& from, const CourseElement& to, int maxCount,
                            int& count, double spacing, bool skipFirst = false);

  // The colour of a segment between two course points.
  static irr::video::SColor segmentColour(const CourseElement& a, const CourseElement& b);
  // The heading a fraction f of the way from course a to course b, the shorter way round.
  static double headingBetween(double a, double b, double f);

 private:
  Gate gate;
  int maxCopyCount = 0;
};

#endif
