/*
 * Keeps the data of a VOR, VORTAC, VORDME or TACAN station, converts it between the binary record
 * and the ini form, and derives its labels, frequency list and details page. The kind is kept as a
 * raw number, because a record may bring one outside the four known values; names then fall back
 * to VOR. equals tells whether two entries mean one station, and merge combines their fields and
 * kinds. write and readFromBuffer must keep the same field order, while the ini methods match by
 * key.
 */
#include "VORElement.h"

#include "ChartIni.h"
#include "ChartRecord.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "PointElementPage.h"
#include "StringUtils.h"

// Indexed by kind, so the order must agree with the Kind values and with the rows and columns of
// the table in mergedKind.
const std::wstring VORElement::vorTypeNames[4] = {L"VOR", L"VORTAC", L"VORDME", L"TACAN"};
const std::string VORElement::VORIniSection;

namespace {

bool isKnownKind(int32_t kind) {
  return kind >= 0 && kind <= 3;
}

// The components of two records of one station together.
int32_t mergedKind(int32_t mine, int32_t theirs) {
  using K = VORElement::Kind;
  // Row and column are the two kinds, and the table is symmetric, so the order of merging does not
  // affect the kind. A VOR or VORDME joined with a TACAN gives VORTAC; only two TACAN entries stay
  // a TACAN.
  static const int32_t kTable[4][4] = {
      {K::KIND_VOR, K::KIND_VORTAC, K::KIND_VORDME, K::KIND_VORTAC},
      {K::KIND_VORTAC, K::KIND_VORTAC, K::KIND_VORTAC, K::KIND_VORTAC},
      {K::KIND_VORDME, K::KIND_VORTAC, K::KIND_VORDME, K::KIND_VORTAC},
      {K::KIND_VORTAC, K::KIND_VORTAC, K::KIND_VORTAC, K::KIND_TACAN},
  };
  if (isKnownKind(mine) && isKnownKind(theirs)) return kTable[mine][theirs];
  // Reached when at least one kind is out of range, where indexing the table would read outside
  // it. A VORTAC or VORDME on the other side is kept.
  if (mine == K::KIND_VORTAC || theirs == K::KIND_VORTAC) return K::KIND_VORTAC;
  if (mine == K::KIND_VORDME || theirs == K::KIND_VORDME) return K::KIND_VORDME;
  return K::KIND_VOR;
}

// Two texts of one station kept both, one blank between them.
void joinDiffering(std::string& mine, const std::string& theirs) {
  if (mine != theirs) mine += " " + theirs;
}

// The ini form and the labels name the kinds as the renderers do.
std::string kindWord(int32_t kind) {
  return convertWStringToString(VORElement::vorTypeName(kind));
}

}  // namespace

VORElement::VORElement() {
  setDefaults();
}

const std::wstring& VORElement::vorTypeName(int32_t kind) {
  // The range check protects the array: a kind of 7 read from a record is named "VOR".
  return vorTypeNames[isKnownKind(kind) ? kind : KIND_VOR];
}

void VORElement::insertInFrequencyMap(FrequencyMap& map, const std::string& name,
                                      const Frequency& frequency) {
  // The subscript creates an empty list for a new name, so several frequencies can gather under
  // one name.
  map[name].push_back(frequency);
}

void VORElement::setDefaults() {
  position = ChartPosition();
  frequency = Frequency();
  ident = "0000";
  name = "unnamed";
  fss.clear();
  remarks.clear();
  vorType = KIND_VOR;
  tacanChannel.clear();
  highAltUsage = false;
  lowAltUsage = false;
  usedByAirways = false;
  magneticVariation = kUnknownVariation;
}

void VORElement::merge(const IChartElement* other) {
  if (!other || other->getType() != VOR) return;
  const auto& that = static_cast<const VORElement&>(*other);
  // A frequency counts as missing when either part says so, and then both parts are replaced
  // together, so MHz and kHz never come from different entries.
  if (frequency.mhz == 0 || frequency.khz == -1) frequency = that.frequency;
  joinDiffering(remarks, that.remarks);
  // "unnamed" is what setDefaults puts in, so it gives way to the other entry's name just as an
  // empty one does.
  if (name.empty() || name == "unnamed") name = that.name;
  joinDiffering(fss, that.fss);
  if (tacanChannel.empty()) tacanChannel = that.tacanChannel;
  highAltUsage = highAltUsage || that.highAltUsage;
  lowAltUsage = lowAltUsage || that.lowAltUsage;
  usedByAirways = usedByAirways || that.usedByAirways;
  // Anything below -1000 counts as unknown, which covers the default without an exact comparison
  // of floats.
  if (magneticVariation < -1000.0f) magneticVariation = that.magneticVariation;
  vorType = mergedKind(vorType, that.vorType);
}

bool VORElement::equals(const IChartElement* other) const {
  if (!other || other->getType() != VOR) return false;
  const auto& that = static_cast<const VORElement&>(*other);
  // The ident alone would join distant stations that share it, and the distance alone would join
  // different stations standing close together. merge changes neither field, so the answer stays
  // the same after merging.
  return calcDistance2(position, that.position) < 3000.0 && ident == that.ident;
}

void VORElement::write(std::ostream& out) const {
  // readFromBuffer starts with the latitude, so whoever reads the record must take this type off
  // first.
  writeUnaligned<int32_t>(out, getType());
  writeUnaligned<double>(out, position.latitude);
  writeUnaligned<double>(out, position.longitude);
  writeUnaligned<int32_t>(out, frequency.mhz);
  writeUnaligned<int32_t>(out, frequency.khz);
  writeUnalignedString(out, ident);
  writeUnalignedString(out, name);
  writeUnalignedString(out, fss);
  writeUnalignedString(out, remarks);
  writeUnaligned<int32_t>(out, vorType);
  writeUnalignedString(out, tacanChannel);
  writeFlag(out, highAltUsage);
  writeFlag(out, lowAltUsage);
  writeFlag(out, usedByAirways);
  writeUnaligned<float>(out, magneticVariation);
}

bool VORElement::readFromBuffer(const char* buffer, unsigned int& at, unsigned int length) {
  // The reads mirror write field by field. A changed type or order in only one of them would shift
  // everything behind it, since the record has nothing to resynchronise on.
  RecordReader r(buffer, at, length);
  r.read(position.latitude);
  r.read(position.longitude);
  r.read(frequency.mhz);
  r.read(frequency.khz);
  r.readString(ident);
  r.readString(name);
  r.readString(fss);
  r.readString(remarks);
  r.read(vorType);
  r.readString(tacanChannel);
  r.readFlag(highAltUsage);
  r.readFlag(lowAltUsage);
  r.readFlag(usedByAirways);
  r.read(magneticVariation);
  // A record that ends too early may have filled some fields already; the reset makes sure that no
  // partly read station remains.
  if (!r.ok()) {
    setDefaults();
    return false;
  }
  return true;
}

bool VORElement::setFromIni(const IniFile* ini) {
  const std::string& s = VORIniSection;
  position.longitude = getIniDouble(*ini, s, "Long");
  position.latitude = getIniDouble(*ini, s, "Lat");
  frequency.mhz = getIniClamped<int32_t>(*ini, s, "MHZ");
  frequency.khz = getIniClamped<int32_t>(*ini, s, "KHZ");
  ident = ini->get(s, "Ident");
  name = ini->get(s, "Name");
  fss = ini->get(s, "FSS");
  remarks = ini->get(s, "Rem");
  tacanChannel = ini->get(s, "Tacan");
  const std::string& kind = ini->get(s, "VORType");
  // VOR is set first and only the other three words are tested, so an unknown or empty word gives
  // a VOR. The words come from kindWord, as in writeToIni, and so the two stay in step.
  vorType = KIND_VOR;
  for (int32_t k : {KIND_VORTAC, KIND_VORDME, KIND_TACAN}) {
    if (kind == kindWord(k)) vorType = k;
  }
  highAltUsage = getIniFlag(*ini, "highAltUsage");
  lowAltUsage = getIniFlag(*ini, "lowAltUsage");
  usedByAirways = getIniFlag(*ini, "usedByAirways");
  magneticVariation = getIniFloat(*ini, s, "magneticVariation");
  return true;
}

void VORElement::writeToIni(IniFile* ini) const {
  const std::string& s = VORIniSection;
  setIniCoordinate(*ini, s, "Long", position.longitude);
  setIniCoordinate(*ini, s, "Lat", position.latitude);
  ini->set(s, "MHZ", std::to_string(frequency.mhz));
  ini->set(s, "KHZ", std::to_string(frequency.khz));
  ini->set(s, "Ident", ident);
  ini->set(s, "Name", name);
  ini->set(s, "FSS", fss);
  ini->set(s, "Rem", remarks);
  ini->set(s, "Tacan", tacanChannel);
  // An out-of-range kind is written as "VOR" and comes back as KIND_VOR; the binary record, in
  // contrast, keeps the number.
  ini->set(s, "VORType", kindWord(vorType));
  ini->set(s, "Type", elementTypeName[VOR]);
  setIniFlag(*ini, "highAltUsage", highAltUsage);
  setIniFlag(*ini, "lowAltUsage", lowAltUsage);
  setIniFlag(*ini, "usedByAirways", usedByAirways);
  setIniDouble(*ini, s, "magneticVariation", magneticVariation);
}

std::string VORElement::createDescriptionString() const {
  return iniFormText(*this);
}

std::string VORElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
  if (!full) return ident;
  return ident + " - " + name + " - " + kindWord(vorType);
}

std::string VORElement::getTrieInsertionName(int index) const {
  // Index 0 is the ident, and any other index gives the name.
  return index == 0 ? ident : name;
}

FrequencyMap VORElement::getNavFrequencies() const {
  FrequencyMap map;
  // A VORTAC passes both this test and the next, so it gets two entries: "VOR" with its frequency
  // and, for channel 84X, "TACAN: 84X". A kind outside the known four passes neither and gives an
  // empty map.
  if (vorType == KIND_VOR || vorType == KIND_VORTAC || vorType == KIND_VORDME) {
    insertInFrequencyMap(map, "VOR", frequency);
  }
  if (vorType == KIND_VORTAC || vorType == KIND_TACAN) {
    // The channel travels in the key, and the default Frequency merely fills the list.
    insertInFrequencyMap(map, "TACAN: " + tacanChannel, Frequency());
  }
  return map;
}

std::string VORElement::createHTI(const units::UnitConverter*) const {
  using Page = PointElementPage;
  std::vector<std::string> children;
  // The notice appears only when all three texts are missing; a channel alone is enough to
  // suppress it.
  if (remarks.empty() && fss.empty() && tacanChannel.empty()) {
    children.push_back(Page::textElement(Page::kNoDescription));
  }
  if (!tacanChannel.empty()) {
    children.push_back(Page::dataTextElement("Tacan channel: " + tacanChannel));
  }
  if (!fss.empty()) {
    children.push_back(Page::heading("FSS:"));
    // Only the semicolon breaks are converted here. A backslash followed by n stays visible in the
    // FSS text, whereas remarks have it turned into a line feed.
    children.push_back(Page::dataTextElement(Page::breakSemicolonLines(fss)));
  }
  // Added in every case, so this empty element separates the parts above from the remarks and also
  // ends a page without any.
  children.push_back(Page::textElement(""));
  if (!remarks.empty()) {
    for (std::string& child : Page::remarksChildren(remarks)) children.push_back(std::move(child));
  }
  return Page::row(children);
}

void VORElement::writeStaticData(unsigned char* bytes) const {
  writeStaticTypeByte(bytes);
  // The flags add up as bits: high and low altitude without airways give 1 + 2 = 3. The caller's
  // buffer must hold at least two bytes.
  bytes[1] = static_cast<unsigned char>((highAltUsage ? 1 : 0) | (lowAltUsage ? 2 : 0) |
                                        (usedByAirways ? 4 : 0));
}
