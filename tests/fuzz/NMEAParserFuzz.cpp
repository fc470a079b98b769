// libFuzzer target for the NMEA 0183 parser. Input: one byte choosing the talker variant
// (modulo 4), then the byte stream. Each line feed moves the test clock on by 1.5 s, so the
// hold time runs out now and then. Besides memory errors it checks that only a sentence end
// completes a sentence, that the hook never sees more than a sentence can hold, and that a
// GPRMB sentence built from the fix checks out.
// Libraries: sensors
// Seeds: tests/fixtures/nmea
#include "serial/NMEA_Parser.h"
#include "records/ProcedureData.h"
#include "Timing.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct BoundsCheckingHook : IAdditionalParser {
  bool parse(const std::vector<std::string>& fields, bool) override {
    size_t bytes = fields.size() - 1;  // the commas
    for (const auto& f : fields) bytes += f.size();
    if (fields.empty() || bytes > NMEA_Parser::MAX_SENTENCE_LENGTH) std::abort();
    return !fields[0].empty() && fields[0][0] == 'P';
  }
  bool hasNewData() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  setTestClock(100.0);
  NMEA_Parser parser(NMEA_Parser::NMEA_VERSION(data[0] % 4), 5000);
  BoundsCheckingHook hook;
  parser.setAdditionalParser(&hook);
  for (size_t i = 1; i < size; ++i) {
    const char c = char(data[i]);
    if (parser.doStep(c) && c != '$' && c != '\n') std::abort();
    if (c == '\n') advanceTestClock(1.5);
  }
  const GPS_Data fix = parser.getGPSData();
  ProcedureData leg;
  leg.valid = true;
  leg.targetPosition.set(fix.longitude, fix.latitude);
  leg.remainingDistance = fix.groundSpeed;
  leg.bearing = fix.groundTrack;
  leg.targetSpeed = fix.altitude;
  leg.crossTrackError = fix.hdop;
  const std::string gprmb = leg.createGPRMB();
  const size_t star = gprmb.rfind('*');
  if (star == std::string::npos || gprmb.back() != '\n' ||
      std::strtol(gprmb.c_str() + star + 1, nullptr, 16) !=
          calculateNMEAChecksum(gprmb.substr(0, star + 1)))
    std::abort();
  leg.createALT();
  clearTestClock();
  return 0;
}
