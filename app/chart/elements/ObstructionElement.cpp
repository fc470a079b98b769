/*
 * Stores an obstacle's data, converts it to and from the binary record and the ini form, and
 * builds its label and details page. Heights stay in feet in the fields and in both stored forms;
 * they are converted only for display and for the static bytes. There the altitude above sea level
 * goes through metres into a 16-bit code, which decode16BitAltitude turns back into metres. The
 * record has no field names, so a change to write needs the same change in readFromBuffer.
 */
#include "ObstructionElement.h"

#include "ChartDisplay.h"
#include "ChartIni.h"
#include "ChartRecord.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "PointElementPage.h"
#include "PointElementRecord.h"

#include <cmath>

namespace {

// Encoding and decoding share these limits; changing either one alters the meaning of codes that
// were already stored.
constexpr double kLowestMetres = -500.0;
constexpr double kHighestMetres = 9000.0;
constexpr double kFeetToMetres = 0.3048;

// The altitude text of the page: "<label><value> <unit>".
std::string altitudeText(const char* label, int32_t feet, const units::UnitConverter* units) {
  return label + std::to_string(altitudeDisplayValue(feet, units)) + " " +
         altitudeUnitLabel(units);
}

}  // namespace

void ObstructionElement::write(std::ostream& out) const {
  // The type is not read back by readFromBuffer, whose first field is the latitude, so the
  // position passed there must lie behind it.
  writeUnaligned<int32_t>(out, OBSTRUCTION);
  writeUnaligned(out, latitude);
  writeUnaligned(out, longitude);
  writeFlag(out, group);
  writeUnaligned(out, heightAGL);
  writeUnaligned(out, altitudeMSL);
  writeFlag(out, lighting);
  writeFlag(out, accuratePosition);
  writeUnalignedString(out, remarks);
}

bool ObstructionElement::readFromBuffer(const char* buffer, unsigned int& position,
                                        unsigned int length) {
  // The lambda runs before this call returns, so capturing `this` is enough. Its reads follow the
  // order in write, latitude first, and not the order in which the fields are declared.
  return PointElementRecord::read(*this, buffer, position, length, [this](RecordReader& r) {
    r.read(latitude);
    r.read(longitude);
    r.readFlag(group);
    r.read(heightAGL);
    r.read(altitudeMSL);
    r.readFlag(lighting);
    r.readFlag(accuratePosition);
    r.readString(remarks);
  });
}

bool ObstructionElement::setFromIni(const IniFile* ini) {
  longitude = getIniDouble(*ini, "", "Long");
  latitude = getIniDouble(*ini, "", "Lat");
  group = getIniFlag(*ini, "Group");
  heightAGL = int32_t(getIniLong(*ini, "", "AGL"));
  altitudeMSL = int32_t(getIniLong(*ini, "", "MSL"));
  lighting = getIniFlag(*ini, "knownLighting");
  accuratePosition = getIniFlag(*ini, "accuratePosition");
  remarks = ini->get("", "Rem");
  return true;
}

void ObstructionElement::writeToIni(IniFile* ini) const {
  setIniCoordinate(*ini, "", "Long", longitude);
  setIniCoordinate(*ini, "", "Lat", latitude);
  setIniFlag(*ini, "Group", group);
  ini->set("", "AGL", std::to_string(heightAGL));
  ini->set("", "MSL", std::to_string(altitudeMSL));
  setIniFlag(*ini, "knownLighting", lighting);
  setIniFlag(*ini, "accuratePosition", accuratePosition);
  ini->set("", "Rem", remarks);
  ini->set("", "Type", elementTypeName[OBSTRUCTION]);
}

void ObstructionElement::setDefaults() {
  *this = ObstructionElement();
}

std::string ObstructionElement::createDescriptionString() const {
  return iniFormText(*this);
}

std::string ObstructionElement::getIndicatedLabel(bool full,
                                                  const units::UnitConverter* units) const {
  if (!full) return "Obstruction";
  return std::to_string(altitudeDisplayValue(altitudeMSL, units)) +
         " MSL - Obstruction";
}

std::string ObstructionElement::createHTI(const units::UnitConverter* units) const {
  std::string lights = lighting ? "Lights available" : "No lights available";
  // The warning joins the lights text, so the page has the same three leading children whether or
  // not the position is accurate.
  if (!accuratePosition) lights += ", position may be inaccurate";
  std::vector<std::string> children = {
      PointElementPage::textElement(lights),
      PointElementPage::heading(altitudeText("Altitude MSL: ", altitudeMSL, units)),
      PointElementPage::heading(altitudeText("Altitude AGL: ", heightAGL, units))};
  // Without remarks the heading "Remarks:" is left out too, since remarksChildren supplies both
  // the heading and the text.
  if (!remarks.empty()) {
    for (std::string& child : PointElementPage::remarksChildren(remarks)) {
      children.push_back(std::move(child));
    }
  }
  return PointElementPage::row(children);
}

void ObstructionElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // For 1000 ft this is 304.8 m and the code 5552, or 0x15B0, stored as B0 and then 15. Splitting
  // it by hand keeps the byte order independent of the machine; the buffer needs at least three
  // bytes.
  const uint16_t code = encode16BitObstacleAltitude(altitudeMSL * kFeetToMetres);
  bytes[1] = static_cast<unsigned char>(code & 0xFF);
  bytes[2] = static_cast<unsigned char>(code >> 8);
}

uint16_t ObstructionElement::encode16BitObstacleAltitude(double metres) {
  // The negated comparison is deliberate: a plain `metres < kLowestMetres` is false for NaN, which
  // would then reach the integer cast below, where its result is undefined.
  if (!(metres >= kLowestMetres)) return 0;  // NaN too
  if (metres > kHighestMetres) return 65535;
  // Sea level gives 500 / 9500 * 65535 = 3449.2, and so 3449. Adding 0.5 before floor rounds to
  // the nearest step; the two checks above keep the result within 16 bits.
  const double scaled = (metres - kLowestMetres) / (kHighestMetres - kLowestMetres) * 65535.0;
  return static_cast<uint16_t>(std::floor(scaled + 0.5));
}

double ObstructionElement::decode16BitAltitude(uint16_t code) {
  // The exact inverse of the scaling but not of the rounding: 5552 comes back as about 304.82 m,
  // not 304.8 m.
  return code * (kHighestMetres - kLowestMetres) / 65535.0 + kLowestMetres;
}
