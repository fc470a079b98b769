#ifndef MAP3DGATES_H_INCLUDED
#define MAP3DGATES_H_INCLUDED

#include "ChartPosition.h"
#include "CourseElement.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class IProcedure;
class Map3DRenderNode;

// The leg whose gates the 3D view draws, with the settings that size them.
struct Map3DGateLeg {
  const CourseList* courses = nullptr;
  bool checkCourse = false;
  double positionTolerance = 15.24;  // metres
  bool checkAltitude = false;
  double altitudeTolerance = 15.24;  // metres

  // The leg's course list, checks and tolerances; the list is the leg's own, valid until the
  // leg's course list is next recomputed.
  static Map3DGateLeg of(const IProcedure& procedure);
};

// One gate: where it stands in the view's local frame (metres, x east, y altitude, z north of
// the aircraft), the heading its local z axis points to (degrees), and its colour.
struct Map3DGate {
  irr::core::vector3df position;
  float heading = 0.0f;
  irr::video::SColor colour;
};

// The tunnel gates the 3D view draws along the current leg while no tunnel mesh exists: one
// shared gate node, moved, turned, coloured and drawn once per gate. A row of gates runs
// through every course point and every gate spacing along each segment, at most 100 from the
// point of the route nearest the aircraft onwards (and the end gate) and at most 50 behind it.
// Gates turn the shorter way between the courses of a segment's ends, so that none stands
// along the course where the course crosses north. Main thread only.
class Map3DGates {
 public:
  // Colours of a segment with an entry or transition point at either end (blue), and of the
  // others (magenta).
  static constexpr irr::u32 kEntryColour = 0xFF0080FF;
  static constexpr irr::u32 kCourseColour = 0xFFFF00FF;
  static constexpr int kMaxAhead = 100;
  static constexpr int kMaxBehind = 50;

  // --- Geometry (no engine objects)

  // x: lateral, y: vertical, z: depth, in metres.
  static irr::core::vector3df gateScale(const Map3DGateLeg& leg);
  static irr::video::SColor segmentColour(const CourseElement& a, const CourseElement& b);
  // The heading a fraction f of the way from course a to course b, the shorter way round;
  // 0..360.
  static double interpolateCourse(double a, double b, double f);
  // The gates of a course list around the aircraft, in drawing order; empty for fewer than two
  // points or when the segment nearest the aircraft is shorter than 1e-7 m.
  static std::vector<Map3DGate> gatesAlong(const CourseList& courses, const ChartPosition& aircraft,
                                           double altitude, double spacing);

  // --- The gate node

  // model: "media/rect.b3d" (through PanelManager::getMeshHWMapped); a missing or empty model
  // is logged and leaves the view without gates. solidMaterial: "Solid"; white: "media/
  // white.png".
  Map3DGates(irr::scene::ISceneManager* scene, irr::scene::IMesh* model,
             irr::video::E_MATERIAL_TYPE solidMaterial, irr::video::ITexture* white, double spacing,
             const std::function<void(const std::string&)>& log);
  ~Map3DGates();
  Map3DGates(const Map3DGates&) = delete;
  Map3DGates& operator=(const Map3DGates&) = delete;

  // Draws the leg's gates around the aircraft with the node drawer. The node is shown only
  // while the gates are drawn, so that no other drawing of the scene shows it.
  void renderProcedure(const Map3DGateLeg& leg, const ChartPosition& aircraft, double altitude,
                       const Map3DRenderNode& renderer);

  irr::scene::IMeshSceneNode* getNode() const { return node; }
  double getSpacing() const { return spacing; }

 private:
  void setColour(irr::video::SColor colour);

  irr::scene::IMeshSceneNode* node = nullptr;
  double spacing;
};

#endif
