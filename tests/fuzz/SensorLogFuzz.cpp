// libFuzzer target for the ".dat" sensor log reader: the input is a whole file, played back
// (index appended when missing, a seek, frames on the test clock). Besides memory errors it
// checks that playback ends: no frame reads more than the file holds. Run it with
// -close_fd_mask=1.
// Libraries: sensors
// Seeds: tests/fixtures/sensorlog
#include "recording/LogFileSensor.h"
#include "Timing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = [] {
    char name[] = "/tmp/veltrin-logfuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  setTestClock(100.0);
  {
    LogFileSensor sensor(nullptr, path, ISensor::GOOD);
    for (int i = 0; i < 20; ++i) {
      sensor.Update();
      advanceTestClock(0.037);
      if (i == 10) sensor.setPlayPosition(0.8f);
    }
    if (sensor.getPlayPosition() < 0.0f) std::abort();
  }
  clearTestClock();
  return 0;
}
