/*
 * Checks when two waypoints count as the same fix, what a merge takes over, which labels and
 * search names a waypoint gives, and how it survives the ini form. Positions are built from
 * kOrigin: northOfOrigin() searches for the latitude that lies a wanted distance away, and
 * waypointAt() turns a position and an identifier into an element. A MarkElement serves as the
 * element of another kind, which must neither equal a waypoint nor change one.
 */
#include "WaypointElement.h"

#include "Geodesy.h"
#include "IniFile.h"
#include "MarkElement.h"

#include <gtest/gtest.h>

namespace {

const ChartPosition kOrigin(8.0, 50.0);

// The position north of kOrigin whose distance from it is the first at or beyond `metres`.
ChartPosition northOfOrigin(double metres) {
  // The distance at low stays below `metres` and the one at high at or beyond it, so `metres` must
  // be less than what 0.1 degrees spans.
  double low = 0.0, high = 0.1;  // degrees of latitude; 0.1 is about 11 km
  // A hundred halvings go past the precision of a double. For 0 metres high always moves, down to
  // 0.1 / 2^100, which vanishes when added to 50.0, so the result is kOrigin itself.
  for (int i = 0; i < 100; ++i) {
    const double mid = (low + high) / 2;
    (calcDistance2(kOrigin, ChartPosition(kOrigin.longitude, kOrigin.latitude + mid)) < metres
         ? low
         : high) = mid;
  }
  return ChartPosition(kOrigin.longitude, kOrigin.latitude + high);
}

WaypointElement waypointAt(const ChartPosition& position, const std::string& identifier) {
  WaypointElement waypoint;
  waypoint.longitude = position.longitude;
  waypoint.latitude = position.latitude;
  waypoint.identifier = identifier;
  return waypoint;
}

}  // namespace

TEST(WaypointElement, EqualWithinThreeKilometresAndTheSameIdentifierBytes) {
  const WaypointElement origin = waypointAt(kOrigin, "ABCDE");
  struct Case {
    double metres;
    const char* identifier;
    bool equal;
  };
  // The limit itself is excluded: 2999 m is equal, 3000 m is not. Identifiers are compared with
  // case, length and a trailing blank counting.
  for (const Case& c : std::vector<Case>{{0, "ABCDE", true},
                                         {2999, "ABCDE", true},
                                         {3000, "ABCDE", false},
                                         {0, "abcde", false},
                                         {0, "ABCD", false},
                                         {0, "ABCDE ", false}}) {
    const WaypointElement other = waypointAt(northOfOrigin(c.metres), c.identifier);
    EXPECT_EQ(origin.equals(&other), c.equal) << c.metres << " m, " << c.identifier;
  }
  // Just below 3000 m is still the same fix.
  const ChartPosition justBelow(
      kOrigin.longitude,
      kOrigin.latitude + (northOfOrigin(3000).latitude - kOrigin.latitude) * (1 - 1e-9));
  // The factor 1 - 1e-9 takes about 3 micrometres off 3000 m. This guards the check below against
  // rounding that would put the point on the limit.
  ASSERT_LT(calcDistance2(kOrigin, justBelow), 3000.0);
  const WaypointElement near = waypointAt(justBelow, "ABCDE");
  EXPECT_TRUE(origin.equals(&near));

  // Same place and same text as the origin, so only the kind of element can make the two unequal.
  MarkElement mark;
  mark.longitude = kOrigin.longitude;
  mark.latitude = kOrigin.latitude;
  mark.name = "ABCDE";
  EXPECT_FALSE(origin.equals(&mark));
  EXPECT_FALSE(origin.equals(nullptr));
}

TEST(WaypointElement, MergeJoinsRemarksByLineFeedAndOrsTheFlags) {
  struct Case {
    const char* own;
    const char* other;
    const char* merged;
  };
  // Own remarks come first. Equal texts are not doubled, and an empty side adds no line feed.
  for (const Case& c : std::vector<Case>{
           {"B", "A", "B\nA"}, {"A", "A", "A"}, {"", "A", "A"}, {"B", "", "B"}, {"", "", ""}}) {
    WaypointElement own = waypointAt(kOrigin, "ABCDE");
    WaypointElement other = own;
    own.remarks = c.own;
    other.remarks = c.other;
    own.merge(&other);
    EXPECT_EQ(own.getRemarks(), c.merged) << '"' << c.own << "\" + \"" << c.other << '"';
  }

  WaypointElement own = waypointAt(kOrigin, "ABCDE");
  // `other` keeps the default isPublic of true, so the merge has to turn this flag on, while
  // highAltUsage is set on this side only and has to stay.
  own.isPublic = false;
  own.highAltUsage = true;
  // Another identifier 1000 m away: merge() does not ask for equals() first, so that choice is the
  // caller's.
  WaypointElement other = waypointAt(northOfOrigin(1000), "OTHER");
  other.lowAltUsage = true;
  other.usedByAirways = true;
  other.reportingPoint = true;
  own.merge(&other);
  EXPECT_TRUE(own.highAltUsage && own.lowAltUsage && own.usedByAirways && own.isPublic &&
              own.reportingPoint);
  EXPECT_EQ(own.getPosition(), kOrigin);  // position and identifier stay
  EXPECT_EQ(own.identifier, "ABCDE");

  // An element of another kind changes nothing.
  WaypointElement unchanged = waypointAt(kOrigin, "ABCDE");
  unchanged.remarks = "B";
  MarkElement mark;
  mark.remarks = "A";
  unchanged.merge(&mark);
  unchanged.merge(nullptr);
  EXPECT_EQ(unchanged.getRemarks(), "B");
}

TEST(WaypointElement, LabelsAndSearchNameDependOnPublic) {
  WaypointElement waypoint;
  EXPECT_EQ(waypoint.identifier, "0000");
  EXPECT_TRUE(waypoint.isPublic);
  waypoint.identifier = "ABCDE";
  EXPECT_EQ(waypoint.getIndicatedLabel(false, nullptr), "ABCDE");
  EXPECT_EQ(waypoint.getIndicatedLabel(true, nullptr), "ABCDE - Waypoint");
  // A public waypoint is searchable by its identifier alone, and a non-public one has no search
  // name, so a caller must ask for the count before taking name 0.
  EXPECT_EQ(waypoint.getTrieInsertionNameCount(), 1);
  EXPECT_EQ(waypoint.getTrieInsertionName(0), "ABCDE");
  waypoint.isPublic = false;
  EXPECT_EQ(waypoint.getIndicatedLabel(false, nullptr), "ABCDE");
  EXPECT_EQ(waypoint.getIndicatedLabel(true, nullptr), "Waypoint (non public)");
  EXPECT_EQ(waypoint.getTrieInsertionNameCount(), 0);
  EXPECT_EQ(waypoint.createHTI(nullptr), "\\T\"No detailed description available.\"\\n");
}

TEST(WaypointElement, IniFormKeepsEveryFlagAndMissingPubIsNotPublic) {
  WaypointElement waypoint = waypointAt(ChartPosition(8.123456789, 50.5), "ABCDE");
  waypoint.remarks = "r";
  waypoint.highAltUsage = true;
  waypoint.reportingPoint = true;
  IniFile ini;
  waypoint.writeToIni(&ini);
  EXPECT_EQ(ini.get("", "Type"), "WAYPOINT");
  EXPECT_EQ(ini.get("", "Long"), "8.123456789");
  EXPECT_EQ(ini.get("", "pub"), "1");
  EXPECT_EQ(ini.get("", "lowAltUsage"), "0");
  // The description string is the ini text itself, so a change to writeToIni() changes it too.
  EXPECT_EQ(waypoint.createDescriptionString(), ini.toString());
  WaypointElement read;
  ASSERT_TRUE(read.setFromIni(&ini));
  // Compares the written bytes, which covers the fields write() puts out without naming each one
  // here.
  std::ostringstream written, reread;
  waypoint.write(written);
  read.write(reread);
  EXPECT_EQ(reread.str(), written.str());

  // `read` is public from the step before, so a missing "pub" has to clear the flag rather than
  // leave it. The position is missing as well, and reading still succeeds.
  IniFile withoutPub;
  withoutPub.set("", "Ident", "ABCDE");
  // A number other than 1 also sets a flag: "2" reads as true.
  withoutPub.set("", "usedByAirways", "2");
  ASSERT_TRUE(read.setFromIni(&withoutPub));
  EXPECT_FALSE(read.isPublic);
  EXPECT_TRUE(read.usedByAirways);
  EXPECT_EQ(read.getTrieInsertionNameCount(), 0);
}
