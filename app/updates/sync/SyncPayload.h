#ifndef SYNCPAYLOAD_H_INCLUDED
#define SYNCPAYLOAD_H_INCLUDED

// The form in which a pilot's data (aircraft, flight plans, logbook) travels to files and to the
// account: the text's length as 4 bytes little-endian, then a zlib stream of the text made at
// level 9 with sync flushes only. The stream is never finished (no final block, no checksum),
// so a reader takes it up to its end. Both functions are reentrant.

#include <cstddef>
#include <optional>
#include <string>

// The largest text a payload may hold: a bigger one (or a zlib bomb) is refused.
constexpr size_t MAX_SYNC_TEXT_BYTES = size_t(64) * 1024 * 1024;

std::string compressString(const std::string& text);

// The text of a payload, or nothing when it does not decode: 4 bytes or fewer, bad zlib data,
// more than MAX_SYNC_TEXT_BYTES of text, or a text whose length differs from the stored one (a
// cut stream must never pass for the whole data). Failures are reported on standard error.
std::optional<std::string> decompressString(const std::string& payload);

#endif
