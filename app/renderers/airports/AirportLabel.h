#ifndef AIRPORTLABEL_H_INCLUDED
#define AIRPORTLABEL_H_INCLUDED

#include "IChartElement.h"

#include <string>

class AirportElement;
class Map2D;

// The airport's label on the 2D map: zoomed in (view-area ratio below 0.21) its name, cut to 15
// bytes at a word where it can, above its identifier; zoomed out the identifier alone. A cut
// never splits a UTF-8 character.
std::string createAirportLabel(const AirportElement* airport, const Map2D* map);
std::string createAirportLabel(const AirportElement* airport, double degAreaOverScreenArea);

// Whether `word` occurs in `text` as a whole word (separators ".:,; \t-_/\\()[]=!?" and NUL).
// Exact comparison: callers upper-case both sides.
bool isWordInside(const std::string& text, const std::string& word);

// The frequency to show for an airport: tower, then information and common traffic, then one
// named after the airport, then radio; within a rank the shortest name, else the first name.
// The airport's frequency map must not be empty (the end is returned for an empty one).
FrequencyMap::const_iterator findBestFrequencyForIndication(const AirportElement* airport);

#endif
