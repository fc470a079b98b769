#ifndef DETAILSWEATHER_H_INCLUDED
#define DETAILSWEATHER_H_INCLUDED

#include <string>

class PanelManager;

// The decoded METAR and TAF the weather manager holds for the element of that chart index, as
// hypertext; empty without a manager, without weather or when the decoding gives nothing.
std::string detailsWeatherTranslation(PanelManager* panels, int chartIndex);

#endif
