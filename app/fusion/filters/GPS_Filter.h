#ifndef GPS_FILTER_H_INCLUDED
#define GPS_FILTER_H_INCLUDED

#include "records/GPS_Data.h"

#include <cstdint>
#include <memory>
#include <vector>

class IGPS_Subfilter;

// Decides whether a GNSS fix is new and physically plausible and rates the GNSS quality. It keeps
// the last accepted fix and asks a chain of subfilters. Rejections do not last: 3.5 s after the
// last fix the subfilters accepted, a rejected fix resets them and is accepted. Used by one
// thread; no lock.
class GPS_Filter {
 public:
  enum FilterResult { ACCEPTED = 0, NO_NEW_FIX = 1, REJECTED = 2 };
  enum QualityRating { QUALITY_BAD = 0, QUALITY_DOUBTFUL = 1, QUALITY_GOOD = 2 };

  GPS_Filter();
  ~GPS_Filter();
  GPS_Filter(const GPS_Filter&) = delete;
  GPS_Filter& operator=(const GPS_Filter&) = delete;

  // Appends to the chain and takes ownership.
  void addSubFilter(IGPS_Subfilter* subfilter);

  // time: seconds of the fusion clock when the fix is processed. A fix whose position or
  // altitude is not finite is no new fix (the first one is still kept as the current fix).
  FilterResult filter(GPS_Data* fix, double time);

  // The last accepted fix; null before the first call.
  GPS_Data* getCurrentData() { return currentData.get(); }

  // The lowest rating of the subfilters; good without any.
  QualityRating getGPSQualityRating();

  void reset();

 private:
  std::unique_ptr<GPS_Data> currentData;
  uint32_t lastAcceptTime = 0;
  uint32_t lastRejectedStamp = 0;
  std::vector<std::unique_ptr<IGPS_Subfilter>> subfilters;
};

#endif
