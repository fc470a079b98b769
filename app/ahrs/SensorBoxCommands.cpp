/*
 * Builds command frames as byte vectors. The typed builders lay out their payload with a
 * ByteWriter and pass it to makeSFFrame(), which adds the markers, the type and the checksum, 10
 * bytes in all. Nothing is kept between calls.
 */
#include "SensorBoxCommands.h"

#include "ByteStream.h"
#include "FusionProtocolParser.h"

namespace {

const uint8_t kStart[4] = {'P', 'R', 'E', 'A'};
const uint8_t kEnd[4] = {'P', 'O', 'S', 'T'};

}  // namespace

std::vector<uint8_t> makeSFFrame(uint8_t type, const uint8_t* payload, size_t length) {
  std::vector<uint8_t> frame;
  frame.reserve(length + FusionProtocolParser::MIN_FRAME);
  frame.insert(frame.end(), kStart, kStart + 4);
  frame.push_back(type);
  if (payload) frame.insert(frame.end(), payload, payload + length);
  frame.push_back(0);
  frame.insert(frame.end(), kEnd, kEnd + 4);
  // The checksum byte sits just before the four end bytes, at index 5 of a 10-byte frame without
  // payload. It is computed last, over a frame that is complete but for a 0 in that place.
  frame[frame.size() - 5] = calcSFChecksum(frame);
  return frame;
}

std::vector<uint8_t> makeSFFrame(uint8_t type, const std::vector<uint8_t>& payload) {
  return makeSFFrame(type, payload.data(), payload.size());
}

std::vector<uint8_t> makeCalibrationCommand(uint8_t calibrationEvent,
                                            const std::vector<double>& values) {
  // The count is cast to one byte below, where 256 would become 0.
  if (values.size() > 255) return {};
  // Event, count and 8 bytes per value: 3 values make 26 bytes.
  std::vector<uint8_t> payload(2 + 8 * values.size());
  ByteWriter out(payload.data(), payload.size());
  out.u8(calibrationEvent);
  out.u8(uint8_t(values.size()));
  for (const double v : values) out.f64(v);
  return makeSFFrame(0, payload);
}

std::vector<uint8_t> makeReceiverSetupCommand(uint8_t radioIndex, uint8_t capability,
                                              uint64_t frequencyHz) {
  uint8_t payload[10];
  ByteWriter out(payload, sizeof payload);
  out.u8(radioIndex);
  out.u8(capability);
  out.u64(frequencyHz);
  return makeSFFrame(0, payload, sizeof payload);
}

std::vector<uint8_t> makeFallbackSpeedCommand(double fallbackSpeed) {
  uint8_t payload[8];
  ByteWriter out(payload, sizeof payload);
  out.f64(fallbackSpeed);
  return makeSFFrame(1, payload, sizeof payload);
}

std::vector<uint8_t> makeStartListeningCommand() {
  return makeSFFrame(2, nullptr, 0);
}
std::vector<uint8_t> makeStopListeningCommand() {
  return makeSFFrame(3, nullptr, 0);
}
std::vector<uint8_t> makeKeepAliveCommand() {
  return makeSFFrame(4, nullptr, 0);
}
