#ifndef UTF8CONVERSION_H_INCLUDED
#define UTF8CONVERSION_H_INCLUDED

#include <cstddef>
#include <cstdint>

// Conversion between zero-terminated UTF-8 and zero-terminated 32-bit code points.
// Buffer sizes (len) are in bytes. Input is read only up to its terminating zero and
// output is never written past len, whatever the input holds.
namespace UTF8Conversion {

// Returned by utf8codepoint for a sequence that is not valid UTF-8.
constexpr uint32_t UNICODE_BOGUS_CHAR_VALUE = 0xFFFFFFFFu;
// What an invalid sequence or an unencodable code point becomes in converted text.
constexpr uint32_t UNICODE_BOGUS_CHAR_CODEPOINT = '?';

// Decodes one sequence at *src and advances *src past what it consumed. Returns 0 at a
// zero byte (without advancing) and UNICODE_BOGUS_CHAR_VALUE for a bad sequence. A
// sequence cut short by a missing continuation byte consumes only its first byte.
uint32_t utf8codepoint(const char** src);

// Decodes zero-terminated UTF-8 into dst: at most len / 4 - 1 code points followed by a
// terminating 0. Invalid sequences become '?'. With len < 4 nothing is written.
void PHYSFS_utf8ToUcs4(const char* src, uint32_t* dst, uint64_t len);

// The same into a wchar_t buffer.
void utf8ToWchar(const char* in, wchar_t* out, uint64_t len);

// Writes cp as UTF-8 at *dst, advancing *dst and decreasing *len by the bytes written.
// Code points that UTF-8 cannot carry become '?'. When the sequence does not fit in *len,
// nothing is written and *len becomes 0.
void utf8fromcodepoint(uint32_t cp, char** dst, uint64_t* len);

// Encodes zero-terminated code points into at most len bytes, the terminating zero byte
// included. With len 0 nothing is written.
void PHYSFS_utf8FromUcs4(const uint32_t* src, char* dst, uint64_t len);

// The same from a wchar_t buffer.
void wcharToUtf8(const wchar_t* in, char* out, uint64_t len);

}  // namespace UTF8Conversion

#endif
