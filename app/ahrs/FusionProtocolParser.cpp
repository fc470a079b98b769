/*
 * Collects incoming bytes in one buffer and cuts checked frames out of it with a two-state search,
 * first for "PREA", then for "POST". Consumed bytes are skipped by moving start and erased once at
 * the end of a call, so positions are relative to start. Finished frames queue up until takeFrames
 * swaps them out.
 */
#include "FusionProtocolParser.h"

#include "HexDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

uint8_t calcSFChecksum(const uint8_t* bytes, size_t length) {
  if (!bytes || length < FusionProtocolParser::MIN_FRAME) {
    std::printf("Error: No valid SF packet.\n");
    return 0;
  }
  uint8_t sum = 0;
  // Skips the 4 marker bytes in front and the last 5, checksum and "POST". In a 10-byte frame just
  // byte 4 is summed, to be compared with byte 5.
  for (size_t i = 4; i + 6 <= length; ++i) sum = uint8_t(sum + bytes[i]);
  return sum;
}

uint8_t calcSFChecksum(const std::vector<uint8_t>& frame) {
  return calcSFChecksum(frame.data(), frame.size());
}

FusionProtocolParser::FusionProtocolParser(std::ostream* diagnostics)
    : diagnostics(diagnostics ? diagnostics : &std::cout) {}

bool FusionProtocolParser::parse(const uint8_t* bytes, size_t n) {
  if (!bytes) n = 0;
  // On overflow the unfinished bytes go, but the new chunk is still appended and frames already
  // cut stay queued.
  if (pendingCount() + n > MAX_PENDING) {
    pending.clear();
    start = 0;
    state = 0;
  }
  pending.insert(pending.end(), bytes, bytes + n);
  processData();
  return true;
}

std::vector<std::vector<uint8_t>> FusionProtocolParser::takeFrames() {
  std::vector<std::vector<uint8_t>> taken;
  taken.swap(frames);
  return taken;
}

size_t FusionProtocolParser::find(const char* marker, size_t from) const {
  const size_t fill = pendingCount();
  if (fill < 4) return SIZE_MAX;
  const uint8_t* base = pending.data() + start;
  for (size_t i = from; i + 4 <= fill; ++i) {
    // Looks for the first letter only where all 4 bytes still fit: with fill 10 and i 4, the count
    // 3 covers positions 4 to 6.
    const void* hit = std::memchr(base + i, marker[0], fill - 3 - i);
    if (!hit) return SIZE_MAX;
    i = size_t(static_cast<const uint8_t*>(hit) - base);
    if (std::memcmp(base + i, marker, 4) == 0) return i;
  }
  return SIZE_MAX;
}

void FusionProtocolParser::processData() {
  for (;;) {
    const size_t fill = pendingCount();
    if (state == 0) {
      if (fill < 4) break;
      const size_t at = find("PREA", 0);
      if (at == SIZE_MAX) {
        start += fill - 3;  // the last 3 bytes may be the beginning of a split "PREA"
        break;
      }
      start += at;
      state = 1;
      searchFrom = 4;
      continue;
    }
    if (fill <= 7) break;
    const size_t end = find("POST", searchFrom);
    if (end == SIZE_MAX) {
      // A "POST" may be split between chunks, so the last 3 bytes are searched again: after 100
      // bytes the search resumes at 97.
      searchFrom = std::max<size_t>(4, fill - 3);
      break;
    }
    cutFrame(end);
    // Right after a frame and after a drop alike, since cutFrame has moved start past the bytes in
    // both cases.
    state = 0;
  }
  // Consumed bytes go once per call, not once per frame.
  if (start > 0) {
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(start));
    start = 0;
  }
}

// The frame ends at the first "POST" whose checksum holds among the one at firstEnd and the
// next ones already received; without one, the bytes up to the first "POST" are dropped.
bool FusionProtocolParser::cutFrame(size_t firstEnd) {
  const uint8_t* base = pending.data() + start;
  size_t end = firstEnd;
  size_t summedTo = 4;  // the sum covers [4, summedTo)
  uint8_t sum = 0;
  for (int tried = 0; tried <= MAX_LATER_ENDS && end != SIZE_MAX; ++tried) {
    const size_t length = end + 4;
    if (length >= MIN_FRAME) {
      // A later end extends the running sum instead of starting over, so the payload is added up
      // once however many ends are tried.
      for (; summedTo < length - 5; ++summedTo) sum = uint8_t(sum + base[summedTo]);
      if (base[length - 5] == sum) {
        frames.emplace_back(base, base + length);
        start += length;
        return true;
      }
    }
    end = find("POST", end + 1);
  }
  // Must come before start moves, because the report reads the dropped bytes from there.
  reportDroppedFrame(firstEnd + 4);
  start += firstEnd + 4;
  return false;
}

void FusionProtocolParser::reportDroppedFrame(size_t length) {
  uint64_t suppressed = 0;
  if (!limiter.allow(suppressed)) return;
  std::ostream& out = *diagnostics;
  out << DiagnosticLimiter::suppressedText(suppressed);
  const uint8_t* frame = pending.data() + start;
  if (length < MIN_FRAME) {
    out << "Error: No valid SF packet.\n";
  } else {
    char line[96];
    std::snprintf(line, sizeof line, "Wrong checksum: calculated: %i received: %i\n",
                  int(calcSFChecksum(frame, length)), int(frame[length - 5]));
    out << line;
    hex_dump(out, frame, length, true);
    out << "\n";
  }
  out.flush();
}
