#ifndef AIRPORTLISTTEXTS_H_INCLUDED
#define AIRPORTLISTTEXTS_H_INCLUDED

#include <string>
#include <vector>

class AirportElement;

// The airport's title (identifier and name, or its kind when it has neither) and subtitle (the
// best frequency's values and name, with a line feed), for the long-tap menu and dragged legs.
void airportTitles(std::wstring& title, std::wstring& subtitle, AirportElement* airport);
// The row label of the selection list: the identifier, else the name.
std::string airportSelectionListLabel(AirportElement* airport);
// The lines under the row: the name in the selected (detailed) row when the label shows the
// identifier, then the best frequency's name and values; nothing without frequencies.
std::vector<std::string> airportSelectionListDetails(AirportElement* airport, bool detailed);

#endif
