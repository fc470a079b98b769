#include "SyncPayload.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Output goes through this much room per zlib call; the bytes made do not depend on it.
constexpr size_t CHUNK = 64 * 1024;
constexpr size_t HEADER = 4;

uint32_t readLength(const std::string& payload) {
  uint32_t n = 0;
  for (size_t i = 0; i < HEADER; ++i)
    n |= uint32_t(static_cast<unsigned char>(payload[i])) << (8 * i);
  return n;
}

}  // namespace

std::string compressString(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 36);
  const uint64_t size = text.size();
  for (size_t i = 0; i < HEADER; ++i) out.push_back(char((size >> (8 * i)) & 0xFF));

  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return out;
  // zlib counts its input in 32 bits: a text beyond that goes in slices.
  const char* next = text.data();
  size_t left = text.size();
  do {
    const uInt slice = uInt(std::min<size_t>(left, size_t(1) << 30));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    z.avail_in = slice;
    next += slice;
    left -= slice;
    do {
      const size_t old = out.size();
      out.resize(old + CHUNK);
      z.next_out = reinterpret_cast<Bytef*>(&out[old]);
      z.avail_out = CHUNK;
      deflate(&z, left ? Z_NO_FLUSH : Z_SYNC_FLUSH);
      out.resize(old + CHUNK - z.avail_out);
    } while (z.avail_out == 0);
  } while (left);
  // Ended without finishing: the stream stops after the last sync flush's empty stored block.
  deflateEnd(&z);
  return out;
}

std::optional<std::string> decompressString(const std::string& payload) {
  if (payload.size() <= HEADER) return std::nullopt;
  const uint32_t length = readLength(payload);
  // The text must have the stored length, so a length beyond the cap can only fail: refused
  // before anything is reserved for it.
  if (length > MAX_SYNC_TEXT_BYTES) {
    std::fprintf(stderr, "ERROR: sync payload claims %u bytes of text, more than allowed.\n",
                 length);
    return std::nullopt;
  }
  std::string text;
  // Grown as the stream gives text: a few bytes claiming 64 MiB must not take them at once.
  text.reserve(std::min<size_t>(length, CHUNK));

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data() + HEADER));
  z.avail_in = uInt(std::min<size_t>(payload.size() - HEADER, 0xFFFFFFFFu));
  int rc = Z_OK;
  do {
    // Room for one byte more than the stored length, so that a longer text (a bomb behind a
    // small length) shows without growing further.
    const size_t old = text.size();
    const size_t room = std::min<size_t>(CHUNK, size_t(length) + 1 - old);
    text.resize(old + room);
    z.next_out = reinterpret_cast<Bytef*>(&text[old]);
    z.avail_out = uInt(room);
    rc = inflate(&z, Z_SYNC_FLUSH);
    text.resize(old + room - z.avail_out);
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
      std::fprintf(stderr, "ERROR: zlib inflate error: %d\n", rc);
      inflateEnd(&z);
      return std::nullopt;
    }
    // The end of the input (Z_BUF_ERROR) or of the stream ends the text: an unfinished stream
    // is the normal case, a finished one is read as well.
  } while (rc == Z_OK && z.avail_out == 0 && text.size() <= length);
  inflateEnd(&z);
  // A cut stream would otherwise replace the pilot's data with a part of it.
  if (text.size() != length) {
    std::fprintf(stderr, "ERROR: sync payload text does not match its length of %u bytes.\n",
                 length);
    return std::nullopt;
  }
  return text;
}
