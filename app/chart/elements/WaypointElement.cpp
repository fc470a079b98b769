/*
 * Carries a navigation fix between its binary record, its ini form and the short outputs for
 * labels, HTI and static bytes. write and readFromBuffer must list the same fields in the same
 * order, since a record holds no field names; the ini pair matches by key instead. equals decides
 * whether two fixes are one, and merge folds the remarks and flags of another waypoint into this
 * one.
 */
#include "WaypointElement.h"

#include "ChartIni.h"
#include "ChartRecord.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "PointElementPage.h"
#include "PointElementRecord.h"

namespace {

// Waypoints closer than this with the same identifier are the same fix.
constexpr double kSameFixMetres = 3000.0;

}  // namespace

// Position and identifier stay as they are. A null pointer or another element type changes
// nothing, and flags can only turn on.
void WaypointElement::merge(const IChartElement* other) {
  const auto* waypoint = dynamic_cast<const WaypointElement*>(other);
  if (!waypoint) return;
  if (remarks.empty()) {
    remarks = waypoint->remarks;
  } else if (!waypoint->remarks.empty() && remarks != waypoint->remarks) {
    // Two different texts are joined by a line break; a text equal to the whole of this one is
    // left out.
    remarks += '\n';
    remarks += waypoint->remarks;
  }
  highAltUsage = highAltUsage || waypoint->highAltUsage;
  lowAltUsage = lowAltUsage || waypoint->lowAltUsage;
  usedByAirways = usedByAirways || waypoint->usedByAirways;
  isPublic = isPublic || waypoint->isPublic;
  reportingPoint = reportingPoint || waypoint->reportingPoint;
}

bool WaypointElement::equals(const IChartElement* other) const {
  const auto* waypoint = dynamic_cast<const WaypointElement*>(other);
  // The comparison is strict: two fixes exactly 3000 m apart are different even with equal
  // identifiers.
  return waypoint && calcDistance2(getPosition(), waypoint->getPosition()) < kSameFixMetres &&
         identifier == waypoint->identifier;
}

void WaypointElement::write(std::ostream& out) const {
  // The type number goes first; the field list in readFromBuffer starts after it, with the
  // latitude.
  writeUnaligned<int32_t>(out, WAYPOINT);
  writeUnaligned(out, latitude);
  writeUnaligned(out, longitude);
  writeUnalignedString(out, identifier);
  writeUnalignedString(out, remarks);
  writeFlag(out, highAltUsage);
  writeFlag(out, lowAltUsage);
  writeFlag(out, usedByAirways);
  writeFlag(out, isPublic);
  writeFlag(out, reportingPoint);
}

bool WaypointElement::readFromBuffer(const char* buffer, unsigned int& position,
                                     unsigned int length) {
  return PointElementRecord::read(*this, buffer, position, length, [this](RecordReader& r) {
    r.read(latitude);
    r.read(longitude);
    r.readString(identifier);
    r.readString(remarks);
    r.readFlag(highAltUsage);
    r.readFlag(lowAltUsage);
    r.readFlag(usedByAirways);
    r.readFlag(isPublic);
    r.readFlag(reportingPoint);
  });
}

bool WaypointElement::setFromIni(const IniFile* ini) {
  longitude = getIniDouble(*ini, "", "Long");
  latitude = getIniDouble(*ini, "", "Lat");
  remarks = ini->get("", "Rem");
  identifier = ini->get("", "Ident");
  highAltUsage = getIniFlag(*ini, "highAltUsage");
  lowAltUsage = getIniFlag(*ini, "lowAltUsage");
  usedByAirways = getIniFlag(*ini, "usedByAirways");
  isPublic = getIniFlag(*ini, "pub");
  reportingPoint = getIniFlag(*ini, "rp");
  return true;
}

void WaypointElement::writeToIni(IniFile* ini) const {
  setIniCoordinate(*ini, "", "Long", longitude);
  setIniCoordinate(*ini, "", "Lat", latitude);
  ini->set("", "Rem", remarks);
  ini->set("", "Ident", identifier);
  ini->set("", "Type", elementTypeName[WAYPOINT]);
  setIniFlag(*ini, "highAltUsage", highAltUsage);
  setIniFlag(*ini, "lowAltUsage", lowAltUsage);
  setIniFlag(*ini, "usedByAirways", usedByAirways);
  setIniFlag(*ini, "pub", isPublic);
  setIniFlag(*ini, "rp", reportingPoint);
}

// A fresh object supplies the values, so the member initializers in the class are the place to
// change a default.
void WaypointElement::setDefaults() {
  *this = WaypointElement();
}

std::string WaypointElement::createDescriptionString() const {
  return iniFormText(*this);
}

std::string WaypointElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
  if (!full) return identifier;
  // The full label leaves the identifier out for a non-public waypoint, while the short one shows
  // it in either case.
  return isPublic ? identifier + " - Waypoint" : "Waypoint (non public)";
}

std::string WaypointElement::createHTI(const units::UnitConverter*) const {
  return PointElementPage::remarksPage(remarks);
}

void WaypointElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // High-altitude usage, airways and public together give 1 + 4 + 8 = 13. The caller's array needs
  // room for at least two bytes.
  bytes[1] = static_cast<unsigned char>((highAltUsage ? 1 : 0) | (lowAltUsage ? 2 : 0) |
                                        (usedByAirways ? 4 : 0) | (isPublic ? 8 : 0) |
                                        (reportingPoint ? 16 : 0));
}
