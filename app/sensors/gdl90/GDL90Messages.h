/*
 * Declares one plain data class per message kind, all behind the IGDL90Message interface: getType
 * tells the kind, readFromRaw fills the fields and printText shows them. A message is created with
 * defaults that mostly mean "not available" and then filled by one readFromRaw call. Values with a
 * companion flag hold 0 while that flag is false. MIN_LENGTH and the offsets in readFromRaw depend
 * on each other and must change together.
 */
#ifndef GDL90MESSAGES_H_INCLUDED
#define GDL90MESSAGES_H_INCLUDED

// The standard GDL90 messages and the Stratux, ForeFlight and Levil extensions. Each class
// names in MIN_LENGTH the message bytes (id byte included) that its fields occupy; the parser
// gives a shorter message to UnknownGDL90Message instead.

#include "gdl90/IGDL90Message.h"
#include "records/traffic/UATUplink_Data.h"

class HeartbeatGDL90Message : public IGDL90Message {
 public:
  static constexpr size_t MIN_LENGTH = 7;
  uint8_t statusByte1 = 0;
  uint8_t statusByte2 = 0;
  // Needs 17 bits, hence wider than the 16-bit field in the message.
  uint32_t secondsSinceMidnight = 0;
  uint16_t messageCount = 0;

  Type getType() const override { return HEARTBEAT; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class TrafficGDL90Message : public IGDL90Message {
 public:
  // The last byte read is 27, the emergency code.
  static constexpr size_t MIN_LENGTH = 28;
  bool trafficAlertStatus = false;
  uint8_t addressType = 0;  // 0 .. 6
  // 24 bits; addressType belongs with it.
  uint32_t address = 0;
  double latitude = 0.0;   // degrees
  double longitude = 0.0;  // degrees
  // Derived from position and integrity category, as the message has no flag of its own for it.
  bool posAvail = false;
  double pressureAltitude = 0.0;  // metres
  bool altitudeValid = false;
  // Says how track is to be read.
  uint8_t miscId = 0;  // 0 none, 1 true track, 2 magnetic heading, 3 true heading
  bool isExtrapolated = false;
  bool isAirborne = false;
  uint8_t navigationIntegrityCategory = 0;
  uint8_t navigationAccuracyCategoryPosition = 0;
  // Stays in knots, while verticalSpeed and pressureAltitude are converted to metric units.
  double velocity = 0.0;  // knots
  bool velocityAvailable = false;
  double verticalSpeed = 0.0;  // m/s
  bool verticalSpeedAvailable = false;
  double track = 0.0;  // degrees
  uint8_t emitterCategory = 0;
  std::string callSign;
  uint8_t emergencyPriorityCode = 0;

  Type getType() const override { return TRAFFIC; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;

 protected:
  // Protected so that the ownship report can put its own heading in front of the same text.
  std::string fieldsText() const;
};

// The ownship report has the traffic report's layout.
class OwnShipGDL90Message : public TrafficGDL90Message {
 public:
  // readFromRaw and MIN_LENGTH are inherited, so a change to the traffic layout changes this
  // report too.
  Type getType() const override { return OWNSHIP; }
  std::string printText() const override;
};

class OwnShipGeoAltGDL90Message : public IGDL90Message {
 public:
  static constexpr size_t MIN_LENGTH = 5;
  double altitude = 0.0;  // metres
  // Independent of vfomAvailable, since it comes from a separate bit of the same field.
  bool vfomWarning = false;
  double vfom = 0.0;  // metres
  bool vfomAvailable = false;

  Type getType() const override { return OWNSHIP_GEO_ALT; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class StratuxHeartbeatMessage : public IGDL90Message {
 public:
  // The id and one byte that packs both flags and the version.
  static constexpr size_t MIN_LENGTH = 2;
  bool isAHRSValid = false;
  bool isGPSValid = false;
  uint8_t protocolVersion = 0;

  Type getType() const override { return STRATUX_HEARTBEAT; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class StratuxAHRSMessage : public IGDL90Message {
 public:
  // Fields run up to byte 21; the first four bytes identify the message.
  static constexpr size_t MIN_LENGTH = 22;
  double roll = 0.0;  // degrees
  bool rollValid = false;
  double pitch = 0.0;  // degrees
  bool pitchValid = false;
  double heading = 0.0;  // degrees
  bool headingValid = false;
  // Raw field times 0.01.
  double slipSkid = 0.0;
  bool slipSkidValid = false;
  double yawRate = 0.0;  // degrees per second
  bool yawRateValid = false;
  double gLoad = 0.0;  // m/s²
  bool gLoadValid = false;
  double indicatedAirspeed = 0.0;  // knots
  bool indicatedAirspeedValid = false;
  // Decoded from an unsigned field with an offset, unlike the signed fields around it.
  double pressureAltitude = 0.0;  // metres
  bool pressureAltitudeValid = false;
  double verticalSpeed = 0.0;  // m/s
  bool verticalSpeedValid = false;

  Type getType() const override { return STRATUX_AHRS; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class FFIdMessage : public IGDL90Message {
 public:
  static constexpr size_t MIN_LENGTH = 39;
  // All bits set until a message with the right sub-id has been read.
  uint64_t serialNumber = ~uint64_t(0);
  std::string deviceName;
  std::string deviceLongName;
  // Starts as true and takes its real value from the lowest bit of byte 38, the last byte this
  // message needs.
  bool isOwnShipMSLAltitude = true;

  Type getType() const override { return FFID; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class FFAHRSMessage : public IGDL90Message {
 public:
  // Five two-byte fields after the id and the sub-id.
  static constexpr size_t MIN_LENGTH = 12;
  double roll = 0.0;  // degrees
  bool rollValid = false;
  double pitch = 0.0;  // degrees
  bool pitchValid = false;
  double heading = 0.0;  // degrees, 0 .. 3276.7
  bool headingValid = false;
  // False also when the heading itself is missing, so test headingValid first.
  bool isTrueHeading = false;
  double indicatedAirspeed = 0.0;  // knots
  bool indicatedAirspeedValid = false;
  double trueAirspeed = 0.0;  // knots
  bool trueAirspeedValid = false;

  Type getType() const override { return FFAHRS; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class LevilAoAMessage : public IGDL90Message {
 public:
  // Set by speedOffset in byte 24, though the other fields end at byte 10.
  static constexpr size_t MIN_LENGTH = 25;
  float aoa = 0.0f;
  bool aoaValid = false;
  float outsideTemp = 0.0f;  // °F
  bool outsideTempValid = false;
  // No marker exists for this and the next two fields, so 0 can be a real reading.
  float altitudeOffset = 0.0f;
  float turbineSpeed = 0.0f;
  float speedOffset = 0.0f;

  Type getType() const override { return LEVIL_AOA; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class LevilGPSStatus : public IGDL90Message {
 public:
  static constexpr size_t MIN_LENGTH = 10;
  // True for one status value only, 3.
  bool sbasValid = false;
  uint8_t numSats = 0;
  // A 16-bit count of tenths.
  float power = 0.0f;
  uint8_t outputRate = 0;

  Type getType() const override { return LEVIL_GPS_STATUS; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

class UATUplinkGDL90Message : public IGDL90Message {
 public:
  // One id byte, three time bytes and PAYLOAD_LENGTH: 1 + 3 + 432.
  static constexpr size_t MIN_LENGTH = 436;
  static constexpr uint32_t PAYLOAD_LENGTH = 432;
  uint32_t tor = 0;  // time of reception, 80 ns units
  bool torvalid = false;
  // The 432 payload bytes; the sensor may move them out.
  UATUplinkPackage payload;

  Type getType() const override { return UAT_UPLINK; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
  // Asks the payload itself, so it need not equal PAYLOAD_LENGTH before a message was read.
  uint32_t payloadLength() const { return payload.length(); }
};

// The fallback for ids and lengths that no other class accepts. It has no MIN_LENGTH because it
// takes a message of any size, even an empty one.
class UnknownGDL90Message : public IGDL90Message {
 public:
  uint8_t id = 0xFF;

  Type getType() const override { return UNKNOWN; }
  void readFromRaw(const uint8_t* message, size_t length) override;
  std::string printText() const override;
};

#endif
