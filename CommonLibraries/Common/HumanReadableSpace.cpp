/*
 * Turns byte counts into short texts; fixed limits choose the suffix, the unit gives the divisor.
 */
#include "HumanReadableSpace.h"

#include "StringUtils.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

std::string getHumanReadableSpace(double space, double unit) {
  if (!(unit > 0.0) || !std::isfinite(unit)) unit = 1024.0;
  double value;
  const char* suffix;
  if (space < 102400.0) {
    value = space / unit;
    suffix = "KB";
  } else if (space < 104857600.0) {
    // The limits do not follow the unit: 102400 bytes with unit 1000 give 0.1024, shown as 0.10MB.
    value = space / (unit * unit);
    suffix = "MB";
  } else {
    value = space / (unit * unit * unit);
    suffix = "GB";
  }
  std::ostringstream out;
  // The classic locale keeps the decimal point whatever the global locale is.
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(2) << value << suffix;
  return out.str();
}

std::wstring getFreeOfTotalText(uint64_t free, uint64_t total) {
  return convertStringToWString(getHumanReadableSpace(double(free), 1000.0)) + L" free of " +
         convertStringToWString(getHumanReadableSpace(double(total), 1000.0));
}
