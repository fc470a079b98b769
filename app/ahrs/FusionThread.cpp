/*
 * Turns raw sensor and GNSS readings into the attitude, motion and raw records that an
 * InternalSensorFusion shares. A pass copies the readings while the sources are locked, then runs
 * the GNSS stage, smooths the samples, feeds the estimators, selects references, fuses them with
 * the gyro matrix and publishes. The fused matrix goes back into the internal source, so it can
 * appear in a later pass, not in the output of this one. Calibration values and outputs in the
 * fusion object are touched under separate mutexes, and none of these is taken here while another
 * is held.
 */
#include "FusionThread.h"

#include "AttitudeFromVectors.h"
#include "BluetoothDevice.h"
#include "ExternalRawDataSource.h"
#include "FusionDebug.h"
#include "Geodesy.h"
#include "IRawSource.h"
#include "InternalRawDataSource.h"
#include "InternalSensorFusion.h"
#include "SensorReading.h"
#include "Timing.h"
#include "UnitFactors.h"

#include <cmath>
#include <iostream>
#include <mutex>

namespace {

using V = irr::core::vector3d<double>;

std::unique_ptr<SampleList<V, double>> derivativeSeries() {
  return std::make_unique<SampleList<V, double>>(V(), 0, nullptr, nullptr, 0.001, 0.667, false,
                                                 0.667);
}

std::unique_ptr<SampleList<double, double>> angleDerivative() {
  return std::make_unique<SampleList<double, double>>(0, 0, nullptr, nullptr, 0.025, 1.0, false,
                                                      1.0);
}

// A getter's value counts only when it answered and the value is finite; otherwise the
// previous value stays.
bool readVector(bool answered, const V& value, V& into) {
  if (!answered || !isFinite(value)) return false;
  into = value;
  return true;
}

}  // namespace

FusionThread::FusionThread(InternalSensorFusion& fusion)
    : f(fusion),
      lowPass(1.0 / 3.0, fusion.env.log),
      gnss(fusion.settings.UseGPSFilter, fusion.settings.MaxAcc, fusion.settings.timeout, getSecs(),
           fusion.env.log),
      selection(fusion.settings.estimationMode, fusion.settings.estimatorType, getSecs()),
      gyroFusion(fusion.settings.autoCalibFactor, fusion.settings.restAccThreshhold,
                 fusion.settings.restGyrThreshhold, fusion.settings.autoCalibRecoveryTime),
      ransac(10.0, 100),
      accSeries(V(0, -1, 0), 0, nullptr, derivativeSeries(), 0.001, fusion.settings.AccSigma,
                false, fusion.settings.AccSigma),
      accSeries2(V(0, -1, 0), 0, nullptr, derivativeSeries(), 0.001, fusion.settings.AccSigma,
                 false, fusion.settings.AccSigma),
      magSeries(V(0, -1, 0), 0, nullptr, nullptr, 0.001, fusion.settings.MagSigma, false,
                fusion.settings.MagSigma),
      gyroSeries(V(), 0, nullptr, nullptr, 0.001, fusion.settings.AngularSigma, false,
                 fusion.settings.AngularSigma),
      trackSeries(0, 0, nullptr, angleDerivative(), 0.025, 1.0, true, 1.0),
      headingSeries(0, 0, nullptr, angleDerivative(), 0.025, 1.0, true, 1.0) {
  std::cout << "SocketMain start\n";
  const InternalSensorFusion::Settings& s = f.settings;
  accumulatedStart = getSecs();
  // The external source comes first in the list, so readSources asks it for a fix before the
  // internal one. It starts as not yet connected, which makes its first connection a message; the
  // internal source starts as connected and stays silent.
  if (f.useExternalGNSS) {
    if (f.btDeviceChosen) deviceCopy = std::make_unique<BluetoothDevice>(f.btDevice);
    sources.push_back(new ExternalRawDataSource(deviceCopy.get(), nullptr, s.receiveBufferSize,
                                                s.timeout, 2 * s.timeout));
    connectionStates.push_back(NOT_YET_CONNECTED);
  }
  internal = InternalSensorFusion::makeRawSource(nullptr, 2 * s.timeout);
  sources.push_back(internal);
  connectionStates.push_back(CONNECTED);
  {
    // The pointer is shared under this mutex, but the source stays owned by the list here. The
    // destructor clears the pointer under the same mutex before deleting, so code holding the lock
    // finds a live source or null.
    std::lock_guard<std::mutex> lock(f.sourceMutex);
    f.internalSource = internal;
  }
  {
    std::lock_guard<std::mutex> lock(f.outputMutex);
    for (IRotationEstimation* e : f.estimators) {
      if (e == nullptr) continue;
      e->setFallbackSpeed(MPS_PER_KNOT * f.fallbackSpeed);
      e->setUserConvergenceParameter(s.slerpPerSecond);
      e->setGPSSigmaOverT(s.gpsK);
      // No diagnostic stream: nothing reads one, and the trace would format lines every pass.
    }
  }
  deltaStart = deltaEnd = getSecs();
  // Samples handed back by an earlier FusionThread fill the sphere fit again, so a magnetometer
  // center can be set before the first pass.
  for (const V& sample : f.magSamples) ransac.addSample(sample);
  ransac.detectModel(&sphere, 1.0, 100);
  internal->setMagCalibration(nullptr, -sphere.center.X, -sphere.center.Y, -sphere.center.Z);
}

FusionThread::~FusionThread() {
  // Saved for the next FusionThread, whose constructor feeds them to its own sphere fit.
  f.magSamples = ransac.getMeasurements();
  {
    std::lock_guard<std::mutex> lock(f.sourceMutex);
    f.internalSource = nullptr;
  }
  // The list includes the internal source. The device copy is a member and is destroyed after this
  // body, so it outlives the external source that was given its address.
  for (IRawSource* source : sources) delete source;
}

void FusionThread::readSources(std::ostringstream& message, bool& warning) {
  for (size_t i = 0; i < sources.size(); ++i) {
    IRawSource* source = sources[i];
    // Sources stay locked when this method returns, because readInternal and the magnetometer step
    // still read from them; pass unlocks them all afterwards, connected or not.
    source->receiveAndLockData(nullptr, nowMs);
    if (source->getConnectivity()) {
      if (connectionStates[i] != CONNECTED) {
        message << "Connection established: " << source->getName() << "\n";
      }
      connectionStates[i] = CONNECTED;
      if (!gotGPS) {
        GPS_Data candidate;
        // A source's empty default fix (no position, or no time stamp) is no fix: the next
        // source is asked. Nor is one without an altitude: a receiver's RMC before its first
        // GGA carries the placeholder -1, and the jump to the real altitude would look like a
        // vertical acceleration of hundreds of g to the filters and reject seconds of good fixes.
        gotGPS = source->getGPS(candidate) && candidate.positionAvailable &&
                 candidate.altitudeAvailable && candidate.timeStamp != 0 &&
                 std::isfinite(candidate.latitude) && std::isfinite(candidate.longitude) &&
                 std::isfinite(candidate.altitude);
        if (gotGPS) {
          fix = candidate;
          gpsSource = source;
        }
        // Read from each source asked, so the text ends up being that of the source that gave the
        // fix, or of the last connected one if none did.
        rawNMEA = source->getRawNMEA();
      }
    } else {
      allConnected = false;
      // Reported on the change alone, not in each pass of an outage. A source that has never
      // connected also counts as lost at its first failure.
      if (connectionStates[i] != LOST) {
        message << "Connection lost: " << source->getName() << "\n";
        connectionStates[i] = LOST;
        warning = true;
      }
    }
  }
}

void FusionThread::readInternal() {
  double value = 0;
  hasTemperature = internal->getTemperature(value) && std::isfinite(value);
  if (hasTemperature) temperature = value;
  double p = 0;
  hasPressure = internal->getPressure(p) && std::isfinite(p);
  if (hasPressure) {
    if (!pressureStarted) {
      // The first reading is taken as it is, so the average does not have to creep away from its
      // initial 1013.25.
      pressureAverage = p;
      pressureTime = now;
      pressureStarted = true;
    } else if (now - pressureTime > 0.001) {
      // The weight of the old average depends on the elapsed time, not on the pass rate: after 1 s
      // it is 0.2, so an average of 1000 and a reading of 1010 give 1008. Steps up to 0.001 s are
      // skipped and their time is kept for the next one.
      const double k = std::exp(-1.6094379124341003 * (now - pressureTime));
      pressureAverage = (1 - k) * p + k * pressureAverage;
      pressureTime = now;
    }
  }
  V v;
  hasAcc = readVector(internal->getAcc(v), v, rawAcc);
  hasGyro = readVector(internal->getGyro(v), v, rawGyro);
  hasMag = readVector(internal->getMag(v), v, rawMag);
  Matrix3x3 m;
  if (internal->getIntegratedMatrix(m) && isFinite(m)) integrated = m;
  double t0 = 0, t1 = 0;
  if (internal->getDeltaMatrix(m, t0, t1) && isFinite(m) && std::isfinite(t0) &&
      std::isfinite(t1)) {
    delta = m;
    // Only the length of the source's interval is used, moved so that it ends now: 100.00 to
    // 100.02 becomes 7.48 to 7.50 at now 7.50. This puts the rotation on the same clock as the
    // other inputs.
    deltaStart = now - (t1 - t0);
    deltaEnd = now;
  }
}

bool FusionThread::pass() {
  std::ostringstream message;
  bool exitSeen;
  {
    // Read once, so a request that arrives during the pass takes effect in the next one. The pass
    // that sees it still runs through publish.
    std::lock_guard<std::mutex> lock(f.exitMutex);
    exitSeen = f.exitRequested;
  }
  if (exitSeen) std::cout << "SocketMain mExit true\n";
  nowMs = uint32_t(getMilliSecs());
  now = getSecs();
  fix = GPS_Data();
  allConnected = true;
  gpsSource = nullptr;
  gotGPS = false;
  bool warning = false;

  readSources(message, warning);
  // The raw record gets the fix before the low pass, or an empty one, while the filtered fix goes
  // to the later stages.
  rawFix = gotGPS ? fix : GPS_Data();
  // Without a fix the filters see nothing and the last fix stays in use.
  fix = gotGPS ? lowPass.filter(&fix) : lastFix;
  readInternal();
  if (hasAcc && hasGyro) {
    if (gyroFusion.detectRest(rawAcc, rawGyro, fix.groundSpeed, now) == 1) {
      V offset;
      double accLen = 0;
      gyroFusion.getRestParams(offset, accLen);
      std::lock_guard<std::mutex> lock(f.calibrationMutex);
      // The rest offset is added to the bias in use. While an earlier change still waits to be
      // applied, the result is dropped, so that nothing is added to a bias the source does not
      // have yet.
      if (!f.biasChanged && isFinite(offset) && std::isfinite(accLen)) {
        std::ostringstream line;
        line << "Rest calib offset: " << offset.X << ", " << offset.Y << ", " << offset.Z << "\n";
        std::cout << line.str();
        f.gyroBias += offset;
        f.accLenBias += accLen;
        // Puts the manual calibration a full recovery time before clock zero: with 300 the value
        // is -300, so at least 300 s have passed at any clock time from 0 on.
        f.manualCalibrationTime = int64_t(-f.settings.autoCalibRecoveryTime);
        f.restCalibrationTime = int64_t(now);
        // calibrateAndFuse later in this pass hands the new bias to the source, unless the source
        // is paused; then the flag waits.
        f.biasChanged = true;
      }
    }
  }
  if (hasMag) {
    V raw(0, 0, 0);
    if (internal->getUnCalibratedMag(raw) && isFinite(raw)) {
      ransac.addSample(raw);
      // The fit is searched again only when a sample falls outside the present sphere, which
      // spares the search in most steady passes. If no model is found, the source keeps its
      // previous calibration.
      if (!sphere.isInsideConsensusSet(raw, 1.0)) {
        if (!ransac.detectModel(&sphere, 1.0, 100).empty()) {
          // Thousands of lines in a flight: a diagnostic line like the other fusion traces.
          if (isFusionDebugOutput()) {
            std::ostringstream line;
            line << "Detected Model r,cx,cy,cz: " << sphere.radius << " " << sphere.center.X << " "
                 << sphere.center.Y << " " << sphere.center.Z << "\n";
            fusionDebugPrint(line.str());
          }
          internal->setMagCalibration(nullptr, -sphere.center.X, -sphere.center.Y,
                                      -sphere.center.Z);
        }
      }
    }
  }
  // Any sample of the device's own sensors moves the time on (a device without magnetometer
  // would otherwise freeze it).
  if (hasAcc || hasGyro || hasMag) lastImuTime = now;
  // From here on the pass works on its own copies; no further readings are fetched from the
  // sources.
  for (IRawSource* source : sources) source->unLock();

  // GNSS stage.
  if (gpsSource != previousGpsSource) {
    gnss.changeSource(fix, now);
    detailsDirty = true;
  }
  const int count = int(f.estimators.size());
  gnss.process(fix, gotGPS, lowPass, hasAcc, rawAcc, now, nowMs, f.estimators.data(), count);
  // Only a fresh fix is kept; passes without one take it up again at the filter step above.
  if (gotGPS) lastFix = fix;
  if (gnss.getQuality() == GnssMotionModel::BAD) {
    message << GnssMotionModel::BAD_GPS_TEXT << "\n";
    warning = true;
  }

  // Blurring.
  accSeries.addSample(rawAcc, lastImuTime);
  blurredAcc = accSeries.calcLastValueBlured();
  blurredAccTime = accSeries.getBluredTime();
  // A second stage smooths the already blurred values; its derivative is what the convergence step
  // below uses.
  accSeries2.addSample(blurredAcc, blurredAccTime);
  magSeries.addSample(rawMag, lastImuTime);
  blurredMag = magSeries.calcLastValueBlured();
  blurredMagTime = magSeries.getBluredTime();
  if (hasGyro) {
    gyroSeries.addSample(rawGyro, lastImuTime);
    blurredGyro = gyroSeries.calcLastValueBlured();
    blurredGyroTime = gyroSeries.getBluredTime();
  } else {
    // Without a gyroscope the turn rate comes from the change of the ground track. It is stored in
    // radians on the Y axis with Z at 0, so the formula in publish gives the degrees back: 3
    // degrees per second becomes about 0.052 and then 3 again.
    trackSeries.addSample(fix.groundTrack, fix.timeStamp / 1000.0);
    blurredGyro = V(0, trackSeries.getDerivativeList()->getLastValue() / RAD2DEG, 0);
    blurredGyroTime = now;
  }
  {
    std::lock_guard<std::mutex> lock(f.outputMutex);
    // publish copies position and altitude from this record, so it has to be written first.
    gnss.publish(f.threadOutputs.gps, fix);
  }

  // Estimator inputs.
  for (IRotationEstimation* e : f.estimators) {
    if (e == nullptr) continue;
    e->setIterationTime(now);
    // An estimator gets just the kinds of input that answered in this pass; for the others no new
    // time is set, so their age can show.
    if (hasAcc) {
      e->setAcc_rel(&rawAcc, now);
      e->setBluredAcc_rel(&blurredAcc, blurredAccTime);
    }
    if (hasMag) {
      e->setMag_rel(&rawMag, now);
      e->setBluredMag_rel(&blurredMag, blurredMagTime);
    }
    if (hasGyro) {
      e->setGyro_rel(&rawGyro, now);
      e->setBluredGyro_rel(&blurredGyro, blurredGyroTime);
      e->setDeltaRotation(&delta, deltaStart, deltaEnd);
    }
    e->calculateMultiPassConstants();
  }

  ReferenceSelection::Gnss g;
  g.good = gnss.isGood();
  g.speedKnots = fix.groundSpeed;
  g.sinceAccepted = gnss.getSinceAccepted(now);
  g.stale = gnss.isStale();
  // Has to run before the convergence and fusion steps, since fuseN takes the candidates, base and
  // choice from the selection.
  selection.select(now, g, hasGyro, f.estimators.data());
  selection.converge(now, g, accSeries2.getDerivativeList()->calcLastValueBlured(), integrated);
  calibrateAndFuse();
  publish();
  // The last pass ends after publishing; its messages and sensor details are not issued.
  if (exitSeen) return false;

  std::string text = message.str();
  if (!text.empty()) {
    // Several events of a pass go out as one text with line breaks between them, without one at
    // the end.
    if (text.back() == '\n') text.pop_back();
    f.issueMsg(text, warning, gnss.getMessageDurationMs());
  }
  // True at the start and after a change of fix source, so the details are sent then and not in
  // each pass.
  if (detailsDirty) {
    f.setSensorDetails(gotGPS, gnss.getQuality() != GnssMotionModel::BAD, hasAcc, hasGyro, hasMag,
                       hasPressure, allConnected);
    detailsDirty = false;
  }
  gnss.endPass(fix);
  previousGpsSource = gpsSource;
  return true;
}

void FusionThread::calibrateAndFuse() {
  std::lock_guard<std::mutex> lock(f.calibrationMutex);
  // Comes before the early return: while a change waits because of a pause or a missing sample,
  // the selection is suspended again in each pass until the change is applied.
  if (f.installationMatrixChanged || f.biasChanged) selection.suspend(now);
  // Returning here leaves both change flags set, so the new matrix or bias is not lost but tried
  // again in the next pass.
  if (f.sourcePaused || !hasAcc || !hasGyro) return;
  if (f.installationMatrixChanged) {
    internal->setCalibrationMatrix(nullptr, f.installationMatrix);
    gyroFusion.setCalibrationMatrix(f.installationMatrix);
  }
  // A pass that sets a new bias does not fuse, and automatic calibration starts over, so offsets
  // gathered with the old bias are not mixed with the new one.
  if (f.biasChanged) {
    internal->setCalibrationBias(nullptr, f.gyroBias.X, f.gyroBias.Y, f.gyroBias.Z, f.accLenBias);
    gyroFusion.resetAutoCalib();
    gyroFusion.OnManuallyCalibrated(double(f.manualCalibrationTime),
                                    double(f.restCalibrationTime));
  } else {
    Matrix3x3 out;
    if (gyroFusion.fuseN(now, integrated, selection.getCandidates(), selection.getBase(),
                         selection.getChosen(), selection.getAxisReliability(), out)) {
      internal->setInterpolatedMatrix(nullptr, out);
    }
    V offset(0, 0, 0);
    if (selection.isValid() && gyroFusion.checkGyroOffset(now, offset, 60.0, 0.1)) {
      // This correction goes straight to the source without setting biasChanged, so it neither
      // suspends the selection nor resets the automatic calibration as a rest or manual change
      // does.
      f.gyroBias += offset;
      std::ostringstream line;
      line << "autocalib: offset: " << offset.X * RAD2DEG << ", " << offset.Y * RAD2DEG << ", "
           << offset.Z * RAD2DEG << " new calib: " << f.gyroBias.X * RAD2DEG << ", "
           << f.gyroBias.Y * RAD2DEG << ", " << f.gyroBias.Z * RAD2DEG << "\n";
      // The log function runs with calibrationMutex held, so it must not lock that mutex itself.
      if (f.env.log) f.env.log(line.str()); else std::cout << line.str();
      internal->setCalibrationBias(nullptr, f.gyroBias.X, f.gyroBias.Y, f.gyroBias.Z,
                                   f.accLenBias);
    }
  }
  f.installationMatrixChanged = false;
  f.biasChanged = false;
}

void FusionThread::publish() {
  std::lock_guard<std::mutex> lock(f.outputMutex);
  IMUData& out = f.threadOutputs;
  // The new speed is taken over here because its flag and value are read under outputMutex, which
  // this method already holds. The estimators use it from the next pass on.
  if (f.fallbackSpeedChanged) {
    f.fallbackSpeedChanged = false;
    const double v = MPS_PER_KNOT * f.fallbackSpeed;
    selection.setMaxHypothesisSpeed(v);
    for (IRotationEstimation* e : f.estimators) {
      if (e != nullptr) e->setFallbackSpeed(v);
    }
  }
  const ReferenceSelection::Levels& levels = selection.getLevels();
  // Overwrites the levels of the previous pass; the attitude and heading branches below may then
  // still raise theirs to wrong, so this has to come first.
  for (size_t i = 0; i < levels.size(); ++i) f.threadWarnings[i] = levels[i];

  // The attitude: the gyro's where the mode allows it, else the first reference; a pass with
  // neither keeps the last attitude, marked wrong.
  const bool integratedOut = selection.publishesIntegrated() && hasGyro;
  if (integratedOut) {
    lastAttitude = integrated;
  } else if (!selection.getCandidates().empty()) {
    lastAttitude = selection.getCandidates().front();
  } else {
    f.threadWarnings[ISensorData::ATTITUDE_DATA] = ISensor::WRONG;
    f.threadWarnings[ISensorData::HEADING_DATA] = ISensor::WRONG;
  }
  const uint32_t attitudeTime =
      readingStamp(hasGyro ? uint32_t(lastImuTime * 1000) : getMilliSecs());
  const GPS_Data& published = out.gps;
  out.position.longitude = published.longitude;
  out.position.latitude = published.latitude;
  out.position.timeStamp = published.timeStamp;
  out.altitude.altitude = published.altitude;
  out.altitude.timeStamp = published.timeStamp;
  // Until more than two good fixes are counted, the field keeps its previous value, as a velocity
  // needs several fixes to settle.
  if (gnss.getGoodCount() > 2) out.verticalSpeed.verticalSpeed = gnss.getVelocity().Y;
  out.verticalSpeed.timeStamp = uint32_t(1000 * gnss.getVelocityTime());
  out.groundSpeed.groundSpeed = fix.groundSpeed;
  out.groundSpeed.timeStamp = fix.timeStamp;
  // Part of the Z rate is taken off the Y rate: with Y 0.10, Z 0.20 and a contribution of 0.25,
  // 0.05 remains, about 2.9 degrees per second.
  out.turnRate.turnRate = RAD2DEG * (blurredGyro.Y - f.settings.RollContribution * blurredGyro.Z);
  out.turnRate.timeStamp = attitudeTime;
  out.acceleration.x = blurredAcc.X;
  out.acceleration.y = blurredAcc.Y;
  out.acceleration.z = blurredAcc.Z;
  // The stamp of the newest sample: a pass without one keeps it, so the blurred value stays a
  // reading (it is a placeholder only before the first sample).
  if (hasAcc) out.acceleration.timeStamp = readingStamp(uint32_t(lastImuTime * 1000));

  Raw_Data& raw = out.raw;
  raw.gps = rawFix;
  raw.nmea = rawNMEA;
  raw.acc = rawAcc;
  raw.gyr = rawGyro;
  raw.mag = rawMag;
  raw.accAvail = hasAcc;
  raw.gyrAvail = hasGyro;
  raw.magAvail = hasMag;
  raw.gpsAvail = gotGPS;
  raw.m = integrated;
  // The reader may be slower than this thread, so rotations are multiplied up until it has taken
  // the outputs. One that reads every third pass gets the product of three deltas, with the start
  // time of the first.
  if (f.outputsTaken) {
    f.outputsTaken = false;
    accumulatedDelta = delta;
    accumulatedStart = deltaStart;
  } else {
    accumulatedDelta = accumulatedDelta * delta;
  }
  raw.delta = accumulatedDelta;
  raw.deltaT0 = accumulatedStart;
  raw.deltaT1 = deltaEnd;
  out.pressure.pressure = hasPressure ? pressureAverage : Pressure_Data::NO_READING;
  out.pressure.timeStamp = attitudeTime;
  out.temperature.temperature = hasTemperature ? temperature : Temperature_Data::NO_READING;
  out.temperature.timeStamp = attitudeTime;

  // Without a wanted attitude the ground track replaces it: the matrix holds yaw alone, and
  // heading and turn rate are taken from the track, overwriting the gyro turn rate set above.
  if (!f.attitudeWanted) {
    f.threadWarnings[ISensorData::ATTITUDE_DATA] = ISensor::WRONG;
    lastAttitude = createYawMatrix(fix.groundTrack / RAD2DEG);
    out.heading.heading = fix.groundTrack;
    // Passes run between fixes too; adding the same track again at a later time would look like a
    // stop in the turn.
    if (fix.timeStamp != previousFixStamp) headingSeries.addSample(fix.groundTrack, now);
    out.turnRate.turnRate = headingSeries.getDerivativeList()->getLastValue();
  } else {
    // atan2 gives -180 to 180 degrees, which is brought into the compass range: e02 -1 and e22 0
    // give -90, published as 270.
    out.heading.heading = Angle0to360(RAD2DEG * std::atan2(lastAttitude.e02, lastAttitude.e22));
  }
  // Updated in both modes, so switching the attitude off later does not take an old fix for a new
  // one.
  previousFixStamp = fix.timeStamp;
  out.attitude.m = lastAttitude;
  out.attitude.timeStamp = attitudeTime;
  out.heading.timeStamp = attitudeTime;
}
