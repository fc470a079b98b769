/*
 * Keeps one airway segment and converts it between its member fields and several outside forms.
 * write and readFromBuffer share a binary layout whose field order must match, while setFromIni
 * and writeToIni share a set of keys. The description text is built from the ini form, so a key
 * added in writeToIni shows up there too. The details page and the static bytes are derived from
 * the same fields and are never read back here.
 */
#include "AirwayElement.h"

#include "ChartDisplay.h"
#include "ChartIni.h"
#include "ChartRecord.h"
#include "Geodesy.h"
#include "HyperTextUtils.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "StringUtils.h"

namespace {

// Every occurrence, left to right, not overlapping.
std::string withEachReplaced(std::string text, const std::string& what, const std::string& with) {
  size_t at = 0;
  // The search text must not be empty: find would match at every position and the loop would not
  // end.
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    // Resuming behind the inserted text keeps a replacement that contains the search text from
    // being replaced again.
    at += with.size();
  }
  return text;
}

}  // namespace

AirwayElement::AirwayElement() = default;

// Assigning a fresh object takes the values from the initialisers in the class, so a new field
// needs no line here. The name becomes "unnamed", not empty.
void AirwayElement::setDefaults() {
  *this = AirwayElement();
}

// Each flag takes one byte and each altitude four. An altitude is written even when its flag is
// false, so the layout has no optional parts.
void AirwayElement::write(std::ostream& out) const {
  writeUnaligned<int32_t>(out, getType());
  writeUnaligned<double>(out, start.longitude);
  writeUnaligned<double>(out, start.latitude);
  writeUnaligned<double>(out, end.longitude);
  writeUnaligned<double>(out, end.latitude);
  writeUnaligned<uint8_t>(out, oneDirection);
  writeUnalignedString(out, name);
  writeUnalignedString(out, remarks);
  writeUnaligned<int32_t>(out, mea);
  writeUnaligned<uint8_t>(out, meaAvailable);
  writeUnaligned<int32_t>(out, moca);
  writeUnaligned<uint8_t>(out, mocaAvailable);
  writeUnaligned<int32_t>(out, maa);
  writeUnaligned<uint8_t>(out, maaAvailable);
  writeUnaligned<uint8_t>(out, highAltitudeUsage);
  writeUnaligned<uint8_t>(out, lowAltitudeUsage);
}

// Reading starts at the start longitude, so position must already be past the type number that
// write puts first.
bool AirwayElement::readFromBuffer(const char* buffer, unsigned int& position,
                                   unsigned int length) {
  RecordReader reader(buffer, position, length);
  reader.read(start.longitude);
  reader.read(start.latitude);
  reader.read(end.longitude);
  reader.read(end.latitude);
  reader.readFlag(oneDirection);
  reader.readString(name);
  reader.readString(remarks);
  reader.read(mea);
  reader.readFlag(meaAvailable);
  reader.read(moca);
  reader.readFlag(mocaAvailable);
  reader.read(maa);
  reader.readFlag(maaAvailable);
  reader.readFlag(highAltitudeUsage);
  reader.readFlag(lowAltitudeUsage);
  // Success is tested once, after the last field. A failed read may have filled some fields
  // already, so all of them go back to their defaults.
  if (!reader.ok()) setDefaults();
  return reader.ok();
}

// Fields are found by key, so their order is free here, unlike in the record. No form is refused:
// the result is true in every case.
bool AirwayElement::setFromIni(const IniFile* ini) {
  start.longitude = getIniDouble(*ini, "", "startLong");
  start.latitude = getIniDouble(*ini, "", "startLat");
  end.longitude = getIniDouble(*ini, "", "endLong");
  end.latitude = getIniDouble(*ini, "", "endLat");
  name = ini->get("", "Name");
  remarks = ini->get("", "Rem");
  oneDirection = getIniFlag(*ini, "SD");
  mea = getIniClamped<int32_t>(*ini, "", "mea");
  meaAvailable = getIniFlag(*ini, "meaAvail");
  moca = getIniClamped<int32_t>(*ini, "", "moca");
  mocaAvailable = getIniFlag(*ini, "mocaAvail");
  maa = getIniClamped<int32_t>(*ini, "", "maa");
  maaAvailable = getIniFlag(*ini, "maaAvail");
  highAltitudeUsage = getIniFlag(*ini, "highAltUsage");
  lowAltitudeUsage = getIniFlag(*ini, "lowAltUsage");
  return true;
}

void AirwayElement::writeToIni(IniFile* ini) const {
  setIniCoordinate(*ini, "", "startLong", start.longitude);
  setIniCoordinate(*ini, "", "startLat", start.latitude);
  setIniCoordinate(*ini, "", "endLong", end.longitude);
  setIniCoordinate(*ini, "", "endLat", end.latitude);
  ini->set("", "Name", name);
  ini->set("", "Rem", remarks);
  ini->set("", "SD", convertToString(oneDirection));
  ini->set("", "mea", convertToString(int(mea)));
  ini->set("", "meaAvail", convertToString(meaAvailable));
  ini->set("", "moca", convertToString(int(moca)));
  ini->set("", "mocaAvail", convertToString(mocaAvailable));
  ini->set("", "maa", convertToString(int(maa)));
  ini->set("", "maaAvail", convertToString(maaAvailable));
  ini->set("", "highAltUsage", convertToString(highAltitudeUsage));
  ini->set("", "lowAltUsage", convertToString(lowAltitudeUsage));
  // Names the element type for whoever reads the form; setFromIni does not read this key.
  ini->set("", "Type", elementTypeName[AIRWAY_SEGMENT]);
}

// The middle of the shorter way between the ends: a segment across 180 degrees has its position
// beside it, where the vicinity search and the labels look, not half the globe away.
ChartPosition AirwayElement::getPosition() const {
  // The signed way from start to end in longitude. From 178 to -176 it is 6, so the middle is 181,
  // which Angle180 turns into -179. A plain average would give 1.
  const double span = transformLongitude(end.longitude, start.longitude);
  return ChartPosition(Angle180(start.longitude + span / 2.0),
                       (start.latitude + end.latitude) / 2.0);
}

ChartPosition AirwayElement::getAreaDefiningPoint(int index) const {
  return index == 0 ? start : end;
}

std::string AirwayElement::createDescriptionString() const {
  IniFile ini;
  writeToIni(&ini);
  return ini.toString();
}

std::string AirwayElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
  return full ? name + " - Airway" : name;
}

std::string AirwayElement::createHTI(const units::UnitConverter* units) const {
  std::string hti = "\\R";
  // Adds one line per altitude whose flag is set, so an available altitude of 0 is still shown.
  // Only the number follows the user's unit; without a converter it stays in feet.
  auto addAltitude = [&](bool available, const char* title, int32_t feet) {
    if (!available) return;
    hti += "\\T\"";
    hti += title;
    hti += ": " + std::to_string(altitudeDisplayValue(feet, units)) + " msl\"\\n\\";
  };
  addAltitude(meaAvailable, "MEA (min. enroute altitude)", mea);
  addAltitude(mocaAvailable, "MOCA (min. obstruction clearence altitude)", moca);
  addAltitude(maaAvailable, "MAA (max. authorized altitude)", maa);
  // "low" is also the text when neither flag is set.
  const char* usage = highAltitudeUsage ? (lowAltitudeUsage ? "high and low" : "high") : "low";
  hti += "\\T\"Airway is used for ";
  hti += usage;
  hti += " altitudes.\"\\n";
  if (!remarks.empty()) {
    // Remarks carry their line breaks as ";" and ten blanks, or as a backslash and "n".
    std::string cleaned = withEachReplaced(remarks, ";          ", "\n");
    // Both spellings of a line break are replaced before escapeHTIText runs, so that it gets real
    // line breaks instead of the backslash form.
    cleaned = withEachReplaced(cleaned, "\\n", "\n");
    hti += "\\\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n\\\\T\"";
    hti += keepEndQuotes(escapeHTIText(cleaned));
    hti += "\"\\n";
  }
  hti += "\\n";
  return hti;
}

void AirwayElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // High usage alone gives 1, low alone 2, both 3 and neither 0. The third byte is not set here.
  bytes[1] = static_cast<unsigned char>((highAltitudeUsage ? 1 : 0) | (lowAltitudeUsage ? 2 : 0));
}
