/*
 * Holds a line or area on the ground and converts it between its fields, the binary record, the
 * ini form, texts for the user and the static bytes. Both readers replace the point list, then
 * derive the bounding box from it; when they refuse their input they fall back to setDefaults. The
 * static bytes depend on that box, so it has to be current before writeStaticData is called. An
 * area is squeezed into one byte on a logarithmic scale by the two free functions.
 */
#include "GroundGeometryElement.h"

#include "ChartDisplay.h"
#include "ChartIni.h"
#include "ChartRecord.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "MathUtils.h"
#include "PointElementPage.h"
#include "StringUtils.h"

#include <cmath>

namespace {

constexpr double kAreaUnit = 15258.0;             // m² of area code 0 and of one area step
constexpr double kAreaStep = 0.0434915877998397;  // ln(65536) / 255
constexpr double kSmallBoundingBox = 200000.0;    // m²

// Numbering starts at 0, so the points lie in sections "p0", "p1" and so on. Reader and writer
// both take the name from here and cannot drift apart.
std::string pointSection(size_t index) {
  return "p" + std::to_string(index);
}

}  // namespace

// The code is the number of steps above 15258 m², rounded. For 30516 m² it is ln 2 / 0.0435 =
// 15.94, so 16, which ggeByteToArea turns back into about 30600 m². Between the two ends rounding
// costs at most about 2.2 %.
uint8_t ggeAreaToByte(double area) {
  if (!(area >= 1e-8)) return 0;  // NaN too
  const double code = std::log(area / kAreaUnit) / kAreaStep;
  // Clamping happens while the value is still a double, so even an infinite area gives 255 and the
  // cast to a byte cannot wrap.
  if (code <= 0.0) return 0;
  if (code >= 255.0) return 255;
  return uint8_t(roundHalfAwayFromZero<int>(code));
}

double ggeByteToArea(uint8_t code) {
  return std::exp(code * kAreaStep) * kAreaUnit;
}

// Indexed by kind, and the kind's number is what records and ini forms store: moving an entry
// would rename elements already saved. A new kind needs kKindCount raised with it, since an entry
// left out would be a null pointer, which kindLabel must not turn into a string.
const char* const GroundGeometryElement::defaultLabel[kKindCount] = {"Taxiway (lighted)",
                                                                     "Taxiway",
                                                                     "Taxiway (closed)",
                                                                     "Apron (lighted)",
                                                                     "Apron",
                                                                     "Apron (closed)",
                                                                     "Terminal",
                                                                     "Helipad",
                                                                     "Hangar",
                                                                     "Highway",
                                                                     "Railway",
                                                                     "River",
                                                                     "Coastline",
                                                                     "Lake",
                                                                     "Country Border",
                                                                     "Country Border/Highway",
                                                                     "Country Border/Railway",
                                                                     "Country Border/River",
                                                                     "Country Border/Coastline",
                                                                     "Runway",
                                                                     ""};

GroundGeometryElement::GroundGeometryElement() = default;

// Fields are reset one by one, so a new stored field needs its own line here.
void GroundGeometryElement::setDefaults() {
  kind = 20;
  geometryType = LINE;
  altitude = kNoAltitude;
  additionalData = 0;
  maxWeight = 0;
  maxWeightPerTire = 0;
  points.clear();
  name.clear();
  description.clear();
}

void GroundGeometryElement::write(std::ostream& out) const {
  writeUnaligned<int32_t>(out, getType());
  // Kind and geometry type shrink to one byte each, so only values from 0 to 255 survive a round
  // trip through the record.
  writeUnaligned<uint8_t>(out, uint8_t(kind));
  writeUnaligned<uint8_t>(out, uint8_t(geometryType));
  writeUnaligned<int16_t>(out, altitude);
  writeUnaligned<uint64_t>(out, additionalData);
  writeUnaligned<uint16_t>(out, maxWeight);
  writeUnaligned<uint16_t>(out, maxWeightPerTire);
  writeUnaligned<uint32_t>(out, uint32_t(points.size()));
  for (const ChartPosition& point : points) {
    writeUnaligned<double>(out, point.longitude);
    writeUnaligned<double>(out, point.latitude);
  }
  writeUnalignedString(out, name);
  writeUnalignedString(out, description);
}

bool GroundGeometryElement::readFromBuffer(const char* buffer, unsigned int& position,
                                           unsigned int length) {
  RecordReader reader(buffer, position, length);
  // The record holds these two as single bytes while the members are 32 bits wide, so they are
  // read into bytes first and widened afterwards.
  uint8_t kindByte = 0, geometryByte = 0;
  uint32_t count = 0;
  reader.read(kindByte);
  reader.read(geometryByte);
  reader.read(altitude);
  reader.read(additionalData);
  reader.read(maxWeight);
  reader.read(maxWeightPerTire);
  kind = kindByte;
  geometryType = geometryByte;
  points.clear();
  // One point takes 16 bytes, two doubles. The list is resized only once readCount has accepted
  // the count.
  if (reader.readCount(count, 16)) {
    points.resize(count);
    for (ChartPosition& point : points) {
      reader.read(point.longitude);
      reader.read(point.latitude);
    }
  }
  reader.readString(name);
  reader.readString(description);
  // Checked before the box is calculated, so a broken record never yields a box from half-read
  // points.
  if (!reader.ok()) {
    setDefaults();
    return false;
  }
  recalculateBoundingBox();
  return true;
}

bool GroundGeometryElement::setFromIni(const IniFile* ini) {
  kind = getIniClamped<int32_t>(*ini, "", "type");
  geometryType = getIniClamped<int32_t>(*ini, "", "geotype");
  altitude = getIniClamped<int16_t>(*ini, "", "altitude");
  additionalData = convertStringTo<unsigned long long>(ini->get("", "additionalData"));
  // Read as signed 16-bit numbers and kept as their bit pattern.
  maxWeight = uint16_t(getIniClamped<int16_t>(*ini, "", "maxWeight"));
  maxWeightPerTire = uint16_t(getIniClamped<int16_t>(*ini, "", "maxWeightPerTire"));
  int count = 0;
  // A refused count drops the whole form, including the fields read above. The point list is
  // allocated only after this check.
  if (!getIniElementCount(*ini, "", "posCount", kMaxIniPoints, count)) {
    setDefaults();
    return false;
  }
  points.assign(size_t(count), ChartPosition());
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string section = pointSection(i);
    points[i] =
        ChartPosition(getIniDouble(*ini, section, "Long"), getIniDouble(*ini, section, "Lat"));
  }
  name = ini->get("", "name");
  description = ini->get("", "description");
  recalculateBoundingBox();
  return true;
}

// The key "type" carries the kind's number here, not an element type name. Point sections already
// in the ini beyond the current count are not removed; posCount tells the reader where to stop.
void GroundGeometryElement::writeToIni(IniFile* ini) const {
  ini->set("", "type", convertToString(int(kind)));
  ini->set("", "geotype", convertToString(int(geometryType)));
  ini->set("", "altitude", convertToString(int(altitude)));
  ini->set("", "additionalData", convertToString<unsigned long long>(additionalData));
  ini->set("", "maxWeight", convertToString(unsigned(maxWeight)));
  ini->set("", "maxWeightPerTire", convertToString(unsigned(maxWeightPerTire)));
  ini->set("", "posCount", convertToString<unsigned long>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string section = pointSection(i);
    setIniCoordinate(*ini, section, "Long", points[i].longitude);
    setIniCoordinate(*ini, section, "Lat", points[i].latitude);
  }
  ini->set("", "name", name);
  ini->set("", "description", description);
}

ChartPosition GroundGeometryElement::getPosition() const {
  return points.empty() ? ChartPosition() : points.front();
}

ChartPosition GroundGeometryElement::getAreaDefiningPoint(int index) const {
  // The negative test has to come first, because the cast would turn -1 into a huge index.
  if (index < 0 || size_t(index) >= points.size()) return ChartPosition();
  return points[size_t(index)];
}

void GroundGeometryElement::recalculateBoundingBox() {
  // Fills both corners and the area as well as the flag, so the four members change together.
  boundingBoxAvailable = calculateBoundingBox(northWest, southEast, boundingBoxArea, points);
}

std::string GroundGeometryElement::kindLabel() const {
  // The kind may be any number from an ini form or any byte from a record, hence the test before
  // indexing.
  return kind >= 0 && kind < kKindCount ? defaultLabel[kind] : "";
}

std::string GroundGeometryElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
  // A lighted taxiway named "A" gives "Taxiway (lighted): A" when full and "A" otherwise. Without
  // a kind label the name stands alone, with no colon; with neither, the result is empty.
  const std::string label = kindLabel();
  if (name.empty()) return label;
  if (full && !label.empty()) return label + ": " + name;
  return name;
}

std::string GroundGeometryElement::createHTI(const units::UnitConverter* units) const {
  std::string text = getIndicatedLabel(true, units);
  if (!description.empty()) text += "\n\nRemarks: " + description;
  // Absence is marked by 32767, so an elevation of 0 is shown. For the weights below 0 itself
  // means not given; a stored 750 reads as 75000 kg.
  if (altitude != kNoAltitude) {
    text += "\n\nElevation: " + std::to_string(altitudeDisplayValue(altitude, units));
  }
  if (maxWeight != 0) text += "\n\nMax. weight: " + std::to_string(maxWeight * 100u) + " kg";
  if (maxWeightPerTire != 0) {
    text += "\n\nMax. weight per tire: " + std::to_string(maxWeightPerTire * 100u) + " kg";
  }
  return PointElementPage::dataTextElement(text);
}

std::string GroundGeometryElement::createDescriptionString() const {
  std::string text;
  text += "type: " + std::to_string(kind) + "\n";
  text += "geotype: " + std::to_string(geometryType) + "\n";
  // Raw value: an altitude that was not given appears as 32767.
  text += "altitude (ft): " + std::to_string(altitude) + "\n";
  text += "additionalData: " + std::to_string(additionalData) + "\n";
  text += "maxWeight (kg): " + std::to_string(maxWeight * 100u) + "\n";
  text += "maxWeightPerTire (kg): " + std::to_string(maxWeightPerTire * 100u) + "\n";
  text += "name: " + name + "\n";
  text += "description: " + description + "\n";
  text += "#vertices: " + std::to_string(points.size()) + "\n";
  text += "bbArea (m^2): " + convertToString(boundingBoxArea) + "\n";
  // Calculated from the points on each call, whereas bbArea above is the stored value and only as
  // recent as the last recalculation.
  text += "polyArea (m^2): " + convertToString(calcPolyLineArea(points)) + "\n";
  // Printed for lines too, although the low 16 bits are then a width and the product is no real
  // area.
  text += "width as area (m^2): " + std::to_string(uint64_t(widthOrArea()) * 15258u);
  return text;
}

void GroundGeometryElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // The second byte is written for areas only; for a line it keeps what the caller had there. An
  // area value of 2 means 30516 m² and becomes code 16.
  if (geometryType == AREA) bytes[1] = ggeAreaToByte(widthOrArea() * kAreaUnit);
  // Five bits hold 0 to 31, enough for the 21 kinds; higher bits are cut off. An unlighted taxiway
  // (1) as a line without width and with a small box gives 0xE1.
  unsigned char flags = static_cast<unsigned char>(kind & 0x1F);
  if (boundingBoxArea < kSmallBoundingBox) flags |= 0x80;
  if (geometryType == LINE) flags |= 0x40;
  // Needed beside the area code, because area values 0 and 1 both give code 0.
  if (widthOrArea() == 0) flags |= 0x20;
  bytes[2] = flags;
}
