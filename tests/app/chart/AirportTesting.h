#ifndef AIRPORTTESTING_H_INCLUDED
#define AIRPORTTESTING_H_INCLUDED

// Airports for the airport tests, made field by field.

#include "AirportElement.h"

#include <gtest/gtest.h>

#include <memory>

namespace airport_testing {

// A runway of `grade` (and nothing else set).
inline Runway runwayOfGrade(int32_t grade) {
  Runway runway;
  runway.accuracy = grade;
  return runway;
}

// EDXY at 48.1 N 11.5 E with one grass runway 26 (threshold 0 surveyed, elevation and glide
// slope of end 0, an ILS on end 1), a tower frequency and remarks "r".
inline void fillSample(AirportElement& a) {
  a.position = ChartPosition(11.5, 48.1);
  a.remarks = "r";
  Runway runway;
  runway.surface = Runway::GRASS;
  runway.length = 3280;
  runway.width = 98;
  runway.direction = 265;
  runway.trafficSide[0] = Runway::LEFT;
  runway.trafficSide[1] = Runway::RIGHT;
  runway.lights = true;
  runway.threshold[0] = ChartPosition(11.51, 48.11);
  runway.thresholdStored[0] = true;
  runway.elevation[0] = 1600;
  runway.elevationStored[0] = true;
  runway.glideSlope[0] = 3.5f;
  runway.glideSlopeStored[0] = true;
  runway.name[0] = "26";
  runway.approaches[1] = {Approach{"ILS", 110, 300}};
  runway.accuracy = 2;
  a.runways = {runway};
  a.elevation = 1500;
  a.ident = "EDXY";
  a.name = "N";
  a.fuel = "";
  a.frequencies = {{"TWR", {Frequency{118, 500}}}};
  a.towered = true;
  a.trafficPatternAltitude = 1000;
  a.accuracy = 3;
}

inline std::unique_ptr<AirportElement> airportAt(double longitude, double latitude,
                                                 const std::string& ident) {
  auto a = std::make_unique<AirportElement>();
  a->position = ChartPosition(longitude, latitude);
  a->ident = ident;
  return a;
}

// Every member of the data model.
inline void expectSameAirport(const AirportElement& a, const AirportElement& b) {
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.remarks, b.remarks);
  EXPECT_TRUE(a.runways == b.runways);
  EXPECT_EQ(a.elevation, b.elevation);
  EXPECT_EQ(a.ident, b.ident);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.fuel, b.fuel);
  EXPECT_EQ(a.frequencies, b.frequencies);
  const bool flagsA[] = {a.closed, a.heliport, a.isPrivate, a.glider, a.towered, a.military};
  const bool flagsB[] = {b.closed, b.heliport, b.isPrivate, b.glider, b.towered, b.military};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flagsA[i], flagsB[i]) << "flag " << i;
  EXPECT_EQ(a.trafficPatternAltitude, b.trafficPatternAltitude);
  EXPECT_EQ(a.accuracy, b.accuracy);
}

}  // namespace airport_testing

#endif
