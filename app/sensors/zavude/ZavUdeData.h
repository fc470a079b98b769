#ifndef ZAVUDEDATA_H_INCLUDED
#define ZAVUDEDATA_H_INCLUDED

#include "records/ISensorData.h"

#include <array>
#include <memory>

// One record per type the Zavude unit serves (null for the others), with a changed flag.
// Records move between the link thread and the sensor by swapping pointers, never by copying,
// so a record is only ever touched by the side holding it.
struct ZavUdeData {
  struct Entry {
    std::unique_ptr<ISensorData> record;
    bool changed = false;
  };
  std::array<Entry, ISensorData::TYPE_COUNT> entries;

  // Moves every changed entry of `from` into this block (its flag moves with it); true when
  // any moved.
  bool takeChanged(ZavUdeData& from);

  template <typename Record>
  Record& get(ISensorData::Type type) {
    return static_cast<Record&>(*entries[size_t(type)].record);
  }
  void markChanged(ISensorData::Type type) { entries[size_t(type)].changed = true; }
};

// A block with new default records of the served types; the outside static pressure
// starts without a reading.
ZavUdeData createZavUdeData();

#endif
