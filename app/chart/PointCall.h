#ifndef POINTCALL_H_INCLUDED
#define POINTCALL_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AirspaceElement;
class AreaLeaf;
class IChartElementSource;
class IProcedure;
class ITerrainPointCallback;

// One height profile along the planned route: the requester fills the sample positions, the
// terrain thread the terrain heights, and the vertical profile then finds the airspaces the
// route crosses (the airspace fill), a slice of time per frame on the main thread.
class PointCall {
 public:
  struct Crossing {
    int element;  // chart element index of the airspace
    int entry;    // first sample inside
    int exit;     // first sample outside again, or n - 1 when still inside at the end
    bool operator==(const Crossing& o) const {
      return element == o.element && entry == o.entry && exit == o.exit;
    }
  };
  struct AltitudeMark {
    int sample;
    IProcedure* procedure;
    double altitude;  // metres
  };
  struct Label {
    double distance;  // metres along the route
    int element;
  };
  // Which airspace classes the fill leaves out (the panel manager's irrelevant classes).
  using ClassFilter = std::function<bool(const std::string& className)>;

  // n samples; areaPerSample (km²) sets the density of the heights (1 / areaPerSample samples
  // per km²); length in metres.
  PointCall(ITerrainPointCallback* callback, unsigned n, double areaPerSample, double length);
  PointCall(const PointCall&) = delete;
  PointCall& operator=(const PointCall&) = delete;

  ITerrainPointCallback* getCallback() const { return callback; }
  unsigned getSampleCount() const { return sampleCount; }
  double getAreaPerSample() const { return areaPerSample; }
  double getLength() const { return length; }

  std::vector<ChartPosition> positions;
  std::vector<uint8_t> courseFlags;
  std::vector<float> plannedAltitudes;
  std::vector<float> terrainHeights;
  float maximumHeight = 0.0f;
  float minimumHeight = 0.0f;
  std::list<AltitudeMark> altitudeMarks;
  std::list<Label> labels;
  // Set by the requester: tells a result from an older request apart from the newest one.
  uint64_t requestNumber = 0;

  // --- The airspace fill (main thread)
  void prepareAirspaceFill(IChartElementSource* chart);
  // Runs for about `seconds`; true when the fill is finished (at once when it already was).
  bool continueAirspaceFill(IChartElementSource* chart, double seconds);
  // Frees the working state; the crossings stay.
  void finishAirspaceFill();
  // The whole fill in one call, unless it was started already.
  void fillAirspaceList(IChartElementSource* chart);
  // The leaf areas that contain a sample position.
  std::set<int> findAreas(IChartElementSource* chart) const;
  // Takes over the finished fill of `other` (crossings and areas), whose fill then counts as
  // finished. An unfinished fill is not taken over: this request's fill counts as not started
  // and is prepared afresh, so that no crossing is recorded twice.
  void spliceFilledAirspaces(PointCall* other);
  bool isFilled() const { return fillStarted; }
  bool isFilledFinished() const { return fillFinished; }
  bool isFillingFinished() const { return fillStarted && fillFinished; }
  bool isFilling() const { return fillStarted && !fillFinished; }
  const std::list<Crossing>& getCrossings() const { return crossings; }
  void setClassFilter(ClassFilter filter) { irrelevant = std::move(filter); }

 private:
  bool overBudget() const;
  // The leaf's static bytes of entry i name an airspace of a class the fill looks at.
  bool takesUp(const AreaLeaf& leaf, size_t i) const;
  // Metres east (x) and north (y) in the plane of the element in progress.
  irr::core::vector2d<double> project(const ChartPosition& p) const;
  // False when the budget ran out inside the element (it is resumed next time).
  bool examineElement(const AirspaceElement& airspace, int element);

  ITerrainPointCallback* callback;
  unsigned sampleCount;
  double areaPerSample;
  double length;

  std::set<int> areas;
  std::set<int> examined;
  std::vector<irr::core::vector2d<double>> polygon;
  std::set<int>::const_iterator areaCursor;
  int elementCursor = 0;
  bool newArea = true;
  int inProgress = -1;
  unsigned pointCursor = 0;
  double extent[4] = {0, 0, 0, 0};  // minimum x, minimum z, maximum x, maximum z
  int sampleCursor = 0;
  bool inside = false;
  bool fillStarted = false;
  bool fillFinished = false;
  std::list<Crossing> crossings;
  ClassFilter irrelevant;
  double sliceStart = 0.0;
  double sliceBudget = 0.0;
  // The plane of the element in progress.
  ChartPosition reference;
  double scale = 0.0;
};

#endif
