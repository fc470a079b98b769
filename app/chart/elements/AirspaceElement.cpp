/*
 * Holds an airspace as a polygon of corners with a lower and an upper limit, and converts it
 * between its binary record, its ini form, a compact static form and the texts shown to the user.
 * A fill from a record or an ini file either completes and ends by recomputing the bounding box,
 * or clears the element and returns false. Both writers mirror their readers, so field order, key
 * names and section names have to change in pairs. Labels and the details page are built from the
 * members on each call, with codes in the remarks adding further rows. The free functions at the
 * end pack and unpack the altitude and class held in the static bytes.
 */
#include "AirspaceElement.h"

#include "ChartDisplay.h"
#include "ChartIni.h"
#include "ChartRecord.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "MathUtils.h"
#include "PointElementPage.h"
#include "RemarksEncoding.h"
#include "StringUtils.h"

#include <iostream>

// The position in this table is the number stored in the static bytes, so reordering entries
// changes the meaning of data already written. The number has four bits, which leaves room for 16
// entries at most. The empty first entry stands for classes that are not listed.
const char* const AirspaceElement::staticAirspaceClassNames[kStaticClassCount] = {
    "",  "AMA", "PROTECT", "FIR", "O",   "DO",  "OTHER", "UIR",
    "E", "G",   "CTA",     "TP",  "RAS", "TRA", "TSA"};

namespace {

// Indexed by AltitudeReference, so the order must follow that enum.
const std::string kReferenceLabels[3] = {"AGL", "MSL", "FL"};
const char* const kTrafficPattern = "TP";

struct ClassDescription {
  const char* airspaceClass;
  const char* description;
};

// Searched from the top for an exact, case-sensitive match.
const ClassDescription kClassDescriptions[] = {
    {"NAS", "National Airspace System"},
    {"FIR",
     "Flight information region. Airspace of defined dimensions within which flight information "
     "service and alerting service are provided."},
    {"UIR",
     "Upper flight information region. An upper airspace of defined dimensions within which "
     "flight information service and alerting service are provided."},
    {"CTA",
     "Control area. A controlled airspace extending upwards from a specified limit above the "
     "earth."},
    {"OCA", "Oceanic control area. A Control Area extending upwards in the upper airspace."},
    {"UTA", "Upper control area. A Control Area extending upwards in the upper airspace."},
    {"TMA",
     "Terminal control area. Control area normally established at the confluence of ATS routes "
     "in the vicinity of one or more major aerodromes."},
    {"CTR",
     "Control zone. A controlled airspace extending upwards from the surface of the earth to a "
     "specified upper limit."},
    {"OTA", "Oceanic transition area."},
    {"SECTOR",
     "Control sector. A subdivision of a designated control area within which responsibility is "
     "assigned to one controller or to a small group of controllers."},
    {"TSA",
     "Temporary segregated area (FUA). Airspace of pre-defined dimensions within which "
     "activities require the reservation of airspace for the exclusive use of specific users "
     "during a predetermined period of time.\n"
     "(NATO) An area in which there are special restrictive measures employed to prevent or "
     "minimize interference between friendly forces.\n"
     "An area under military jurisdiction in which special security measures are employed to "
     "prevent unauthorized entry."},
    {"CBA",
     "Cross border area (FUA). Airspace of defined dimensions, above the land areas or "
     "territorial waters of more than one state."},
    {"RCA",
     "Reduced co-ordination area (FUA). Portion of airspace of defined dimensions within which "
     "general aviation traffic is permitted ,,off-route'' without requiring general aviation "
     "traffic controllers to initiate co-ordination with OAT controllers."},
    {"RAS", "Regulated airspace (not otherwise covered)."},
    {"AWY",
     "Airway (corridor). A control area or portion thereof established in the form of a "
     "corridor."},
    {"MTR",
     "Military Training Route buffer. A control area or portion thereof, established in the form "
     "of a corridor around a military training route in order to protect it from other "
     "traffic."},
    {"PA",
     "Prohibited area. Airspace of defined dimensions, above the land areas or territorial "
     "waters of a State, within which the flight of aircraft is prohibited."},
    {"RA",
     "Restricted area. Airspace of defined dimensions, above the land areas or territorial "
     "waters of a State, within which the flight of aircraft is restricted in accordance with "
     "certain specified conditions."},
    {"DA",
     "Danger area. Airspace of defined dimensions within which activities dangerous to the "
     "flight of aircraft may exist at specified times."},
    {"ADIZ",
     "Air Defence Identification Zone. Special designated airspace of defined dimensions within "
     "which aircraft are required to comply with special identification and/or reporting "
     "procedures additional to those related to the provision of air traffic services (ATS)."},
    {"NO_FIR", "Airspace for which not even an FIR is defined."},
    {"POLITICAL", "Political/administrative area."},
    {"TRA",
     "Temporary reserved area (FUA). Airspace of pre-defined dimensions within which activities "
     "require the reservation of airspace during a predetermined period of time."},
    {"AA",
     "Alert area. Airspace which may contain a high volume of pilot training activities or "
     "unusual type of aerial activity, neither of which is hazardous to aircraft."},
    {"WA",
     "Warning area. A non-regulatory airspace of defined dimensions designated over "
     "international waters that contains activity which may be hazardous to aircraft not "
     "participating in the activity. The purpose of such warning areas is to warn non "
     "participating pilots of the potential danger."},
    {"PROTECT", "Airspace protected from specific air traffic."},
    {"AMA",
     "Minimum altitude area. The lowest altitude to be used under instrument meteorological "
     "conditions (IMC) which will provide a minimum vertical clearance of 300 m (1 000 ft) or in "
     "designated mountainous terrain 600 m (2 000 ft) above all obstacles located in the area "
     "specified."},
    {"ASR",
     "Altimeter setting region. Airspace of defined dimensions within which standardized "
     "altimeter setting procedures apply."},
    {"ADV",
     "Advisory Area. An area of defined dimensions within which air traffic advisory service is "
     "available."},
    {"UADV",
     "Upper Advisory Area. An area of defined dimensions in upper airspace within which air "
     "traffic advisory service is available."},
    {"ATZ",
     "Airport Traffic Zone. Airspace of defined dimensions established around an airport for the "
     "protection of airport traffic."},
    {"HTZ",
     "Helicopter traffic zone. Airspace of defined dimensions usually established around an "
     "heliport for the protection of heliport traffic."},
    {"MOA",
     "A military operations area (MOA) is airspace established outside Class A airspace to "
     "separate or segregate certain nonhazardous military activities from IFR traffic and to "
     "identify for VFR traffic where these activities are conducted."},
    {"NSA",
     "A National Security Area is a designated airspace through which flight is discouraged for "
     "reasons of national security. NSAs can be temporarily converted into restricted airspace "
     "by NOTAMs."},
};
// Adding or removing an entry stops the build until this count is adjusted as well.
static_assert(sizeof(kClassDescriptions) / sizeof(kClassDescriptions[0]) == 34,
              "one description per class the details page explains");

const char* const kAdvice =
    "Please check the applicable laws and official publications to get detailed informations "
    "for a safe and lawful airspace usage.\n";

// Classes without an entry get a generic line: "E" becomes "Class E airspace:".
std::string classDescription(const std::string& airspaceClass) {
  for (const ClassDescription& entry : kClassDescriptions) {
    if (airspaceClass == entry.airspaceClass) return entry.description;
  }
  return "Class " + airspaceClass + " airspace:";
}

// Gives the bare number in the display unit; callers append the reference label themselves.
std::string altitudeText(int32_t feet, const units::UnitConverter* units) {
  return convertToString<long>(altitudeDisplayValue(feet, units));
}

// A missing key and an empty value look the same to the caller, which leaves out the row in both
// cases.
std::string extensionValue(const RemarksExtensions& extensions, const char* key) {
  const auto it = extensions.find(key);
  return it == extensions.end() ? std::string() : it->second;
}

// Corner 0 is stored in ini section "0", corner 1 in "1" and so on. Reading, writing and print()
// all take the name from here and so agree.
std::string vertexSection(size_t index) {
  return convertToString<unsigned long>(index);
}

}  // namespace

AirspaceElement::AirspaceElement() {
  // Even if this method is virtual, a call from a constructor runs this class's version, not one
  // from a derived class.
  setDefaults();
}

// Numbers outside the enum become MSL. Values read from a record or an ini file pass through here,
// and so do the members when they are written or labelled.
AirspaceElement::AltitudeReference AirspaceElement::referenceFromNumber(long value) {
  return value >= AGL && value <= FL ? AltitudeReference(value) : MSL;
}

const std::string& AirspaceElement::getLabelForAltitudeReference(AltitudeReference reference) {
  // The check keeps the index inside the three-entry table even if a member was given an odd
  // number.
  return kReferenceLabels[referenceFromNumber(reference)];
}

// The corners stay. The bounding box is marked unavailable and remains so until
// recalculateBoundingBox() runs again.
void AirspaceElement::setDefaults() {
  excluded = false;
  topReference = MSL;
  bottomReference = MSL;
  top = 0;
  bottom = 0;
  airspaceClass.clear();
  name.clear();
  remarks.clear();
  bbAvail = false;
  bbArea = 0.0;
}

// The state after a failed fill: defaults and no corners. The corners go first so that the box is
// computed from the empty list.
void AirspaceElement::clear() {
  setDefaults();
  vertices.clear();
  recalculateBoundingBox();
}

// Has to run after each change to the corners, since the box isn't updated by itself. The two box
// corners and the area are filled in through the arguments; the result tells whether there is a
// box.
void AirspaceElement::recalculateBoundingBox() {
  bbAvail = calculateBoundingBox(bbNorthWest, bbSouthEast, bbArea, vertices);
}

// The first corner stands for the whole airspace; without corners it is a default position.
ChartPosition AirspaceElement::getPosition() const {
  return vertices.empty() ? ChartPosition() : vertices.front();
}

ChartPosition AirspaceElement::getAreaDefiningPoint(int index) const {
  if (index < 0 || size_t(index) >= vertices.size()) return ChartPosition();
  return vertices[size_t(index)];
}

// The order and width of these fields are the record format. The leading type number isn't read
// back by readFromBuffer(), which starts at the excluded flag, so its caller must already have
// moved past it.
void AirspaceElement::write(std::ostream& out) const {
  writeUnaligned<int32_t>(out, AIRSPACE);
  writeFlag(out, excluded);
  writeUnaligned<uint8_t>(out, referenceFromNumber(topReference));
  writeUnaligned<uint8_t>(out, referenceFromNumber(bottomReference));
  writeUnaligned<int32_t>(out, top);
  writeUnaligned<int32_t>(out, bottom);
  writeUnalignedString(out, airspaceClass);
  writeUnalignedString(out, name);
  writeUnalignedString(out, remarks);
  writeUnaligned<uint32_t>(out, uint32_t(vertices.size()));
  for (const ChartPosition& vertex : vertices) {
    // Longitude comes before latitude here, and the reader relies on that.
    writeUnaligned<double>(out, vertex.longitude);
    writeUnaligned<double>(out, vertex.latitude);
  }
}

// Reads the fields in the order in which write() puts them out. The simple members are overwritten
// as they are read, so a failure can't restore the earlier values and clears everything instead.
bool AirspaceElement::readFromBuffer(const char* buffer, unsigned int& position,
                                     unsigned int length) {
  RecordReader reader(buffer, position, length);
  uint8_t topByte = 0, bottomByte = 0;
  reader.readFlag(excluded);
  reader.read(topByte);
  reader.read(bottomByte);
  reader.read(top);
  reader.read(bottom);
  reader.readString(airspaceClass);
  reader.readString(name);
  reader.readString(remarks);
  uint32_t count = 0;
  std::vector<ChartPosition> corners;
  // One corner takes 16 bytes, two doubles. The list is sized only once the count has been
  // accepted.
  if (reader.readCount(count, 16)) {
    corners.resize(count);
    for (ChartPosition& corner : corners) {
      reader.read(corner.longitude);
      reader.read(corner.latitude);
    }
  }
  // One check after all the reads covers every field, including the corners.
  if (!reader.ok()) {
    clear();
    return false;
  }
  topReference = referenceFromNumber(topByte);
  bottomReference = referenceFromNumber(bottomByte);
  // The corners were collected in a local list, so the element receives them only when the whole
  // record was read.
  vertices.swap(corners);
  recalculateBoundingBox();
  return true;
}

bool AirspaceElement::setFromIni(const IniFile* ini) {
  int count = 0;
  // The corner count is checked before any member is touched; without a usable one the whole fill
  // fails.
  if (!getIniElementCount(*ini, "", "VCount", kMaxIniVertices, count)) {
    clear();
    return false;
  }
  excluded = getIniFlag(*ini, "excludes");
  // A reference keeps the low byte of its number, as the record's byte does.
  topReference = referenceFromNumber(getIniLong(*ini, "", "mslReferenceTop") & 0xFF);
  // For example, 256 counts as 0, while -1 becomes 255, which is out of range and ends up as MSL.
  bottomReference = referenceFromNumber(getIniLong(*ini, "", "mslReferenceBottom") & 0xFF);
  top = getIniClamped<int32_t>(*ini, "", "Top");
  bottom = getIniClamped<int32_t>(*ini, "", "Bot");
  airspaceClass = ini->get("", "Class");
  name = ini->get("", "name");
  remarks = ini->get("", "Rem");
  // Replaces the old corners altogether, so none survive from an earlier and longer polygon.
  vertices.assign(size_t(count), ChartPosition());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const std::string section = vertexSection(i);
    vertices[i].latitude = getIniDouble(*ini, section, "Lat");
    vertices[i].longitude = getIniDouble(*ini, section, "Long");
  }
  recalculateBoundingBox();
  return true;
}

void AirspaceElement::writeToIni(IniFile* ini) const {
  setIniFlag(*ini, "excludes", excluded);
  ini->set("", "mslReferenceTop", convertToString<int>(referenceFromNumber(topReference)));
  ini->set("", "mslReferenceBottom", convertToString<int>(referenceFromNumber(bottomReference)));
  ini->set("", "Top", convertToString<int>(top));
  ini->set("", "Bot", convertToString<int>(bottom));
  ini->set("", "Class", airspaceClass);
  ini->set("", "name", name);
  ini->set("", "Rem", remarks);
  // The reader takes the number of corners from this key and not from the sections present.
  // Sections with higher numbers that the ini already holds aren't removed here, but they are not
  // read either.
  ini->set("", "VCount", convertToString<unsigned long>(vertices.size()));
  for (size_t i = 0; i < vertices.size(); ++i) {
    const std::string section = vertexSection(i);
    setIniCoordinate(*ini, section, "Lat", vertices[i].latitude);
    setIniCoordinate(*ini, section, "Long", vertices[i].longitude);
  }
  // setFromIni() doesn't look at this key; it records which kind of element the ini describes.
  ini->set("", "Type", elementTypeName[AIRSPACE]);
}

// Packs the lower limit into the low 12 bits and the class index into the high 4 bits of one
// 16-bit value, so the buffer needs at least three bytes. A CTA starting at 0 feet has index 10
// and altitude code 216: 10 * 4096 + 216 = 41176, or 0xA0D8, stored as 0xD8 and 0xA0.
void AirspaceElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // The limit is held in feet and the encoder expects metres. The altitude reference isn't stored,
  // so AGL and MSL limits of the same number look alike in this form.
  const uint16_t code = encode12BitAltitude(bottom * 0.3048);
  // Stays 0, the empty name, for a class that isn't in the table.
  int index = 0;
  for (int i = 0; i < kStaticClassCount; ++i) {
    if (airspaceClass == staticAirspaceClassNames[i]) {
      index = i;
      break;
    }
  }
  const uint16_t value = uint16_t(index * 4096 + code);
  // Low byte first; readStaticAirspaceClass() puts the bytes together in the same order.
  bytes[1] = static_cast<unsigned char>(value & 0xFF);
  bytes[2] = static_cast<unsigned char>(value >> 8);
}

std::string AirspaceElement::createAltitudeLabel(const units::UnitConverter* units) const {
  std::string label;
  // A lower limit of 0 reads as the surface, and so does one holding the unlimited marker. With
  // altitudes shown in feet, limits of 2500 and 6000 MSL give "[2500MSL - 6000 MSL]".
  if (bottom != 0 && bottom != kUnlimited) {
    label =
        "[" + altitudeText(bottom, units) + getLabelForAltitudeReference(bottomReference) + " - ";
  } else {
    label = "[SFC - ";
  }
  // Tested before altitudeText() is called, because the marker is not a real altitude to convert.
  if (top == kUnlimited) return label + "UNL]";
  return label + altitudeText(top, units) + " " + getLabelForAltitudeReference(topReference) + "]";
}

std::string AirspaceElement::getIndicatedLabel(bool full, const units::UnitConverter* units) const {
  // Traffic patterns are stored as airspaces of class "TP" but labelled by their altitude alone,
  // without class, lower limit or name.
  if (airspaceClass == kTrafficPattern) {
    if (!full) return kTrafficPattern;
    std::string label = "Traffic Pattern";
    // An upper limit of 0 means that there is no altitude to show.
    if (top != 0) {
      label += "\n" + altitudeText(top, units) + " " + getLabelForAltitudeReference(topReference);
    }
    return label;
  }
  if (!full) return "Class " + airspaceClass;
  std::string label = excluded ? "EXCLUDED from " : "";
  label += "Class: " + airspaceClass + "\n" + createAltitudeLabel(units);
  if (!name.empty()) label += "\n" + name;
  return label;
}

// The limits are given here as the stored feet, without conversion, unlike in the labels.
std::string AirspaceElement::createDescriptionString() const {
  return "Ini: " + iniFormText(*this) + "\nClass: " + airspaceClass +
         "\nName: " + name + "\nRemarks: " + remarks + "\nTop: " + convertToString<int>(top) +
         getLabelForAltitudeReference(topReference) + "\nBottom: " + convertToString<int>(bottom) +
         getLabelForAltitudeReference(bottomReference) +
         "\n#Vertices: " + convertToString<unsigned long>(vertices.size()) + "\n";
}

void AirspaceElement::print() const {
  IniFile ini;
  writeToIni(&ini);
  // Drops the corner sections from the temporary ini to keep the output short; the VCount key
  // still shows how many there are. The element itself doesn't change.
  for (size_t i = 0; i < vertices.size(); ++i) ini.removeSection(vertexSection(i));
  ini.print();
  std::cout << "bbAvail: " << (bbAvail ? 1 : 0) << " bbArea: " << bbArea << "\n" << std::flush;
}

// Collects the page as a list of rows: the title, the remarks, the values found in the extension
// block, then the class description and the advice. Page::row() joins them at the end.
std::string AirspaceElement::createHTI(const units::UnitConverter* units) const {
  const bool trafficPattern = airspaceClass == kTrafficPattern;
  std::string title;
  if (trafficPattern) {
    // Built separately from getIndicatedLabel(), which puts the altitude on a second line; here it
    // follows a colon on the same line.
    title = "Traffic Pattern";
    if (top != 0) {
      title += ": " + altitudeText(top, units) + " " + getLabelForAltitudeReference(topReference);
    }
  } else {
    title = "Airspace " + getIndicatedLabel(true, units);
  }
  using Page = PointElementPage;
  std::vector<std::string> rows = {Page::dataTextElement(title)};

  std::string plain;
  RemarksExtensions extensions;
  // Separates the readable remarks from the coded values, so the codes appear only as the labelled
  // rows below.
  parseRemarksExtension(remarks, &plain, &extensions);
  if (!plain.empty()) {
    for (std::string& child : Page::remarksChildren(plain)) rows.push_back(std::move(child));
  }
  const std::string transponder = extensionValue(extensions, "t");
  if (!transponder.empty())
    rows.push_back(Page::dataTextElement("Transponder Code: " + transponder));
  const std::string monitor = extensionValue(extensions, "m");
  if (!monitor.empty()) rows.push_back(Page::dataTextElement("Monitor Frequency: " + monitor));
  const std::string frequency = extensionValue(extensions, "fr");
  if (!frequency.empty()) {
    // The name serves as the label of the frequency row, so a name without a frequency shows
    // nothing.
    const std::string frequencyName = extensionValue(extensions, "fn");
    rows.push_back(Page::dataTextElement(frequencyName.empty() ? "Frequency: " + frequency
                                                               : frequencyName + ": " + frequency));
  }
  // Traffic patterns get neither a class description nor the advice on airspace rules.
  if (!trafficPattern) {
    rows.push_back(Page::heading("Class description:"));
    rows.push_back(Page::dataTextElement(classDescription(airspaceClass)));
    rows.push_back(Page::textElement(kAdvice));
  }
  return Page::row(rows);
}

// Maps -500 to 9000 metres linearly onto 0 to 4095, about 2.3 metres a step. Altitudes outside the
// range take the nearest end. For 0 metres the result is 500 / 9500 * 4095 = 215.5, rounded to
// 216.
uint16_t encode12BitAltitude(double metres) {
  // Written as a negated comparison because any comparison with NaN is false; a plain "less than"
  // would let NaN through to the rounding.
  if (!(metres >= -500.0)) return 0;  // NaN too
  if (metres > 9000.0) return 4095;
  return roundHalfAwayFromZero<uint16_t>((metres + 500.0) / 9500.0 * 4095.0);
}

// The mask drops the class bits, so the whole 16-bit value can be passed in. Rounding is not
// undone: 216 comes back as about 1.1 metres, not 0.
double decode12BitAltitude(uint16_t value) {
  return (value & 0xFFF) / 4095.0 * 9500.0 - 500.0;
}

int readStaticAirspaceClass(const unsigned char* staticBytes) {
  // The high four bits of the second byte: 0xD8 and 0xA0 give 0xA0D8, and the shift leaves 10,
  // "CTA". Four bits can hold a number beyond the end of the table, which becomes 0, the empty
  // name.
  const int index = (staticBytes[1] | (staticBytes[2] << 8)) >> 12;
  return index < AirspaceElement::kStaticClassCount ? index : 0;
}

// Returns the last word of the name, looking back over its last 20 characters only; with no space
// there the result is empty. "RAS MODE TMZ" gives "TMZ".
std::string extractRASLocalType(const std::string& name) {
  // Signed on purpose: for an empty name the loop starts at -2 and ends at once, where an unsigned
  // size would wrap to a huge index.
  const long size = long(name.size());
  const long lower = size - 20 > 0 ? size - 20 : 0;
  // Starting at the second-last character skips a space at the very end, so a match always returns
  // at least one character.
  for (long i = size - 2; i >= lower; --i) {
    if (name[size_t(i)] == ' ') return name.substr(size_t(i) + 1);
  }
  return {};
}
