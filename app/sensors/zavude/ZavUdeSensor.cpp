/*
 * Presents the Zavude unit as a sensor to the main program, while a link thread does the network
 * work. Update() is the meeting point: it leaves the current guidance for the thread, takes over
 * the changed records, and fills gaps between fixes by dead reckoning before it expires what has
 * gone stale. The other methods answer from the state the last Update() left behind, so apart from
 * getLinkCycles() they need no lock. The constructor starts the thread and the destructor stops
 * and joins it.
 */
#include "zavude/ZavUdeSensor.h"

#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Position_Data.h"
#include "records/ProcedureData.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "Timing.h"
#include "zavude/ZavUdeSensorFactory.h"
#include "zavude/ZavUdeThreadState.h"

namespace {
constexpr int LEVEL_GREEN = 0;
constexpr int ZAV_LEVEL_RED = 3;
}  // namespace

// Has to name the same types createZavUdeData() makes records for, since isDataTypeSupported()
// goes by the records and not by this list.
std::vector<ISensorData::Type> ZavUdeSensor::supportedTypes() {
  using T = ISensorData;
  return {T::ACCELERATION_DATA, T::ATTITUDE_DATA,      T::AIRSPEED_DATA,
          T::ALTITUDE_DATA,     T::GPS_DATA,           T::GROUNDSPEED_DATA,
          T::HEADING_DATA,      T::POSITION_DATA,      T::TURNRATE_DATA,
          T::VERTICALSPEED_DATA, T::OUTSIDE_PRESSURE_DATA};
}

ZavUdeSensor::ZavUdeSensor(ZavUdeSensorFactory* creator)
    : threadState(new ZavUdeThreadState()),
      data(createZavUdeData()),
      factory(creator),
      deadReckoning(getSecs()) {
  // Each kind's no-reading state is that of a fresh record.
  const ZavUdeData blanks = createZavUdeData();
  for (size_t t = 0; t < data.entries.size(); ++t) {
    if (data.entries[t].record && blanks.entries[t].record)
      expiry.watch(*data.entries[t].record, *blanks.entries[t].record);
  }
  const ZavUdeSensorFactory::Environment& env = factory->getEnvironment();
  // The thread reads the targets, timeout and start time without the lock, so they must be set
  // before it starts.
  threadState->targets = env.targets;
  threadState->connectTimeoutMs = env.connectTimeoutMs;
  threadState->startTime = getSecs();
  threadState->thread = std::thread(ZavUdeConnectMain, threadState.get());
  // The altimeter works from the unit's static pressure and sea-level pressure.
  if (SensorManager* manager = factory->getSensorManager()) {
    manager->setForceAltimeterFallback(true);
  }
}

ZavUdeSensor::~ZavUdeSensor() {
  {
    // The lock is released before the join: the thread needs the mutex to see stop, so joining
    // while holding it would deadlock. The wait can include a connection attempt in progress.
    std::lock_guard<std::mutex> lock(threadState->mutex);
    threadState->stop = true;
  }
  threadState->thread.join();
  if (SensorManager* manager = factory->getSensorManager()) {
    manager->setForceAltimeterFallback(false);
  }
}

std::string ZavUdeSensor::getName() {
  return ZavUdeSensorFactory::NAME;
}

bool ZavUdeSensor::Update() {
  const ZavUdeSensorFactory::Environment& env = factory->getEnvironment();
  // The guidance callback runs before the mutex is taken, so a slow one does not hold up the link
  // thread.
  ProcedureData leg;
  const bool hasLeg = env.currentGuidance && env.currentGuidance(leg);
  leg.valid = hasLeg && autopilotEnabled;
  leg.targetName = ProcedureData::sentenceSafeName(leg.targetName);

  const bool wasConnected = connected;
  bool newGPS = false;
  bool result = false;
  double seaLevelPressure = 0;
  ReadingExpiry::Types taken;
  {
    std::lock_guard<std::mutex> lock(threadState->mutex);
    connected = threadState->connected;
    // The flags are read before takeChanged(), which lowers them in the shared block. Those in
    // data cannot serve instead, as they may still be up from an earlier Update().
    newGPS = threadState->sharedData.entries[ISensorData::GPS_DATA].changed;
    for (size_t t = 0; t < taken.size(); ++t)
      taken[t] = threadState->sharedData.entries[t].changed;
    result = data.takeChanged(threadState->sharedData);
    seaLevelPressure = threadState->seaLevelPressure;
    *threadState->procedureData = leg;
  }
  SensorManager* manager = factory->getSensorManager();
  if (manager != nullptr) {
    manager->setFallbackSeaLevelPressure(seaLevelPressure);
  }

  const double now = getSecs();
  for (size_t t = 0; t < taken.size(); ++t) {
    if (!taken[t] || !data.entries[t].record) continue;
    expiry.follow(*data.entries[t].record);
    expiry.renew(ISensorData::Type(t), now);
  }
  if (newGPS) {
    deadReckoning.addFix(data.get<GPS_Data>(ISensorData::GPS_DATA), now);
  } else {
    ChartPosition position;
    double groundSpeed = 0;
    // Writes straight into this side's records, which the link thread does not touch, so no lock
    // is needed.
    if (deadReckoning.extrapolate(now, position, groundSpeed)) {
      const uint32_t t = readingStamp(getMilliSecs());
      auto& p = data.get<Position_Data>(ISensorData::POSITION_DATA);
      p.longitude = position.longitude;
      p.latitude = position.latitude;
      p.timeStamp = t;
      auto& s = data.get<GroundSpeed_Data>(ISensorData::GROUNDSPEED_DATA);
      s.groundSpeed = groundSpeed;
      s.timeStamp = t;
      // Without renewal these two would expire STALE_SECS after the last fix, although dead
      // reckoning can carry them for up to 10 s.
      expiry.renew(ISensorData::POSITION_DATA, now);
      expiry.renew(ISensorData::GROUNDSPEED_DATA, now);
      result = true;
    }
  }
  // Comes after the renewals above, so values refreshed in this call are not expired by it.
  expiry.expire(now);

  // Reports changes only. As connected starts out true, a link that is not up at the first
  // Update() is reported as disconnected, and one that is already up gives no message.
  if (manager != nullptr && wasConnected != connected) {
    if (connected) {
      manager->showMessage(this, L"\nZavUde Sensors/Autopilot connected\n", LEVEL_GREEN, 10000);
    } else {
      manager->showMessage(this, L"\nWarning: ZavUde Sensors/Autopilot disconnected\n",
                           ZAV_LEVEL_RED, 60000);
    }
  }
  return result;
}

// Asking clears the flag, so a second call for the same type returns false until a newer record
// arrives. A flag nobody asks about stays up across updates.
bool ZavUdeSensor::lastTimeUpdated(ISensorData::Type type) {
  if (!ISensorData::isValidType(type)) {
    return false;
  }
  const bool changed = data.entries[size_t(type)].changed;
  data.entries[size_t(type)].changed = false;
  return changed;
}

// The record stays owned by the sensor, and the next Update() may swap it over to the link thread,
// so a caller must not keep the pointer beyond that.
ISensorData* ZavUdeSensor::getData(ISensorData::Type type) {
  return ISensorData::isValidType(type) ? data.entries[size_t(type)].record.get() : nullptr;
}

bool ZavUdeSensor::isDataTypeSupported(ISensorData::Type type) {
  return getData(type) != nullptr;
}

std::vector<ISensorData::Type> ZavUdeSensor::getSupportedDataTypes() {
  return supportedTypes();
}

// With the last fix good, an age of 2 s is still GOOD for all types. At 5 s they become
// MAYBE_WRONG, and at 11 s position and ground speed are WRONG while attitude, for one, stays
// MAYBE_WRONG.
ISensor::WarningLevel ZavUdeSensor::getWarning(ISensorData::Type type) {
  if (!connected) {
    return WRONG;
  }
  const double age = getSecs() - deadReckoning.getLastFixTime();
  if (ZavUdeDeadReckoning::isGoodFix(data.get<GPS_Data>(ISensorData::GPS_DATA)) &&
      age <= ZavUdeDeadReckoning::FIX_VALID_SECONDS) {
    return GOOD;
  }
  // Position and ground speed run on without fixes for a while, then stop: stale by then.
  if ((type == ISensorData::POSITION_DATA || type == ISensorData::GROUNDSPEED_DATA) &&
      age > ZavUdeDeadReckoning::MAX_SECONDS) {
    return WRONG;
  }
  return MAYBE_WRONG;
}

bool ZavUdeSensor::OnCalibrate() {
  const ZavUdeSensorFactory::Environment& env = factory->getEnvironment();
  if (!env.askAutopilot) {
    return false;
  }
  const int answer = env.askAutopilot();
  // An answer of 1 switches the output on and 0 switches it off; others leave it as it was. Of the
  // answers, -2 alone makes the calibration count as not done.
  if (answer == 1) {
    autopilotEnabled = true;
  } else if (answer == 0) {
    autopilotEnabled = false;
  }
  return answer != -2;
}

std::string ZavUdeSensor::getSensorDetails() {
  if (!connected) {
    return "Disconnected";
  }
  return autopilotEnabled ? "Connected" : "Connected (autopilot output disabled)";
}

uint64_t ZavUdeSensor::getLinkCycles() {
  // The link thread raises the counter under this mutex, so reading it needs the lock as well.
  std::lock_guard<std::mutex> lock(threadState->mutex);
  return threadState->cycles;
}
