#ifndef STRINGUTILS_H_INCLUDED
#define STRINGUTILS_H_INCLUDED

#include "MathUtils.h"
#include "UTF8Conversion.h"

#include <cstdint>
#include <string>
#include <vector>

// Text helpers shared by the whole program. None keeps state; any thread may call them.

// ---- UTF-8 and wide text -------------------------------------------------------------

// Decodes UTF-8; every invalid sequence becomes '?' and a zero byte ends the text.
std::wstring convertUtf8ToWString(const std::string& utf8String);

// Encodes code points as UTF-8; a zero code point ends the text and code points that
// UTF-8 cannot carry become '?'.
std::string convertWStringToUtf8String(const std::wstring& str);

// Widens each byte on its own, without UTF-8 decoding: meant for ASCII text. Bytes of
// 128 and above become the code point of the same value (ISO 8859-1).
std::wstring convertStringToWString(const std::string& str);

// Keeps the low 8 bits of each wide character.
std::string convertWStringToString(const std::wstring& str);

// ---- Numbers and text ----------------------------------------------------------------
// Classic locale: '.' as decimal point, no digit grouping. Doubles get 6 significant
// digits in the shorter of fixed and exponent form (0.1 -> "0.1", 1234567 -> "1.23457e+06");
// bool gives "1" or "0". This is the format doubles take in ini files and other texts.
// Instances: int, unsigned int, long, unsigned long, long long, unsigned long long, bool,
// float, double.
template <typename Number>
std::string convertToString(Number value);

// Instances: int, unsigned int, long, unsigned long, long long, unsigned long long, float,
// double.
template <typename Number>
std::wstring convertToWString(Number value);

// Stream extraction: leading white space is skipped and the longest valid prefix read
// ("12abc" -> 12); 0 when nothing can be read; the type's limit on overflow.
// Instances: int, unsigned int, long, unsigned long, long long, unsigned long long,
// float, double.
template <typename Number>
Number convertStringTo(const std::string& str);

// The same from wide text. Instances: int, unsigned int, long, long long, float, double.
template <typename Number>
Number convertWStringTo(const std::wstring& str);

// Fixed notation with `digits` decimals, rounded as the C library's fixed format
// rounds (3.14159, 2 -> "3.14"; 2.5, 0 -> "2"). Digits are limited to 0 ... 30.
// Instances: char, wchar_t.
template <typename Char>
std::basic_string<Char> roundToString(double value, int digits);

// Whole degrees, two spaces, decimal minutes and an apostrophe: 47.5 -> "47  30'".
// For a negative value both parts carry the sign. A value that is not finite is written
// as the number itself ("nan", "inf"), so it never looks like a position.
std::string LatLongToString(double latlong);

// A position as the pilot reads it: decimal degrees, longitude first, each with its
// hemisphere letter instead of a sign ((-106.31699, -39.22202), 5 ->
// "106.31699°W 39.22202°S"); the separator stands between the two. A longitude is wrapped
// into -180 ... 180; a value that rounds to zero counts as east or north; a value that is not
// finite is written "n/A".
std::wstring positionToString(double longitude, double latitude, int digits,
                              const std::wstring& separator = L" ");

// ---- Paths ---------------------------------------------------------------------------

// Position of the last '/' or backslash, -1 when there is none.
int64_t findLastSlashPos(const std::string& str);

// Position of the last '.' anywhere in the text, -1 when there is none.
int64_t findDotPos(const std::string& str);

// Substring that never fails: pos is clamped to 0 ... size - 1, then len to
// 0 ... size - pos. So a start at or past the end of a non-empty text yields its last
// byte. The empty text gives the empty text.
std::string safeSubstr(const std::string& s, int64_t pos, int64_t len);

// The part after the last '/' or backslash; the whole text when there is none. A path
// that ends in a slash gives that slash.
std::string stripDir(const std::string& str);

// The part up to and including the last '/' or backslash; empty when there is none.
std::string stripFile(const std::string& path);

// The text before the last '.'; the whole text when there is no '.'.
std::string stripExt(const std::string& str);

// The text after the last '.'; empty when there is no '.'; a name ending in '.' gives ".".
std::string getExt(const std::string& str);

// Every run of '/' reduced to one '/'; backslashes are left alone.
std::string cleanPath(const std::string& path);

// The path with a '/' appended unless it already ends with one; the empty path gives "/".
template <typename Char>
std::basic_string<Char> appendMissingPathDelimeter(const std::basic_string<Char>& path) {
  if (!path.empty() && path.back() == Char('/')) return path;
  std::basic_string<Char> result(path);
  result.push_back(Char('/'));
  return result;
}

// ---- Text tests and edits ------------------------------------------------------------

// True for the empty text. Otherwise the first byte is a digit, '-' or '.', every later
// byte a digit or '.', with at most one '.' in all. No '+', exponents or spaces.
bool isADouble(const std::string& c);

// True for the empty text; otherwise a digit or '-' first and only digits after it.
bool isAnInteger(const std::string& c);

// True when every byte is a digit (the empty text included).
bool isPositiveInteger(const std::string& s);

// Without leading and trailing spaces (byte 32 only; tabs stay).
std::string stripSpaces(const std::string& s);

// Bytes from a device as text that cannot drive a terminal: printable ASCII and line ends
// pass, a carriage return before a line end is left out, a backslash becomes "\\", a tab
// "\t", a lone carriage return "\r" and every other byte "\xHH" (two upper-case hex digits).
std::string escapeControlCharacters(const char* data, size_t length);

// 'a' ... 'z' turned into 'A' ... 'Z'; all other bytes unchanged.
std::string convertStringToUpper(const std::string& s);

// Splits at each separator. Every piece ended by a separator is kept, empty or not; the
// piece after the last separator only when it is not empty ("a,,b," -> a, "", b).
std::vector<std::string> parseSeparatedString(const std::string& s, char separator);
// The pieces with one separator between each two; empty for no pieces.
std::string joinSeparatedString(const std::vector<std::string>& pieces, char separator);

// True when str begins with prefix byte for byte.
bool isStringPrefixEqual(const std::string& str, const std::string& prefix);

#endif
