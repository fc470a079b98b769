/*
 * Builds the texts that name an airport in menus and in the selection list. The title and the
 * detail lines take their frequency from findBestFrequencyForIndication, so both show the same
 * one. Each checks for an empty frequency map before that call, because the end iterator it would
 * return must not be dereferenced.
 */
#include "AirportListTexts.h"

#include "AirportElement.h"
#include "AirportLabel.h"
#include "StringUtils.h"

#include <sstream>

namespace {

// "118.050, 118.100": the kHz part with at least three digits.
std::string frequencyLine(const std::vector<Frequency>& values) {
  std::ostringstream line;
  for (size_t i = 0; i < values.size(); ++i) {
    // The separator precedes each value but the first, so a single frequency stands without a
    // comma.
    if (i > 0) line << ", ";
    line << values[i].toString();
  }
  return line.str();
}

}  // namespace

void airportTitles(std::wstring& title, std::wstring& subtitle, AirportElement* airport) {
  std::wostringstream text;
  if (!airport->ident.empty()) text << convertUtf8ToWString(airport->ident) << L' ';
  if (!airport->name.empty()) {
    text << convertUtf8ToWString(airport->name);
  } else if (airport->ident.empty()) {
    // The combined case is tested first, since either flag alone would also match it.
    if (airport->heliport && airport->isPrivate) {
      text << L"Private Heliport";
    } else if (airport->heliport) {
      text << L"Heliport";
    } else if (airport->isPrivate) {
      text << L"Private Airport";
    } else {
      text << L"Airport";
    }
  }
  title = text.str();
  subtitle.clear();
  if (airport->frequencies.empty()) return;
  const FrequencyMap::const_iterator best = findBestFrequencyForIndication(airport);
  subtitle = convertUtf8ToWString(frequencyLine(best->second) + " " + best->first + "\n");
}

std::string airportSelectionListLabel(AirportElement* airport) {
  return airport->ident.empty() ? airport->name : airport->ident;
}

std::vector<std::string> airportSelectionListDetails(AirportElement* airport, bool detailed) {
  std::vector<std::string> lines;
  if (airport->frequencies.empty()) return lines;
  const FrequencyMap::const_iterator best = findBestFrequencyForIndication(airport);
  // Without an identifier the row label is already the name, so repeating it here would show it
  // twice.
  if (detailed && !airport->ident.empty() && !airport->name.empty()) lines.push_back(airport->name);
  lines.push_back(best->first);
  lines.push_back(frequencyLine(best->second));
  return lines;
}
