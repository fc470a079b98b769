/*
 * Feeds tables of input and expected output through the string helpers: numbers to text and back,
 * rounding, positions, paths, substrings, text checks, escaping and splitting. The loops use
 * EXPECT and mostly print the input, so one run shows all failing rows. Narrow and wide
 * conversions share a table and must agree. Bad or extreme input is expected to give a defined
 * value, such as 0, a limit or an empty string, and not an exception. One test replaces the
 * process-wide locale and has to put it back.
 */
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <locale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

TEST(StringUtils, NumbersToText) {
  EXPECT_EQ(convertToString<int>(-42), "-42");
  EXPECT_EQ(convertToString<unsigned int>(4000000000u), "4000000000");
  EXPECT_EQ(convertToString<long>(-9000000000L), "-9000000000");
  EXPECT_EQ(convertToString<bool>(true), "1");
  EXPECT_EQ(convertToString<bool>(false), "0");

  struct DoubleCase {
    double value;
    const char* text;
  };
  // Text keeps six significant digits, so it does not always read back to the same value. 123456
  // just fits, while 1234567 needs seven and turns into 1.23457e+06; on the small side 0.0001 is
  // the last power of ten written without an exponent.
  const DoubleCase doubles[] = {{0.5, "0.5"},           {0.1, "0.1"},        {1234567.0, "1.23457e+06"},
                                {47.123456, "47.1235"}, {-2.0, "-2"},         {123456.0, "123456"},
                                {0.0001, "0.0001"},     {0.00001, "1e-05"}};
  for (const DoubleCase& c : doubles) {
    EXPECT_EQ(convertToString<double>(c.value), c.text) << c.value;
    EXPECT_EQ(convertToWString<double>(c.value), convertStringToWString(c.text)) << c.value;
  }
  EXPECT_EQ(convertToWString<int>(-7), L"-7");
  EXPECT_EQ(convertToWString<float>(0.25f), L"0.25");
}

TEST(StringUtils, TextToNumbers) {
  struct IntCase {
    const char* text;
    int value;
  };
  // Leading blanks are skipped and reading stops at the first character that does not fit: "12abc"
  // gives 12 and "3.9" gives 3. Without digits the result is 0, and a number out of range becomes
  // the nearest limit instead of wrapping.
  const IntCase ints[] = {{" 42", 42},  {"x", 0},  {"12abc", 12}, {"-17", -17}, {"", 0},
                          {"\t 8", 8}, {"3.9", 3}, {"99999999999", std::numeric_limits<int>::max()},
                          {"-99999999999", std::numeric_limits<int>::min()}};
  for (const IntCase& c : ints) {
    EXPECT_EQ(convertStringTo<int>(c.text), c.value) << c.text;
    EXPECT_EQ(convertWStringTo<int>(convertStringToWString(c.text)), c.value) << c.text;
  }
  EXPECT_EQ(convertStringTo<long>("-9000000000"), -9000000000L);
  EXPECT_EQ(convertStringTo<unsigned int>("4000000000"), 4000000000u);
  EXPECT_FLOAT_EQ(convertStringTo<float>("2.5"), 2.5f);

  struct DoubleCase {
    const char* text;
    double value;
  };
  // "nan" and "inf" read as 0 and an overflow as the largest finite double, so none of these texts
  // brings a non-finite value into later arithmetic.
  const DoubleCase doubles[] = {{"1.5", 1.5},   {" -0.25", -0.25}, {".5", 0.5}, {"1e3", 1000.0},
                                {"abc", 0.0},   {"nan", 0.0},      {"inf", 0.0},
                                {"1e999", std::numeric_limits<double>::max()}};
  for (const DoubleCase& c : doubles) {
    EXPECT_EQ(convertStringTo<double>(c.text), c.value) << c.text;
    EXPECT_EQ(convertWStringTo<double>(convertStringToWString(c.text)), c.value) << c.text;
  }
}

namespace {

// A decimal comma and digit grouping, as a user's locale may have them.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character's value is the group size, three digits, so 1234567 would print as 1.234.567
  // under this locale.
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(StringUtils, NumberTextIgnoresTheGlobalLocale) {
  // Whatever locale the process runs in, files keep '.' and no grouping.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  // A conversion that followed the global locale would give "1.234,5" here. The facet belongs to
  // the locale object, so the test does not delete it.
  EXPECT_EQ(convertToString<double>(1234.5), "1234.5");
  EXPECT_EQ(convertToString<int>(1234567), "1234567");
  EXPECT_EQ(convertStringTo<double>("1234.5"), 1234.5);
  EXPECT_EQ(roundToString<char>(1234.5, 2), "1234.50");
  // Later tests in the same process would otherwise inherit the comma. The checks above are
  // EXPECT, not ASSERT, so that a failure still gets here.
  std::locale::global(previous);
}

TEST(StringUtils, RoundToStringLikeFixedFormat) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // 2.5, 3.5, -1.25 and 0.125 are exact in binary and therefore true ties, which go to the even
  // digit: 2, 4, -1.2 and 0.12. A small negative value keeps its sign as "-0.00", and a negative
  // digit count acts as 0.
  const Case cases[] = {{3.14159, 2, "3.14"}, {2.5, 0, "2"},      {-1.25, 1, "-1.2"}, {0.125, 2, "0.12"},
                        {3.5, 0, "4"},        {-0.004, 2, "-0.00"}, {7.0, 3, "7.000"}, {1.5, -3, "2"}};
  for (const Case& c : cases) {
    EXPECT_EQ(roundToString<char>(c.value, c.digits), c.text) << c.value << " " << c.digits;
  }
  EXPECT_EQ(roundToString<wchar_t>(3.14159, 3), L"3.142");
  // 32 characters are "1." plus 30 decimals, so a huge request cannot produce a huge string.
  EXPECT_EQ(roundToString<char>(1.0, 1000000000).size(), 32u);  // digits are limited
}

TEST(StringUtils, LatLongToString) {
  struct Case {
    double value;
    const char* text;
  };
  // The fraction times 60 gives the minutes: 0.5 * 60 = 30. Both parts carry the sign, so for
  // -0.5, whose degrees print as a plain 0, only the minutes show that it is negative.
  const Case cases[] = {{47.5, "47  30'"},   {-47.5, "-47  -30'"}, {8.25, "8  15'"},
                        {0.0, "0  0'"},      {-0.5, "0  -30'"},    {180.0, "180  0'"}};
  for (const Case& c : cases) {
    EXPECT_EQ(LatLongToString(c.value), c.text) << c.value;
  }
  EXPECT_EQ(LatLongToString(std::nan("")), "nan");
  EXPECT_EQ(LatLongToString(-INFINITY), "-inf");
  // Far beyond any integer type, so the degrees must stay floating point throughout.
  EXPECT_EQ(LatLongToString(1e300), "1e+300  0'");
}

TEST(StringUtils, PositionsCarryTheirHemispheresAsLetters) {
  struct Case {
    double longitude, latitude;
    int digits;
    const wchar_t* text;
  };
  // Longitude comes first, in the arguments and in the text. The letter replaces the sign and is
  // chosen after rounding. 190.5 wraps to 190.5 - 360 = -169.5, shown as 169.5 W; values that are
  // not finite become n/A.
  const Case cases[] = {
      {-106.316994, 39.222018, 5, L"106.31699\u00b0W 39.22202\u00b0N"},
      {151.2093, -33.8688, 4, L"151.2093\u00b0E 33.8688\u00b0S"},
      {-58.3816, -34.6037, 2, L"58.38\u00b0W 34.60\u00b0S"},
      // Rounded to zero, no hemisphere of its own; past the date line, wrapped.
      {-0.000001, -0.000001, 5, L"0.00000\u00b0E 0.00000\u00b0N"},
      {190.5, 10.0, 1, L"169.5\u00b0W 10.0\u00b0N"},
      {std::nan(""), INFINITY, 2, L"n/A n/A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(positionToString(c.longitude, c.latitude, c.digits), c.text) << c.longitude;
  EXPECT_EQ(positionToString(-11.5, 47.5, 1, L"\n"), L"11.5\u00b0W\n47.5\u00b0N");
}

TEST(StringUtils, PathHelpers) {
  struct Case {
    const char* path;
    const char* dir;   // stripDir
    const char* file;  // stripFile
    const char* noExt; // stripExt
    const char* ext;   // getExt
  };
  // Both kinds of slash separate, and the directory part keeps its slash. The dot is searched in
  // the whole path, so "dir.d/file" splits inside the directory name. When nothing follows the
  // slash or dot, that last character itself comes back, just as safeSubstr does for a start past
  // the end.
  const Case cases[] = {
      {"a/b/c.txt", "c.txt", "a/b/", "a/b/c", "txt"},
      {"a\\b", "b", "a\\", "a\\b", ""},
      {"dir/", "/", "dir/", "dir/", ""},
      {"", "", "", "", ""},
      {"name.", "name.", "", "name", "."},
      {"dir.d/file", "file", "dir.d/", "dir", "d/file"},
      {"plain", "plain", "", "plain", ""},
      {"/", "/", "/", "/", ""},
      {".hidden", ".hidden", "", "", "hidden"},
      {"x/y.tar.gz", "y.tar.gz", "x/", "x/y.tar", "gz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stripDir(c.path), c.dir) << c.path;
    EXPECT_EQ(stripFile(c.path), c.file) << c.path;
    EXPECT_EQ(stripExt(c.path), c.noExt) << c.path;
    EXPECT_EQ(getExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(findLastSlashPos("a/b\\c"), 3);
  EXPECT_EQ(findLastSlashPos("abc"), -1);
  EXPECT_EQ(findDotPos("a.b.c"), 3);
  EXPECT_EQ(findDotPos("abc"), -1);

  EXPECT_EQ(cleanPath("//a///b/"), "/a/b/");
  // Only runs of '/' are merged; the two backslashes stay as they are.
  EXPECT_EQ(cleanPath("a\\\\b//c"), "a\\\\b/c");
  EXPECT_EQ(cleanPath(""), "");

  EXPECT_EQ(appendMissingPathDelimeter<char>("data"), "data/");
  EXPECT_EQ(appendMissingPathDelimeter<char>("data/"), "data/");
  // Empty becomes "/", the root directory, so a caller that means the current directory has to
  // test for empty first.
  EXPECT_EQ(appendMissingPathDelimeter<char>(""), "/");
  EXPECT_EQ(appendMissingPathDelimeter<wchar_t>(L"data"), L"data/");
}

TEST(StringUtils, SafeSubstrClampsInsteadOfThrowing) {
  struct Case {
    const char* s;
    int64_t pos, len;
    const char* result;
  };
  // The start is clamped to the last character, so 5 and 99 both give "o", and a negative start
  // becomes 0. The length counts from the clamped start: -4 with length 2 gives "he", not an empty
  // string. A negative length gives nothing.
  const Case cases[] = {{"hello", 1, 3, "ell"}, {"hello", 5, 3, "o"},   {"hello", 99, 99, "o"},
                        {"hello", -4, 2, "he"}, {"hello", 2, -1, ""},   {"hello", 3, 99, "lo"},
                        {"", 0, 5, ""},         {"", -1, -1, ""},       {"hello", INT64_MIN, INT64_MAX, "hello"}};
  for (const Case& c : cases) {
    EXPECT_EQ(safeSubstr(c.s, c.pos, c.len), c.result) << c.s << " " << c.pos << " " << c.len;
  }
}

TEST(StringUtils, TextTests) {
  struct Case {
    const char* text;
    bool isDouble, isInteger, isPositive;
  };
  // These check which characters occur, not whether there is a value: an optional leading minus,
  // digits and, for a double, at most one dot. Hence "", "-" and "." pass, while " 1" and "1e5"
  // fail although convertStringTo reads such forms.
  const Case cases[] = {
      {"", true, true, true},          {"12", true, true, true},      {"-12", true, true, false},
      {"1.5", true, false, false},     {"-.5", true, false, false},   {".", true, false, false},
      {"-", true, true, false},        {"-.", true, false, false},    {"1.2.3", false, false, false},
      {"..", false, false, false},     {"+1", false, false, false},   {"1e5", false, false, false},
      {" 1", false, false, false},     {"1-", false, false, false},   {"1 ", false, false, false},
      {"0.", true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isADouble(c.text), c.isDouble) << '"' << c.text << '"';
    EXPECT_EQ(isAnInteger(c.text), c.isInteger) << '"' << c.text << '"';
    EXPECT_EQ(isPositiveInteger(c.text), c.isPositive) << '"' << c.text << '"';
  }
}

TEST(StringUtils, EscapeControlCharacters) {
  // A line feed stays and a carriage return right before it is dropped, but one standing alone is
  // shown as \r. Backslashes are doubled so that typed text such as \x07 cannot be confused with
  // an escaped byte.
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"$EVBTN,2,1*7A\r\n", "$EVBTN,2,1*7A\n"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x9b\xff\x7f", "\\x9B\\xFF\\x7F"},
      {"tab\tback\\cr\r", "tab\\tback\\\\cr\\r"},
      {"", ""},
  };
  // Pointer and size are passed because a zero byte inside the text must not end it.
  for (const auto& c : cases)
    EXPECT_EQ(escapeControlCharacters(c.bytes.data(), c.bytes.size()), c.text);
}

TEST(StringUtils, TextEdits) {
  EXPECT_EQ(stripSpaces("  a b  "), "a b");
  EXPECT_EQ(stripSpaces("    "), "");
  EXPECT_EQ(stripSpaces(""), "");
  EXPECT_EQ(stripSpaces("\t a \t"), "\t a \t");

  // Only ASCII letters change; the byte 0xE4 passes through, so the bytes of other encodings are
  // not altered.
  EXPECT_EQ(convertStringToUpper("abc-XYZ_09\xE4"), "ABC-XYZ_09\xE4");

  EXPECT_TRUE(isStringPrefixEqual("EVBTN,1", "EVBTN"));
  EXPECT_TRUE(isStringPrefixEqual("abc", ""));
  EXPECT_TRUE(isStringPrefixEqual("abc", "abc"));
  EXPECT_FALSE(isStringPrefixEqual("ab", "abc"));
  EXPECT_FALSE(isStringPrefixEqual("abd", "abc"));
}

TEST(StringUtils, ParseSeparatedString) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V pieces;
  };
  // A separator ends a piece, and nothing is added after the last one: "a,,b," gives "a", "" and
  // "b", and "," gives a single empty piece. Empty pieces at the front or in the middle are kept,
  // so positions stay aligned.
  const Case cases[] = {{"a,,b,", V{"a", "", "b"}}, {",a", V{"", "a"}}, {"", V{}},
                        {"abc", V{"abc"}},          {",", V{""}},       {"a;b", V{"a;b"}}};
  for (const Case& c : cases) {
    EXPECT_EQ(parseSeparatedString(c.text, ','), c.pieces) << c.text;
  }
  EXPECT_EQ(parseSeparatedString("a b", ' '), (V{"a", "b"}));
}
