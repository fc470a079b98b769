#ifndef SENSORREADING_H_INCLUDED
#define SENSORREADING_H_INCLUDED

// Whether a record holds a reading. A sensor answers a type it serves with a record even before
// any source filled it: the null sensor with its factories' defaults (400 m, heading 0, ...), a
// receiver with the default of a type its stream has not carried yet. Such a placeholder looks
// like a value but is none, and must never be shown as one. Every source stamps what it fills
// with its clock and never with 0 (readingStamp), so the stamp 0 is the one mark of a
// placeholder. A localizer or glideslope record without either modulation is no signal, the
// placeholder of its kind. Other kinds without a stamp (raw samples, traffic, UAT frames) count
// as readings whenever they are there.

#include "ISensor.h"
#include "records/ISensorData.h"

#include <cstdint>

// True for a record that no source has filled.
bool isPlaceholder(const ISensorData& record);
// Not null, not a placeholder and within its range (records/shared/ReadingLimits.h).
bool isReading(const ISensorData* record);
// The sensor's record of the type when the sensor offers the type and the record is a reading;
// null otherwise (also without a sensor).
ISensorData* readingOf(ISensor* sensor, ISensorData::Type type);
// The level a sensor reports for its record: `level`, but WRONG for a record out of its range
// (values no aircraft has, or not numbers: a damaged or hostile source), never a good reading.
ISensor::WarningLevel rangeCheckedLevel(const ISensorData* record, ISensor::WarningLevel level);
// A clock time in milliseconds as the stamp of a reading: its low 32 bits, 0 taken as 1.
uint32_t readingStamp(uint64_t milliseconds);
// Whether the kind's record is a state that holds until it is renewed (a position, an attitude,
// a pressure, ...). Raw samples, traffic reports and uplink frames are messages instead: each
// says something once, and a reader takes every one it gets as new.
bool holdsState(ISensorData::Type type);

#endif
