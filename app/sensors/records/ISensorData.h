#ifndef ISENSORDATA_H_INCLUDED
#define ISENSORDATA_H_INCLUDED

// One sensor reading of one of the numbered kinds. The payload that serialize builds is the
// little-endian, packed form stored in ".dat" logs, sent in "SDat" datagrams and in sensor-box
// frames; its carrier keeps the type number beside it. Records are owned by whoever creates
// them; callers of a sensor's getData only borrow them.

#include <cstdint>
#include <string>

class ISensorData {
 public:
  // Stored in files and sent over the network: the numbers never change.
  enum Type {
    GPS_DATA = 0,
    ATTITUDE_DATA = 1,
    HEADING_DATA = 2,
    ACCELERATION_DATA = 3,
    POSITION_DATA = 4,
    ALTITUDE_DATA = 5,
    GROUNDSPEED_DATA = 6,
    VERTICALSPEED_DATA = 7,
    TURNRATE_DATA = 8,
    AIRSPEED_DATA = 9,
    INSIDE_PRESSURE_DATA = 10,
    OUTSIDE_PRESSURE_DATA = 11,
    INSIDE_TEMPERATURE_DATA = 12,
    OUTSIDE_TEMPERATURE_DATA = 13,
    RAW_DATA = 14,
    TRAFFIC_DATA = 15,
    LOCALIZER_DATA = 16,
    GLIDESLOPE_DATA = 17,
    UAT_UPLINK_DATA = 18,
    ANGLE_OF_ATTACK_DATA = 19,
    EXTENDED_HEADING_DATA = 20,
  };
  static constexpr int TYPE_COUNT = 21;
  static bool isValidType(int type) { return type >= 0 && type < TYPE_COUNT; }

  virtual ~ISensorData() = default;

  virtual Type getType() const = 0;

  // Builds the payload in the record's own buffer, stores its length in *length and returns the
  // first byte. The bytes stay valid until the next serialize of this record or its end.
  virtual const uint8_t* serialize(int* length) = 0;

  // Reads a payload of the given length, never past it. The length is taken as the truth
  // (carriers pass what they read from a file or datagram). False: the payload was refused and
  // the record is unchanged; bytes beyond a fixed payload are ignored.
  virtual bool deserialize(const void* data, int length) = 0;

  // Whether every value is a number within what its kind can hold (a field's "none" marker
  // counts as in range). A record that is not comes from a damaged or hostile source: it is
  // dropped or reported WRONG, never offered as a good reading.
  virtual bool isInRange() const { return true; }

  // The text print writes.
  virtual std::string printText() const = 0;
  // Writes the record as text to standard output.
  virtual void print() const;
};

#endif
