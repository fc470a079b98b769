#ifndef POINTELEMENTRECORD_H_INCLUDED
#define POINTELEMENTRECORD_H_INCLUDED

#include <functional>

class IChartElement;
class RecordReader;

// The reading of a point element's record, once for all of them.
class PointElementRecord {
 public:
  // readFromBuffer of a point element: `readFields` reads every field through the reader; when
  // one runs past the record, the element goes back to its defaults, the position back to
  // where it was, and the result is false.
  static bool read(IChartElement& element, const char* buffer, unsigned int& position,
                   unsigned int length, const std::function<void(RecordReader&)>& readFields);
};

#endif
