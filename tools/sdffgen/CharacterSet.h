#ifndef SDFFGEN_CHARACTERSET_H_INCLUDED
#define SDFFGEN_CHARACTERSET_H_INCLUDED

#include <cstdint>
#include <string>
#include <vector>

// The code points a generated font covers: printable ASCII and Latin-1, Latin
// Extended-A, basic Greek (units and symbols such as Δ, μ, π, σ), typographic
// punctuation, the arrows and the few mathematical signs the program writes.
std::vector<uint32_t> defaultCharacterSet();

// Parses a list such as "32-126,160-255,0x2190-0x2195": decimal or 0x-hex code points
// and ranges, separated by commas. Returns false (and leaves `out` unchanged) on any
// malformed entry, a reversed range or a code point beyond U+10FFFF.
bool parseCharacterSet(const std::string& text, std::vector<uint32_t>& out);

#endif
