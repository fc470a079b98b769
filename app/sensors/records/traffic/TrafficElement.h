#ifndef TRAFFICELEMENT_H_INCLUDED
#define TRAFFICELEMENT_H_INCLUDED

#include <cstdint>
#include <string>

class RateLimitedLog;

// One traffic target. Wire form, 53 bytes: int32 icaoAddress, float64 longitude, float64
// latitude, int32 altitude, velocity, climbRate, squawk, capabilityIndex, float32 track, and the
// name in 9 bytes (its first 9 at most, zero-padded).
class TrafficElement {
 public:
  static constexpr uint32_t WIRE_LENGTH = 53;
  static constexpr uint32_t NAME_LENGTH = 9;
  static constexpr int32_t invalidInt = -100000;
  static constexpr double NO_POSITION = -360.0;

  std::string name;  // call sign
  int32_t icaoAddress = 0;
  double longitude = NO_POSITION;  // degrees
  double latitude = NO_POSITION;   // degrees
  int32_t altitude = invalidInt;   // feet
  int32_t velocity = invalidInt;   // knots
  int32_t climbRate = invalidInt;  // feet per minute
  int32_t squawk = 0;
  int32_t capabilityIndex = 100000;  // 100000: no capability class
  float track = -360.0f;             // degrees; -360: none

  // Neither coordinate lies within 1e-8 of -360.
  bool hasPosition() const;
  // Position, track and altitude are numbers a target can have, or their "none" markers.
  bool isInRange() const;

  // The wire form in the target's own buffer; *length becomes 53. The version is not used.
  const uint8_t* serialize(uint8_t version, uint32_t* length);
  // Reads the wire form when at least 53 bytes are given and returns 53; otherwise writes
  // "Error: Wrong traffic format." through the reader's log (rate limited: a flood of damaged
  // records prints a few lines), changes nothing and returns `length`.
  uint32_t deserialize(uint8_t version, const uint8_t* data, uint32_t length, RateLimitedLog& log);

  std::string printText() const;
  void print() const;

 private:
  uint8_t buffer_[WIRE_LENGTH] = {};
};

#endif
