// The Zavude guidance sentences: GPRMB, "$ALT," and the no-guidance constant.
#include <gtest/gtest.h>

#include "serial/NMEA_Parser.h"
#include "records/ProcedureData.h"

#include <cmath>
#include <string>

namespace {

// The position is set as longitude, then latitude. In the sentence they become degrees and
// minutes: 49.9608 is 49° and 0.9608 * 60 = 57.648', written 4957.6480, and 8.6433 is 8° 38.598',
// written 00838.5980.
ProcedureData exampleLeg() {
  ProcedureData leg;
  leg.valid = true;
  leg.crossTrackError = 0.25;
  leg.steerRight = false;
  leg.targetName = "TARGET";
  leg.targetPosition.set(8.6433, 49.9608);
  leg.remainingDistance = 12.34;
  leg.bearing = 45.26;
  leg.targetSpeed = 100;
  return leg;
}

// The fields between "$GPRMB," and "*", with the checksum checked on the way.
std::string fieldsOf(const std::string& gprmb) {
  const size_t star = gprmb.find('*');
  EXPECT_NE(star, std::string::npos);
  // Two lowercase hex digits and the terminating zero.
  char expected[3];
  std::snprintf(expected, sizeof expected, "%02x",
                calculateNMEAChecksum(gprmb.substr(0, star + 1)));
  EXPECT_EQ(gprmb.substr(star + 1), std::string(expected) + "\n");
  // 7 is the length of "$GPRMB,", and star - 7 leaves out the star itself.
  return gprmb.substr(7, star - 7);
}

}  // namespace

TEST(ProcedureData, ExampleSentence) {
  // The one place where the whole sentence is compared, header, checksum and line end included. It
  // also shows the rounding to one decimal: 12.34 becomes 012.3 and 45.26 becomes 045.3.
  EXPECT_EQ(exampleLeg().createGPRMB(),
            "$GPRMB,A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,012.3,045.3,100.0,V*0c\n");
  ProcedureData none;
  EXPECT_FALSE(none.valid);
  EXPECT_TRUE(none.targetName.empty());
}

TEST(ProcedureData, FieldsOfTheGPRMBSentence) {
  const struct {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*edit)(ProcedureData&);
    std::string fields;
  } cases[] = {
      {"name cut to 15", [](ProcedureData& d) { d.targetName = "ABCDEFGHIJKLMNOPQR"; },
       "A,0.25,L,---,ABCDEFGHIJKLMNO,4957.6480,N,00838.5980,E,012.3,045.3,100.0,V"},
      {"name cannot split the sentence", [](ProcedureData& d) { d.targetName = "A,B$C*D\nE\rF"; },
       "A,0.25,L,---,A-B-C-D-E-F,4957.6480,N,00838.5980,E,012.3,045.3,100.0,V"},
      {"user waypoint, steer right, not valid",
       [](ProcedureData& d) { d.targetName = "USER-WPT", d.steerRight = true, d.valid = false; },
       "V,0.25,R,---,USER-WPT,4957.6480,N,00838.5980,E,012.3,045.3,100.0,V"},
      {"range 1234", [](ProcedureData& d) { d.remainingDistance = 1234; },
       "A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,999.9,045.3,100.0,V"},
      {"range 5.04", [](ProcedureData& d) { d.remainingDistance = 5.04; },
       "A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,005.0,045.3,100.0,V"},
      {"range 45.3", [](ProcedureData& d) { d.remainingDistance = 45.3; },
       "A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,045.3,045.3,100.0,V"},
      {"range 100", [](ProcedureData& d) { d.remainingDistance = 100; },
       "A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,100.0,045.3,100.0,V"},
      {"negative range", [](ProcedureData& d) { d.remainingDistance = -3.2; },
       "A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,000.0,045.3,100.0,V"},
      {"padding by the rounded value",
       [](ProcedureData& d) { d.remainingDistance = 9.96, d.targetSpeed = 99.97; },
       "A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,010.0,045.3,100.0,V"},
      {"cross-track 12.3", [](ProcedureData& d) { d.crossTrackError = 12.3; },
       "A,9.99,L,---,TARGET,4957.6480,N,00838.5980,E,012.3,045.3,100.0,V"},
      {"bearing folded", [](ProcedureData& d) { d.bearing = -90; },
       "A,0.25,L,---,TARGET,4957.6480,N,00838.5980,E,012.3,270.0,100.0,V"},
      {"south and west", [](ProcedureData& d) { d.targetPosition.set(-0.5, -8.05); },
       "A,0.25,L,---,TARGET,0803.0000,S,00030.0000,W,012.3,045.3,100.0,V"},
      {"minutes rounding into the next degree",
       [](ProcedureData& d) { d.targetPosition.set(-(179 + 59.99999 / 60), 49 + 59.99999 / 60); },
       "A,0.25,L,---,TARGET,5000.0000,N,18000.0000,W,012.3,045.3,100.0,V"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcedureData leg = exampleLeg();
    c.edit(leg);
    EXPECT_EQ(fieldsOf(leg.createGPRMB()), c.fields);
  }
}

// Both numbers are rounded to whole units with halves going away from zero: 2499.5 gives 2500,
// -120.5 gives -121 and -15.5 gives -16. A deviation of -0.2 has to come out as 0, without the
// minus sign that printing a rounded double would leave.
TEST(ProcedureData, AltitudeSentence) {
  const struct {
    double target, deviation;
    const char* text;
  } cases[] = {
      {2499.5, -120.5, "$ALT,2500,-121\n"},
      {2499.49, 120.5, "$ALT,2499,121\n"},
      {0.0, -0.2, "$ALT,0,0\n"},
      {-15.5, 0.5, "$ALT,-16,1\n"},
  };
  for (const auto& c : cases) {
    // A new leg is not valid, yet its sentence is written: createALT does not look at the flag, so
    // whoever sends the sentence has to.
    ProcedureData leg;
    leg.targetAltitude = c.target;
    leg.altitudeDeviation = c.deviation;
    EXPECT_EQ(leg.createALT(), c.text);
  }
}

// The constant carries a checksum written by hand. fieldsOf computes it afresh, so an edit of the
// text without a new checksum fails here.
TEST(ProcedureData, NoGuidanceSentenceCarriesItsChecksum) {
  const std::string text = ProcedureData::NO_GUIDANCE_GPRMB;
  EXPECT_EQ(text, "$GPRMB,V,,,---,,,,,,,,,V*4b\n");
  EXPECT_EQ(fieldsOf(text), "V,,,---,,,,,,,,,V");
}

TEST(ProcedureData, GuidanceIsCurrentUpToTwoSecondsAfterItsPositionArrived) {
  const struct {
    const char* what;
    bool valid;
    double positionTime;
    bool current;
  } cases[] = {
      {"just computed", true, 100.0, true},
      {"2 s old", true, 98.0, true},
      {"older than 2 s", true, 97.99, false},
      {"not valid (output off, no leg)", false, 100.0, false},
      {"no current position behind it", true, std::nan(""), false},
      {"from a position after now", true, 100.5, false},
  };
  for (const auto& c : cases) {
    ProcedureData leg = exampleLeg();
    leg.valid = c.valid;
    leg.positionTime = c.positionTime;
    EXPECT_EQ(leg.isCurrent(100.0), c.current) << c.what;
  }
  EXPECT_FALSE(ProcedureData().isCurrent(0.0)) << "a new one";
}
