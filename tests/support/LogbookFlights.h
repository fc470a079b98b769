#ifndef LOGBOOKFLIGHTS_H_INCLUDED
#define LOGBOOKFLIGHTS_H_INCLUDED

// Flights shaped like those the program logs: up to six a day, a few aircraft, places of an
// identifier and a name on two lines, times with their totals, now and then a remark. Flight
// i of a logbook has a key of its own, and the keys follow i.
#include "LogbookManager.h"

#include <cstdio>
#include <string>

inline LogbookManager::Entry loggedFlight(int i) {
  static const char* const models[] = {"Cessna 172S", "Piper PA-28-181", "DG-1000S"};
  static const char* const registrations[] = {"D-EABC", "D-EFGH", "D-KDGX"};
  static const char* const places[] = {"EDFE\nEgelsbach", "EDFM\nMannheim City",
                                       "EDFZ\nMainz-Finthen", "EDRY\nSpeyer"};
  const int day = i / 6;
  const int leg = i % 6;
  char date[40];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2000 + day / 336, day / 28 % 12 + 1,
                day % 28 + 1);
  const int departure = 7 * 60 + leg * 120 + i % 37;  // minutes of the day
  const int arrival = departure + 35 + i % 61;
  LogbookManager::Entry e{};
  e[LogbookManager::DATE_COLUMN] = date;
  e[LogbookManager::MODEL_COLUMN] = models[day % 3];
  e[LogbookManager::REGISTRATION_COLUMN] = registrations[day % 3];
  e[LogbookManager::DEPARTURE_PLACE_COLUMN] = places[(i + day) % 4];
  e[LogbookManager::DEPARTURE_TIME_COLUMN] =
      createTimeString(departure / 60, departure % 60, i % 60);
  e[LogbookManager::ARRIVAL_PLACE_COLUMN] = places[(i + day + 1) % 4];
  e[LogbookManager::ARRIVAL_TIME_COLUMN] = createTimeString(arrival / 60, arrival % 60, i % 53);
  e[LogbookManager::LANDINGS_COLUMN] = std::to_string(1 + i % 3);
  e[LogbookManager::REMARKS_COLUMN] = i % 7 == 0 ? "touch and go\nat EDFM" : "";
  LogbookManager::recalculateTotalTime(e);
  return e;
}

#endif
