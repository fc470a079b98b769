#include "UTF8Conversion.h"

namespace UTF8Conversion {

namespace {

// Values the decoder rejects inside the three-byte range besides those above 0xFFFD.
bool isRejectedThreeByteValue(uint32_t cp) {
  switch (cp) {
    case 0xD800:
    case 0xDB7F:
    case 0xDB80:
    case 0xDBFF:
    case 0xDC00:
    case 0xDF80:
    case 0xDFFF:
      return true;
    default:
      return false;
  }
}

bool isEncodable(uint32_t cp) {
  if (cp > 0x10FFFF) return false;
  return !isRejectedThreeByteValue(cp) && cp != 0xFFFE && cp != 0xFFFF;
}

bool isContinuation(unsigned char b) {
  return b >= 0x80 && b <= 0xBF;
}

// Reads the continuation bytes of a sequence whose first byte is at str[0]. Each byte is
// looked at only after the one before it was a continuation byte, so a terminating zero
// stops the scan and nothing past it is read. Returns false when one is missing.
bool readContinuations(const unsigned char* str, int count, uint32_t* value) {
  for (int i = 1; i <= count; ++i) {
    if (!isContinuation(str[i])) return false;
    *value = (*value << 6) | (str[i] & 0x3Fu);
  }
  return true;
}

}  // namespace

uint32_t utf8codepoint(const char** src) {
  const unsigned char* str = reinterpret_cast<const unsigned char*>(*src);
  const unsigned char first = str[0];

  if (first == 0) return 0;
  if (first < 0x80) {
    (*src)++;
    return first;
  }
  if (first < 0xC0) {
    // A continuation byte where a sequence should start.
    (*src)++;
    return UNICODE_BOGUS_CHAR_VALUE;
  }

  int continuations;
  uint32_t value;
  if (first < 0xE0) {
    continuations = 1;
    value = first & 0x1Fu;
  } else if (first < 0xF0) {
    continuations = 2;
    value = first & 0x0Fu;
  } else if (first < 0xF8) {
    continuations = 3;
    value = first & 0x07u;
  } else if (first < 0xFC) {
    continuations = 4;
    value = first & 0x03u;
  } else {
    continuations = 5;
    value = first & 0x01u;
  }

  if (!readContinuations(str, continuations, &value)) {
    // Only the first byte is consumed; the rest is decoded on its own.
    (*src)++;
    return UNICODE_BOGUS_CHAR_VALUE;
  }
  *src += 1 + continuations;

  switch (continuations) {
    case 1:
      return value >= 0x80 ? value : UNICODE_BOGUS_CHAR_VALUE;
    case 2:
      if (value < 0x800 || value > 0xFFFD || isRejectedThreeByteValue(value)) {
        return UNICODE_BOGUS_CHAR_VALUE;
      }
      return value;
    case 3:
      return (value >= 0x10000 && value <= 0x10FFFF) ? value : UNICODE_BOGUS_CHAR_VALUE;
    default:
      // Five- and six-byte forms never carry a valid code point.
      return UNICODE_BOGUS_CHAR_VALUE;
  }
}

namespace {

template <typename Out>
void decodeInto(const char* src, Out* dst, uint64_t len) {
  if (src == nullptr || dst == nullptr || len < 4) return;
  uint64_t room = len / 4 - 1;  // code points that fit before the terminator
  while (room > 0) {
    uint32_t cp = utf8codepoint(&src);
    if (cp == 0) break;
    if (cp == UNICODE_BOGUS_CHAR_VALUE) cp = UNICODE_BOGUS_CHAR_CODEPOINT;
    *dst++ = Out(cp);
    --room;
  }
  *dst = 0;
}

template <typename In>
void encodeFrom(const In* src, char* dst, uint64_t len) {
  if (src == nullptr || dst == nullptr || len == 0) return;
  len--;  // room for the terminator
  while (len > 0) {
    const uint32_t cp = uint32_t(*src++);
    if (cp == 0) break;
    utf8fromcodepoint(cp, &dst, &len);
  }
  *dst = '\0';
}

}  // namespace

void PHYSFS_utf8ToUcs4(const char* src, uint32_t* dst, uint64_t len) {
  decodeInto(src, dst, len);
}

void utf8ToWchar(const char* in, wchar_t* out, uint64_t len) {
  static_assert(sizeof(wchar_t) == 4, "wide strings hold 32-bit code points");
  decodeInto(in, out, len);
}

void utf8fromcodepoint(uint32_t cp, char** dst, uint64_t* len) {
  if (*len == 0) return;
  if (!isEncodable(cp)) cp = UNICODE_BOGUS_CHAR_CODEPOINT;

  unsigned char bytes[4];
  uint64_t count;
  if (cp < 0x80) {
    bytes[0] = static_cast<unsigned char>(cp);
    count = 1;
  } else if (cp < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    count = 2;
  } else if (cp < 0x10000) {
    bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    count = 3;
  } else {
    bytes[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    count = 4;
  }

  if (*len < count) {
    // A sequence is never written in part.
    *len = 0;
    return;
  }
  for (uint64_t i = 0; i < count; ++i) {
    *(*dst)++ = static_cast<char>(bytes[i]);
  }
  *len -= count;
}

void PHYSFS_utf8FromUcs4(const uint32_t* src, char* dst, uint64_t len) {
  encodeFrom(src, dst, len);
}

void wcharToUtf8(const wchar_t* in, char* out, uint64_t len) {
  encodeFrom(in, out, len);
}

}  // namespace UTF8Conversion
