// The per-frame update of the sensor manager and the values it derives from the records.
#include "SensorManager.h"

#include "AirData.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/ExtendedHeading_Data.h"
#include "records/GPS_Data.h"
#include "Geodesy.h"
#include "records/Heading_Data.h"
#include "ISensorDataReceiver.h"
#include "MathUtils.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/shared/ReadingLimits.h"
#include "SensorReading.h"
#include "StringUtils.h"
#include "records/Temperature_Data.h"
#include "Timing.h"
#include "records/traffic/Traffic_Data.h"
#include "UnitConverter.h"
#include "records/VerticalSpeed_Data.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double STANDARD_PRESSURE = 1013.25;
constexpr int LEVEL_RED = 3;
constexpr int NO_TIME_LIMIT = -1;
constexpr int TRAFFIC_MESSAGE_MS = 5000;
// The shortest time a rate is taken over from two pressures.
constexpr double MIN_PRESSURE_RATE_MS = 100.0;

}  // namespace

template <typename T>
T* SensorManager::recordOf(ISensorData::Type type) const {
  ISensor* sensor = getDefaultSensor(type);
  return sensor ? dynamic_cast<T*>(sensor->getData(type)) : nullptr;
}

bool SensorManager::isUsablePressure(double hPa) {
  // The barometric formulas need a real reading: 0 (no sensor) gives 44330 m, -300 (no
  // reading) NaN, and a value no aircraft meets must reach neither the vertical speed nor the
  // sea-level pressure of the traffic warning.
  return limits::PRESSURE_HPA.holds(hPa);
}

void SensorManager::Update() {
  if (sensors.empty()) return;  // nothing loaded: no type is mapped
  const double now = getSecs();
  updateBattery(now);

  for (size_t i = 0; i < sensors.size(); ++i) {
    ISensor* sensor = sensors[i].get();
    const bool updated = sensor->Update();
    if (i == 0) continue;
    for (auto& entry : forwarders) {
      if (updated) {
        entry.first->forward(sensor);
      } else {
        entry.first->forwardUnchanged(sensor);
      }
    }
  }

  warningLevel = 0;
  for (ISensorData::Type type : {ISensorData::POSITION_DATA, ISensorData::ATTITUDE_DATA,
                                 ISensorData::HEADING_DATA, ISensorData::ALTITUDE_DATA}) {
    warningLevel = std::max(warningLevel, int(getDefaultSensor(type)->getWarning(type)));
  }

  advanceDataClock(now);
  updateVerticalSpeed(dataSecs);
  updateTrafficWarning();

  // A receiver may unregister itself while it is told.
  const std::list<ISensorDataReceiver*> told = receivers;
  for (ISensorDataReceiver* receiver : told) receiver->OnSensorUpdate(this);
  if (env.afterUpdate) env.afterUpdate();
}

void SensorManager::updateBattery(double now) {
  const int oldState = batteryState;
  const double oldFill = batteryFill;
  if (now - lastBatteryReading > 1.0) {
    lastBatteryReading = now;
    battery.readFill(batteryFill);
    battery.readState(batteryState);
  }

  if (std::fabs(batteryFill - fillList.getLastValue()) > 0.0001) {
    const int before = fillList.getCount();
    const double lastTime = fillList.getLastTime();
    fillList.addSample(batteryFill, now);
    // Only a sample the list took counts as a change.
    if (fillList.getCount() != before || fillList.getLastTime() != lastTime) ++fillChanges;
  }

  if (oldState == 2 && (batteryState == 0 || batteryState == 1)) {
    if (env.setMessage) {
      env.setMessage(&powerMessageOwner, L"\nExternal power lost.\n", LEVEL_RED, NO_TIME_LIMIT);
    }
  } else if ((oldState == 0 || oldState == 1) && batteryState == 2) {
    if (env.removeMessage) env.removeMessage(&powerMessageOwner);
  }

  const float threshold = 0.15f;
  if (batteryState == 1 && batteryFill <= double(threshold) &&
      std::fabs(double(float(oldFill)) - batteryFill) > 0.005) {
    const int percent = int(100.0 * batteryFill + 0.5);
    if (env.setMessage) {
      env.setMessage(&lowBatteryMessageOwner,
                     L"\nLow Battery: " + std::to_wstring(percent) + L"%\n", LEVEL_RED,
                     NO_TIME_LIMIT);
    }
    lowBatteryMessageShown = true;
  } else if (lowBatteryMessageShown && (batteryState == 2 || batteryFill > 0.17)) {
    if (env.removeMessage) env.removeMessage(&lowBatteryMessageOwner);
    lowBatteryMessageShown = false;
  }
}

void SensorManager::feedVerticalSpeed(double value, double now) {
  if (!std::isfinite(value)) return;
  if (!filterStarted) {
    filteredVerticalSpeed = value;
    lastFilterTime = now;
    filterStarted = true;
    return;
  }
  const double dt = now - lastFilterTime;
  if (!(dt > minFilterStep)) return;
  const double f = std::exp(-filterRate * dt);
  filteredVerticalSpeed = f * filteredVerticalSpeed + (1.0 - f) * value;
  lastFilterTime = now;
}

void SensorManager::forgetVerticalSpeed() {
  filterStarted = false;
  filteredVerticalSpeed = 0.0;
  hasLastPressureAltitude = false;
  lastPressureTimestamp = 0;
  lastVerticalSpeedTimestamp = 0;
}

void SensorManager::updateVerticalSpeed(double now) {
  // A source that holds no reading (never filled, or gone quiet and cleared by its sensor) ends
  // the filtered rate: no frozen or decaying figure stands for it, and the next reading starts
  // afresh rather than blending into what was measured before the gap.
  Pressure_Data* p = getMostSuitablePressureData();
  if (deriveVerticalSpeedFromPressure && p) {
    if (!isReading(p)) {
      forgetVerticalSpeed();
      return;
    }
    if (p->timeStamp == lastPressureTimestamp) return;
    const double altitude = calcAltitudeFromPressure(p->pressure, STANDARD_PRESSURE);
    if (hasLastPressureAltitude) {
      const double dtMs = double(TimeDiff(p->timeStamp, lastPressureTimestamp));
      // Over a shorter time a sensor's noise alone would read as a rate no aircraft has.
      if (dtMs > 0 && dtMs < MIN_PRESSURE_RATE_MS) return;
      const double rate = (altitude - lastPressureAltitude) / (dtMs / 1000.0);
      if (dtMs > 0 && !limits::VERTICAL_SPEED_MPS.holds(rate)) {
        // A step no aircraft can make (a damaged or switched source) is no climb: the filter
        // starts again from this pressure rather than carry the step for many seconds.
        forgetVerticalSpeed();
      } else {
        if (dtMs > 0) feedVerticalSpeed(rate, now);
        lastVerticalSpeedTimestamp = (p->timeStamp >> 1) + (lastPressureTimestamp >> 1);
      }
    }
    lastPressureAltitude = altitude;
    hasLastPressureAltitude = true;
    lastPressureTimestamp = p->timeStamp;
    return;
  }
  VerticalSpeed_Data* v = recordOf<VerticalSpeed_Data>(ISensorData::VERTICALSPEED_DATA);
  if (!isReading(v)) {
    forgetVerticalSpeed();
    return;
  }
  if (v->timeStamp == lastVerticalSpeedTimestamp) return;
  lastVerticalSpeedTimestamp = v->timeStamp;
  feedVerticalSpeed(v->verticalSpeed, now);
}

double SensorManager::referencePressure() const {
  if (forceAltimeterFallback) return fallbackSeaLevelPressure;
  Altitude_Data* altitude = recordOf<Altitude_Data>(ISensorData::ALTITUDE_DATA);
  Pressure_Data* p = getMostSuitablePressureData();
  if (isReading(altitude) && p) return calcSeaLevelPressure(altitude->altitude, p->pressure);
  return fallbackSeaLevelPressure;
}

void SensorManager::updateTrafficWarning() {
  if (!trafficWarningsEnabled) return;
  Traffic_Data* traffic = recordOf<Traffic_Data>(ISensorData::TRAFFIC_DATA);
  Position_Data* position = recordOf<Position_Data>(ISensorData::POSITION_DATA);
  // A placeholder position (before any fix, or after the fix stopped) is no place to measure
  // distances from.
  if (!traffic || !isReading(position)) return;
  // The last targets of a source that fell silent are no traffic to warn of.
  if (getDefaultSensor(ISensorData::TRAFFIC_DATA)->getWarning(ISensorData::TRAFFIC_DATA) ==
      ISensor::WRONG)
    return;

  TrafficWarningInput input;
  if (env.currentAircraft) input.aircraft = env.currentAircraft();
  input.referencePressure = referencePressure();
  // Without an altitude reading no target's difference is known (NaN counts as unknown).
  input.ownAltitude = hasIndicatedAltitude() ? getIndicatedAltitude() : NAN;
  input.ownPosition = ChartPosition(position->longitude, position->latitude);
  ExtendedHeading_Data* extended = recordOf<ExtendedHeading_Data>(ISensorData::EXTENDED_HEADING_DATA);
  Heading_Data* heading = recordOf<Heading_Data>(ISensorData::HEADING_DATA);
  if (extended && !std::isnan(extended->trueHeading)) {
    input.ownHeading = double(extended->trueHeading);
  } else if (heading) {
    input.ownHeading = heading->heading;
  }
  input.bandFeet = trafficWarningBand;
  if (env.unitConverter) {
    const uint32_t unit = env.unitConverter->getDefaultUnit(units::ALTITUDE);
    if (unit < units::LENGTH_UNIT_COUNT) {
      input.altitudeFactor = units::UnitConverter::lengthFactors[unit][units::METER];
      input.altitudeLabel = env.unitConverter->getDefaultUnitLabel(units::ALTITUDE);
    }
  }

  const std::optional<TrafficWarning> warning = computeTrafficWarning(*traffic, input);
  if (warning && env.setMessage) {
    env.setMessage(&trafficMessageOwner, warning->text, warning->level, TRAFFIC_MESSAGE_MS);
  }
}

// --- Getters

int SensorManager::getBatteryState() const {
  return batteryState;
}

double SensorManager::getBatteryFill() const {
  return batteryFill;
}

bool SensorManager::getBatteryChargeSpeed(double& rate) {
  if (fillChanges < 2) return false;
  rate = fillList.getDerivativeList()->calcLastValueBlured();
  return true;
}

double SensorManager::getLastChargeSpeedMeasurementTime() const {
  return fillChanges == 0 ? 0.0 : fillList.getLastTime();
}

int SensorManager::getDefaultSensorsWarningLevel() const {
  return warningLevel;
}

double SensorManager::getFilteredVerticalSpeed() const {
  return filteredVerticalSpeed;
}

Pressure_Data* SensorManager::getMostSuitablePressureData() const {
  Pressure_Data* outside = recordOf<Pressure_Data>(ISensorData::OUTSIDE_PRESSURE_DATA);
  if (outside && isUsablePressure(outside->pressure)) return outside;
  Pressure_Data* inside = recordOf<Pressure_Data>(ISensorData::INSIDE_PRESSURE_DATA);
  if (inside && isUsablePressure(inside->pressure)) return inside;
  return nullptr;
}

double SensorManager::getIndicatedAltitude() const {
  Pressure_Data* p = getMostSuitablePressureData();
  if (p && forceAltimeterFallback && !forceGNSSAltitude) {
    return calcAltitudeFromPressure(p->pressure, fallbackSeaLevelPressure);
  }
  Altitude_Data* altitude = recordOf<Altitude_Data>(ISensorData::ALTITUDE_DATA);
  return altitude ? altitude->altitude : -1.0;
}

bool SensorManager::hasIndicatedAltitude() const {
  Pressure_Data* p = getMostSuitablePressureData();
  if (p && forceAltimeterFallback && !forceGNSSAltitude) return isReading(p);
  return isReading(recordOf<Altitude_Data>(ISensorData::ALTITUDE_DATA));
}

double SensorManager::getSeaLevelPressure() const {
  return referencePressure();
}

std::wstring SensorManager::getAltimeterSetting() const {
  if (!getMostSuitablePressureData() || !forceAltimeterFallback || forceGNSSAltitude) {
    return L"GPS/GNSS";
  }
  const bool mbar =
      env.unitConverter && env.unitConverter->getDefaultUnit(units::PRESSURE) == units::MBARS;
  if (mbar) return std::to_wstring(roundHalfAwayFromZero(fallbackSeaLevelPressure));
  return roundToString<wchar_t>(
      units::UnitConverter::pressureFactors[units::HG][units::MBARS] * fallbackSeaLevelPressure, 2);
}

double SensorManager::getTrueAirspeed() const {
  Pressure_Data* p = getMostSuitablePressureData();
  AirSpeed_Data* airspeed = recordOf<AirSpeed_Data>(ISensorData::AIRSPEED_DATA);
  Temperature_Data* temperature =
      recordOf<Temperature_Data>(ISensorData::OUTSIDE_TEMPERATURE_DATA);
  if (!p || !airspeed || !temperature) return -1.0;
  // A value no aircraft has (NaN included) gives no true airspeed either; nor does pitot noise
  // below zero or a probe without a reading.
  if (!airspeed->isInRange() || !temperature->isInRange() || airspeed->airSpeed < 0.0 ||
      temperature->temperature == Temperature_Data::NO_READING)
    return -1.0;
  return calcTrueAirspeedFromIndicated(airspeed->airSpeed, p->pressure, temperature->temperature);
}

void SensorManager::getUTCTime(int& hours, int& minutes, int& seconds) const {
  GPS_Data* fix = recordOf<GPS_Data>(ISensorData::GPS_DATA);
  if (fix && fix->timeAvailable) {
    hours = fix->hour;
    minutes = fix->minute;
    seconds = fix->second;
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  hours = utc.tm_hour;
  minutes = utc.tm_min;
  seconds = utc.tm_sec;
}

void SensorManager::setFallbackSeaLevelPressure(double hPa) {
  // A setting no formula can use would turn every altitude into NaN.
  if (!(hPa >= 100.0 && hPa <= 2000.0)) return;
  fallbackSeaLevelPressure = hPa;
}

double SensorManager::getFallbackSeaLevelPressure() const {
  return fallbackSeaLevelPressure;
}

void SensorManager::setForceAltimeterFallback(bool force) {
  forceAltimeterFallback = force;
}

bool SensorManager::getForceAltimeterFallback() const {
  return forceAltimeterFallback;
}

void SensorManager::setForceGNSSAltitude(bool force) {
  forceGNSSAltitude = force;
}

bool SensorManager::getForceGNSSAltitude() const {
  return forceGNSSAltitude;
}

int SensorManager::getTrafficWarningBand() const {
  return trafficWarningBand;
}

bool SensorManager::getTrafficWarningsEnabled() const {
  return trafficWarningsEnabled;
}
