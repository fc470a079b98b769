#ifndef IRADIOMANAGER_H_INCLUDED
#define IRADIOMANAGER_H_INCLUDED

#include <cstdint>

class ISensorData;

// The radio receivers of a device (ADS-B, UAT, localizer, glideslope): their list, their
// set-up and their newest records. Frequencies in Hz. Main thread only.
class IRadioManager {
 public:
  // Sent as one byte to the device: the numbers never change.
  enum ReceiverCapability { NONE = 0, ADSB_1090 = 1, LOCALIZER = 2, GLIDESLOPE = 3, UAT_978 = 4 };

  virtual uint32_t getRadioCount() = 0;
  // The device's capability word, unchanged; 0 for a radio index out of range.
  virtual uint64_t getReceiverCapabilities(uint32_t radio) = 0;
  // Asks the device; the values read back change once the device reports them.
  virtual void setUsedReceiverCapability(uint32_t radio, ReceiverCapability capability,
                                         uint64_t frequency) = 0;
  virtual ReceiverCapability getUsedCapability(uint32_t radio) = 0;
  virtual uint64_t getUsedFrequency(uint32_t radio) = 0;
  virtual uint32_t getReceiverDataTypeCount(uint32_t radio) = 0;
  // The receiver's newest record or null; owned by the manager.
  virtual ISensorData* getReceiverData(uint32_t radio, uint32_t index) = 0;
  virtual void Update() = 0;
  virtual ~IRadioManager() = default;
};

#endif
