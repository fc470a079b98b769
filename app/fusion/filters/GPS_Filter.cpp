/*
 * Sorts each fix into accepted, not new or rejected. Cheap comparisons with the last accepted fix
 * come first, and only a fix that really differs reaches the chain of subfilters. The time of the
 * last pass through the chain limits how long rejections can go on.
 */
#include "GPS_Filter.h"

#include "Geodesy.h"
#include "IGPS_Subfilter.h"
#include "Timing.h"

#include <cmath>

GPS_Filter::GPS_Filter() = default;

// Defined here because deleting the owned subfilters needs the complete IGPS_Subfilter type, which
// the header only declares.
GPS_Filter::~GPS_Filter() = default;

void GPS_Filter::addSubFilter(IGPS_Subfilter* subfilter) {
  if (subfilter) subfilters.emplace_back(subfilter);
}

GPS_Filter::FilterResult GPS_Filter::filter(GPS_Data* fix, double time) {
  if (fix == nullptr) return NO_NEW_FIX;
  if (!currentData) {
    currentData = std::make_unique<GPS_Data>(*fix);
    const bool hasNaN =
        std::isnan(fix->longitude) || std::isnan(fix->latitude) || std::isnan(fix->altitude);
    return hasNaN ? NO_NEW_FIX : ACCEPTED;
  }
  // Not a position at all: neither a new fix nor one the 3.5 s rule may force through.
  if (!std::isfinite(fix->longitude) || !std::isfinite(fix->latitude) ||
      !std::isfinite(fix->altitude))
    return NO_NEW_FIX;
  // An unchanged position bypasses the subfilters and leaves lastAcceptTime alone; only the stored
  // fix is refreshed.
  if (fix->longitude == currentData->longitude && fix->latitude == currentData->latitude &&
      fix->altitude == currentData->altitude) {
    *currentData = *fix;
    return ACCEPTED;
  }
  if (fix->timeStamp == currentData->timeStamp) return NO_NEW_FIX;
  // A fix offered again after its rejection keeps that verdict without being judged twice.
  if (fix->timeStamp == lastRejectedStamp) return REJECTED;

  // Millisecond ticks stay 32-bit; TimeDiff measures across the wrap.
  const uint32_t now = uint32_t(getMilliSecs());
  for (auto& subfilter : subfilters) {
    if (subfilter->accept(time, fix)) continue;
    // With the last acceptance at 10000 ms, a refusal at 12000 rejects the fix, while one at 13500
    // resets the chain and lets it through.
    if (TimeDiff(now, lastAcceptTime) < 3500) {
      lastRejectedStamp = fix->timeStamp;
      return REJECTED;
    }
    // All subfilters are reset, as those before the refusing one have already taken in this fix.
    // The rest of the chain is not asked.
    for (auto& s : subfilters) s->reset();
    break;
  }
  lastAcceptTime = now;
  *currentData = *fix;
  return ACCEPTED;
}

GPS_Filter::QualityRating GPS_Filter::getGPSQualityRating() {
  QualityRating rating = QUALITY_GOOD;
  for (auto& s : subfilters) {
    const QualityRating r = s->getGPSQualityRating();
    // A lower enum value is a worse rating, so one doubtful subfilter outweighs any number of good
    // ones.
    if (r < rating) rating = r;
  }
  return rating;
}

void GPS_Filter::reset() {
  currentData.reset();
  lastAcceptTime = 0;
  lastRejectedStamp = 0;
  for (auto& s : subfilters) s->reset();
}
