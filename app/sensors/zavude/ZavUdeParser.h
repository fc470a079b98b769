#ifndef ZAVUDEPARSER_H_INCLUDED
#define ZAVUDEPARSER_H_INCLUDED

#include "gdl90/IAdditionalParser.h"

// The Zavude unit's attitude and air data sentence, "PFBX" (pitch, roll, ...) or "FBX" (roll,
// pitch, ...), of at least 10 fields: heading and correction (degrees), altitude (ft),
// vertical speed (ft/min), sea-level pressure (hPa), airspeed (kt), lateral acceleration (g).
// Angles are kept in radians, altitude in m, vertical speed in m/s. Unreadable numbers count
// as 0; the checksum verdict is not looked at.
class ZavUdeParser : public IAdditionalParser {
 public:
  static constexpr int MIN_FIELDS = 10;

  bool parse(const std::vector<std::string>& fields, bool checksumOk) override;
  bool hasNewData() override;

  double roll = 0;
  double pitch = 0;
  double heading = 0;
  double altitude = 0;
  double verticalSpeed = 0;
  double seaLevelPressure = 0;
  double airspeed = 0;
  double lateralAcceleration = 0;

 private:
  bool newData = false;
};

#endif
