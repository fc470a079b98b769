/*
 * Converts the text lists of background areas to and from memory and decodes image file names.
 * Writing assembles the whole text first and hands it over in one call. Reading goes through one
 * byte-wise parser that moves from header line to header line and then into the areas, so writer
 * and parser must agree on the line order. Merging chains the two: read, parse, unite, write. The
 * functions share no state between calls.
 */
#include "BgFile.h"

#include "FileUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

// The kind read from a list file before its kind line: matches no request.
constexpr IArea::BgType kUnsetKind = static_cast<IArea::BgType>(5);
const char* const kPlaceholder = "Placeholder";

// Compares with the character range directly, so bytes above 127 count as no digits whether char
// is signed or not.
bool isDigitsOnly(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An area line's value as a decimal stream extraction gives it: the largest int when it is
// too large.
int areaOfDigits(const std::string& digits) {
  int64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so the value is at most INT_MAX before the next multiplication and
    // the 64-bit sum cannot overflow: "2147483648" returns 2147483647 at its last digit.
    if (value > INT_MAX) return INT_MAX;
  }
  return int(value);
}

// The match is exact, so "VFR" or a "vfr" followed by a carriage return reads as IFRH.
IArea::BgType kindOfLine(const std::string& line) {
  if (line == "vfr") return IArea::VFR;
  if (line == "ifr") return IArea::IFR;
  return IArea::IFRH;
}

const char* kindText(IArea::BgType kind) {
  switch (kind) {
    case IArea::VFR:
      return "vfr";
    case IArea::IFR:
      return "ifr";
    default:
      return "ifrh";
  }
}

}  // namespace

std::string bgImagePrefix(int kind) {
  switch (kind) {
    case IArea::VFR:
      return "vfr_";
    case IArea::IFR:
      return "ifr_";
    case IArea::IFRH:
      return "ifrh_";
    default:
      return "";
  }
}

bool writeBgFile(const std::string& path, const std::string& vendor, IArea::BgType kind,
                 bool common, const std::vector<int>& areas) {
  std::string text =
      vendor + "\n" + kPlaceholder + "\n" + kindText(kind) + "\n" + (common ? "1" : "0") + "\n";
  for (const int area : areas) text += std::to_string(area) + "\n";
  // Without a line feed this text is still in the parser's line buffer when the bytes end, which
  // is how it comes back as the trailer.
  text += kPlaceholder;
  return saveFileAtomically(path, text);
}

std::vector<int> parseBgText(const std::string& bytes, std::string* vendor, std::string* reserved,
                             IArea::BgType* kind, bool* common, std::string* trailer) {
  std::string vendorText, reservedText, line;
  IArea::BgType kindValue = kUnsetKind;
  bool kindRead = false, commonRead = false, commonValue = true, listEnded = false;
  std::vector<int> areas;
  for (const char c : bytes) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (listEnded) continue;  // the trailer takes the rest without its line feeds
    // An empty text doubles as "not read yet", so an empty line here leaves the parser waiting for
    // the same part.
    if (vendorText.empty()) {
      vendorText = line;
    } else if (reservedText.empty()) {
      reservedText = line;
    } else if (!kindRead) {
      kindValue = kindOfLine(line);
      kindRead = true;
    } else if (!commonRead) {
      // strtol stops at the first byte that is no part of a number, as at a NUL.
      commonValue = int32_t(uint32_t(std::strtol(line.c_str(), nullptr, 10))) != 0;
      commonRead = true;
    } else if (isDigitsOnly(line)) {
      areas.push_back(areaOfDigits(line));
    } else {
      // Skipping the clear below keeps this line as the start of the trailer: after the header,
      // "12", "abc", "def" give area 12 and trailer "abcdef".
      listEnded = true;
      continue;
    }
    line.clear();
  }

  if (vendor) *vendor = vendorText;
  if (reserved) *reserved = reservedText;
  if (kind) *kind = kindValue;
  if (common) *common = commonValue;
  // A last line without a line feed ends up here even when it is all digits, so an unterminated
  // "7" adds no area.
  if (trailer) *trailer = line;
  return areas;
}

std::vector<int> parseBgFile(const std::string& path, std::string* vendor, std::string* reserved,
                             IArea::BgType* kind, bool* common, std::string* trailer) {
  std::string bytes;
  readWholeFileCapped(path, bytes, kMaxBgFileBytes);
  return parseBgText(bytes, vendor, reserved, kind, common, trailer);
}

bool mergeBgFile(const std::string& path, const std::string& vendor, IArea::BgType kind,
                 bool common, const std::vector<int>& areas) {
  std::string old;
  if (!readWholeFileCapped(path, old, kMaxBgFileBytes)) {
    return writeBgFile(path, vendor, kind, common, areas);
  }
  std::vector<int> merged = parseBgText(old, nullptr, nullptr, nullptr, nullptr, nullptr);
  merged.insert(merged.end(), areas.begin(), areas.end());
  // std::unique drops adjacent duplicates, so the sort must come first: 7, 3 from the file and 3,
  // 9 given become 3, 3, 7, 9 and then 3, 7, 9.
  std::sort(merged.begin(), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  return writeBgFile(path, vendor, kind, common, merged);
}

bool parseBgFileName(const std::string& name, IArea::BgType& kind, int& area) {
  // The shortest name that can match, such as "vfr_1.png", has 9 characters.
  if (name.size() <= 8) return false;
  IArea::BgType k;
  size_t at;
  if (name.compare(0, 4, "vfr_") == 0) {
    k = IArea::VFR;
    at = 4;
  } else if (name.compare(0, 4, "ifr_") == 0) {
    k = IArea::IFR;
    at = 4;
  } else if (name.compare(0, 5, "ifrh_") == 0) {
    k = IArea::IFRH;
    at = 5;
  } else {
    return false;
  }
  const size_t digitsEnd = name.find_first_not_of("0123456789", at);
  if (digitsEnd == at || digitsEnd == std::string::npos) return false;
  if (name.compare(digitsEnd, 4, ".png") != 0) return false;
  const std::string digits = name.substr(at, digitsEnd - at);
  const int value = areaOfDigits(digits);
  // INT_MAX is both a real value and the mark of an overflow; the text tells them apart, so
  // "2147483647" passes and "2147483648" is refused.
  if (value == INT_MAX && digits != std::to_string(INT_MAX)) return false;
  // The outputs are set after the last check, so a refused name leaves the caller's values alone.
  kind = k;
  area = value;
  return true;
}
