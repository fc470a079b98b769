/*
 * Converts one traffic target to and from a fixed 53-byte record and judges whether its values are
 * plausible. The writer and the reader walk the fields in the same order, so a change to one needs
 * the same change in the other. Unknown values travel as their marker numbers, which the two
 * checks recognise after reading.
 */
#include "records/traffic/TrafficElement.h"

#include "ByteStream.h"
#include "RateLimitedLog.h"
#include "records/shared/SensorDataCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

bool TrafficElement::hasPosition() const {
  return std::fabs(longitude - NO_POSITION) >= 1e-8 && std::fabs(latitude - NO_POSITION) >= 1e-8;
}

bool TrafficElement::isInRange() const {
  using sensordata::within;
  // The latitude marker -360 lies outside -90 .. 90 and needs its own test; the longitude marker
  // already fits its range.
  const bool position = (latitude == NO_POSITION || within(latitude, -90, 90)) &&
                        within(longitude, -360, 360);
  const bool height = altitude == invalidInt || (altitude >= -5000 && altitude <= 500000);
  return position && height && sensordata::withinAngle(track);
}

const uint8_t* TrafficElement::serialize(uint8_t, uint32_t* length) {
  ByteWriter out(buffer_, WIRE_LENGTH);
  out.i32(icaoAddress);
  out.f64(longitude);
  out.f64(latitude);
  for (int32_t v : {altitude, velocity, climbRate, squawk, capabilityIndex}) out.i32(v);
  out.f32(track);
  const uint64_t nameBytes = name.size() < NAME_LENGTH ? name.size() : NAME_LENGTH;
  out.bytes(name.data(), nameBytes);
  out.zeros(NAME_LENGTH - nameBytes);
  *length = WIRE_LENGTH;
  return buffer_;
}

uint32_t TrafficElement::deserialize(uint8_t, const uint8_t* data, uint32_t length,
                                     RateLimitedLog& log) {
  if (length < WIRE_LENGTH) {
    log.write("Error: Wrong traffic format.");
    return length;
  }
  ByteReader in(data, WIRE_LENGTH);
  icaoAddress = in.i32();
  longitude = in.f64();
  latitude = in.f64();
  for (int32_t* v : {&altitude, &velocity, &climbRate, &squawk, &capabilityIndex}) *v = in.i32();
  track = in.f32();
  const uint8_t* field = in.view(NAME_LENGTH);
  // A nine-character name fills the field without a terminating zero, so the search is bounded,
  // and finding no zero means that the whole field is the name.
  const void* end = std::memchr(field, 0, NAME_LENGTH);
  name.assign(reinterpret_cast<const char*>(field),
              end ? size_t(static_cast<const uint8_t*>(end) - field) : size_t(NAME_LENGTH));
  return WIRE_LENGTH;
}

std::string TrafficElement::printText() const {
  return sensordata::printfText(
      "-> name: %s, icaoAddress: %i, longitude: %f, latitude: %f, altitude: %i, velocity: %i, "
      "climbRate: %i, squawk: %i, capabilityIndex: %i\n",
      name.c_str(), icaoAddress, longitude, latitude, altitude, velocity, climbRate, squawk,
      capabilityIndex);
}

void TrafficElement::print() const { std::fputs(printText().c_str(), stdout); }
