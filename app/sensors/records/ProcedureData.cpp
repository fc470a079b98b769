#include "records/ProcedureData.h"

#include "Geodesy.h"
#include "serial/NMEA_Parser.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// "ddmm.mmmm" (or "dddmm.mmmm"): the minutes are rounded to four decimals before the degrees
// are split off, so 49°59.99999' is written 5000.0000 and never 4960.0000.
std::string degreesAndMinutes(double value, int degreeDigits) {
  double a = std::fabs(value);
  if (!(a < 1e6)) a = 0.0;  // not a coordinate (NaN, infinity): never an integer overflow
  const long long tenThousandths = std::llround(a * 600000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld%02lld.%04lld", degreeDigits, tenThousandths / 600000,
                tenThousandths % 600000 / 10000, tenThousandths % 10000);
  return text;
}

// One decimal, padded to three digits before the point ("005.0", "045.3", "100.0"). The
// padding follows the rounded value, so 9.96 becomes "010.0"; a negative value is sent as 0.
std::string paddedTenths(double value) {
  if (value < 0) value = 0.0;
  const std::string text = roundToString<char>(value, 1);
  const double rounded = convertStringTo<double>(text);
  if (rounded < 10) return "00" + text;
  if (rounded < 100) return "0" + text;
  return text;
}

// Half away from zero; the sum with +0.0 turns a rounded -0 into 0.
std::string roundedWhole(double x) {
  const double r = (x < 0 ? -std::trunc(0.5 - x) : std::trunc(x + 0.5)) + 0.0;
  return roundToString<char>(r, 0);
}

}  // namespace

std::string ProcedureData::sentenceSafeName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    if (c == ',' || c == '$' || c == '*' || c == '\n' || c == '\r') c = '-';
  }
  return safe;
}

bool ProcedureData::isCurrent(double now) const {
  // A NaN time fails both comparisons.
  return valid && now - positionTime <= MAX_AGE && now - positionTime >= 0.0;
}

std::string ProcedureData::createGPRMB() const {
  const double latitude = targetPosition.Y, longitude = targetPosition.X;
  std::string s = "$GPRMB,";
  s += valid ? "A," : "V,";
  s += roundToString<char>(std::min(crossTrackError, 9.99), 2) + ",";
  s += steerRight ? "R," : "L,";
  s += "---,";
  s += sentenceSafeName(targetName.substr(0, 15)) + ",";
  s += degreesAndMinutes(latitude, 2) + (latitude < 0 ? ",S," : ",N,");
  s += degreesAndMinutes(longitude, 3) + (longitude < 0 ? ",W," : ",E,");
  s += paddedTenths(std::min(remainingDistance, 999.9)) + ",";
  s += paddedTenths(Angle0to360(bearing)) + ",";
  s += paddedTenths(targetSpeed) + ",";
  s += "V*";
  char checksum[4];
  std::snprintf(checksum, sizeof checksum, "%02x", calculateNMEAChecksum(s));
  return s + checksum + "\n";
}

std::string ProcedureData::createALT() const {
  return "$ALT," + roundedWhole(targetAltitude) + "," + roundedWhole(altitudeDeviation) + "\n";
}
