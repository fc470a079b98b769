/*
 * Keeps one airport in memory and converts it to and from a binary record and an ini image; it
 * also decides whether two airports are the same and merges them. Both readers work alike: they
 * fill the fields, clear the whole airport on failure, and on success rebuild the sketch and mark
 * the search names as outdated. The sketch points at the runways, so code that replaces them has
 * to call rebuildSketch afterwards. The write and read methods of each format must change
 * together, since the binary record has no field names and relies on order alone.
 */
#include "AirportElement.h"

#include "AirportSketch.h"
#include "ChartIni.h"
#include "ChartRecord.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "RecordVector.h"
#include "RemarksEncoding.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An empty text counts as blank too, and so does a carriage return left over from a Windows line
// end.
bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r") == std::string::npos;
}

// A frequency entry: string key, uint32 count, then (int32 MHz, int32 kHz) each.
constexpr unsigned int kMinFrequencyEntryBytes = 4 + 4;
constexpr unsigned int kFrequencyBytes = 4 + 4;

bool readFrequencies(FrequencyMap& frequencies, RecordReader& reader) {
  uint32_t entries = 0;
  if (!reader.readCount(entries, kMinFrequencyEntryBytes)) return false;
  for (uint32_t e = 0; e < entries; ++e) {
    std::string key;
    uint32_t count = 0;
    if (!reader.readString(key) || !reader.readCount(count, kFrequencyBytes)) return false;
    // An entry without frequencies makes no key; a key named twice collects both entries.
    for (uint32_t i = 0; i < count; ++i) {
      Frequency frequency;
      reader.read(frequency.mhz);
      reader.read(frequency.khz);
      // Checked before the pair is stored, so a record that ends between MHz and kHz adds no
      // half-read frequency.
      if (!reader.ok()) return false;
      frequencies[key].push_back(frequency);
    }
  }
  return reader.ok();
}

// Looks through all entries whatever their names, so a frequency listed under another name counts
// as present.
bool holdsFrequency(const FrequencyMap& frequencies, const Frequency& frequency) {
  for (const auto& entry : frequencies) {
    if (std::find(entry.second.begin(), entry.second.end(), frequency) != entry.second.end())
      return true;
  }
  return false;
}

// Grades above 3 count as 3 for the lowest; below 0 as 0 for the highest.
int32_t lowestGrade(const std::vector<Runway>& runways) {
  // Without runways the result is 3, the best grade, so merge has to test for an empty list before
  // it compares.
  int32_t grade = 3;
  for (const Runway& runway : runways) grade = std::min(grade, runway.getAccuracy());
  return grade;
}

int32_t highestGrade(const std::vector<Runway>& runways) {
  int32_t grade = 0;
  for (const Runway& runway : runways) grade = std::max(grade, runway.getAccuracy());
  return grade;
}

// Sections "Run0" ... of the count given: only the exact decimal names below it.
bool isIndexedSection(const std::string& section, const std::string& prefix, long count) {
  // At least one and at most nine digits may follow the prefix. The largest, 999999999, fits a
  // 32-bit long, so the conversion below cannot overflow.
  if (section.size() <= prefix.size() || section.size() > prefix.size() + 9 ||
      section.compare(0, prefix.size(), prefix) != 0)
    return false;
  const std::string digits = section.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long index = std::strtol(digits.c_str(), nullptr, 10);
  // Converting back rejects leading zeros: "Run01" gives 1, and "1" differs from "01". With a
  // count of 2, just "Run0" and "Run1" pass.
  return std::to_string(index) == digits && index < count;
}

}  // namespace

AirportElement::AirportElement() {
  setDefaults();
}

AirportElement::~AirportElement() = default;

// Resets the single values only. Runways, frequencies, the collected search names and the sketch
// are left to clearAll.
void AirportElement::setDefaults() {
  position = ChartPosition();
  remarks.clear();
  elevation = kUnknownElevation;
  ident = "0000";
  name = "unnamed";
  fuel.clear();
  closed = heliport = isPrivate = glider = towered = military = false;
  trafficPatternAltitude = -1;
  searchNamesDirty = true;
  accuracy = 0;
}

void AirportElement::clearAll() {
  setDefaults();
  runways.clear();
  frequencies.clear();
  searchNames.clear();
  sketch.reset();
}

void AirportElement::rebuildSketch() {
  // The old sketch goes first: it points at runways that may be gone.
  sketch.reset();
  sketch = std::make_unique<AirportSketch>(*this);
}

// The type comes first, but readFromBuffer does not read it: its position must already be past
// those four bytes.
void AirportElement::write(std::ostream& out) const {
  writeUnaligned<int32_t>(out, AIRPORT);
  writeUnaligned<double>(out, position.latitude);
  writeUnaligned<double>(out, position.longitude);
  writeUnalignedString(out, remarks);
  writeUnalignedObjectVector(out, runways);
  writeUnaligned<int32_t>(out, elevation);
  writeUnalignedString(out, ident);
  writeUnalignedString(out, name);
  writeUnalignedString(out, fuel);
  // An entry without frequencies is written with a count of 0, and readFrequencies makes no key
  // for it, so its name does not survive the binary form.
  writeUnaligned<uint32_t>(out, uint32_t(frequencies.size()));
  for (const auto& entry : frequencies) {
    writeUnalignedString(out, entry.first);
    writeUnaligned<uint32_t>(out, uint32_t(entry.second.size()));
    for (const Frequency& frequency : entry.second) {
      writeUnaligned<int32_t>(out, frequency.mhz);
      writeUnaligned<int32_t>(out, frequency.khz);
    }
  }
  for (bool flag : {closed, heliport, isPrivate, glider, towered, military})
    writeUnaligned<uint8_t>(out, flag);
  writeUnaligned<int32_t>(out, trafficPatternAltitude);
  // Only the low eight bits are stored: 3 stays 3, while 300 would come back as 44.
  writeUnaligned<uint8_t>(out, uint8_t(accuracy & 0xFF));
}

bool AirportElement::readFromBuffer(const char* buffer, unsigned int& position_,
                                    unsigned int length) {
  RecordReader reader(buffer, position_, length);
  reader.read(position.latitude);
  reader.read(position.longitude);
  reader.readString(remarks);
  // The single reads are not checked one by one; the test of reader.ok() after this block decides
  // for all of them.
  if (readUnalignedObjectVector(runways, reader)) {
    reader.read(elevation);
    reader.readString(ident);
    reader.readString(name);
    reader.readString(fuel);
    if (readFrequencies(frequencies, reader)) {
      // The flags carry no names in the record, so this order must match the one in write.
      for (bool* flag : {&closed, &heliport, &isPrivate, &glider, &towered, &military})
        reader.readFlag(*flag);
      reader.read(trafficPatternAltitude);
      // The record holds one byte here, whereas accuracy is wider, so it is read through a
      // variable of the stored size.
      uint8_t grade = 0;
      reader.read(grade);
      accuracy = grade;
    }
  }
  if (!reader.ok()) {
    clearAll();
    return false;
  }
  rebuildSketch();
  searchNamesDirty = true;
  return true;
}

void AirportElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // Packs the flags into one byte, with 0x40 marking an airport without runways. A closed heliport
  // without runways gives 0x01 + 0x02 + 0x40 = 0x43.
  bytes[1] = static_cast<unsigned char>(
      (closed ? 0x01 : 0) | (heliport ? 0x02 : 0) | (isPrivate ? 0x04 : 0) | (glider ? 0x08 : 0) |
      (towered ? 0x10 : 0) | (military ? 0x20 : 0) | (runways.empty() ? 0x40 : 0));
}

// The airport is cleared before the null test, so a null image leaves it at its defaults and
// returns false.
bool AirportElement::setFromIni(const IniFile* ini) {
  clearAll();
  if (!ini) return false;
  position.longitude = getIniDouble(*ini, "", "Long");
  position.latitude = getIniDouble(*ini, "", "Lat");
  ident = ini->get("", "Ident");
  name = ini->get("", "Name");
  remarks = ini->get("", "Rem");
  int count = 0;
  bool ok = getIniElementCount(*ini, "", "RunCnt", kMaxIniElementCount, count);
  runways.assign(size_t(count), Runway());
  for (int i = 0; ok && i < count; ++i)
    ok = runways[size_t(i)].setFromIni("Run" + std::to_string(i), *ini);
  // A form without an elevation is a field of unknown height, never one at sea level: the glide
  // computation would show height to spare over it. "Ele=0" is a field at sea level.
  if (!isBlank(ini->get("", "Ele"))) elevation = getIniClamped<int32_t>(*ini, "", "Ele");
  fuel = ini->get("", "Fuel");
  // Once ok is false, this line and the loop conditions skip the remaining lists, and the clearAll
  // below drops what was already read.
  ok = ok && getIniElementCount(*ini, "", "FreqCnt", kMaxIniElementCount, count);
  for (int n = 0; ok && n < count; ++n) {
    const std::string section = "Freq" + std::to_string(n);
    int frequencyCount = 0;
    ok = getIniElementCount(*ini, section, "Count", kMaxIniElementCount, frequencyCount);
    std::vector<Frequency> read;
    for (int j = 0; ok && j < frequencyCount; ++j) {
      const std::string mhz = "MHZ" + std::to_string(j), khz = "KHZ" + std::to_string(j);
      // A row the form left empty is no frequency (it would read as 0.000).
      if (isBlank(ini->get(section, mhz)) && isBlank(ini->get(section, khz))) continue;
      // A row with one half filled is kept: 118 beside an empty kHz value reads as 118 and 0.
      read.push_back(Frequency{getIniClamped<int32_t>(*ini, section, mhz),
                               getIniClamped<int32_t>(*ini, section, khz)});
    }
    const std::string& entryName = ini->get(section, "Name");
    // Only a section with neither a frequency nor a name is skipped; frequencies without a name
    // are kept under the name as it stands.
    if (read.empty() && isBlank(entryName)) continue;
    // A named entry exists even without frequencies; two sections of one name feed one entry.
    std::vector<Frequency>& entry = frequencies[entryName];
    entry.insert(entry.end(), read.begin(), read.end());
  }
  if (!ok) {
    clearAll();
    return false;
  }
  closed = getIniClamped<int32_t>(*ini, "", "Clsd") != 0;
  heliport = getIniClamped<int32_t>(*ini, "", "Heli") != 0;
  isPrivate = getIniClamped<int32_t>(*ini, "", "Prv") != 0;
  glider = getIniClamped<int32_t>(*ini, "", "Gldr") != 0;
  towered = getIniClamped<int32_t>(*ini, "", "Towered") != 0;
  military = getIniClamped<int32_t>(*ini, "", "Military") != 0;
  trafficPatternAltitude = getIniClamped<int32_t>(*ini, "", "TPAlt");
  accuracy = getIniClamped<int32_t>(*ini, "", "Accuracy");
  rebuildSketch();
  searchNamesDirty = true;
  return true;
}

void AirportElement::writeToIni(IniFile* ini) const {
  if (!ini) return;
  // Sections an earlier airport left below its counts go; the counts of a damaged file only
  // bound which of the sections present are removed, they never drive a loop.
  const long oldRunways = getIniClamped<int32_t>(*ini, "", "RunCnt");
  const long oldEntries = getIniClamped<int32_t>(*ini, "", "FreqCnt");
  // The names are collected first, so that removing sections does not change ini->data while the
  // loop walks it.
  std::vector<std::string> stale;
  for (const auto& section : ini->data) {
    if (isIndexedSection(section.first, "Run", oldRunways) ||
        isIndexedSection(section.first, "Freq", oldEntries))
      stale.push_back(section.first);
  }
  for (const std::string& section : stale) ini->removeSection(section);

  setIniCoordinate(*ini, "", "Long", position.longitude);
  setIniCoordinate(*ini, "", "Lat", position.latitude);
  ini->set("", "Ident", ident);
  ini->set("", "Name", name);
  ini->set("", "Rem", remarks);
  ini->set("", "RunCnt", std::to_string(runways.size()));
  for (size_t i = 0; i < runways.size(); ++i)
    runways[i].writeToIni("Run" + std::to_string(i), *ini);
  ini->set("", "Ele", std::to_string(elevation));
  ini->set("", "Fuel", fuel);
  ini->set("", "FreqCnt", std::to_string(frequencies.size()));
  size_t n = 0;
  // Sections are numbered in the order of the map, so an entry can get another number than it had
  // in the image it was read from.
  for (const auto& entry : frequencies) {
    const std::string section = "Freq" + std::to_string(n++);
    ini->set(section, "Count", std::to_string(entry.second.size()));
    for (size_t j = 0; j < entry.second.size(); ++j) {
      ini->set(section, "MHZ" + std::to_string(j), std::to_string(entry.second[j].mhz));
      ini->set(section, "KHZ" + std::to_string(j), std::to_string(entry.second[j].khz));
    }
    if (!entry.second.empty()) ini->set(section, "Name", entry.first);
  }
  ini->set("", "Clsd", closed ? "1" : "0");
  ini->set("", "Heli", heliport ? "1" : "0");
  ini->set("", "Prv", isPrivate ? "1" : "0");
  ini->set("", "Gldr", glider ? "1" : "0");
  ini->set("", "Towered", towered ? "1" : "0");
  ini->set("", "Military", military ? "1" : "0");
  ini->set("", "TPAlt", std::to_string(trafficPatternAltitude));
  ini->set("", "Type", elementTypeName[AIRPORT]);
  ini->set("", "Accuracy", std::to_string(accuracy));
}

// Starts from an empty image, so the text holds only the keys writeToIni sets, not extra ones from
// a file.
std::string AirportElement::createDescriptionString() const {
  IniFile ini;
  writeToIni(&ini);
  return ini.toString();
}

bool AirportElement::equals(const IChartElement* other) const {
  if (!other || other->getType() != AIRPORT) return false;
  const auto& o = static_cast<const AirportElement&>(*other);
  const double d = calcDistance2(position, o.position);
  // For two heliports distance comes first: below 5 they are the same, from 100 on they differ,
  // and in between the identifiers decide. Their closed flags are not compared.
  if (heliport && o.heliport) {
    if (d < 5) return true;
    if (d >= 100) return false;
    return ident == o.ident;
  }
  if (closed != o.closed || heliport != o.heliport) return false;
  // A shared identifier reaches further than a missing one: at distance 8000 two airports with the
  // same identifier match, but two without any do not.
  if (ident == o.ident) return ident.empty() ? d < 1500 : d < 9000;
  if (d >= 1500) return false;
  // With differing identifiers, an equal name counts below 1500 only if this airport has no
  // identifier; otherwise they must be closer than 100.
  if (ident.empty() && !name.empty() && name == o.name) return true;
  return d < 100;
}

// Fills gaps from the other airport and keeps values already present. Position, identifier, closed
// flag and traffic pattern altitude are never taken over.
void AirportElement::merge(const IChartElement* other) {
  if (!other || other->getType() != AIRPORT) return;
  const auto& o = static_cast<const AirportElement&>(*other);
  if (elevation == kUnknownElevation && o.elevation != kUnknownElevation) {
    elevation = o.elevation;
    accuracy = o.accuracy;
  }
  remarks = mergeRemarksWithExtensions(remarks, " ", o.remarks);
  if (name.empty()) name = o.name;
  if (fuel.empty()) fuel = o.fuel;

  if (frequencies.empty()) {
    frequencies = o.frequencies;
  } else {
    const FrequencyMap theirs = o.frequencies;  // a copy: `o` may be this airport
    for (const auto& entry : theirs) {
      for (const Frequency& frequency : entry.second) {
        // The search runs again after each addition, so a frequency that the other airport lists
        // twice is added once.
        if (!holdsFrequency(frequencies, frequency)) frequencies[entry.first].push_back(frequency);
      }
    }
  }

  // Runways are replaced as a whole, never mixed. Grades 2 and 3 replace 0 and 1, since 2 is above
  // 1; grades 1 and 3 do not replace a single 1.
  if (runways.empty() ? !o.runways.empty()
                      : !o.runways.empty() && lowestGrade(o.runways) > highestGrade(runways)) {
    runways = o.runways;
    rebuildSketch();
  }

  // These flags can only be switched on by a merge, never off.
  heliport = heliport || o.heliport;
  isPrivate = isPrivate || o.isPrivate;
  glider = glider || o.glider;
  towered = towered || o.towered;
  military = military || o.military;
}
