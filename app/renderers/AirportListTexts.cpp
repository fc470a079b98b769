/*
 * Presents an airport in selection lists by its ident alone, with empty titles and no detail
 * lines.
 */
#include "AirportListTexts.h"

#include "AirportElement.h"

void airportTitles(std::wstring& title, std::wstring& subtitle, AirportElement*) {
  title.clear();
  subtitle.clear();
}

std::string airportSelectionListLabel(AirportElement* airport) {
  return airport->ident;
}

std::vector<std::string> airportSelectionListDetails(AirportElement*, bool) {
  return {};
}
