/*
 * Declares one plain data class per Talos message on top of a base that keeps the time stamp and
 * the validity. An object starts with zero values and invalid; readFromRaw fills it, after which
 * its public fields can be read directly. MIN_LENGTH counts from the id byte and reaches at least
 * to the end of the last field the class decodes, so a new field at a higher offset may need a
 * larger value.
 */
#ifndef TALOSMESSAGES_H_INCLUDED
#define TALOSMESSAGES_H_INCLUDED

// The Talos device's GDL90 messages. Every one carries a validity byte at offset 1 and the
// device's clock (f64 seconds) at offset 9; it is valid only when that byte is 1 and its values
// lie in their plausible ranges.

#include "gdl90/IGDL90Message.h"

class ATalosMessage : public IGDL90Message {
 public:
  double timeStamp = 0.0;

  // Given for invalid messages too, as the header is read before the ranges are checked; look at
  // isValidMsg first.
  double getTimeStampIfAvail() const override { return timeStamp; }
  bool isTimeStampAvail() const override { return true; }
  bool isValidMsg() const override { return valid; }

 protected:
  // The common header, from the message's id byte.
  void readHeader(const GDL90Bytes& m);
  // The class name line, then "invalid" or the fields.
  std::string printAs(const char* name, const std::string& fields) const;

  // False until readFromRaw has run, so a message that was never decoded does not pass as valid.
  bool valid = false;
};

class TalosPressureMessage : public ATalosMessage {
 public:
  // The last decoded field, at offset 25, ends at 29; the bytes after it are not read.
  static constexpr size_t MIN_LENGTH = 35;
  float staticPressure = 0.0f;  // hPa
  float pitotPressure = 0.0f;
  float airspeed = 0.0f;  // m/s

  Type getType() const override { return TALOS_PRESSURE; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TalosTemperatureMessage : public ATalosMessage {
 public:
  // The temperature is a 4-byte float at offset 17, so it ends at 21.
  static constexpr size_t MIN_LENGTH = 21;
  float temperature = 0.0f;  // °C

  Type getType() const override { return TALOS_TEMPERATURE; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TalosGPSMessage : public ATalosMessage {
 public:
  // The ground track at offset 33 is the last field: 33 + 4 = 37.
  static constexpr size_t MIN_LENGTH = 37;
  bool hasFix = false;
  uint8_t numberOfSatellites = 0;
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  // Built from two bytes, the high one times 255: 231 and 3 give 231 + 765 = 996. The result can
  // reach 65280, so it needs more than a byte, and it is not range-checked.
  unsigned milliseconds = 0;
  bool timeValid = false;
  float latitude = 0.0f;     // degrees
  float longitude = 0.0f;    // degrees
  float altitude = 0.0f;     // m
  float groundspeed = 0.0f;  // m/s
  float groundtrack = 0.0f;  // degrees

  Type getType() const override { return TALOS_GPS; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TalosGyroMessage : public ATalosMessage {
 public:
  // Three floats from offset 17 on: 17 + 12 = 29. The acceleration message has the same layout,
  // only in another unit.
  static constexpr size_t MIN_LENGTH = 29;
  float gyroX = 0.0f;  // rad/s
  float gyroY = 0.0f;
  float gyroZ = 0.0f;

  Type getType() const override { return TALOS_GYRO; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TalosAccMessage : public ATalosMessage {
 public:
  static constexpr size_t MIN_LENGTH = 29;
  float accX = 0.0f;  // m/s²
  float accY = 0.0f;
  float accZ = 0.0f;

  Type getType() const override { return TALOS_ACC; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TalosAoAMessage : public ATalosMessage {
 public:
  // The last angle starts at offset 45 and ends at 49.
  static constexpr size_t MIN_LENGTH = 49;
  float AoA = 0.0f;  // degrees
  float cleanAoA = 0.0f;
  float dirtyAoA = 0.0f;

  Type getType() const override { return TALOS_AOA; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TalosAttitudeMessage : public ATalosMessage {
 public:
  // Nine floats in a row from offset 17: 17 + 36 = 53.
  static constexpr size_t MIN_LENGTH = 53;
  // Radians here, while the compass and GPS messages give their angles in degrees; convert before
  // comparing them.
  float roll = 0.0f;  // radians
  float pitch = 0.0f;
  float yaw = 0.0f;
  float slipBall = 0.0f;
  float turnCoordinator = 0.0f;
  float qx = 0.0f;
  float qy = 0.0f;
  float qz = 0.0f;
  float qw = 0.0f;

  Type getType() const override { return TALOS_ATTITUDE; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TalosCompassMessage : public ATalosMessage {
 public:
  // Far longer than the decoded part: the two headings end at offset 25, and the rest is not read.
  static constexpr size_t MIN_LENGTH = 78;
  float heading = 0.0f;  // degrees
  float trueHeading = 0.0f;

  Type getType() const override { return TALOS_COMPASS; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

#endif
