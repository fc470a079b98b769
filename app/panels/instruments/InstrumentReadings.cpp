/*
 * Fetches the records of the default sensors and derives the turn rate and the sideways share of
 * the acceleration from them. Both figures go through defaultReading, where readingOf sorts out
 * placeholders; defaultRecord hands a record over unfiltered.
 */
#include "InstrumentReadings.h"

#include "records/Acceleration_Data.h"
#include "ISensor.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "records/TurnRate_Data.h"

#include <cmath>
#include <cwchar>

ISensorData* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
  if (!sensors) return nullptr;
  ISensor* sensor = sensors->getDefaultSensor(type);
  return sensor ? sensor->getData(type) : nullptr;
}

ISensorData* defaultReading(SensorManager* sensors, ISensorData::Type type) {
  return sensors ? readingOf(sensors->getDefaultSensor(type), type) : nullptr;
}

double currentTurnRate(SensorManager* sensors) {
  // The cast is unchecked: the type asked for must be the one the record class stands for.
  auto* record = static_cast<TurnRate_Data*>(defaultReading(sensors, ISensorData::TURNRATE_DATA));
  return record ? record->turnRate : 0.0;
}

double lateralFraction(double x, double y, double z) {
  const double squared = x * x + y * y + z * z;
  // (3, 0, 4) has length 5 and gives 0.6. The test for 0 avoids dividing 0 by 0.
  return squared == 0.0 ? x : x / std::sqrt(squared);
}

bool currentLateralFraction(SensorManager* sensors, double& fraction) {
  auto* record =
      static_cast<Acceleration_Data*>(defaultReading(sensors, ISensorData::ACCELERATION_DATA));
  fraction = record ? lateralFraction(record->x, record->y, record->z) : 0.0;
  return record != nullptr;
}

std::wstring turnRateText(double rate) {
  // Drawn every frame: formatted in place, without a stream.
  // Room for any double in %.1f (up to 312 characters) and the unit.
  wchar_t text[320];
  std::swprintf(text, 320, L"%.1f \u00B0/s", rate);
  return text;
}
