#ifndef AIRSPACELISTTEXTS_H_INCLUDED
#define AIRSPACELISTTEXTS_H_INCLUDED

#include <string>
#include <vector>

class AirspaceElement;
namespace units {
class UnitConverter;
}

// The texts that present an airspace outside the map: the details panel's titles and the rows
// of the list an ambiguous tap offers. A null airspace gives empty texts; a null converter
// shows feet.

// title "Airspace <class> [<band>]", subtitle the name.
void airspaceTitles(std::wstring& title, std::wstring& subtitle, AirspaceElement* airspace,
                    units::UnitConverter* units);
// "Class D", "Traffic Pattern", or the local type of a "RAS" airspace.
std::string airspaceSelectionListLabel(AirspaceElement* airspace, units::UnitConverter* units);
// The band, and when detailed the name before it and the code, monitor and frequency lines of
// the remarks after it.
std::vector<std::string> airspaceSelectionListDetails(AirspaceElement* airspace,
                                                      units::UnitConverter* units, bool detailed);
// "SFC - 4500 MSL", "2500AGL - FL95", "UNL" at the top, "1000 AGL" for a traffic pattern: the
// limits in the user's altitude unit.
std::string airspaceAltitudeBand(const AirspaceElement& airspace, const units::UnitConverter* units);

#endif
