#ifndef RAWDATA_H_INCLUDED
#define RAWDATA_H_INCLUDED

#include "records/GPS_Data.h"
#include "records/ISensorData.h"
#include "Matrix3x3.h"
#include "records/shared/SerializationBuffer.h"

#include <vector3d.h>

#include <string>

// One sample of the raw inertial and satellite inputs of the attitude estimation.
// Payload: int32 G (128), the GNSS fix payload, int32 T, T bytes of NMEA text, acc, gyr, mag
// (3 float64 each), four uint8 flags, m and delta (9 float64 each, row by row), deltaT0 and
// deltaT1 (float64): 372 bytes plus the text.
class Raw_Data : public ISensorData {
 public:
  // The payload without the GNSS fix and the text.
  static constexpr int FIXED_LENGTH = 244;
  static constexpr int INITIAL_BUFFER = 1024;

  irr::core::vector3d<double> acc{0, 0, 0};
  irr::core::vector3d<double> gyr{0, 0, 0};
  irr::core::vector3d<double> mag{0, 0, 0};
  bool accAvail = false;
  bool gyrAvail = false;
  bool magAvail = false;
  bool gpsAvail = false;
  Matrix3x3 m;      // integrated rotation
  Matrix3x3 delta;  // rotation over deltaT0 .. deltaT1
  double deltaT0 = 0.0;
  double deltaT1 = 0.0;
  GPS_Data gps;
  std::string nmea;  // raw NMEA sentences of the fix

  // Copies copy every field; the copy gets a buffer of its own with the source's capacity.

  Type getType() const override { return RAW_DATA; }
  const uint8_t* serialize(int* length) override;
  // Refused with a length-error line (rate limited) unless G is 128, T is not negative and the whole payload
  // lies within the given length.
  bool deserialize(const void* data, int length) override;
  bool isInRange() const override;
  std::string printText() const override;
  std::string toString() const;

  int getBufferCapacity() const { return int(buffer_.capacity()); }

  // 3 (vector) or 9 (matrix, row by row) float64 at `offset`, which advances by 24 or 72. The
  // caller guarantees the room.
  static void writeVector(const irr::core::vector3d<double>& v, uint8_t* buffer, int& offset);
  static void writeMatrix(const Matrix3x3& m, uint8_t* buffer, int& offset);
  static void readVector(irr::core::vector3d<double>& v, const uint8_t* buffer, int& offset);
  static void readMatrix(Matrix3x3& m, const uint8_t* buffer, int& offset);

 private:
  SerializationBuffer buffer_{INITIAL_BUFFER};
};

#endif
