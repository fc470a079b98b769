#ifndef GPSDATA_H_INCLUDED
#define GPSDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

#include <string>

// One satellite-navigation fix. Each group of fields has an availability flag (a byte holding
// 0 or 1, kept as received); fields a producer did not fill keep their defaults (-1, -9999).
// Payload: 128 bytes, the fields in declaration order.
class GPS_Data : public AFixedSizeSensorData<128> {
 public:
  static constexpr double NO_MAGNETIC_VARIATION = -9999.0;

  int32_t hour = -1;
  int32_t minute = -1;
  int32_t second = -1;
  int32_t millisecond = -1;
  uint32_t timeStamp = 0;
  double latitude = -1.0;   // degrees, north positive
  double longitude = -1.0;  // degrees, east positive
  int32_t fixQuality = 0;   // NMEA GGA fix quality, 0 = no fix
  int32_t satellites = -1;
  double altitude = -1.0;  // metres above mean sea level
  int32_t fixType = 1;     // NMEA GSA mode: 1 no fix, 2 2D, 3 3D
  double pdop = -1.0;
  double hdop = -1.0;
  double vdop = -1.0;
  int32_t status = 0;  // 1 valid (RMC "A"), 0 not valid
  int32_t day = -1;
  int32_t month = -1;
  int32_t year = -1;
  double groundSpeed = -1.0;  // knots
  double groundTrack = -1.0;  // degrees
  double magneticVariation = NO_MAGNETIC_VARIATION;
  uint8_t timeAvailable = 0;
  uint8_t positionAvailable = 0;
  uint8_t altitudeAvailable = 0;
  uint8_t dilutionOfPrecisionAvailable = 0;
  uint8_t dateAvailable = 0;
  uint8_t speedAvailable = 0;
  uint8_t groundTrackAvailable = 0;
  uint8_t magneticVariationAvailable = 0;

  Type getType() const override { return GPS_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

  // Degrees and minutes for display, such as 47° 30' N or 8° 7.407' W.
  std::wstring calcLatitudeString() const;
  std::wstring calcLongitudeString() const;
  // Every field, one line each (no line end after the last).
  std::string toString() const;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
