/*
 * Tests the two radio navigation aids, VOR and NDB, side by side, since they follow nearly the
 * same rules for records, ini form, duplicates, merging, labels and pages. vortac() and kilo()
 * hold the values of kVORTACHex and kKiloHex and serve as filled stations, while a fresh element
 * is a station about which little is known. Merging builds on that: fields have their own marks
 * for unknown, such as an empty text, a frequency of 0 or a variation below -1000. Reading an
 * empty ini form does not bring back the defaults of a fresh element.
 */
#include "Geodesy.h"
#include "IniFile.h"
#include "NDBElement.h"
#include "StringUtils.h"
#include "VORElement.h"

#include "ChartPageTesting.h"
#include "ChartRecordTesting.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <memory>

using namespace chart_testing;

namespace {

// struct.pack('<iddiiI4sI7sIIiIBBBf', 6, 0, 0, 0, 0, 4, b'0000', 7, b'unnamed', 0, 0, 0, 0, 0,
//             0, 0, -2000)
const char* const kDefaultVORHex =
    "06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 04 00 "
    "00 00 30 30 30 30 07 00 00 00 75 6e 6e 61 6d 65 64 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 fa c4";

// struct.pack('<ddiiI3sI4sI1sI1siI4sBBBf', 48.5, 11.25, 116, 500, 3, b'MUN', 4, b'Mike', 1, b'F',
//             1, b'R', 1, 4, b'109X', 1, 0, 1, 2.5)
const char* const kVORTACHex =
    "00 00 00 00 00 40 48 40 00 00 00 00 00 80 26 40 74 00 00 00 f4 01 00 00 03 00 00 00 4d 55 "
    "4e 04 00 00 00 4d 69 6b 65 01 00 00 00 46 01 00 00 00 52 01 00 00 00 04 00 00 00 31 30 39 "
    "58 01 00 01 00 00 20 40";

// struct.pack('<iddiI4sI7sIBBBf', 5, 0, 0, 0, 4, b'0000', 7, b'unnamed', 0, 0, 0, 0, -2000)
const char* const kDefaultNDBHex =
    "05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 04 00 00 00 30 30 "
    "30 30 07 00 00 00 75 6e 6e 61 6d 65 64 00 00 00 00 00 00 00 00 00 fa c4";

// struct.pack('<ddiI2sI4sI1sBBBf', 47.25, -8.5, 375, 2, b'KO', 4, b'Kilo', 1, b'R', 0, 1, 0, -1.5)
const char* const kKiloHex =
    "00 00 00 00 00 a0 47 40 00 00 00 00 00 00 21 c0 77 01 00 00 02 00 00 00 4b 4f 04 00 00 00 "
    "4b 69 6c 6f 01 00 00 00 52 00 01 00 00 00 c0 bf";

// The record stores latitude before longitude, while ChartPosition takes longitude first. Airway
// and ground geometry records begin with the longitude, so their layout cannot be copied here.
VORElement vortac() {
  VORElement vor;
  vor.position = ChartPosition(11.25, 48.5);
  vor.frequency = Frequency{116, 500};
  vor.ident = "MUN";
  vor.name = "Mike";
  vor.fss = "F";
  vor.remarks = "R";
  vor.vorType = VORElement::KIND_VORTAC;
  vor.tacanChannel = "109X";
  vor.highAltUsage = true;
  vor.usedByAirways = true;
  vor.magneticVariation = 2.5f;
  return vor;
}

NDBElement kilo() {
  NDBElement ndb;
  ndb.position = ChartPosition(-8.5, 47.25);
  ndb.frequency = 375;
  ndb.ident = "KO";
  ndb.name = "Kilo";
  ndb.remarks = "R";
  ndb.lowAltUsage = true;
  ndb.magneticVariation = -1.5f;
  return ndb;
}

std::string staticBytesOf(const IChartElement& element) {
  // Filled with 0xff so that a byte the element fails to write shows up as ff instead of passing
  // for 0.
  unsigned char bytes[3] = {0xff, 0xff, 0xff};
  element.writeStaticData(bytes);
  return hexOf(std::string(reinterpret_cast<char*>(bytes), 3));
}

// The point due north of `from` whose distance, as the duplicate test measures it, is the
// first one not below `metres`.
ChartPosition northOf(const ChartPosition& from, double metres) {
  // A tenth of a degree of latitude is about 11 km, so the search works only for distances below
  // that. It relies on the distance growing with latitude.
  double low = 0, high = 0.1;
  // Each pass halves the interval and keeps high at a distance not below metres. Eighty passes go
  // beyond what a double can resolve. Returning high and not low matters for the limit of the
  // duplicate test: 3000 must not come out as a hair less.
  for (int i = 0; i < 80; ++i) {
    const double middle = (low + high) / 2;
    (calcDistance2(from, ChartPosition(from.longitude, from.latitude + middle)) < metres ? low
                                                                                         : high) =
        middle;
  }
  return ChartPosition(from.longitude, from.latitude + high);
}

}  // namespace

TEST(NavaidRecord, GoldenBytesAndRoundTripsAtOddOffsets) {
  EXPECT_EQ(hexOf(framedBytes(VORElement())), hexOf(bytesFromHex(kDefaultVORHex)));
  // Both sizes include the 4-byte type that the frame puts first and the 11 bytes of the default
  // texts, which leaves 55 fixed bytes for a VOR and 39 for an NDB.
  EXPECT_EQ(framedBytes(VORElement()).size(), 70u);
  EXPECT_EQ(hexOf(framedBytes(NDBElement())), hexOf(bytesFromHex(kDefaultNDBHex)));
  EXPECT_EQ(framedBytes(NDBElement()).size(), 54u);
  EXPECT_EQ(hexOf(recordBytes(vortac())), hexOf(bytesFromHex(kVORTACHex)));
  EXPECT_EQ(hexOf(recordBytes(kilo())), hexOf(bytesFromHex(kKiloHex)));

  for (unsigned int offset : {0u, 1u, 3u, 7u}) {
    VORElement vor;
    expectReadsAtOffset(vor, bytesFromHex(kVORTACHex), offset);
    EXPECT_EQ(recordBytes(vor), recordBytes(vortac()));
    EXPECT_EQ(vor.position, ChartPosition(11.25, 48.5));
    EXPECT_EQ(vor.tacanChannel, "109X");
    EXPECT_TRUE(vor.highAltUsage && !vor.lowAltUsage && vor.usedByAirways);
    NDBElement ndb;
    expectReadsAtOffset(ndb, bytesFromHex(kKiloHex), offset);
    EXPECT_EQ(recordBytes(ndb), recordBytes(kilo()));
    EXPECT_EQ(ndb.position, ChartPosition(-8.5, 47.25));
    EXPECT_EQ(ndb.frequency, 375);
  }

  // A flag byte other than 0 is true; a kind outside 0-3 is kept as the record brings it.
  std::string odd = bytesFromHex(kVORTACHex);
  // The record ends with three flag bytes and a 4-byte float, so size minus 6 is the second flag.
  odd[odd.size() - 6] = 2;         // lowAltUsage
  // Offset 49 is 16 bytes of position, 8 of frequency and 25 for the four texts with their counts.
  // It moves when a text in kVORTACHex changes length.
  odd = withUint32At(odd, 49, 7);  // vorType
  VORElement vor;
  unsigned int position = 0;
  ASSERT_TRUE(vor.readFromBuffer(odd.data(), position, unsigned(odd.size())));
  EXPECT_TRUE(vor.lowAltUsage);
  EXPECT_EQ(vor.vorType, 7);
}

TEST(NavaidRecord, StaticBytesCarryTheUsageFlags) {
  VORElement vor;
  EXPECT_EQ(staticBytesOf(vor), "06 00 00");
  // The second byte adds 1 for high altitude usage, 2 for low and 4 for use by airways, so
  // vortac(), with high and airways, gives 5. Its VOR kind leaves no trace here: the other two
  // bytes are those of a fresh VOR.
  vor.usedByAirways = true;
  EXPECT_EQ(staticBytesOf(vor), "06 04 00");
  EXPECT_EQ(staticBytesOf(vortac()), "06 05 00");
  NDBElement ndb;
  ndb.highAltUsage = ndb.lowAltUsage = true;
  EXPECT_EQ(staticBytesOf(ndb), "05 03 00");
  ndb.usedByAirways = true;
  EXPECT_EQ(staticBytesOf(ndb), "05 07 00");
}

TEST(NavaidRecord, DamagedRecordsAreRefusedAndLeaveTheDefaults) {
  const std::string vorRecord = bytesFromHex(kVORTACHex);
  const std::string ndbRecord = bytesFromHex(kKiloHex);
  expectEveryCutRefused<VORElement>(vorRecord);
  expectEveryCutRefused<NDBElement>(ndbRecord);

  // Each string count made 4 GiB - 1 or one byte too long, read into elements that held a
  // good record before: refused, and nothing of the good record stays.
  struct Damage {
    // The table holds both element types through their interface. The owning pointer makes an
    // entry movable but not copyable.
    std::unique_ptr<IChartElement> element;
    std::string record;
    size_t countAt;
  };
  std::vector<Damage> cases;
  for (size_t at : {24u, 31u, 39u, 44u, 53u}) {  // ident, name, fss, remarks, channel
    // The second count equals the whole record length, 68 or 46 bytes. It cannot fit, since the
    // count and the fields before it already use part of the record, yet it is too small to
    // overflow a sum of position and count, as 0xffffffff can.
    for (uint32_t count : {0xffffffffu, uint32_t(vorRecord.size())}) {
      cases.push_back(
          {std::make_unique<VORElement>(vortac()), withUint32At(vorRecord, at, count), at});
    }
  }
  for (size_t at : {20u, 26u, 34u}) {  // ident, name, remarks
    for (uint32_t count : {0xffffffffu, uint32_t(ndbRecord.size())}) {
      cases.push_back(
          {std::make_unique<NDBElement>(kilo()), withUint32At(ndbRecord, at, count), at});
    }
  }
  for (Damage& d : cases) {
    const std::string defaults = d.element->getType() == IChartElement::VOR
                                     ? recordBytes(VORElement())
                                     : recordBytes(NDBElement());
    unsigned int position = 0;
    EXPECT_FALSE(d.element->readFromBuffer(d.record.data(), position, unsigned(d.record.size())))
        << "count at " << d.countAt;
    EXPECT_EQ(hexOf(recordBytes(*d.element)), hexOf(defaults)) << "count at " << d.countAt;
  }
}

TEST(NavaidIni, FormsReadBackAndMissingKeysReadEmpty) {
  // An empty form is no default element: empty texts, frequency 0 and variation 0.
  IniFile empty;
  // Both elements start filled, so a field that reading skips would keep its old value and fail
  // the checks.
  VORElement vor = vortac();
  ASSERT_TRUE(vor.setFromIni(&empty));
  EXPECT_EQ(vor.position, ChartPosition(0, 0));
  EXPECT_EQ(vor.frequency, (Frequency{0, 0}));
  EXPECT_EQ(vor.ident, "");
  EXPECT_EQ(vor.name, "");
  EXPECT_EQ(vor.vorType, VORElement::KIND_VOR);
  EXPECT_FALSE(vor.highAltUsage || vor.lowAltUsage || vor.usedByAirways);
  // A missing key gives 0, not the -2000 that a fresh element holds, so an empty form and a fresh
  // element lead to different records.
  EXPECT_EQ(vor.magneticVariation, 0.0f);
  NDBElement ndb = kilo();
  ASSERT_TRUE(ndb.setFromIni(&empty));
  EXPECT_EQ(ndb.frequency, 0);
  EXPECT_EQ(ndb.ident, "");
  EXPECT_EQ(ndb.name, "");
  EXPECT_EQ(ndb.remarks, "");
  EXPECT_FALSE(ndb.highAltUsage || ndb.lowAltUsage || ndb.usedByAirways);
  EXPECT_EQ(ndb.magneticVariation, 0.0f);

  // Written and read again, every field comes back; coordinates keep ten digits.
  IniFile vorIni, ndbIni;
  vor = vortac();
  vor.position = ChartPosition(11.583333, 48.1234567);
  // The variation is written with six significant digits, fewer than the coordinates, so 2.123456
  // becomes 2.12346. The expected element takes that value before the comparison.
  vor.magneticVariation = 2.123456f;
  vor.writeToIni(&vorIni);
  EXPECT_EQ(vorIni.get("", "Long"), "11.583333");
  EXPECT_EQ(vorIni.get("", "Lat"), "48.1234567");
  EXPECT_EQ(vorIni.get("", "magneticVariation"), "2.12346");
  EXPECT_EQ(vorIni.get("", "VORType"), "VORTAC");
  EXPECT_EQ(vorIni.get("", "Type"), "VOR");
  EXPECT_EQ(vorIni.get("", "MHZ"), "116");
  EXPECT_EQ(vorIni.get("", "KHZ"), "500");
  VORElement vorBack;
  ASSERT_TRUE(vorBack.setFromIni(&vorIni));
  vor.magneticVariation = 2.12346f;
  EXPECT_EQ(hexOf(recordBytes(vorBack)), hexOf(recordBytes(vor)));
  ndb = kilo();
  ndb.writeToIni(&ndbIni);
  EXPECT_EQ(ndbIni.get("", "Type"), "NDB");
  EXPECT_EQ(ndbIni.get("", "Freq"), "375");
  NDBElement ndbBack;
  ASSERT_TRUE(ndbBack.setFromIni(&ndbIni));
  EXPECT_EQ(hexOf(recordBytes(ndbBack)), hexOf(recordBytes(ndb)));
  EXPECT_EQ(ndb.createDescriptionString(), ndbIni.toString());
}

TEST(NavaidIni, KindWordsFlagsAndNumbersAsUsersWriteThem) {
  // Kind words must match exactly, with case and spaces counting: vortac and TACAN with a trailing
  // space fall back to plain VOR, as an unknown or empty word does.
  const struct {
    const char* text;
    int32_t kind;
  } kinds[] = {{"VOR", 0},    {"VORTAC", 1}, {"VORDME", 2},  {"TACAN", 3},
               {"vortac", 0}, {"TACAN ", 0}, {"VOR/DME", 0}, {"", 0}};
  for (const auto& k : kinds) {
    IniFile ini;
    ini.set(VORElement::VORIniSection, "VORType", k.text);
    VORElement vor;
    vor.setFromIni(&ini);
    EXPECT_EQ(vor.vorType, k.kind) << "\"" << k.text << "\"";
  }
  // Each known kind must be written as the word that vorTypeName gives, the same words that the
  // table above reads back.
  for (int32_t kind : {0, 1, 2, 3}) {
    VORElement vor;
    vor.vorType = kind;
    IniFile ini;
    vor.writeToIni(&ini);
    EXPECT_EQ(ini.get("", "VORType"), convertWStringToString(VORElement::vorTypeName(kind)));
  }

  // Flags are numbers, any non-zero one true; numbers are read up to the first other
  // character, and beyond their type's range as its limit.
  IniFile ini;
  // One form feeds both elements: the VOR reads MHZ and KHZ, the NDB reads Freq, and both use the
  // flags and the variation.
  ini.set("", "highAltUsage", "2");
  ini.set("", "lowAltUsage", "yes");
  ini.set("", "usedByAirways", "-1");
  // Reading stops at the point, so this gives 117 and drops the rest; kilohertz have a key of
  // their own.
  ini.set("", "MHZ", "117.95");
  ini.set("", "KHZ", "99999999999");
  ini.set("", "Freq", "-99999999999");
  ini.set("", "magneticVariation", "-1e300");
  VORElement vor;
  vor.setFromIni(&ini);
  EXPECT_TRUE(vor.highAltUsage);
  EXPECT_FALSE(vor.lowAltUsage);
  EXPECT_TRUE(vor.usedByAirways);
  EXPECT_EQ(vor.frequency, (Frequency{117, std::numeric_limits<int32_t>::max()}));
  // -1e300 is finite as a double but too large for a float, so it is held at -FLT_MAX instead of
  // becoming infinite.
  EXPECT_EQ(vor.magneticVariation, -FLT_MAX);
  NDBElement ndb;
  ndb.setFromIni(&ini);
  EXPECT_TRUE(ndb.highAltUsage && !ndb.lowAltUsage && ndb.usedByAirways);
  EXPECT_EQ(ndb.frequency, std::numeric_limits<int32_t>::min());
}

TEST(NavaidDuplicates, SameIdentWithinThreeKilometresOfTheSameKind) {
  const ChartPosition here(11.5, 48.0);
  // The limit is strict: 2999 m is a duplicate and 3000 m is not. Idents must match whole and in
  // case, so neither abc nor a prefix such as AB counts.
  const struct {
    double metres;
    const char* otherIdent;
    bool equal;
  } cases[] = {{0, "ABC", true},  {2999, "ABC", true}, {3000, "ABC", false},
               {0, "abc", false}, {0, "ABCD", false},  {0, "AB", false}};
  for (const auto& c : cases) {
    const ChartPosition there = northOf(here, c.metres);
    VORElement vor, otherVor;
    vor.position = here;
    vor.ident = "ABC";
    otherVor.position = there;
    otherVor.ident = c.otherIdent;
    // Name, kind and frequency are made to differ because none of them may keep two entries for
    // one station apart.
    otherVor.name = "another name";
    otherVor.vorType = VORElement::KIND_TACAN;
    EXPECT_EQ(vor.equals(&otherVor), c.equal) << c.metres << " m, " << c.otherIdent;
    NDBElement ndb, otherNdb;
    ndb.position = here;
    ndb.ident = "ABC";
    otherNdb.position = there;
    otherNdb.ident = c.otherIdent;
    otherNdb.frequency = 400;
    EXPECT_EQ(ndb.equals(&otherNdb), c.equal) << c.metres << " m, " << c.otherIdent;
    // Another kind with the same ident at the same place is another object.
    EXPECT_FALSE(vor.equals(&ndb));
    EXPECT_FALSE(ndb.equals(&vor));
  }
}

TEST(NavaidMerge, VORKindsCoverTheComponentsOfBothStations) {
  // Rows: this kind; columns: the other's (VOR, VORTAC, VORDME, TACAN).
  const int32_t matrix[4][4] = {{0, 1, 2, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}, {1, 1, 1, 3}};
  for (int32_t mine = 0; mine < 4; ++mine) {
    for (int32_t theirs = 0; theirs < 4; ++theirs) {
      VORElement vor, other;
      vor.vorType = mine;
      other.vorType = theirs;
      vor.merge(&other);
      EXPECT_EQ(vor.vorType, matrix[mine][theirs]) << mine << " with " << theirs;
    }
  }
  // A kind outside 0-3 on either side: VORTAC over VORDME over VOR.
  const struct {
    int32_t mine, theirs, merged;
  } odd[] = {{7, 1, 1}, {2, 7, 2}, {7, 3, 0}, {3, -1, 0}, {-1, 0, 0}, {9, 9, 0}, {1, 8, 1}};
  // A TACAN next to an unknown kind falls through to plain VOR, as {7, 3} and {3, -1} show. Two
  // unknown kinds do the same, so in these cases no odd kind outlives a merge.
  for (const auto& c : odd) {
    VORElement vor, other;
    vor.vorType = c.mine;
    other.vorType = c.theirs;
    vor.merge(&other);
    EXPECT_EQ(vor.vorType, c.merged) << c.mine << " with " << c.theirs;
  }
}

TEST(NavaidMerge, KeepsWhatIsKnownAndTakesWhatIsMissing) {
  struct Texts {
    // Texts that differ are joined with one space even when one side is empty, which gives the
    // trailing blank in "A " and the leading one in " B". Equal texts are kept once. The
    // comparison minds case, so A and a are joined.
    const char *mine, *theirs, *merged;
  };
  for (const Texts& t : {Texts{"A", "", "A "}, Texts{"", "B", " B"}, Texts{"A", "A", "A"},
                         Texts{"A", "a", "A a"}, Texts{"", "", ""}}) {
    VORElement vor, other;
    vor.remarks = vor.fss = t.mine;
    other.remarks = other.fss = t.theirs;
    vor.merge(&other);
    EXPECT_EQ(vor.remarks, t.merged);
    EXPECT_EQ(vor.fss, t.merged);
    NDBElement ndb, otherNdb;
    ndb.remarks = t.mine;
    otherNdb.remarks = t.theirs;
    ndb.merge(&otherNdb);
    EXPECT_EQ(ndb.remarks, t.merged);
  }

  // Names: the VOR replaces "unnamed" and an empty name, the NDB only an empty one.
  const struct {
    const char *mine, *vorName, *ndbName;
  } names[] = {
      {"unnamed", "Alpha", "unnamed"}, {"", "Alpha", "Alpha"}, {"Bravo", "Bravo", "Bravo"}};
  for (const auto& n : names) {
    VORElement vor, otherVor;
    NDBElement ndb, otherNdb;
    vor.name = ndb.name = n.mine;
    otherVor.name = otherNdb.name = "Alpha";
    vor.merge(&otherVor);
    ndb.merge(&otherNdb);
    EXPECT_EQ(vor.name, n.vorName);
    EXPECT_EQ(ndb.name, n.ndbName);
  }

  // Frequencies and variations: unknown ones are taken, known ones stay.
  const struct {
    // A VOR frequency counts as unknown when its first part is 0 or its second is negative, and
    // then the pair is replaced as a whole: {0, 250} becomes {116, 500}, not {116, 250}. A second
    // part of 0 is valid, so {113, 0} stays.
    Frequency mine, merged;
  } vorFrequencies[] = {{{0, 0}, {116, 500}},
                        {{0, 250}, {116, 500}},
                        {{113, -1}, {116, 500}},
                        {{113, 0}, {113, 0}},
                        {{113, 250}, {113, 250}}};
  for (const auto& f : vorFrequencies) {
    VORElement vor, other = vortac();
    vor.frequency = f.mine;
    vor.merge(&other);
    EXPECT_EQ(vor.frequency, f.merged) << f.mine.toString();
  }
  // For the NDB 0 and -1 mean unknown and give way to 400. -2 stays although it is negative, so
  // testing just the sign would change the result.
  for (auto f : {std::pair<int32_t, int32_t>{0, 400}, {-1, 400}, {375, 375}, {-2, -2}}) {
    NDBElement ndb, other;
    ndb.frequency = f.first;
    other.frequency = 400;
    ndb.merge(&other);
    EXPECT_EQ(ndb.frequency, f.second) << f.first;
  }
  // Variations below -1000 count as unknown, which covers the default of -2000. The limit itself
  // is a known value: -1000.5 is replaced and -1000 stays.
  for (auto v : {std::pair<float, float>{-2000, 4}, {-1000.5f, 4}, {-1000, -1000}, {2.5f, 2.5f}}) {
    VORElement vor, otherVor;
    vor.magneticVariation = v.first;
    otherVor.magneticVariation = 4;
    vor.merge(&otherVor);
    EXPECT_EQ(vor.magneticVariation, v.second) << v.first;
    NDBElement ndb, otherNdb;
    ndb.magneticVariation = v.first;
    otherNdb.magneticVariation = 4;
    ndb.merge(&otherNdb);
    EXPECT_EQ(ndb.magneticVariation, v.second) << v.first;
  }

  // Flags join, an empty channel is filled, position and ident never change.
  VORElement vor;
  vor.position = ChartPosition(1, 2);
  vor.lowAltUsage = true;
  const VORElement other = vortac();
  vor.merge(&other);
  EXPECT_TRUE(vor.highAltUsage && vor.lowAltUsage && vor.usedByAirways);
  EXPECT_EQ(vor.tacanChannel, "109X");
  EXPECT_EQ(vor.position, ChartPosition(1, 2));
  EXPECT_EQ(vor.ident, "0000");
  // The second merge meets a channel that is already set and must leave it alone.
  vor.tacanChannel = "22Y";
  vor.merge(&other);
  EXPECT_EQ(vor.tacanChannel, "22Y");
  NDBElement ndb;
  // Neither NDB is used by airways, so joining sets both altitude flags and leaves the third one
  // false.
  ndb.highAltUsage = true;
  const NDBElement otherNdb = kilo();
  ndb.merge(&otherNdb);
  EXPECT_TRUE(ndb.highAltUsage && ndb.lowAltUsage && !ndb.usedByAirways);
  EXPECT_EQ(ndb.position, ChartPosition(0, 0));
  EXPECT_EQ(ndb.ident, "0000");

  // Elements of another kind change nothing.
  VORElement unchangedVor;
  NDBElement unchangedNdb;
  // The sources are filled stations, so a merge that ignored the type would change the record. The
  // VOR must also accept a null pointer and do nothing.
  unchangedVor.merge(&otherNdb);
  unchangedNdb.merge(&other);
  unchangedVor.merge(nullptr);
  EXPECT_EQ(recordBytes(unchangedVor), recordBytes(VORElement()));
  EXPECT_EQ(recordBytes(unchangedNdb), recordBytes(NDBElement()));
}

TEST(NavaidTexts, LabelsSearchNamesAndKindNames) {
  VORElement vor;
  vor.ident = "ABC";
  vor.name = "Alpha";
  const struct {
    int32_t kind;
    const char* label;
  } labels[] = {{0, "ABC - Alpha - VOR"},    {1, "ABC - Alpha - VORTAC"},
                {2, "ABC - Alpha - VORDME"}, {3, "ABC - Alpha - TACAN"},
                {4, "ABC - Alpha - VOR"},    {-1, "ABC - Alpha - VOR"}};
  for (const auto& l : labels) {
    vor.vorType = l.kind;
    EXPECT_EQ(vor.getIndicatedLabel(true, nullptr), l.label);
    EXPECT_EQ(vor.getIndicatedLabel(false, nullptr), "ABC");
  }
  NDBElement ndb;
  ndb.ident = "KO";
  ndb.name = "Kilo";
  EXPECT_EQ(ndb.getIndicatedLabel(true, nullptr), "KO - Kilo - NDB");
  EXPECT_EQ(ndb.getIndicatedLabel(false, nullptr), "KO");
  // Index 0 is the ident, which equals the short label, and index 1 is the name. The count is
  // asserted first because both lookups depend on it.
  for (const IChartElement* e :
       {static_cast<const IChartElement*>(&vor), static_cast<const IChartElement*>(&ndb)}) {
    ASSERT_EQ(e->getTrieInsertionNameCount(), 2);
    EXPECT_EQ(e->getTrieInsertionName(0), e->getIndicatedLabel(false, nullptr));
    EXPECT_EQ(e->getTrieInsertionName(1), e->getType() == IChartElement::VOR ? "Alpha" : "Kilo");
  }

  // Values on both sides of the valid range, up to the limits of the type, make sure that the kind
  // is bounded at both ends; a check of the upper end alone would miss -1.
  const struct {
    int32_t kind;
    const wchar_t* name;
  } names[] = {{0, L"VOR"},
               {1, L"VORTAC"},
               {2, L"VORDME"},
               {3, L"TACAN"},
               {4, L"VOR"},
               {-1, L"VOR"},
               {std::numeric_limits<int32_t>::max(), L"VOR"},
               {std::numeric_limits<int32_t>::min(), L"VOR"}};
  for (const auto& n : names) EXPECT_EQ(VORElement::vorTypeName(n.kind), n.name) << n.kind;
  EXPECT_EQ(VORElement::VORIniSection, "");
}

TEST(NavaidFrequencies, NavigationEntriesByKindAndFormattedKilohertz) {
  using Map = FrequencyMap;
  // A VORTAC is listed twice, once with its VOR frequency and once by channel. The channel stands
  // in the key, and the TACAN entry carries {0, 0} as its frequency. The channel of a VORDME is
  // left out, and a kind such as 7 gives no entry.
  const struct {
    int32_t kind;
    const char* channel;
    Map expected;
  } cases[] = {
      {VORElement::KIND_VORTAC, "109X", Map{{"VOR", {{116, 500}}}, {"TACAN: 109X", {{0, 0}}}}},
      {VORElement::KIND_TACAN, "109X", Map{{"TACAN: 109X", {{0, 0}}}}},
      {VORElement::KIND_TACAN, "", Map{{"TACAN: ", {{0, 0}}}}},
      {VORElement::KIND_VORDME, "109X", Map{{"VOR", {{116, 500}}}}},
      {VORElement::KIND_VOR, "", Map{{"VOR", {{116, 500}}}}},
      {7, "109X", Map{}},
  };
  for (const auto& c : cases) {
    VORElement vor;
    vor.frequency = Frequency{116, 500};
    vor.vorType = c.kind;
    vor.tacanChannel = c.channel;
    EXPECT_EQ(vor.getNavFrequencies(), c.expected) << c.kind;
  }
  Map map;
  VORElement::insertInFrequencyMap(map, "VOR", Frequency{116, 500});
  // A second frequency under the same key is added behind the first and does not replace it.
  VORElement::insertInFrequencyMap(map, "VOR", Frequency{117, 0});
  VORElement::insertInFrequencyMap(map, "DME", Frequency{0, 0});
  EXPECT_EQ(map, (Map{{"DME", {{0, 0}}}, {"VOR", {{116, 500}, {117, 0}}}}));

  NDBElement ndb;
  // The frequency goes into the key without padding, so 0 reads "0 khz", unlike the formatted text
  // below.
  for (auto f : {std::pair<int32_t, const char*>{375, "NDB: 375 khz"}, {0, "NDB: 0 khz"}}) {
    ndb.frequency = f.first;
    EXPECT_EQ(ndb.getNavFrequencies(), (Map{{f.second, {{0, 0}}}}));
  }
  // Values are padded with zeros to three digits and longer ones are left whole. A negative
  // frequency shows three dashes, but 0 does not count as missing and gives 000.
  const struct {
    int32_t khz;
    const char* text;
  } formatted[] = {{5, "005"},     {10, "010"},  {99, "099"},
                   {100, "100"},   {375, "375"}, {0, "000"},
                   {1750, "1750"}, {-1, "---"},  {std::numeric_limits<int32_t>::min(), "---"}};
  for (const auto& f : formatted) {
    ndb.frequency = f.khz;
    EXPECT_EQ(ndb.getFormattedFrequency(), f.text) << f.khz;
  }
}

TEST(NavaidPages, ExactMarkupThatTheReaderShowsAsWritten) {
  const std::string noDescription = "\\T\"No detailed description available.\"\\n";
  ASSERT_EQ(noDescription.size(), 40u);
  const std::string empty = "\\T\"\"\\n";
  const std::string remarksHeading = "\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n";
  const std::string fssHeading = "\\S1\\0\\135\\255\\0\\\\T\"FSS:\"\\n\\n";

  const struct {
    // The page is one row: FSS text and channel come first, the remarks second, and a part without
    // content still holds an empty text. The message about a missing description appears only when
    // all three are empty; with remarks alone the first part is just empty.
    const char *fss, *remarks, *channel, *page;
  } vorPages[] = {
      {"", "", "", "\\R\\T\"No detailed description available.\"\\n\\\\T\"\"\\n\\n"},
      {"", "", "109X", "\\R\\T\"Tacan channel: 109X\"\\n\\\\T\"\"\\n\\n"},
      {"Munich;          Radio", "", "",
       "\\R\\S1\\0\\135\\255\\0\\\\T\"FSS:\"\\n\\n\\\\T\"Munich\nRadio\"\\n\\\\T\"\"\\n\\n"},
      {"", "a;          b\\nc", "",
       "\\R\\T\"\"\\n\\\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n\\\\T\"a\nb\nc\"\\n\\n"},
  };
  for (const auto& p : vorPages) {
    VORElement vor;
    vor.fss = p.fss;
    vor.remarks = p.remarks;
    vor.tacanChannel = p.channel;
    EXPECT_EQ(vor.createHTI(nullptr), p.page);
  }

  NDBElement ndb;
  // Without remarks an NDB page is the message alone, not a row as for the VOR.
  EXPECT_EQ(ndb.createHTI(nullptr), noDescription);
  ndb.remarks = "a;          b";
  EXPECT_EQ(ndb.createHTI(nullptr), "\\R" + remarksHeading + "\\\\T\"a\nb\"\\n\\n");

  // Quotes, backslashes and a '#' that starts a line in data show as written, and every page
  // parses, with the FSS text and the channel before the empty text and the remarks after it.
  VORElement vor = vortac();
  // The line break puts '#' at the start of a line. The remarks and the channel end in a
  // backslash, which unescaped would swallow the closing quote of their text.
  vor.fss = "say \"Mike\";          #1 \\ 2";
  vor.remarks = "C:\\path \"q\" \\";
  vor.tacanChannel = "109\"X\\";
  const ParsedPage page = parsePage(vor.createHTI(nullptr));
  ASSERT_TRUE(page.parsed) << page.error;
  const size_t channel = page.dump.find("TEXT: Tacan channel: 109\"X\\\n");
  const size_t fss = page.dump.find("TEXT: say \"Mike\"\n#1 \\ 2\n");
  const size_t remarks = page.dump.find("TEXT: C:\\path \"q\" \\\n");
  const size_t blank = page.dump.find("TEXT: \n");
  // find() returns npos, the largest value, for a text that is missing. The chain of less-than
  // checks and the last one against npos therefore prove that all four texts were found and stand
  // in this order.
  EXPECT_LT(channel, fss) << page.dump;
  EXPECT_LT(fss, blank) << page.dump;
  EXPECT_LT(blank, remarks) << page.dump;
  EXPECT_NE(remarks, std::string::npos) << page.dump;
  ndb.remarks = vor.remarks;
  const ParsedPage ndbPage = parsePage(ndb.createHTI(nullptr));
  ASSERT_TRUE(ndbPage.parsed) << ndbPage.error;
  EXPECT_NE(ndbPage.dump.find("TEXT: C:\\path \"q\" \\\n"), std::string::npos) << ndbPage.dump;
  // The expected strings are parsed too, so a table entry that matches the output but is malformed
  // markup still fails.
  for (const auto& p : vorPages) EXPECT_TRUE(parsePage(p.page).parsed) << p.page;
  EXPECT_TRUE(parsePage(noDescription).parsed);
}
