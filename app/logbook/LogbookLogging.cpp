// Automatic flight logging: entries opened and completed from the ground speed.
#include "LogbookManager.h"

#include "AirportElement.h"
#include "ChartPosition.h"
#include "IChartElement.h"
#include "IChartElementSource.h"
#include "ISensor.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "Timing.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Position_Data.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int GREY = 1;

template <typename Record>
Record* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
  ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
  return sensor ? dynamic_cast<Record*>(sensor->getData(type)) : nullptr;
}

std::string dateText(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", year, month, day);
  return text;
}

// A fix whose time and date can name a moment.
bool carriesDateAndTime(const GPS_Data& fix) {
  return fix.timeAvailable && fix.dateAvailable && fix.hour >= 0 && fix.hour < 24 &&
         fix.minute >= 0 && fix.minute < 60 && fix.second >= 0 && fix.second <= 60 &&
         fix.year > 0 && fix.year <= 9999 && fix.month >= 1 && fix.month <= 12 && fix.day >= 1 &&
         fix.day <= 31;
}

}  // namespace

// The ground speed of the default sensor when it is a reading: the placeholder of a receiver
// that has not heard its source yet (a fresh sensor set-up) holds 0 kt and is no speed.
const GroundSpeed_Data* LogbookManager::readGroundSpeed(const ISensor** source) const {
  SensorManager* sensors = env.sensors ? env.sensors() : nullptr;
  ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::GROUNDSPEED_DATA) : nullptr;
  if (source) *source = sensor;
  return dynamic_cast<const GroundSpeed_Data*>(readingOf(sensor, ISensorData::GROUNDSPEED_DATA));
}

void LogbookManager::update() {
  if (logMode != AUTO) return;
  const ISensor* source = nullptr;
  const GroundSpeed_Data* speed = readGroundSpeed(&source);
  // Playback, simulations and forwarded data never declare themselves usable.
  if (!source || !source->isUsableForAutomaticLogging() || !speed) return;
  if (isLogging() && speed->groundSpeed < STOP_SPEED_KT) {
    stopLogging(true);
  } else if (!isLogging() && speed->groundSpeed > START_SPEED_KT) {
    startLogging(true);
  }
}

LogbookManager::UtcNow LogbookManager::readUtcNow() const {
  UtcNow now;
  SensorManager* sensors = env.sensors ? env.sensors() : nullptr;
  const GPS_Data* fix = defaultRecord<GPS_Data>(sensors, ISensorData::GPS_DATA);
  if (fix && carriesDateAndTime(*fix)) {
    now.date = dateText(fix->year, fix->month, fix->day);
    now.hours = fix->hour;
    now.minutes = fix->minute;
    // A leap second is filed as the last second of its minute.
    now.seconds = fix->second < 60 ? fix->second : 59;
    return now;
  }
  // Date and time of one clock: a GNSS time of day beside the system date could be a day off.
  const std::time_t secs = std::time_t(env.epochSecs ? env.epochSecs() : getEpochSecs());
  std::tm utc{};
  gmtime_r(&secs, &utc);
  now.date = dateText(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  now.hours = utc.tm_hour;
  now.minutes = utc.tm_min;
  now.seconds = utc.tm_sec < 60 ? utc.tm_sec : 59;
  return now;
}

std::string LogbookManager::getClosestAirportText() const {
  SensorManager* sensors = env.sensors ? env.sensors() : nullptr;
  const auto* position = defaultRecord<Position_Data>(sensors, ISensorData::POSITION_DATA);
  IChartElementSource* chart = env.chart ? env.chart() : nullptr;
  if (!position || !chart) return "-";
  const std::vector<int> found = chart->findChartElementsInVicinity(
      ChartPosition(position->longitude, position->latitude), AIRPORT_RADIUS_NM, true, true);
  if (found.empty()) return "-";
  IChartElement* element = chart->getChartElement(found.front());
  if (!element || element->getType() != IChartElement::AIRPORT) return "-";
  const auto* airport = static_cast<const AirportElement*>(element);
  if (airport->ident.empty()) return airport->name.empty() ? "-" : airport->name;
  if (airport->name.empty()) return airport->ident;
  return airport->ident + "\n" + airport->name;
}

void LogbookManager::startLogging(bool showMessage) {
  if (isLogging()) return;
  const UtcNow now = readUtcNow();
  Entry entry;
  entry[DATE_COLUMN] = now.date;
  if (const auto aircraft = env.currentAircraft ? env.currentAircraft() : std::nullopt) {
    entry[MODEL_COLUMN] = aircraft->name;
    entry[REGISTRATION_COLUMN] = aircraft->callSign;
  }
  entry[DEPARTURE_PLACE_COLUMN] = getClosestAirportText();
  // One entry per second of a day: the first free second from now, wrapping at midnight onto
  // the same date.
  int seconds = now.hours * 3600 + now.minutes * 60 + now.seconds;
  for (int tries = 0; tries < 86400; ++tries, seconds = (seconds + 1) % 86400) {
    entry[DEPARTURE_TIME_COLUMN] = createTimeString(seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (!entries.count(getKeyFromEntry(entry))) break;
  }
  const std::string key = getKeyFromEntry(entry);
  if (!entries.emplace(key, entry).second) {
    logLine("Logbook: every second of " + now.date + " holds an entry; nothing logged");
    return;
  }
  currentEntry = key;
  if (showMessage) banner(L"Logbook: Logging started", GREY);
}

void LogbookManager::stopLogging(bool showMessage) {
  completeLogging(showMessage, true);
}

bool LogbookManager::isBelowStopSpeed() const {
  const GroundSpeed_Data* speed = readGroundSpeed(nullptr);
  return speed && speed->groundSpeed < STOP_SPEED_KT;
}

void LogbookManager::endLogging(bool showMessage) {
  // Only a ground speed below the stop threshold tells that the aircraft is down; without one
  // the flight may well go on, and a landing counted here would be counted again at the real
  // one when the pilot merges the parts.
  if (currentEntry) completeLogging(showMessage, isBelowStopSpeed());
}

void LogbookManager::completeLogging(bool showMessage, bool landed) {
  if (!currentEntry) return;
  const auto it = entries.find(*currentEntry);
  currentEntry.reset();
  if (it == entries.end()) return;
  const UtcNow now = readUtcNow();
  Entry& entry = it->second;
  entry[ARRIVAL_PLACE_COLUMN] = landed ? getClosestAirportText() : "-";
  entry[ARRIVAL_TIME_COLUMN] = createTimeString(now.hours, now.minutes, now.seconds);
  recalculateTotalTime(entry);
  entry[LANDINGS_COLUMN] = landed ? "1" : "0";
  if (!save()) return;  // the red banner stays in view
  // A backup the save made stays in view: it says where flights are kept.
  if (showMessage && saveNoticeShown) logLine("Logbook: Logging stopped");
  if (showMessage && !saveNoticeShown) banner(L"Logbook: Logging stopped", GREY);
}
