#ifndef LOCGSDATA_H_INCLUDED
#define LOCGSDATA_H_INCLUDED

#include "records/shared/AFixedSizeSensorData.h"

// Localizer or glideslope signal: the amplitudes of the 90 Hz and 150 Hz modulations.
// Payload: float32 amplitude90Hz, float32 amplitude150Hz (8 bytes, no timestamp). The
// localizer flag is kept in the object, never in the payload.
class LocGs_Data : public AFixedSizeSensorData<8> {
 public:
  float amplitude90Hz = 0.0f;
  float amplitude150Hz = 0.0f;
  bool localizer;

  explicit LocGs_Data(bool localizer) : localizer(localizer) {}

  Type getType() const override { return localizer ? LOCALIZER_DATA : GLIDESLOPE_DATA; }
  bool isInRange() const override;
  std::string printText() const override;

 protected:
  void write(ByteWriter& out) const override;
  void read(ByteReader& in) override;
};

#endif
