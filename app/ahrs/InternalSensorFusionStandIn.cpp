/*
 * Gives every output a defined value on each call: Update and checkAvailable overwrite all their
 * reference arguments, so callers may pass uninitialised variables and find no leftovers from an
 * earlier sensor source.
 */
#include "InternalSensorFusionStandIn.h"

// The estimator table holds unique_ptrs and comes by value, so the caller has to move it in and
// keeps no estimators afterwards.
InternalSensorFusionStandIn::InternalSensorFusionStandIn(EstimatorTable estimators,
                                                         std::string calibrationPath,
                                                         const Settings& settings,
                                                         bool attitudeEstimation,
                                                         bool firstUpdateSourceDialog,
                                                         bool externalSource)
    : estimators(std::move(estimators)),
      calibrationPath(std::move(calibrationPath)),
      settings(settings),
      attitudeEstimation(attitudeEstimation),
      firstUpdateSourceDialog(firstUpdateSourceDialog),
      externalSource(externalSource) {}

bool InternalSensorFusionStandIn::Update(std::string& message, int& durationMs, bool& isWarning) {
  message.clear();
  durationMs = 0;
  isWarning = false;
  return false;
}

void InternalSensorFusionStandIn::checkAvailable(bool& gyro, bool& acc, bool& mag, bool& gnss,
                                                 double) {
  gyro = acc = mag = gnss = false;
}
