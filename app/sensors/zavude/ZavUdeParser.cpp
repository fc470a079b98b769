/*
 * Decodes the unit's vendor sentence into public fields, which the link thread reads once
 * hasNewData() has reported them.
 */
#include "zavude/ZavUdeParser.h"

#include "Geodesy.h"
#include "StringUtils.h"
#include "UnitFactors.h"

namespace {
constexpr double MPS_PER_FPM = 0.00508;
}  // namespace

bool ZavUdeParser::parse(const std::vector<std::string>& fields, bool /*checksumOk*/) {
  // The size test comes first, so fields[0] is not read from an empty list and indexes up to 9
  // exist.
  if (fields.size() < size_t(MIN_FIELDS) || (fields[0] != "PFBX" && fields[0] != "FBX")) {
    return false;
  }
  auto number = [&](int i) { return convertStringTo<double>(fields[size_t(i)]); };
  const bool pitchFirst = fields[0] == "PFBX";
  pitch = number(pitchFirst ? 1 : 2) / RAD2DEG;
  roll = number(pitchFirst ? 2 : 1) / RAD2DEG;
  // The sum is not wrapped: 350 and 15 give 365 degrees, which takeVendor() brings into range.
  heading = (number(3) + number(4)) / RAD2DEG;
  altitude = number(5) * METRES_PER_FOOT;
  verticalSpeed = number(6) * MPS_PER_FPM;
  seaLevelPressure = number(7);
  airspeed = number(8);
  lateralAcceleration = number(9);
  newData = true;
  return true;
}

bool ZavUdeParser::hasNewData() {
  const bool had = newData;
  newData = false;
  return had;
}
