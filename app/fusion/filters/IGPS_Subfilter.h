#ifndef IGPS_SUBFILTER_H_INCLUDED
#define IGPS_SUBFILTER_H_INCLUDED

#include "GPS_Filter.h"


// One judge in the chain of the plausibility filter.
class IGPS_Subfilter {
 public:
  // Judges the fix (time: seconds of the fusion clock when it is processed); an accepted fix
  // enters the subfilter's history.
  virtual bool accept(double time, GPS_Data* fix) = 0;
  // Forgets the positions; the next fixes rebuild the history.
  virtual void reset() = 0;
  virtual ~IGPS_Subfilter() = default;
  virtual GPS_Filter::QualityRating getGPSQualityRating() = 0;
};

#endif
