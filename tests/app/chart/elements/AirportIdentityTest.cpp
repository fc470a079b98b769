/*
 * Checks when two airports count as the same place and what one takes over from the other when
 * they are merged. Equality is driven by a table of pairs a measured distance apart. The merge
 * tests then cover single fields, frequencies and runways, each starting from freshly built
 * elements. The last test reads an airport from a record so that it owns a sketch, and merges
 * afterwards, because the sketch refers to the runways that the merge replaces.
 */
#include "AirportElement.h"
#include "AirportSketch.h"
#include "Geodesy.h"
#include "RemarksEncoding.h"

#include "AirportTesting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace airport_testing;

namespace {

const ChartPosition kOrigin(11.5, 48.1);

// The third vector component points north, so the distance under test equals metres and the
// longitude plays no part.
ChartPosition northOf(double metres) {
  return Vector3df642ChartPosition(kOrigin, irr::core::vector3d<double>(0, 0, metres));
}

}  // namespace

TEST(AirportIdentity, EqualsByKindIdentNameAndDistance) {
  // The A values go to the element that equals is called on, the B values to its argument; the
  // order matters in the rows where one side has no ident.
  struct Case {
    const char* what;
    bool heliportA, heliportB, closedA, closedB;
    const char *identA, *identB, *nameA, *nameB;
    double metres;
    bool equal;
  };
  // The distance that still matches depends on how much else agrees. Airports sharing an ident
  // match at 5 km but not at 10, those with different idents at 80 m but not at 200. With no ident
  // on the called side, an equal name carries 1 km, while two empty names prove nothing. Heliports
  // are held closer: the same ident fails at 150 m, and different idents match at 3 m but not at
  // 50.
  const Case cases[] = {
      {"heliports, other idents, 50 m", true, true, false, false, "H1", "H2", "a", "a", 50, false},
      {"heliports, same ident, 50 m", true, true, false, false, "H1", "H1", "a", "b", 50, true},
      {"heliports, other idents, 3 m", true, true, false, false, "H1", "H2", "a", "b", 3, true},
      {"heliports, same ident, 150 m", true, true, false, false, "H1", "H1", "a", "a", 150, false},
      {"same ident, 5 km", false, false, false, false, "EDXY", "EDXY", "a", "b", 5000, true},
      {"same ident, 10 km", false, false, false, false, "EDXY", "EDXY", "a", "a", 10000, false},
      {"other idents, 80 m", false, false, false, false, "EDXY", "EDXZ", "a", "b", 80, true},
      {"other idents, 200 m", false, false, false, false, "EDXY", "EDXZ", "a", "a", 200, false},
      {"heliport and airport", true, false, false, false, "EDXY", "EDXY", "a", "a", 0, false},
      {"closed and open", false, false, true, false, "EDXY", "EDXY", "a", "a", 0, false},
      {"no idents, 1 km", false, false, false, false, "", "", "a", "b", 1000, true},
      {"no idents, 2 km", false, false, false, false, "", "", "a", "a", 2000, false},
      {"no ident here, same name, 1 km", false, false, false, false, "", "X", "a", "a", 1000, true},
      {"no ident here, other name, 1 km", false, false, false, false, "", "X", "a", "b", 1000,
       false},
      {"no ident here, other name, 50 m", false, false, false, false, "", "X", "a", "b", 50, true},
      {"no ident, no names, 1 km", false, false, false, false, "", "X", "", "", 1000, false},
  };
  for (const Case& c : cases) {
    AirportElement a, o;
    a.position = kOrigin;
    o.position = northOf(c.metres);
    a.heliport = c.heliportA;
    o.heliport = c.heliportB;
    a.closed = c.closedA;
    o.closed = c.closedB;
    a.ident = c.identA;
    o.ident = c.identB;
    a.name = c.nameA;
    o.name = c.nameB;
    EXPECT_EQ(a.equals(&o), c.equal) << c.what;
  }
  AirportElement a;
  EXPECT_FALSE(a.equals(nullptr));
}

TEST(AirportIdentity, MergeTakesWhatIsMissingAndKeepsWhatIsKnown) {
  AirportElement a, o;
  a.remarks = std::string("north") + kRemarksExtensionMarker + "t=1";
  o.remarks = std::string("south") + kRemarksExtensionMarker + "t=2";
  o.elevation = 1500;
  o.accuracy = 2;
  a.name = "";
  o.name = "Other";
  o.fuel = "AVGAS";
  a.frequencies = {{"TWR", {Frequency{118, 500}}}};
  o.frequencies = {{"INFO", {Frequency{118, 500}, Frequency{120, 0}}}, {"ATIS", {}}};
  a.closed = false;
  o.closed = true;
  o.glider = o.military = true;
  a.towered = true;
  a.merge(&o);
  EXPECT_EQ(a.elevation, 1500);
  EXPECT_EQ(a.accuracy, 2);
  // The readable parts are joined with a space, but the part behind the marker is not: the other's
  // t=2 replaces t=1, so the marker occurs once.
  EXPECT_EQ(a.remarks, std::string("north south") + kRemarksExtensionMarker + "t=2");
  EXPECT_EQ(a.name, "Other");
  EXPECT_EQ(a.fuel, "AVGAS");
  // 118.500 is already listed under another name.
  const FrequencyMap frequencies = {{"INFO", {Frequency{120, 0}}}, {"TWR", {Frequency{118, 500}}}};
  EXPECT_EQ(a.frequencies, frequencies);
  // An open airport stays open although the other is closed, whereas glider and military are
  // switched on by the other.
  EXPECT_FALSE(a.closed);
  EXPECT_TRUE(a.glider && a.military && a.towered);
  EXPECT_FALSE(a.heliport || a.isPrivate);

  // Known values stay; an airport without frequencies takes the other's map as it is.
  AirportElement known, other;
  known.elevation = 500;
  known.accuracy = 3;
  known.fuel = "JET A1";
  other.elevation = 1500;
  other.accuracy = 1;
  other.fuel = "AVGAS";
  other.frequencies = {{"ATIS", {}}};
  known.merge(&other);
  EXPECT_EQ(known.elevation, 500);
  EXPECT_EQ(known.accuracy, 3);
  EXPECT_EQ(known.fuel, "JET A1");
  EXPECT_EQ(known.name, "unnamed");
  EXPECT_EQ(known.frequencies, other.frequencies);
  known.merge(nullptr);
  EXPECT_EQ(known.elevation, 500);
}

TEST(AirportIdentity, RunwaysAreReplacedOnlyByBetterGradedOnes) {
  struct Case {
    std::vector<int32_t> ours, theirs;
    bool replaced;
  };
  // Theirs win when even their lowest grade beats our highest: {5, 1} replaces {0}, but {2, 3}
  // ties with {1, 2} at 2 and loses. The rows with 7 and -2 pin the ends of the scale: 7 does not
  // beat 4, and 0 does not beat -2. An empty list of theirs replaces nothing.
  const Case cases[] = {
      {{1, 2}, {3, 4}, true}, {{1, 2}, {2, 3}, false}, {{}, {1}, true},    {{1}, {}, false},
      {{0}, {5, 1}, true},    {{4}, {7}, false},       {{-2}, {0}, false}, {{-2}, {1}, true},
  };
  for (const Case& c : cases) {
    AirportElement a, o;
    for (int32_t grade : c.ours) a.runways.push_back(runwayOfGrade(grade));
    for (int32_t grade : c.theirs) o.runways.push_back(runwayOfGrade(grade));
    a.merge(&o);
    // Ours and theirs differ in every row, so equal lists after the merge mean that theirs were
    // taken.
    EXPECT_EQ(a.runways == o.runways, c.replaced)
        << "ours " << c.ours.size() << " theirs " << c.theirs.size();
  }
}

TEST(AirportIdentity, TheSketchFollowsRunwaysReplacedByAMerge) {
  Runway old = runwayOfGrade(1);
  old.length = 1000;
  AirportElement filled;
  filled.runways = {old, old};
  std::ostringstream out;
  filled.write(out);
  // write puts a four-byte type value in front, which readFromBuffer does not expect.
  const std::string record = out.str().substr(4);
  AirportElement target;
  unsigned int position = 0;
  ASSERT_TRUE(target.readFromBuffer(record.data(), position, unsigned(record.size())));
  ASSERT_EQ(target.getSketch()->getRunwaySketchCount(), 2);

  AirportElement better;
  Runway runway = runwayOfGrade(3);
  runway.length = 6000;
  better.runways = {runway, runway, runway};  // more than before: the runways move
  target.merge(&better);
  // Under ASan a sketch left pointing at the two old runways reads freed memory here.
  const AirportSketch* sketch = target.getSketch();
  ASSERT_NE(sketch, nullptr);
  EXPECT_EQ(sketch->getRunwaySketch(0).getRunway().length, 6000);
  // Addresses are compared because an equal copy of the runway would pass a comparison by value.
  EXPECT_EQ(&sketch->getRunwaySketch(0).getRunway(), &target.runways[0]);
  ASSERT_EQ(sketch->getRunwaySketchCount(), 3);
  // The radius is half the longest runway in metres, here 6000 ft * 0.3048 / 2 = 914.4; the old
  // runways would give 152.4.
  EXPECT_NEAR(sketch->getBCRadius(), 6000 * 0.3048 / 2, 0.01);
}
