#ifndef GNSSMOTIONMODEL_H_INCLUDED
#define GNSSMOTIONMODEL_H_INCLUDED

#include "ChartPosition.h"
#include "FIFOBuffer.h"
#include "records/GPS_Data.h"
#include "GPS_Filter.h"
#include "records/samples/SampleList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector3d.h>

class Extended_Acceleration_Subfilter;
class GPSLowPassFilter;
class IRotationEstimation;

// Advances only the time fields of out to those of in plus dtMs (the date stays).
void extrapolateTime(GPS_Data& out, const GPS_Data& in, unsigned dtMs);

// What the fusion thread makes of the GNSS fix of each pass: the plausibility filter, the
// quality class, the histories of accepted fixes with the GNSS velocity and acceleration that the
// estimators get, and the published fix (as received, time-extrapolated or dead-reckoned). World
// vectors x east, y up, z north, m/s; fix speeds knots. Fusion thread only.
class GnssMotionModel {
 public:
  using V = irr::core::vector3d<double>;
  enum Quality { GOOD = 0, POOR = 1, BAD = 2 };
  static constexpr const char* BAD_GPS_TEXT = "Warning: Bad gps / Low pose accuracy.";

  // log gets the source-change line (file and standard output); may be empty.
  GnssMotionModel(bool useFilter, double maxAccG, int timeoutMs, double now,
                  std::function<void(const std::string&)> log = nullptr);
  ~GnssMotionModel();

  // A new source (or none): the histories restart from this fix.
  void changeSource(const GPS_Data& fix, double now);

  // Filter, class and histories of one pass. fix is the low-passed fix, replaced by what the
  // filter keeps; hasFix false means this pass brought no fix at all (fix then holds the last
  // one and no filter sees it). estimators: `count` entries, null ones skipped.
  void process(GPS_Data& fix, bool hasFix, GPSLowPassFilter& lowPass, bool hasAcc,
               const V& rawAcc, double now, uint32_t nowMs, IRotationEstimation* const* estimators,
               int count);
  // Writes the fix to publish into published (which keeps its position when nothing newer is
  // known).
  void publish(GPS_Data& published, const GPS_Data& fix);
  // Remembers this pass's result and fix time stamp.
  void endPass(const GPS_Data& fix);

  Quality getQuality() const { return quality; }
  bool isGood() const { return quality == GOOD; }
  bool isPoor() const { return quality != GOOD; }
  int getMessageDurationMs() const { return quality == BAD ? 2000 : 30000; }
  GPS_Filter::FilterResult getResult() const { return result; }
  int getAgeMs() const { return ageMs; }
  // Seconds since the last accepted fix.
  double getSinceAccepted(double now) const { return now - lastAcceptedTime; }
  // No fix has come for three times the time-out (or none ever came).
  bool isStale() const { return !hadFix || ageMs > fixAgeLimit; }
  int getGoodCount() const { return goodCount; }
  const V& getVelocity() const { return velocityHistory[0]; }
  double getVelocityTime() const { return velocityTimes[0]; }
  const V& getDerivedAcc() const { return derivedAcc; }
  // The classification alone, for a fix `ageMs` old accepted `since` seconds ago.
  static Quality classify(const GPS_Data& fix, int ageMs, double since, int fixAgeLimitMs);
  // Velocity v and GNSS acceleration a, both decaying by 0.85 per second, after ageMs: the
  // velocity now and the displacement. False when the vertical part is implausible.
  static bool deadReckon(const V& v, const V& a, int ageMs, V& velocityNow, V& displacement);

 private:
  bool useFilter;
  std::function<void(const std::string&)> log;
  std::unique_ptr<GPS_Filter> filter;
  Extended_Acceleration_Subfilter* subfilter = nullptr;
  FIFOBuffer<ChartPosition> positionHistory;
  FIFOBuffer<double> altitudeHistory, trackHistory, speedHistory, timeHistory;
  SampleList<V, double> velocitySeries;
  FIFOBuffer<V> velocityHistory;
  FIFOBuffer<double> velocityTimes;
  SampleList<V, double> gnssAccSeries;
  V derivedAcc;
  double lastAcceptedTime;
  int goodCount = 0;
  GPS_Filter::FilterResult previousResult = GPS_Filter::REJECTED;
  GPS_Filter::FilterResult result = GPS_Filter::NO_NEW_FIX;
  uint32_t lastFixTime = 0;
  uint32_t fixReceiveMs = 0;
  int fixAgeLimit;
  int ageMs = 0;
  double since = 0;
  bool hadFix = false;
  Quality quality = BAD;
};

#endif
