#ifndef CHARTDISPLAY_H_INCLUDED
#define CHARTDISPLAY_H_INCLUDED

// Values of chart elements as their labels and details pages show them.

#include <string>

namespace units {
class UnitConverter;
}

// An altitude or elevation kept in feet, in the user's altitude unit, rounded half away from
// zero; no unit label. Without a converter (or with a unit it does not know) it stays in feet.
long altitudeDisplayValue(double feet, const units::UnitConverter* units);
// "ft", "m", ... of the unit altitudeDisplayValue shows, as UTF-8.
std::string altitudeUnitLabel(const units::UnitConverter* units);

#endif
