/*
 * Keeps, per record type, the serialized blank state and the time of the last renewal. The blank
 * bytes are captured by watch, renew stamps the time, and expire writes the blank bytes back into
 * stale records through clear.
 */
#include "ReadingExpiry.h"

void ReadingExpiry::watch(ISensorData& record, ISensorData& blank) {
  const int type = record.getType();
  if (!ISensorData::isValidType(type) || blank.getType() != type) return;
  int length = 0;
  const uint8_t* bytes = blank.serialize(&length);
  Watched& w = watched[size_t(type)];
  w.record = &record;
  // A copy, because blank may be the record itself, whose contents change later.
  w.blank.assign(bytes, bytes + (length > 0 ? length : 0));
}

void ReadingExpiry::follow(ISensorData& record) {
  const int type = record.getType();
  // A type never watched is ignored, as it has no blank bytes to restore.
  if (ISensorData::isValidType(type) && watched[size_t(type)].record)
    watched[size_t(type)].record = &record;
}

void ReadingExpiry::renew(ISensorData::Type type, double now) {
  if (ISensorData::isValidType(type)) renewedAt[size_t(type)] = now;
}

void ReadingExpiry::renewWatched(double now) {
  for (size_t t = 0; t < watched.size(); ++t)
    if (watched[t].record) renewedAt[t] = now;
}

bool ReadingExpiry::isFresh(ISensorData::Type type, double now) const {
  // The limit is exclusive: with staleSecs 2 and a renewal at 10, a now of 11.9 is fresh and 12 is
  // not.
  return ISensorData::isValidType(type) && renewedAt[size_t(type)] != NO_READING &&
         now - renewedAt[size_t(type)] < staleSecs;
}

void ReadingExpiry::clear(ISensorData::Type type) {
  // A type without a reading is left alone, so a stale record is blanked once and not on every
  // expire.
  if (!ISensorData::isValidType(type) || renewedAt[size_t(type)] == NO_READING) return;
  renewedAt[size_t(type)] = NO_READING;
  Watched& w = watched[size_t(type)];
  if (w.record) w.record->deserialize(w.blank.data(), int(w.blank.size()));
}

ReadingExpiry::Types ReadingExpiry::expire(double now) {
  Types cleared;
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    const auto type = ISensorData::Type(t);
    if (!watched[size_t(t)].record || renewedAt[size_t(t)] == NO_READING || isFresh(type, now))
      continue;
    clear(type);
    cleared.set(size_t(t));
  }
  return cleared;
}
