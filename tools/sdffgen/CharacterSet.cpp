/*
 * Builds sorted, duplicate-free lists of code points, either from a built-in table or from a
 * comma-separated text. Both paths append ranges to a local vector and finish with the same
 * sort-and-unique step, so ranges may overlap or come in any order. The parser hands its result
 * over only after the last item is accepted.
 */
#include "CharacterSet.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Both ends are included. The loop ends because the callers pass at most 0x10FFFF, far below where
// the counter would wrap.
void addRange(std::vector<uint32_t>& v, uint32_t first, uint32_t last) {
  for (uint32_t c = first; c <= last; ++c) v.push_back(c);
}

void sortUnique(std::vector<uint32_t>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

bool parseCodePoint(const std::string& s, uint32_t& out) {
  if (s.empty()) return false;
  const char* begin = s.c_str();
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(begin, &end, 0);
  // strtoull accepts a sign and wraps negative numbers, so a leading sign is refused here.
  if (errno != 0 || end == begin || *end != '\0' || s[0] == '-' || s[0] == '+') return false;
  if (v > 0x10FFFF) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

std::vector<uint32_t> defaultCharacterSet() {
  std::vector<uint32_t> v;
  addRange(v, 0x20, 0x7E);    // ASCII
  addRange(v, 0xA0, 0xFF);    // Latin-1 supplement: degree sign, ±, ², µ, ×, ÷, umlauts
  addRange(v, 0x100, 0x17F);  // Latin Extended-A
  addRange(v, 0x391, 0x3A1);  // Greek capitals
  addRange(v, 0x3A3, 0x3A9);
  addRange(v, 0x3B1, 0x3C9);  // Greek small letters
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu,
                     0x2020u, 0x2022u, 0x2026u, 0x2030u, 0x2032u, 0x2033u, 0x2039u, 0x203Au,
                     0x20ACu, 0x2122u})
    v.push_back(c);
  addRange(v, 0x2190, 0x2199);  // arrows, including the diagonal ones
  for (uint32_t c : {0x2212u, 0x2213u, 0x2219u, 0x221Au, 0x221Eu, 0x2248u, 0x2260u, 0x2264u,
                     0x2265u, 0x2070u, 0x2074u, 0x2075u, 0x2076u, 0x2077u, 0x2078u, 0x2079u,
                     0x207Bu, 0x2080u, 0x2081u, 0x2082u, 0x2083u, 0x25B2u, 0x25BAu, 0x25BCu,
                     0x25C4u, 0x25CFu})
    v.push_back(c);
  sortUnique(v);
  return v;
}

bool parseCharacterSet(const std::string& text, std::vector<uint32_t>& out) {
  std::vector<uint32_t> v;
  size_t pos = 0;
  // The `<=` makes a trailing comma count as an empty last item: "65," reaches pos 3 == size and
  // is refused, as is an empty text.
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(pos, comma - pos);
    // "32-126" splits at index 2. Starting at 1 leaves a leading minus in the number, where
    // parseCodePoint refuses it.
    size_t dash = item.find('-', 1);
    uint32_t first = 0, last = 0;
    if (dash == std::string::npos) {
      if (!parseCodePoint(item, first)) return false;
      last = first;
    } else if (!parseCodePoint(item.substr(0, dash), first) ||
               !parseCodePoint(item.substr(dash + 1), last) || last < first) {
      return false;
    }
    addRange(v, first, last);
    pos = comma + 1;
  }
  sortUnique(v);
  out.swap(v);
  return true;
}
