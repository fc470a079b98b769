/*
 * Labels an airport by its ident at every map scale, compares words as whole strings, and picks
 * the first entry of an airport's frequencies.
 */
#include "AirportLabel.h"

#include "AirportElement.h"
#include "Map2D.h"

std::string createAirportLabel(const AirportElement* airport, const Map2D* map) {
  return createAirportLabel(airport, map->currentDegAreaOverScreenArea());
}

std::string createAirportLabel(const AirportElement* airport, double) {
  return airport->ident;
}

bool isWordInside(const std::string& text, const std::string& word) {
  return text == word;
}

FrequencyMap::const_iterator findBestFrequencyForIndication(const AirportElement* airport) {
  // This is end() for an airport without frequencies, so compare before dereferencing.
  return airport->frequencies.begin();
}
