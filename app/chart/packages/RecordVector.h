#ifndef RECORDVECTOR_H_INCLUDED
#define RECORDVECTOR_H_INCLUDED

#include "ChartRecord.h"

#include <cstdint>
#include <ostream>
#include <vector>

// A uint32 count and that many sub-records, each read by T::read(RecordReader&). The count is
// checked against the bytes left at T::kMinRecordBytes an entry before the vector is sized, so
// a damaged count never allocates. False (and the reader failed) on any short field.
template <typename T>
bool readUnalignedObjectVector(std::vector<T>& objects, RecordReader& reader) {
  uint32_t count = 0;
  if (!reader.readCount(count, T::kMinRecordBytes)) return false;
  objects.assign(count, T());
  for (T& object : objects) {
    if (!object.read(reader)) return false;
  }
  return reader.ok();
}

template <typename T>
void writeUnalignedObjectVector(std::ostream& out, const std::vector<T>& objects) {
  writeUnaligned<uint32_t>(out, uint32_t(objects.size()));
  for (const T& object : objects) object.write(out);
}

#endif
