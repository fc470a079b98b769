/*
 * Runs a caller's field reads over one record and checks for failure once, after the last of them,
 * resetting a half-filled element.
 */
#include "PointElementRecord.h"

#include "ChartRecord.h"
#include "IChartElement.h"

bool PointElementRecord::read(IChartElement& element, const char* buffer, unsigned int& position,
                              unsigned int length,
                              const std::function<void(RecordReader&)>& readFields) {
  RecordReader reader(buffer, position, length);
  readFields(reader);
  if (reader.ok()) return true;
  element.setDefaults();
  return false;
}
