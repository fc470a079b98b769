/*
 * Keeps a radio beacon's data and converts it between the binary chart record, the ini form and
 * the short texts and flag byte used for display. The binary record carries no field names, so
 * write and readFromBuffer must handle the same fields in the same order, while the ini methods
 * match up by key. equals decides whether two entries mean one beacon, and merge completes this
 * entry from another without touching its position or ident.
 */
#include "NDBElement.h"

#include "ChartIni.h"
#include "ChartRecord.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "PointElementPage.h"

#include <cstdio>

NDBElement::NDBElement() {
  // Inside a constructor this virtual call runs NDBElement's own version, even when a derived
  // object is being built.
  setDefaults();
}

void NDBElement::setDefaults() {
  position = ChartPosition();
  frequency = 0;
  ident = "0000";
  name = "unnamed";
  remarks.clear();
  highAltUsage = false;
  lowAltUsage = false;
  usedByAirways = false;
  magneticVariation = kUnknownVariation;
}

void NDBElement::merge(const IChartElement* other) {
  if (!other || other->getType() != NDB) return;
  const auto& that = static_cast<const NDBElement&>(*other);
  // A known frequency wins over the other entry's: 375 stays 375 against 380, while 0 or -1
  // becomes 380.
  if (frequency == 0 || frequency == -1) frequency = that.frequency;
  if (remarks != that.remarks) remarks += " " + that.remarks;
  if (name.empty()) name = that.name;
  highAltUsage = highAltUsage || that.highAltUsage;
  lowAltUsage = lowAltUsage || that.lowAltUsage;
  usedByAirways = usedByAirways || that.usedByAirways;
  // The unknown value is -2000, and testing for anything below -1000 avoids comparing floats for
  // equality; no real variation in degrees comes near that limit.
  if (magneticVariation < -1000.0f) magneticVariation = that.magneticVariation;
}

bool NDBElement::equals(const IChartElement* other) const {
  if (!other || other->getType() != NDB) return false;
  const auto& that = static_cast<const NDBElement&>(*other);
  // Both conditions are needed, because distant beacons may share an ident and neighbouring
  // beacons differ in it.
  return calcDistance2(position, that.position) < 3000.0 && ident == that.ident;
}

void NDBElement::write(std::ostream& out) const {
  // The type leads the record but readFromBuffer does not read it, so a reader must have moved
  // past these four bytes before calling that method.
  writeUnaligned<int32_t>(out, getType());
  writeUnaligned<double>(out, position.latitude);
  writeUnaligned<double>(out, position.longitude);
  writeUnaligned<int32_t>(out, frequency);
  writeUnalignedString(out, ident);
  writeUnalignedString(out, name);
  writeUnalignedString(out, remarks);
  writeFlag(out, highAltUsage);
  writeFlag(out, lowAltUsage);
  writeFlag(out, usedByAirways);
  writeUnaligned<float>(out, magneticVariation);
}

// The offset is called `at` here because `position` would hide the member that the first two reads
// fill.
bool NDBElement::readFromBuffer(const char* buffer, unsigned int& at, unsigned int length) {
  RecordReader r(buffer, at, length);
  r.read(position.latitude);
  r.read(position.longitude);
  r.read(frequency);
  r.readString(ident);
  r.readString(name);
  r.readString(remarks);
  r.readFlag(highAltUsage);
  r.readFlag(lowAltUsage);
  r.readFlag(usedByAirways);
  r.read(magneticVariation);
  // One check after all reads is enough. By then some fields may already hold new values, so a
  // failed read resets the whole element instead of leaving a mixture.
  if (!r.ok()) {
    setDefaults();
    return false;
  }
  return true;
}

bool NDBElement::setFromIni(const IniFile* ini) {
  position.longitude = getIniDouble(*ini, "", "Long");
  position.latitude = getIniDouble(*ini, "", "Lat");
  remarks = ini->get("", "Rem");
  name = ini->get("", "Name");
  ident = ini->get("", "Ident");
  frequency = getIniClamped<int32_t>(*ini, "", "Freq");
  highAltUsage = getIniFlag(*ini, "highAltUsage");
  lowAltUsage = getIniFlag(*ini, "lowAltUsage");
  usedByAirways = getIniFlag(*ini, "usedByAirways");
  magneticVariation = getIniFloat(*ini, "", "magneticVariation");
  return true;
}

void NDBElement::writeToIni(IniFile* ini) const {
  setIniCoordinate(*ini, "", "Long", position.longitude);
  setIniCoordinate(*ini, "", "Lat", position.latitude);
  ini->set("", "Rem", remarks);
  ini->set("", "Name", name);
  ini->set("", "Ident", ident);
  ini->set("", "Freq", std::to_string(frequency));
  ini->set("", "Type", elementTypeName[NDB]);
  setIniFlag(*ini, "highAltUsage", highAltUsage);
  setIniFlag(*ini, "lowAltUsage", lowAltUsage);
  setIniFlag(*ini, "usedByAirways", usedByAirways);
  setIniDouble(*ini, "", "magneticVariation", magneticVariation);
}

std::string NDBElement::createDescriptionString() const {
  return iniFormText(*this);
}

std::string NDBElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
  if (!full) return ident;
  return ident + " - " + name + " - NDB";
}

std::string NDBElement::getTrieInsertionName(int index) const {
  // Every index other than 0 gives the name; the declared count of 2 limits callers to 0 and 1.
  return index == 0 ? ident : name;
}

FrequencyMap NDBElement::getNavFrequencies() const {
  // With 375 the key is "NDB: 375 khz"; the default Frequency only fills the list that the map
  // needs for each key.
  return {{"NDB: " + std::to_string(frequency) + " khz", {Frequency()}}};
}

std::string NDBElement::getFormattedFrequency() const {
  if (frequency < 0) return "---";
  char text[16];
  // Sixteen bytes hold the longest non-negative 32-bit number, ten digits, with its terminator.
  std::snprintf(text, sizeof text, "%03d", int(frequency));
  return text;
}

std::string NDBElement::createHTI(const units::UnitConverter*) const {
  return PointElementPage::remarksPage(remarks);
}

void NDBElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // One bit for each usage: high altitude and airways without low altitude give 1 + 4 = 5. The
  // buffer must have room for at least two bytes.
  bytes[1] = static_cast<unsigned char>((highAltUsage ? 1 : 0) | (lowAltUsage ? 2 : 0) |
                                        (usedByAirways ? 4 : 0));
}
