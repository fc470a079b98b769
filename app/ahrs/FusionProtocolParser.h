#ifndef FUSIONPROTOCOLPARSER_H_INCLUDED
#define FUSIONPROTOCOLPARSER_H_INCLUDED

#include "DiagnosticLimiter.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

// Sensor box frames: "PREA", a type byte, the payload, a checksum byte and "POST". There is
// no length field: a frame ends at a "POST" whose checksum holds.

// The checksum of a whole frame: the sum of the type byte and the payload, modulo 256. A frame
// under 10 bytes has none: 0, and "Error: No valid SF packet." on standard output.
uint8_t calcSFChecksum(const uint8_t* bytes, size_t length);
uint8_t calcSFChecksum(const std::vector<uint8_t>& frame);

// Cuts frames out of byte chunks of any size (datagrams, stream reads), in order.
class FusionProtocolParser {
 public:
  static constexpr size_t MAX_PENDING = 2097152;  // an endless frame is dropped at 2 MiB
  static constexpr size_t MIN_FRAME = 10;
  // On a checksum failure this many later "POST" markers are tried: a payload may hold the
  // four bytes "POST" itself.
  static constexpr int MAX_LATER_ENDS = 7;

  // Diagnostics (checksum failures, short frames) go to the stream, rate-limited.
  explicit FusionProtocolParser(std::ostream* diagnostics = nullptr);
  FusionProtocolParser(const FusionProtocolParser&) = delete;
  FusionProtocolParser& operator=(const FusionProtocolParser&) = delete;

  // Appends the bytes and cuts out every complete frame. The result means nothing.
  bool parse(const uint8_t* bytes, size_t n);

  // The complete frames (markers included), oldest first; the queue is empty afterwards.
  std::vector<std::vector<uint8_t>> takeFrames();
  size_t frameCount() const { return frames.size(); }
  size_t pendingCount() const { return pending.size() - start; }

 private:
  void processData();
  bool cutFrame(size_t firstEnd);
  size_t find(const char* marker, size_t from) const;
  void reportDroppedFrame(size_t length);

  uint32_t state = 0;  // 0 searching "PREA", 1 "PREA" at the front, searching "POST"
  std::vector<uint8_t> pending;
  size_t start = 0;       // pending bytes before this are consumed
  size_t searchFrom = 4;  // where the "POST" search resumes, relative to start
  std::vector<std::vector<uint8_t>> frames;
  std::ostream* diagnostics;
  DiagnosticLimiter limiter;
};

#endif
