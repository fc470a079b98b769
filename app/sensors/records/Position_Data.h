/*
 * Holds one position with its time; 8 + 8 + 4 bytes give the payload size of 20 passed to the
 * base.
 */
#ifndef POSITIONDATA_H_INCLUDED
#define POSITIONDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// A position in degrees. Payload: float64 longitude, float64 latitude, uint32 timestamp.
class Position_Data : public AFixedSizeSensorData<20> {
 public:
  double longitude = -10.0;
  double latitude = -10.0;
  uint32_t timeStamp = 0;

  Position_Data() = default;
  // Longitude comes before latitude, as in the payload; a call with the two swapped still
  // compiles.
  Position_Data(double longitude, double latitude, uint32_t timeStamp)
      : longitude(longitude), latitude(latitude), timeStamp(timeStamp) {}

  Type getType() const override { return POSITION_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
