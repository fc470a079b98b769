/*
 * Turns leg lengths in nautical miles and the two typed texts into the window's three result
 * lines, touching neither widgets nor plan. The lines start as "n/A" and are replaced as far as
 * the input allows, so an early return still leaves a complete set.
 */
#include "FlightPlanFigures.h"

#include "StringUtils.h"
#include "UnitConverter.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr long long SECONDS_OF_A_WEEK = 7LL * 24 * 3600;

}  // namespace

std::wstring formatFlightTime(long long seconds) {
  if (seconds < 0 || seconds >= SECONDS_OF_A_WEEK) return std::wstring();
  long long hours = seconds / 3600;
  long long minutes = (seconds % 3600) / 60;
  // The carry keeps the minutes below 60: 3599 s gives 0 h 59 min with 59 s left, which becomes 60
  // min and then " 01:00h".
  if (seconds % 60 > 30) ++minutes;
  if (minutes == 60) {
    minutes = 0;
    ++hours;
  }
  wchar_t text[32];
  std::swprintf(text, sizeof text / sizeof text[0], L" %02lld:%02lldh", hours, minutes);
  return text;
}

FlightPlanFigures computeFlightPlanFigures(double activeLegNm, double laterLegsNm,
                                           const std::wstring& speedText,
                                           const std::wstring& flowText,
                                           const units::UnitConverter& units) {
  const uint32_t distanceUnit = units.getDefaultUnit(units::DISTANCE);
  const uint32_t speedUnit = units.getDefaultUnit(units::SPEED);
  const std::wstring speedLabel = units.getDefaultUnitLabel(units::SPEED);
  const std::wstring distancePrefix =
      std::wstring(L"Total distance [") + units.getDefaultUnitLabel(units::DISTANCE) + L"]: ";

  FlightPlanFigures out;
  out.distance = distancePrefix + L"n/A";
  out.etap = speedLabel + L": n/A";
  out.efap = L"/h: n/A";
  // The negated test also catches NaN, which fails every comparison.
  if (!(activeLegNm >= 0.0) || !std::isfinite(laterLegsNm)) return out;

  const double remainingNm = activeLegNm + laterLegsNm;
  const double shown =
      remainingNm * units::UnitConverter::lengthFactors[distanceUnit][units::NAUTICAL_MILE];
  out.distance = distancePrefix + roundToString<wchar_t>(shown, 1);

  const double speed = convertWStringTo<double>(speedText);
  if (!(speed > 1.0) || !std::isfinite(speed)) return out;
  // The first factor index is the target unit, the second the source.
  const double knots = speed * units::UnitConverter::speedFactors[units::KNOTS][speedUnit];
  const double hours = remainingNm / knots;
  const double seconds = std::round(hours * 3600.0);
  // Limited before the cast, since a double beyond the range of long long has no defined
  // conversion; the limit itself formats as an empty text.
  const long long wholeSeconds =
      seconds < double(SECONDS_OF_A_WEEK) ? (long long)seconds : SECONDS_OF_A_WEEK;
  out.etap = speedLabel + L": " + formatFlightTime(wholeSeconds);
  const double flow = convertWStringTo<double>(flowText);
  // 120 NM at 100 knots take 1.2 h, shown as " 01:12h"; a flow of 10 then gives 12.
  out.efap = L"/h: " + roundToString<wchar_t>(hours * flow, 1);
  return out;
}
