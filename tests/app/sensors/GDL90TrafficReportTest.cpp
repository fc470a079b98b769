// The e2e datagram sender's traffic reports read back through the program's own GDL90 parser
// and record mapper: address, position, altitude, track and call sign of each target, a
// target without altitude or track, and the lines of a traffic file it refuses.
#include "GDL90Frame.h"
#include "GDL90TrafficReport.h"
#include "Geodesy.h"
#include "gdl90/GDL90RecordMapper.h"
#include "records/traffic/Traffic_Data.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(GDL90TrafficReport, TheProgramDecodesWhatTheSenderWrites) {
  struct Case {
    const char* line;
    int32_t altitudeFt;
    bool hasTrack;
  } cases[] = {
      {"A1B2C3 37.6312 -121.7834 3525 271.4 N512SP", 3525, true},
      {"0000F1 -33.9 151.2 -1000 0 QFA1", -1000, true},
      {"ABCDEF 0.5 179.99 101350 359 ", 101350, true},
      {"123456 37.5 -121.9 -100000 -360", TrafficElement::invalidInt, false},
  };
  GDL90Parser parser;
  GDL90RecordMapper mapper(GDL90Flavor::Generic);
  for (const Case& c : cases) {
    ScriptedTrafficTarget t;
    ASSERT_TRUE(parseScriptedTrafficLine(c.line, t)) << c.line;
    int frames = 0;
    for (uint8_t byte : gdl90Frame(gdl90TrafficReport(t))) {
      if (parser.parse(byte)) {
        ++frames;
        mapper.processMessage(parser.createParsedMessage(), 1.0);
      }
    }
    ASSERT_EQ(frames, 1) << c.line;
  }
  const auto& targets =
      static_cast<Traffic_Data*>(mapper.record(ISensorData::TRAFFIC_DATA))->targets;
  ASSERT_EQ(targets.size(), 4u);
  for (const Case& c : cases) {
    ScriptedTrafficTarget t;
    parseScriptedTrafficLine(c.line, t);
    const auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& e) {
      return uint32_t(e.second.icaoAddress) == t.address;
    });
    ASSERT_NE(it, targets.end()) << c.line;
    const TrafficElement& e = it->second;
    const double unit = 180.0 / (1 << 23);
    EXPECT_NEAR(e.latitude, t.latitude, unit) << c.line;
    EXPECT_NEAR(Angle180(e.longitude), t.longitude, unit) << c.line;
    EXPECT_EQ(e.altitude, c.altitudeFt) << c.line;
    // Tracks go in steps of 360/256 degrees.
    if (c.hasTrack) {
      EXPECT_NEAR(e.track, t.track, 0.71) << c.line;
    }
    EXPECT_EQ(e.name, t.callSign) << c.line;
  }
}

TEST(GDL90TrafficReport, LinesThatAreNoTargetAreRefused) {
  const char* bad[] = {
      "",                                      // empty
      "A1B2C3 37.6 -121.8 3500",               // no track
      "G1B2C3 37.6 -121.8 3500 90 X",          // not hex
      "1A1B2C3 37.6 -121.8 3500 90 X",         // beyond 24 bits
      "A1B2C3 91 -121.8 3500 90 X",            // latitude
      "A1B2C3 37.6 -181 3500 90 X",            // longitude
      "A1B2C3 nan -121.8 3500 90 X",           // not a number
      "A1B2C3 37.6 -121.8 3500 90 TOOLONGCS",  // call sign of 9
      "A1B2C3 37.6 -121.8 3500 90 X Y",        // extra field
  };
  for (const char* line : bad) {
    ScriptedTrafficTarget t;
    EXPECT_FALSE(parseScriptedTrafficLine(line, t)) << line;
  }
}
