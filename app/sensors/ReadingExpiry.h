#ifndef READINGEXPIRY_H_INCLUDED
#define READINGEXPIRY_H_INCLUDED

#include "records/ISensorData.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

// How long each kind of value of a link stays a reading after its source last renewed it. A
// source can fall silent at any time (a simulator paused or closed, a cable pulled, a receiver
// out of range); what it sent last must then not stay on screen as a value. Every update, a
// watched record not renewed within the stale time goes back, in place (readers hold it
// between updates), to the state it had before any reading: a placeholder (stamp 0), a
// localizer or glideslope without modulation, no traffic. Seconds clock (getSecs).
class ReadingExpiry {
 public:
  using Types = std::bitset<ISensorData::TYPE_COUNT>;

  explicit ReadingExpiry(double staleSecs) : staleSecs(staleSecs) { renewedAt.fill(NO_READING); }

  // The record's present state is its no reading, and it is cleared to it once stale. The
  // record stays the link's and must outlive this object.
  void watch(ISensorData& record) { watch(record, record); }
  // The same with the no-reading state taken from another record of the same type.
  void watch(ISensorData& record, ISensorData& blank);
  // A watched type's record is now this one (records that move between owners); its
  // no-reading state stays the one given to watch.
  void follow(ISensorData& record);
  // The record of the type was written with a value at `now`.
  void renew(ISensorData::Type type, double now);
  // Every watched type was written at `now` (a message that carries them all).
  void renewWatched(double now);
  // Whether the type was renewed less than the stale time before `now`.
  bool isFresh(ISensorData::Type type, double now) const;
  // Back to no reading at once (a watched record is cleared).
  void clear(ISensorData::Type type);
  // Clears every watched record whose reading is stale at `now`; returns the types cleared.
  Types expire(double now);

 private:
  static constexpr double NO_READING = -1e300;

  struct Watched {
    ISensorData* record = nullptr;
    std::vector<uint8_t> blank;
  };

  double staleSecs;
  std::array<Watched, ISensorData::TYPE_COUNT> watched;
  // Seconds clock of the last renewal; NO_READING while the type holds none.
  std::array<double, ISensorData::TYPE_COUNT> renewedAt;
};

#endif
