#ifndef TRAFFICDATA_H_INCLUDED
#define TRAFFICDATA_H_INCLUDED

#include "RateLimitedLog.h"
#include "records/ISensorData.h"
#include "records/shared/SerializationBuffer.h"
#include "records/traffic/TrafficElement.h"

#include <map>

// The traffic targets a source currently knows, keyed by ICAO address. Payload: uint8 version,
// then each target's 53-byte wire form in ascending address order.
class Traffic_Data : public ISensorData {
 public:
  static constexpr uint32_t INITIAL_BUFFER = 1024;
  // Seconds a source keeps a target that stopped reporting.
  static constexpr double KEEP_SECS = 20.0;

  int32_t version = 0;  // format version byte; records built here hold 0
  // Producers insert or update targets under their address directly.
  std::map<uint32_t, TrafficElement> targets;

  Type getType() const override { return TRAFFIC_DATA; }
  const uint8_t* serialize(int* length) override;
  // Replaces every target. An empty payload leaves none; a trailing piece shorter than one
  // target prints "Error: Wrong traffic format." to standard output (a few lines a second for
  // this record) and is dropped, the targets before it stay.
  bool deserialize(const void* data, int length) override;
  bool isInRange() const override;
  std::string printText() const override;

  void deleteTraffic();
  uint32_t getBufferCapacity() const { return buffer_.capacity(); }

 private:
  SerializationBuffer buffer_{INITIAL_BUFFER};
  // The record's own: what one link's damaged reports print never holds back another's.
  RateLimitedLog formatLog_{stdout};
};

#endif
