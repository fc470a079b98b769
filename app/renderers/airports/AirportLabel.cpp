#include "AirportLabel.h"

#include "AirportElement.h"
#include "Map2D.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// In rank order; "NAME" stands for the airport's own name and identifier.
const char* const frequencyPriority[8] = {"TWR",    "TOWER", "INFO", "CTAF",
                                          "UNICOM", "NAME",  "RDO",  "RADIO"};
constexpr int kNameRank = 5;
constexpr size_t kMaxNameBytes = 15;

bool isSeparator(char c) {
  return c == '\0' || std::strchr(".:,; \t-_/\\()[]=!?", c) != nullptr;
}

// The name as it fits the label: whole up to 15 bytes, else cut at the last space from byte 15
// down to byte 4, else after 5 bytes (never inside a UTF-8 character), followed by "..".
std::string shortenedName(const std::string& name) {
  if (name.size() <= kMaxNameBytes) return name;
  size_t cut = 5;
  for (size_t p = kMaxNameBytes; p >= 4; --p) {
    if (name[p] == ' ') {
      cut = p;
      break;
    }
  }
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "..";
}

}  // namespace

std::string createAirportLabel(const AirportElement* airport, const Map2D* map) {
  return createAirportLabel(airport, map->currentDegAreaOverScreenArea());
}

std::string createAirportLabel(const AirportElement* airport, double degAreaOverScreenArea) {
  if (degAreaOverScreenArea >= 0.21) return airport->ident;
  std::string label = shortenedName(airport->name);
  if (!airport->ident.empty()) label += "\n" + airport->ident;
  return label;
}

// One scan from the left without going back: a mismatch inside a word skips the rest of it.
bool isWordInside(const std::string& text, const std::string& word) {
  if (text.empty() || word.empty()) return text.empty() && word.empty();
  size_t matched = 0;
  bool skipping = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (skipping) {
      if (isSeparator(c)) {
        skipping = false;
        matched = 0;
      }
      continue;
    }
    if (c == word[matched]) {
      if (++matched == word.size()) {
        if (i + 1 == text.size() || isSeparator(text[i + 1])) return true;
        skipping = true;  // the text's word goes on
      }
      continue;
    }
    if (isSeparator(c)) {
      matched = 0;
    } else {
      skipping = true;
    }
  }
  return false;
}

FrequencyMap::const_iterator findBestFrequencyForIndication(const AirportElement* airport) {
  const FrequencyMap& frequencies = airport->frequencies;
  const std::string name = convertStringToUpper(airport->name);
  const std::string ident = convertStringToUpper(airport->ident);
  FrequencyMap::const_iterator best = frequencies.begin();
  int bestRank = 8;
  size_t bestLength = 1000;
  for (auto entry = frequencies.begin(); entry != frequencies.end(); ++entry) {
    const std::string key = convertStringToUpper(entry->first);
    for (int rank = 0; rank <= std::min(bestRank, 7); ++rank) {
      const bool better = rank < bestRank || (rank == bestRank && key.size() < bestLength);
      if (!better) continue;
      bool matches;
      if (rank != kNameRank) {
        matches = isWordInside(key, frequencyPriority[rank]);
      } else {
        matches = (!name.empty() && (isWordInside(key, name) || isWordInside(name, key))) ||
                  (!ident.empty() && (isWordInside(key, ident) || isWordInside(ident, key)));
      }
      if (matches) {
        best = entry;
        bestRank = rank;
        bestLength = key.size();
      }
    }
  }
  return best;
}
