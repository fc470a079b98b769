/*
 * Checks UTF-8 conversion from the smallest step upwards: decoding one code point, encoding one,
 * filling buffers of limited length, and converting whole strings. The decoder and encoder take a
 * pointer to the caller's position and advance it, so the tests check how far it moved as well as
 * the value. Malformed input is reported as a bogus value by the decoder and becomes '?' in the
 * string conversions. Buffer lengths are in bytes and include the terminator, and guard patterns
 * behind the limit reveal any write past it.
 */
#include "StringUtils.h"
#include "UTF8Conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace UTF8Conversion;

namespace {

// Decodes bytes held in a heap block of exactly their size plus the terminator, so a
// read past the terminator is caught by the address sanitizer.
std::vector<uint32_t> decodeAll(const std::string& bytes) {
  std::vector<char> heap(bytes.begin(), bytes.end());
  heap.push_back('\0');
  const char* src = heap.data();
  std::vector<uint32_t> out;
  for (;;) {
    const char* before = src;
    const uint32_t cp = utf8codepoint(&src);
    // Zero is the end mark, so a decoded text can never contain code point 0.
    if (cp == 0) {
      EXPECT_EQ(src, before) << "the terminator is not consumed";
      break;
    }
    // Each result other than the end must move the pointer, or this loop would not finish.
    EXPECT_GT(src, before);
    out.push_back(cp);
  }
  return out;
}

const uint32_t BAD = UNICODE_BOGUS_CHAR_VALUE;

}  // namespace

// The number of BAD entries shows how much one error consumes. A sequence cut short costs one byte
// at a time: E2 82 'A' gives BAD, BAD, 'A'. A complete but forbidden one, such as the overlong C0
// 80, is consumed whole and gives a single BAD.
TEST(UTF8Conversion, DecodesByTheTableOfFirstBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> expected;
  };
  // Some literals are split, as in "\x80" "A", because a hex escape would otherwise take the
  // following letter as another digit.
  const Case cases[] = {
      {"ascii", "Ab", {'A', 'b'}},
      {"two bytes", "\xC3\xA4", {0xE4}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"above the largest", "\xF4\x90\x80\x80", {BAD}},
      {"stray continuation", "\x80" "A", {BAD, 'A'}},
      {"latin-1 byte", "Z\xFCrich", {'Z', BAD, 'r', 'i', 'c', 'h'}},
      {"three bytes cut short", "\xE2\x82" "A", {BAD, BAD, 'A'}},
      {"cut short at the end", "\xF0\x9F\x98", {BAD, BAD, BAD}},
      {"overlong two bytes", "\xC0\x80", {BAD}},
      {"overlong three bytes", "\xE0\x80\xAF", {BAD}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {BAD}},
      {"rejected surrogate", "\xED\xA0\x80", {BAD}},        // 0xD800
      {"other surrogate kept", "\xED\xA0\x81", {0xD801}},   // 0xD801
      {"0xFFFD kept", "\xEF\xBF\xBD", {0xFFFD}},
      {"0xFFFE refused", "\xEF\xBF\xBE", {BAD}},
      {"five bytes consumed whole", "\xF8\x88\x80\x80\x80" "A", {BAD, 'A'}},
      {"six bytes consumed whole", "\xFC\x84\x80\x80\x80\x80" "A", {BAD, 'A'}},
      {"six bytes cut short", "\xFD\x80" "A", {BAD, BAD, 'A'}},
      {"0xFF alone", "\xFF", {BAD}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
  }
}

TEST(UTF8Conversion, EveryCodePointEncodesAndDecodesBack) {
  // The encoder and the decoder refuse the same values: those come back as '?'.
  const auto refused = [](uint32_t cp) {
    // Only these seven surrogates are refused; the others, such as 0xD801, are encoded in three
    // bytes and come back unchanged.
    return cp > 0x10FFFF || cp == 0xD800 || cp == 0xDB7F || cp == 0xDB80 || cp == 0xDBFF ||
           cp == 0xDC00 || cp == 0xDF80 || cp == 0xDFFF || cp == 0xFFFE || cp == 0xFFFF;
  };
  // Starts at 1 because 0 is the decoder's end mark, and runs 17 values past 0x10FFFF to cover
  // refused ones above the range.
  for (uint32_t cp = 1; cp <= 0x110010; ++cp) {
    char buf[8];
    char* dst = buf;
    // Room left in the buffer; the encoder lowers it by the bytes written, so 0x20AC leaves 4 - 3
    // = 1.
    uint64_t len = 4;
    utf8fromcodepoint(cp, &dst, &len);
    const size_t n = size_t(dst - buf);
    const size_t expectedLength = refused(cp) ? 1 : cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    ASSERT_EQ(n, expectedLength) << std::hex << cp;
    ASSERT_EQ(len, 4u - n);
    // Ends the text so that the decoder cannot read on into bytes left over in the buffer.
    buf[n] = '\0';
    const char* src = buf;
    const uint32_t back = utf8codepoint(&src);
    ASSERT_EQ(back, refused(cp) ? uint32_t('?') : cp) << std::hex << cp;
    ASSERT_EQ(src, buf + n);
  }
  char buf[4];
  char* dst = buf;
  uint64_t len = 4;
  utf8fromcodepoint(0xFFFFFFFFu, &dst, &len);
  EXPECT_EQ(dst - buf, 1);
  EXPECT_EQ(buf[0], '?');
}

TEST(UTF8Conversion, BufferFunctionsStayInsideTheirBuffers) {
  const uint32_t canary = 0xA5A5A5A5u;
  // Decoding: len bytes hold len / 4 - 1 code points and the terminator.
  struct DecodeCase {
    uint64_t len;
    size_t written;  // code points before the terminator
  };
  const std::string text = "\xC3\xA4\xE2\x82\xAC" "abc\xF0\x9F\x98\x80";  // 6 code points
  // Worked examples: 11 bytes hold 11 / 4 = 2 whole units, one code point and the terminator; 28
  // bytes hold 7, just enough for all six. At 400 the text ends first, and the 110 units (440
  // bytes) still leave some to guard.
  for (const DecodeCase& c : {DecodeCase{4, 0}, DecodeCase{7, 0}, DecodeCase{8, 1}, DecodeCase{11, 1},
                              DecodeCase{16, 3}, DecodeCase{28, 6}, DecodeCase{400, 6}}) {
    std::vector<uint32_t> out(110, canary);
    PHYSFS_utf8ToUcs4(text.c_str(), out.data(), c.len);
    EXPECT_EQ(out[c.written], 0u) << c.len;
    for (size_t i = c.written + 1; i < out.size(); ++i) ASSERT_EQ(out[i], canary) << c.len;
    std::vector<wchar_t> wout(110, wchar_t(0x5A5A));
    // Takes the same byte lengths and expects the same counts, which holds where wchar_t is four
    // bytes wide, as on Linux.
    utf8ToWchar(text.c_str(), wout.data(), c.len);
    EXPECT_EQ(wout[c.written], 0) << c.len;
    for (size_t i = c.written + 1; i < wout.size(); ++i) ASSERT_EQ(wout[i], wchar_t(0x5A5A)) << c.len;
  }
  std::vector<uint32_t> untouched(2, canary);
  PHYSFS_utf8ToUcs4(text.c_str(), untouched.data(), 3);  // no room even for the terminator
  EXPECT_EQ(untouched[0], canary);

  // Encoding: a sequence that does not fit is not written in part.
  const uint32_t cps[] = {'a', 0xE4, 0x20AC, 0x1F600, 0};
  struct EncodeCase {
    uint64_t len;
    const char* expected;
  };
  // With 3 bytes, 'a' and the terminator leave one over, too few for the two-byte 0xE4, so the
  // result is "a". All four code points need 1 + 2 + 3 + 4 bytes and the terminator, hence 11.
  const EncodeCase encodeCases[] = {
      {1, ""}, {2, "a"}, {3, "a"}, {4, "a\xC3\xA4"}, {6, "a\xC3\xA4"},
      {7, "a\xC3\xA4\xE2\x82\xAC"}, {10, "a\xC3\xA4\xE2\x82\xAC"},
      {11, "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"}, {50, "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"}};
  for (const EncodeCase& c : encodeCases) {
    std::vector<char> out(64, 'X');
    PHYSFS_utf8FromUcs4(cps, out.data(), c.len);
    EXPECT_STREQ(out.data(), c.expected) << c.len;
    // Looks only from the limit onwards; bytes between the terminator and the limit may hold
    // anything.
    for (size_t i = c.len; i < out.size(); ++i) ASSERT_EQ(out[i], 'X') << c.len;
  }
  std::vector<char> none(4, 'X');
  PHYSFS_utf8FromUcs4(cps, none.data(), 0);
  EXPECT_EQ(none[0], 'X');

  // The two values outside Unicode give one '?' each, and the 'b' after them shows that conversion
  // carries on.
  const wchar_t wide[] = {L'a', wchar_t(-1), wchar_t(0x110000), L'b', 0};
  char out[16];
  wcharToUtf8(wide, out, sizeof(out));
  EXPECT_STREQ(out, "a??b");
}

TEST(UTF8Conversion, StringConversions) {
  const std::string mixed = "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(convertUtf8ToWString(mixed), std::wstring(L"\u00E4\u20AC\U0001F600"));
  EXPECT_EQ(convertWStringToUtf8String(convertUtf8ToWString(mixed)), mixed);

  EXPECT_EQ(convertUtf8ToWString("Z\xFCrich"), L"Z?rich");
  // The explicit length keeps the embedded zero in the string; conversion stops there, so "cd" is
  // dropped.
  EXPECT_EQ(convertUtf8ToWString(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(convertUtf8ToWString(""), L"");

  EXPECT_EQ(convertWStringToUtf8String(std::wstring(L"x") + wchar_t(0x110000) + wchar_t(0xFFFE)), "x??");
  EXPECT_EQ(convertWStringToUtf8String(std::wstring(L"ab\0cd", 5)), "ab");

  // Every byte may become one character: a long run of broken sequences keeps its length.
  const std::string broken(100000, '\xE2');
  EXPECT_EQ(convertUtf8ToWString(broken), std::wstring(100000, L'?'));
  // The opposite extreme: each character grows to four bytes, so the output must have room for 4 *
  // 100000.
  const std::wstring wide(100000, wchar_t(0x1F600));
  EXPECT_EQ(convertWStringToUtf8String(wide).size(), 400000u);

  EXPECT_EQ(convertStringToWString("Hello 1.5"), L"Hello 1.5");
  // Narrowing keeps the low byte only: 0x141 becomes 0x41, which is 'A'.
  EXPECT_EQ(convertWStringToString(std::wstring(L"A") + wchar_t(0x141)), "A\x41");
}
