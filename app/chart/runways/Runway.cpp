/*
 * Moves one runway between the object in memory, a binary record and a text section of an IniFile.
 * read and write handle the record, setFromIni and writeToIni the text, and each pair has to cover
 * the same fields. Thresholds, elevations and glide slopes may be absent: each carries a stored
 * flag, which is a byte in the record and an empty or filled text in the section. Index 0 or 1
 * picks the runway end throughout.
 */
#include "Runway.h"

#include "ChartIni.h"
#include "ChartRecord.h"
#include "IniFile.h"
#include "RecordVector.h"
#include "StringUtils.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The position is the surface number itself, so GRASS is 2; a new order would change the meaning
// of stored records.
const char* const kSurfaceWords[] = {"SOLID", "CRACKED", "GRASS", "WATER"};

int32_t surfaceFromWord(const std::string& word) {
  for (int32_t i = 0; i < 4; ++i) {
    if (word == kSurfaceWords[i]) return i;
  }
  return Runway::UNKNOWN;
}

const char* runwaySurfaceWord(int32_t surface) {
  return surface >= 0 && surface < 4 ? kSurfaceWords[surface] : "UNKNOWN";
}

// A direction of the form is a decimal number cut towards zero; what no int32 holds reads as 0.
int32_t truncatedDirection(double value) {
  // Written as a negated comparison so that NaN, which compares false, gives 0 too. 271.9 becomes
  // 271 and -0.5 becomes 0.
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return int32_t(value);
}

// A glide slope of the form; what no float holds reads as 0.
float slopeOf(double value) {
  // NaN fails the comparison and gives 0. The test comes before the cast, as converting a double
  // beyond float's range is undefined.
  return std::fabs(value) <= FLT_MAX ? float(value) : 0.f;
}

std::string keyOfEnd(const char* key, int end) {
  return key + std::to_string(end);
}

}  // namespace

// The record has no field tags: the order and widths here are the format and must match write. The
// single reads are not checked one by one; reader.ok() decides at the end, so after a false the
// fields must not be used.
bool Runway::read(RecordReader& reader) {
  reader.read(surface);
  reader.read(length);
  reader.read(width);
  reader.read(direction);
  reader.read(trafficSide[0]);
  reader.read(trafficSide[1]);
  reader.readFlag(lights);
  for (int end = 0; end < 2; ++end) {
    reader.read(threshold[end].longitude);
    reader.read(threshold[end].latitude);
    reader.readFlag(thresholdStored[end]);
  }
  for (int end = 0; end < 2; ++end) {
    reader.read(elevation[end]);
    reader.readFlag(elevationStored[end]);
  }
  for (int end = 0; end < 2; ++end) {
    reader.read(glideSlope[end]);
    reader.readFlag(glideSlopeStored[end]);
  }
  reader.readString(name[0]);
  reader.readString(name[1]);
  if (!readUnalignedObjectVector(approaches[0], reader)) return false;
  if (!readUnalignedObjectVector(approaches[1], reader)) return false;
  uint8_t grade = 0;
  reader.read(grade);
  accuracy = grade;
  return reader.ok();
}

// Values whose stored flag is false are written too, which keeps every later field where read
// expects it.
void Runway::write(std::ostream& out) const {
  writeUnaligned<int32_t>(out, surface);
  writeUnaligned<int32_t>(out, length);
  writeUnaligned<int32_t>(out, width);
  writeUnaligned<int32_t>(out, direction);
  writeUnaligned<int32_t>(out, trafficSide[0]);
  writeUnaligned<int32_t>(out, trafficSide[1]);
  writeUnaligned<uint8_t>(out, lights);
  for (int end = 0; end < 2; ++end) {
    writeUnaligned<double>(out, threshold[end].longitude);
    writeUnaligned<double>(out, threshold[end].latitude);
    writeUnaligned<uint8_t>(out, thresholdStored[end]);
  }
  for (int end = 0; end < 2; ++end) {
    writeUnaligned<int32_t>(out, elevation[end]);
    writeUnaligned<uint8_t>(out, elevationStored[end]);
  }
  for (int end = 0; end < 2; ++end) {
    writeUnaligned<float>(out, glideSlope[end]);
    writeUnaligned<uint8_t>(out, glideSlopeStored[end]);
  }
  writeUnalignedString(out, name[0]);
  writeUnalignedString(out, name[1]);
  writeUnalignedObjectVector(out, approaches[0]);
  writeUnalignedObjectVector(out, approaches[1]);
  // Only the low byte goes into the record: 255 comes back as 255, 256 as 0.
  writeUnaligned<uint8_t>(out, uint8_t(accuracy & 0xFF));
}

// On false the runway is left half replaced: the fields before the bad approach count are new,
// while accuracy is still the old one.
bool Runway::setFromIni(const std::string& section, const IniFile& ini) {
  surface = surfaceFromWord(ini.get(section, "Type"));
  length = getIniClamped<int32_t>(ini, section, "Len");
  width = getIniClamped<int32_t>(ini, section, "Width");
  direction = truncatedDirection(getIniDouble(ini, section, "Dir"));
  trafficSide[0] = getIniClamped<int32_t>(ini, section, "TP0");
  trafficSide[1] = getIniClamped<int32_t>(ini, section, "TP1");
  lights = getIniClamped<int32_t>(ini, section, "Light") != 0;
  for (int end = 0; end < 2; ++end) {
    const std::string longKey = keyOfEnd("Long", end), latKey = keyOfEnd("Lat", end);
    threshold[end].longitude = getIniDouble(ini, section, longKey);
    threshold[end].latitude = getIniDouble(ini, section, latKey);
    // The flag follows the text, not the number, so "0" is a stored longitude and an empty text is
    // none. The longitude decides for both coordinates.
    thresholdStored[end] = !ini.get(section, longKey).empty();
    const std::string eleKey = keyOfEnd("Ele", end);
    elevation[end] = getIniClamped<int32_t>(ini, section, eleKey);
    elevationStored[end] = !ini.get(section, eleKey).empty();
    const std::string slopeKey = keyOfEnd("Slope", end);
    glideSlope[end] = slopeOf(getIniDouble(ini, section, slopeKey));
    glideSlopeStored[end] = !ini.get(section, slopeKey).empty();
    name[end] = ini.get(section, keyOfEnd("Name", end));
  }
  for (int end = 0; end < 2; ++end) {
    const std::string prefix = "App" + std::to_string(end);
    int count = 0;
    // The count comes from the text, so it has to pass a limit before it sizes the vector.
    if (!getIniElementCount(ini, section, prefix + "Cnt", kMaxIniElementCount, count)) return false;
    approaches[end].assign(size_t(count), Approach());
    for (int i = 0; i < count; ++i) {
      // The third approach at end 0 has the key prefix "App0[2]".
      approaches[end][size_t(i)].setFromIni(section, prefix + "[" + std::to_string(i) + "]", ini);
    }
  }
  accuracy = getIniClamped<int32_t>(ini, section, "Accuracy");
  return true;
}

// An absent value is written as an empty text, from which setFromIni gets the false flag back; a 0
// would read as stored.
void Runway::writeToIni(const std::string& section, IniFile& ini) const {
  ini.set(section, "Type", runwaySurfaceWord(surface));
  ini.set(section, "Len", std::to_string(length));
  ini.set(section, "Width", std::to_string(width));
  ini.set(section, "Dir", std::to_string(direction));
  ini.set(section, "TP0", std::to_string(trafficSide[0]));
  ini.set(section, "TP1", std::to_string(trafficSide[1]));
  ini.set(section, "Light", lights ? "1" : "0");
  for (int end = 0; end < 2; ++end) {
    const bool stored = thresholdStored[end];
    ini.set(section, keyOfEnd("Long", end),
            stored ? formatIniCoordinate(threshold[end].longitude) : std::string());
    ini.set(section, keyOfEnd("Lat", end),
            stored ? formatIniCoordinate(threshold[end].latitude) : std::string());
  }
  for (int end = 0; end < 2; ++end) {
    ini.set(section, keyOfEnd("Ele", end),
            elevationStored[end] ? std::to_string(elevation[end]) : std::string());
  }
  for (int end = 0; end < 2; ++end) {
    ini.set(section, keyOfEnd("Slope", end),
            glideSlopeStored[end] ? convertToString<double>(glideSlope[end]) : std::string());
  }
  ini.set(section, "Name0", name[0]);
  ini.set(section, "Name1", name[1]);
  for (int end = 0; end < 2; ++end) {
    const std::string prefix = "App" + std::to_string(end);
    ini.set(section, prefix + "Cnt", std::to_string(approaches[end].size()));
    for (size_t i = 0; i < approaches[end].size(); ++i) {
      approaches[end][i].writeToIni(section, prefix + "[" + std::to_string(i) + "]", ini);
    }
  }
  ini.set(section, "Accuracy", std::to_string(accuracy));
}

// Values are compared even where their stored flag is false, so two runways can differ in a number
// that writeToIni leaves out.
bool Runway::operator==(const Runway& other) const {
  for (int end = 0; end < 2; ++end) {
    // Glide slopes are compared by their bits: a NaN equals the same NaN, while 0 and -0 differ.
    if (trafficSide[end] != other.trafficSide[end] || threshold[end] != other.threshold[end] ||
        thresholdStored[end] != other.thresholdStored[end] ||
        elevation[end] != other.elevation[end] ||
        elevationStored[end] != other.elevationStored[end] ||
        std::memcmp(&glideSlope[end], &other.glideSlope[end], sizeof(float)) != 0 ||
        glideSlopeStored[end] != other.glideSlopeStored[end] || name[end] != other.name[end] ||
        approaches[end] != other.approaches[end])
      return false;
  }
  return surface == other.surface && direction == other.direction && length == other.length &&
         width == other.width && lights == other.lights && accuracy == other.accuracy;
}
