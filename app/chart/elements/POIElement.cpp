/*
 * Stores a named geographic feature and converts it to and from the binary record and the ini
 * form. The kind is a number in memory and in the record but a word in the ini form and the label;
 * one name table, and a map built from it, translate both ways. A reserved altitude value marks a
 * point without altitude, and it passes through both stored forms like any other number.
 */
#include "POIElement.h"

#include "ChartDisplay.h"
#include "ChartIni.h"
#include "ChartRecord.h"
#include "IniFile.h"
#include "PointElementRecord.h"
#include "StringUtils.h"

#include <algorithm>
#include <limits>

namespace {

// Any value an int16 cannot hold is held at its limits, as stream extraction does.
int16_t clampToInt16(long value) {
  // The explicit long is needed because the limits are int16_t, and min and max want both
  // arguments of one type. An input of 40000 becomes 32767, the same value as kNoAltitude.
  return static_cast<int16_t>(
      std::min<long>(std::max<long>(value, std::numeric_limits<int16_t>::min()),
                     std::numeric_limits<int16_t>::max()));
}

}  // namespace

const std::vector<std::string>& POIElement::type2string() {
  // The position in this list is the POIType value, so a new kind must go into the enum and the
  // list at the same place. The empty text must stay at index 25, where getStringFromType looks
  // for every value outside the table.
  static const std::vector<std::string> names = {
      "country",     "state",   "region",  "province", "district", "county", "municipality",
      "city",        "borough", "suburb",  "town",     "village",  "hamlet", "continent",
      "archipelago", "island",  "islet",   "sea",      "ocean",    "peak",   "volcano",
      "SMALL_LAKE",  "LAKE_1",  "LAKE_10", "LAKE_400", ""};
  return names;
}

const std::unordered_map<std::string, POIElement::POIType>& POIElement::string2type() {
  static const std::unordered_map<std::string, POIType> kinds = [] {
    std::unordered_map<std::string, POIType> map;
    // Stopping before UNKNOWN_KIND keeps the empty name out of the map; looking it up finds
    // nothing and gives UNKNOWN_KIND anyway.
    for (int kind = 0; kind < UNKNOWN_KIND; ++kind) map.emplace(type2string()[kind], POIType(kind));
    return map;
  }();
  return kinds;
}

POIElement::POIType POIElement::getTypeFromString(const std::string& name) {
  const auto found = string2type().find(name);
  return found == string2type().end() ? UNKNOWN_KIND : found->second;
}

const std::string& POIElement::getStringFromType(int kind) {
  return type2string()[kind >= 0 && kind < UNKNOWN_KIND ? kind : UNKNOWN_KIND];
}

void POIElement::write(std::ostream& out) const {
  writeUnaligned<int32_t>(out, POI);
  // One byte holds the kind, so only values from 0 to 255 come back unchanged. Longitude precedes
  // latitude in this record, and readFromBuffer depends on that order.
  writeUnaligned<uint8_t>(out, uint8_t(kind & 0xFF));
  writeUnalignedString(out, name);
  writeUnaligned(out, longitude);
  writeUnaligned(out, latitude);
  writeUnaligned(out, altitude);
}

bool POIElement::readFromBuffer(const char* buffer, unsigned int& position, unsigned int length) {
  return PointElementRecord::read(*this, buffer, position, length, [this](RecordReader& r) {
    // The kind is an int but takes one byte in the record, so it is read through a variable of
    // that size; reading it directly would use up bytes of the name.
    uint8_t kindByte = 0;
    r.read(kindByte);
    kind = kindByte;
    r.readString(name);
    r.read(longitude);
    r.read(latitude);
    r.read(altitude);
  });
}

bool POIElement::setFromIni(const IniFile* ini) {
  kind = getTypeFromString(ini->get("", "type"));
  name = ini->get("", "name");
  longitude = getIniDouble(*ini, "", "Long");
  latitude = getIniDouble(*ini, "", "Lat");
  // Without "Alt" the point has no altitude; a town would otherwise be labelled 0 ft.
  const std::string& alt = ini->get("", "Alt");
  // Blank text is tested before converting, so that it does not turn into a number. A point
  // without altitude is written as "32767" and read back as the same marker.
  altitude = alt.find_first_not_of(" \t\r") == std::string::npos
                 ? kNoAltitude
                 : clampToInt16(convertStringTo<long>(alt));
  return true;
}

void POIElement::writeToIni(IniFile* ini) const {
  ini->set("", "type", getStringFromType(kind));
  ini->set("", "name", name);
  setIniCoordinate(*ini, "", "Long", longitude);
  setIniCoordinate(*ini, "", "Lat", latitude);
  ini->set("", "Alt", std::to_string(altitude));
}

void POIElement::setDefaults() {
  *this = POIElement();
}

std::string POIElement::getIndicatedLabel(bool full, const units::UnitConverter* units) const {
  if (!full) return name;
  std::string label = name + " ";
  // Without an altitude the label goes straight to the kind, as in "Baltic (sea)"; an unknown kind
  // leaves empty brackets.
  if (altitude != kNoAltitude) {
    label += std::to_string(altitudeDisplayValue(altitude, units)) + " " +
             altitudeUnitLabel(units) + " MSL ";
  }
  return label + "(" + getStringFromType(kind) + ")";
}

void POIElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // This is the same low byte that write stores, so the kind can be told from the static bytes
  // alone.
  bytes[1] = static_cast<unsigned char>(kind & 0xFF);
}
