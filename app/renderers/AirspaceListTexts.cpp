/*
 * Builds the texts that describe an airspace in the details panel and in selection lists. The
 * altitude band is the common piece: airspaceAltitudeBand picks the unit, writes the lower and
 * then the upper limit, and is the one line that the list details of a non-null airspace always
 * contain. Detailed rows also parse the remarks into key and value pairs and add a line for each
 * known key with a value. No state is kept between calls.
 */
#include "AirspaceListTexts.h"

#include "AirspaceElement.h"
#include "RemarksEncoding.h"
#include "StringUtils.h"
#include "UnitConverter.h"

#include <cmath>

namespace {

const char* const kTrafficPattern = "TP";
const char* const kRadioArea = "RAS";

// The user's altitude unit; feet without a converter or for a unit no length table knows.
uint32_t altitudeUnit(const units::UnitConverter* units) {
  const uint32_t unit = units ? units->getDefaultUnit(units::ALTITUDE) : uint32_t(units::FEET);
  return unit < units::LENGTH_UNIT_COUNT ? unit : uint32_t(units::FEET);
}

// Feet in the unit, rounded half away from zero.
std::string lengthText(int32_t feet, uint32_t unit) {
  // The factor converts from feet to the unit: 4500 ft in metres is 1371.6 and reads "1372".
  const double value = double(feet) * units::UnitConverter::lengthFactors[unit][units::FEET];
  return std::to_string(std::lround(value));
}

std::string referenceLabel(AirspaceElement::AltitudeReference reference) {
  return AirspaceElement::getLabelForAltitudeReference(reference);
}

std::string extensionValue(const RemarksExtensions& extensions, const char* key) {
  // A missing key and an empty value look the same to the callers, which leave out the line in
  // both cases.
  const auto it = extensions.find(key);
  return it == extensions.end() ? std::string() : it->second;
}

}  // namespace

std::string airspaceAltitudeBand(const AirspaceElement& airspace,
                                 const units::UnitConverter* units) {
  const uint32_t unit = altitudeUnit(units);
  const bool feet = unit == units::FEET;
  // A traffic pattern is described by its top alone, so the bottom is not looked at.
  if (airspace.airspaceClass == kTrafficPattern) {
    return lengthText(airspace.top, unit) + " " + referenceLabel(airspace.topReference);
  }
  std::string band;
  // kUnlimited as a bottom means the ground, as 0 does; at the top the same value reads "UNL".
  if (airspace.bottom == 0 || airspace.bottom == AirspaceElement::kUnlimited) {
    band = "SFC - ";
  } else if (feet && airspace.bottomReference == AirspaceElement::FL) {
    // Flight levels are hundreds of feet, cut off and not rounded: 9500 and 9550 both give "FL95".
    // In any other unit the limit takes the branch below and is converted like the rest.
    band = "FL" + std::to_string(airspace.bottom / 100) + " - ";
  } else {
    band = lengthText(airspace.bottom, unit) + referenceLabel(airspace.bottomReference) + " - ";
  }
  if (airspace.top == AirspaceElement::kUnlimited) return band + "UNL";
  if (feet && airspace.topReference == AirspaceElement::FL) {
    return band + "FL" + std::to_string(airspace.top / 100);
  }
  return band + lengthText(airspace.top, unit) + " " + referenceLabel(airspace.topReference);
}

void airspaceTitles(std::wstring& title, std::wstring& subtitle, AirspaceElement* airspace,
                    units::UnitConverter* units) {
  title.clear();
  subtitle.clear();
  if (!airspace) return;
  // The altitude part comes from the element's own createAltitudeLabel, not from
  // airspaceAltitudeBand, so a change to the list's band does not reach the title.
  title = convertUtf8ToWString("Airspace " + airspace->airspaceClass + " " +
                               airspace->createAltitudeLabel(units));
  subtitle = convertUtf8ToWString(airspace->name);
}

std::string airspaceSelectionListLabel(AirspaceElement* airspace, units::UnitConverter* units) {
  (void)units;
  if (!airspace) return {};
  if (airspace->airspaceClass == kRadioArea) {
    const std::string localType = extractRASLocalType(airspace->name);
    if (!localType.empty()) return localType;
    // A name without a local type would leave the row without a heading.
    return airspace->name.empty() ? "Class: RAS" : "Class: RAS (" + airspace->name + ")";
  }
  if (airspace->airspaceClass == kTrafficPattern) return "Traffic Pattern";
  return "Class " + airspace->airspaceClass;
}

std::vector<std::string> airspaceSelectionListDetails(AirspaceElement* airspace,
                                                      units::UnitConverter* units, bool detailed) {
  std::vector<std::string> lines;
  if (!airspace) return lines;
  if (detailed && !airspace->name.empty()) lines.push_back(airspace->name);
  lines.push_back(airspaceAltitudeBand(*airspace, units));

  if (!detailed) return lines;

  // Parsed only for detailed rows; short rows have already returned.
  RemarksExtensions extensions;
  parseRemarksExtension(airspace->remarks, nullptr, &extensions);
  const std::string code = extensionValue(extensions, "t");
  if (!code.empty()) lines.push_back("Code: " + code);
  const std::string monitor = extensionValue(extensions, "m");
  if (!monitor.empty()) lines.push_back("Monitor: " + monitor);
  const std::string frequency = extensionValue(extensions, "fr");
  // The station name is shown only together with a frequency, on its own line before it.
  if (!frequency.empty()) {
    const std::string station = extensionValue(extensions, "fn");
    if (!station.empty()) lines.push_back(station + ": ");
    lines.push_back(frequency);
  }
  return lines;
}
