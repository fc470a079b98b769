#ifndef FUSIONTHREAD_H_INCLUDED
#define FUSIONTHREAD_H_INCLUDED

#include "GPSLowPassFilter.h"
#include "records/GPS_Data.h"
#include "GnssMotionModel.h"
#include "GyroFusion.h"
#include "Matrix3x3.h"
#include "Ransac.h"
#include "ReferenceSelection.h"
#include "records/samples/SampleList.h"
#include "SphereModel.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class InternalSensorFusion;
class IRawSource;
class BluetoothDevice;

// The work of the fusion thread of an InternalSensorFusion: the constructor opens the raw
// sources and sets up the filters, pass() is one loop pass, the destructor hands the
// magnetometer samples back and closes the sources. The thread runs these; a test may step
// passes itself on the test clock instead.
class FusionThread {
 public:
  using V = irr::core::vector3d<double>;
  enum ConnectionState { CONNECTED = 0, NOT_YET_CONNECTED = 1, LOST = 2 };

  explicit FusionThread(InternalSensorFusion& fusion);
  ~FusionThread();
  FusionThread(const FusionThread&) = delete;
  FusionThread& operator=(const FusionThread&) = delete;

  // One pass; false once it has seen the exit request (its outputs are still published).
  bool pass();

  const ReferenceSelection& getSelection() const { return selection; }
  const GnssMotionModel& getGnss() const { return gnss; }
  const GyroFusion& getGyroFusion() const { return gyroFusion; }

 private:
  void readSources(std::ostringstream& message, bool& warning);
  void readInternal();
  void calibrateAndFuse();
  void publish();

  InternalSensorFusion& f;
  std::unique_ptr<BluetoothDevice> deviceCopy;
  std::vector<IRawSource*> sources;
  std::vector<int> connectionStates;
  IRawSource* internal = nullptr;
  GPSLowPassFilter lowPass;
  GnssMotionModel gnss;
  ReferenceSelection selection;
  GyroFusion gyroFusion;
  SphereModel sphere;
  Ransac ransac;
  SampleList<V, double> accSeries, accSeries2, magSeries, gyroSeries;
  SampleList<double, double> trackSeries, headingSeries;

  V rawAcc{0, -9.81, 0}, rawGyro{0, 0, 0}, rawMag{0, 0, 1};
  Matrix3x3 integrated, delta;
  double deltaStart, deltaEnd;
  Matrix3x3 accumulatedDelta;
  double accumulatedStart;
  double pressureAverage = 1013.25, pressureTime = 0;
  bool pressureStarted = false;
  double lastImuTime = 0;
  IRawSource* gpsSource = nullptr;
  IRawSource* previousGpsSource = nullptr;
  std::string rawNMEA;
  bool detailsDirty = true;
  Matrix3x3 lastAttitude;
  uint32_t previousFixStamp = 0;

  // Per pass.
  uint32_t nowMs = 0;
  double now = 0;
  GPS_Data fix, rawFix, lastFix;
  bool hasAcc = false, hasGyro = false, hasMag = false, hasTemperature = false,
       hasPressure = false, gotGPS = false, allConnected = true;
  double temperature = 0;
  V blurredAcc, blurredMag, blurredGyro;
  double blurredAccTime = 0, blurredMagTime = 0, blurredGyroTime = 0;
};

#endif
