/*
 * Converts between UTF-8, wide and byte text, formats and parses numbers and coordinates, splits
 * paths, and tests or edits short strings. The number conversions run through streams set to the
 * classic locale, so the program's locale cannot bring in decimal commas or digit grouping. The
 * path functions look for a slash or dot position, with -1 for none, and cut through safeSubstr,
 * whose clamping shapes their edge cases. The functions keep no state between calls and return new
 * values.
 */
#include "StringUtils.h"

#include <cmath>
#include <locale>
#include <sstream>

// ---- UTF-8 and wide text -------------------------------------------------------------

std::wstring convertUtf8ToWString(const std::string& utf8String) {
  // Decoded straight from the string's zero-terminated buffer: every sequence consumes at
  // least one byte, so the result is never longer than the input.
  std::wstring result;
  result.reserve(utf8String.size());
  const char* src = utf8String.c_str();
  for (;;) {
    // The decoder moves src past what it read. A zero ends the loop, so a zero byte inside the
    // string also cuts the result short.
    const uint32_t cp = UTF8Conversion::utf8codepoint(&src);
    if (cp == 0) break;
    // The decoder's marker for a malformed sequence is swapped for a real code point, so bad input
    // shows up as a character instead of ending the conversion.
    result.push_back(wchar_t(cp == UTF8Conversion::UNICODE_BOGUS_CHAR_VALUE
                                 ? UTF8Conversion::UNICODE_BOGUS_CHAR_CODEPOINT
                                 : cp));
  }
  return result;
}

std::string convertWStringToUtf8String(const std::wstring& str) {
  std::string result;
  result.reserve(str.size());
  char bytes[4];
  for (const wchar_t c : str) {
    if (c == 0) break;
    // The encoder advances dst and is given room by pointer, so both are set afresh for each
    // character. The distance dst moved is the encoded length, at most four bytes in UTF-8.
    char* dst = bytes;
    uint64_t room = sizeof(bytes);
    UTF8Conversion::utf8fromcodepoint(uint32_t(c), &dst, &room);
    result.append(bytes, size_t(dst - bytes));
  }
  return result;
}

// Maps byte to character without decoding UTF-8: a two-byte sequence becomes two wide characters.
// The unsigned cast keeps byte 0xE9 at 0xE9 where plain char is signed.
std::wstring convertStringToWString(const std::string& str) {
  std::wstring result;
  result.reserve(str.size());
  for (const char c : str) {
    // The classic locale widens ASCII to itself; the other bytes keep their value.
    result.push_back(wchar_t(static_cast<unsigned char>(c)));
  }
  return result;
}

std::string convertWStringToString(const std::wstring& str) {
  std::string result;
  result.reserve(str.size());
  for (const wchar_t c : str) {
    // Keeps the low byte only. Values up to 0xFF survive a round trip with convertStringToWString;
    // 0x20AC becomes 0xAC.
    result.push_back(static_cast<char>(uint32_t(c) & 0xFFu));
  }
  return result;
}

// ---- Numbers and text ----------------------------------------------------------------

template <typename Number>
std::string convertToString(Number value) {
  // Floating-point values get the stream's default six significant digits, so 1234567.0 gives
  // "1.23457e+06"; bool gives "1" or "0".
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << value;
  return os.str();
}

template <typename Number>
std::wstring convertToWString(Number value) {
  std::wostringstream os;
  os.imbue(std::locale::classic());
  os << value;
  return os.str();
}

// Leading white space is skipped and reading stops at the first character that does not fit:
// "12abc" gives 12, "abc" gives 0. The caller cannot tell a failure from a real 0.
template <typename Number>
Number convertStringTo(const std::string& str) {
  std::istringstream is(str);
  is.imbue(std::locale::classic());
  Number value{};
  is >> value;  // on failure the stream stores 0, on overflow the type's limit
  return value;
}

template <typename Number>
Number convertWStringTo(const std::wstring& str) {
  std::wistringstream is(str);
  is.imbue(std::locale::classic());
  Number value{};
  is >> value;
  return value;
}

template <typename Char>
std::basic_string<Char> roundToString(double value, int digits) {
  // More decimals than a double carries say nothing and would only cost memory.
  digits = Clamp(digits, 0, 30);
  std::basic_ostringstream<Char> os;
  os.imbue(std::locale::classic());
  // With fixed notation the precision counts decimals: 3.14159 with 2 digits gives "3.14". Without
  // it, it would count significant digits and give "3.1".
  os.setf(std::ios::fixed, std::ios::floatfield);
  os.precision(digits);
  os << value;
  return os.str();
}

std::string LatLongToString(double latlong) {
  if (!std::isfinite(latlong)) {
    return convertToString<double>(latlong);
  }
  // Truncation goes towards zero, so degrees and minutes carry the same sign: 12.5 gives "12  30'"
  // and -12.5 gives "-12  -30'".
  const double whole = std::trunc(latlong);
  // Converting a double outside int's range is undefined, hence the test. Within it, int prints
  // all digits where a double would turn to an exponent from 1000000 on.
  const std::string degrees = std::fabs(whole) <= 2147483647.0
                                  ? convertToString<int>(int(whole))
                                  : convertToString<double>(whole);
  return degrees + "  " + convertToString<double>((latlong - whole) * 60.0) + "'";
}

namespace {

std::wstring coordinateToString(double value, int digits, wchar_t negative, wchar_t positive) {
  if (!std::isfinite(value)) return L"n/A";
  const std::wstring magnitude = roundToString<wchar_t>(std::fabs(value), digits);
  // "-0.00000" would carry a hemisphere of its own.
  const bool zero = magnitude.find_first_not_of(L"0.") == std::wstring::npos;
  // The letter alone carries the sign: -8.5 with one digit gives 8.5 and the negative letter.
  // -0.000001 with five digits rounds to "0.00000" and gets the positive one.
  return magnitude + L"\u00b0" + (value < 0.0 && !zero ? negative : positive);
}

}  // namespace

std::wstring positionToString(double longitude, double latitude, int digits,
                              const std::wstring& separator) {
  // Longitudes east of 180 come from a map panned over the date line.
  if (std::isfinite(longitude) && std::fabs(longitude) > 180.0) {
    // fmod keeps the sign and stays within 360 either way, so one correction is enough: 190
    // becomes -170, -190 becomes 170 and 540 becomes 180.
    longitude = std::fmod(longitude, 360.0);
    if (longitude > 180.0) longitude -= 360.0;
    if (longitude < -180.0) longitude += 360.0;
  }
  return coordinateToString(longitude, digits, L'W', L'E') + separator +
         coordinateToString(latitude, digits, L'S', L'N');
}

// The template bodies are in this source file, so other files can link only the types listed here;
// a new type needs its own line. The lists differ: bool exists for convertToString alone.
template std::string convertToString<int>(int);
template std::string convertToString<unsigned int>(unsigned int);
template std::string convertToString<long>(long);
template std::string convertToString<unsigned long>(unsigned long);
template std::string convertToString<long long>(long long);
template std::string convertToString<unsigned long long>(unsigned long long);
template std::string convertToString<bool>(bool);
template std::string convertToString<float>(float);
template std::string convertToString<double>(double);

template std::wstring convertToWString<int>(int);
template std::wstring convertToWString<unsigned int>(unsigned int);
template std::wstring convertToWString<long>(long);
template std::wstring convertToWString<unsigned long>(unsigned long);
template std::wstring convertToWString<long long>(long long);
template std::wstring convertToWString<unsigned long long>(unsigned long long);
template std::wstring convertToWString<float>(float);
template std::wstring convertToWString<double>(double);

template int convertStringTo<int>(const std::string&);
template unsigned int convertStringTo<unsigned int>(const std::string&);
template long convertStringTo<long>(const std::string&);
template unsigned long convertStringTo<unsigned long>(const std::string&);
template long long convertStringTo<long long>(const std::string&);
template unsigned long long convertStringTo<unsigned long long>(const std::string&);
template float convertStringTo<float>(const std::string&);
template double convertStringTo<double>(const std::string&);

template int convertWStringTo<int>(const std::wstring&);
template unsigned int convertWStringTo<unsigned int>(const std::wstring&);
template long convertWStringTo<long>(const std::wstring&);
template long long convertWStringTo<long long>(const std::wstring&);
template float convertWStringTo<float>(const std::wstring&);
template double convertWStringTo<double>(const std::wstring&);

template std::string roundToString<char>(double, int);
template std::wstring roundToString<wchar_t>(double, int);

// ---- Paths ---------------------------------------------------------------------------

int64_t findLastSlashPos(const std::string& str) {
  // Both separators count, and the one further right wins.
  const size_t pos = str.find_last_of("/\\");
  return pos == std::string::npos ? -1 : int64_t(pos);
}

int64_t findDotPos(const std::string& str) {
  // The last dot decides: "a.tar.gz" gives 5, so getExt returns "gz" and stripExt "a.tar".
  const size_t pos = str.rfind('.');
  return pos == std::string::npos ? -1 : int64_t(pos);
}

std::string safeSubstr(const std::string& s, int64_t pos, int64_t len) {
  // An empty string has no valid start, and the clamp below would get an upper bound of -1.
  if (s.empty()) return std::string();
  const int64_t size = int64_t(s.size());
  // The start is held at the last character, not at the end: "abc" from 5 with length 2 gives "c".
  pos = Clamp<int64_t>(pos, 0, size - 1);
  len = Clamp<int64_t>(len, 0, size - pos);
  return s.substr(size_t(pos), size_t(len));
}

std::string stripDir(const std::string& str) {
  const int64_t slash = findLastSlashPos(str);
  if (slash < 0) return str;
  // Through safeSubstr, so a trailing slash yields that slash.
  return safeSubstr(str, slash + 1, int64_t(str.size()));
}

// The slash stays with the directory, so stripFile followed by stripDir restores the path unless
// it ends in a slash.
std::string stripFile(const std::string& path) {
  const int64_t slash = findLastSlashPos(path);
  if (slash < 0) return std::string();
  return safeSubstr(path, 0, slash + 1);
}

std::string stripExt(const std::string& str) {
  const int64_t dot = findDotPos(str);
  if (dot < 0) return str;
  return safeSubstr(str, 0, dot);
}

std::string getExt(const std::string& str) {
  const int64_t dot = findDotPos(str);
  if (dot < 0) return std::string();
  // Through safeSubstr, so a name that ends in '.' yields ".".
  return safeSubstr(str, dot + 1, int64_t(str.size()));
}

std::string cleanPath(const std::string& path) {
  std::string result;
  result.reserve(path.size());
  for (const char c : path) {
    // Compares with the last character written, so a run of any length leaves one slash:
    // "a///b//c" gives "a/b/c". Backslashes are kept as they are.
    if (c == '/' && !result.empty() && result.back() == '/') continue;
    result.push_back(c);
  }
  return result;
}

// ---- Text tests and edits ------------------------------------------------------------

namespace {

bool isDigit(char c) {
  // A plain range test takes any char value; std::isdigit is undefined for the negative values
  // that bytes above 0x7F have where char is signed.
  return c >= '0' && c <= '9';
}

}  // namespace

// Tests the characters, not the value: empty text and a lone "-" pass, while "+1", "1e5" and
// surrounding spaces do not.
bool isADouble(const std::string& c) {
  if (c.empty()) return true;
  if (!isDigit(c[0]) && c[0] != '-' && c[0] != '.') return false;
  // The loop starts at index 1, so a leading dot is counted here; ".5" passes and ".5.1" fails at
  // its second dot.
  int dots = c[0] == '.' ? 1 : 0;
  for (size_t i = 1; i < c.size(); ++i) {
    if (c[i] == '.') {
      if (++dots > 1) return false;
    } else if (!isDigit(c[i])) {
      return false;
    }
  }
  return true;
}

bool isAnInteger(const std::string& c) {
  if (c.empty()) return true;
  if (!isDigit(c[0]) && c[0] != '-') return false;
  for (size_t i = 1; i < c.size(); ++i) {
    if (!isDigit(c[i])) return false;
  }
  return true;
}

// No sign is accepted, but "0" and empty text are.
bool isPositiveInteger(const std::string& s) {
  for (const char c : s) {
    if (!isDigit(c)) return false;
  }
  return true;
}

std::string escapeControlCharacters(const char* data, size_t length) {
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, so that b >> 4 is a valid index into hex for bytes from 0x80 up.
    const unsigned char b = static_cast<unsigned char>(data[i]);
    if (b == '\n' || (b >= 0x20 && b < 0x7F && b != '\\')) {
      text += char(b);
    } else if (b == '\\') {
      // Doubled, so that a backslash in the data cannot be mistaken for the start of an escape.
      text += "\\\\";
    } else if (b == '\t') {
      text += "\\t";
    } else if (b == '\r') {
      // A carriage return directly before a newline is dropped; one elsewhere, or as the last byte
      // of the data, is shown.
      if (i + 1 >= length || data[i + 1] != '\n') text += "\\r";
    } else {
      // The remaining control bytes, 0x7F and bytes from 0x80 up come here, so UTF-8 text appears
      // byte by byte; 0x07 gives a backslash and "x07".
      text += "\\x";
      text += hex[b >> 4];
      text += hex[b & 15];
    }
  }
  return text;
}

std::string stripSpaces(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // Cannot fail, since a character other than a space was found above. Tabs and newlines count as
  // text.
  const size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

std::string convertStringToUpper(const std::string& s) {
  std::string result(s);
  for (char& c : result) {
    // ASCII letters only, so the bytes of UTF-8 sequences pass unchanged.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return result;
}

std::vector<std::string> parseSeparatedString(const std::string& s, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : s) {
    if (c == separator) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  // Only an empty last piece is dropped: "a,,b," gives "a", "" and "b", "," gives one empty piece,
  // and empty text gives none.
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// parseSeparatedString undoes this unless a piece contains the separator or the last piece is
// empty.
std::string joinSeparatedString(const std::vector<std::string>& pieces, char separator) {
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += separator;
    joined += pieces[i];
  }
  return joined;
}

bool isStringPrefixEqual(const std::string& str, const std::string& prefix) {
  // Compares bytes, case included; an empty prefix matches every string.
  return str.size() >= prefix.size() && str.compare(0, prefix.size(), prefix) == 0;
}
