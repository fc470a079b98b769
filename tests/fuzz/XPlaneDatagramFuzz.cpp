// libFuzzer target for the X-Plane "DATA" datagrams: the input is one datagram, handed to the
// sensor's group handling in a block of exactly its size.
// Libraries: sensors
// Seeds: tests/fixtures/xplane
#include "simulators/XPlaneSensor.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // One sensor for the whole run (it owns a socket), fed datagram after datagram.
  static XPlaneSensor sensor(nullptr, ISensor::GOOD, 0);
  static double seconds = 0.0;
  std::unique_ptr<char[]> exact(new char[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  seconds += 0.05;
  sensor.handleDatagram(exact.get(), int(size), uint32_t(seconds * 1000), seconds);
  return 0;
}
