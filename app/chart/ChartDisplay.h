#ifndef CHARTDISPLAY_H_INCLUDED
#define CHARTDISPLAY_H_INCLUDED

// Values of chart elements as their labels and details pages show them.

namespace units {
class UnitConverter;
}

// An altitude or elevation kept in feet, in the user's altitude unit, rounded half away from
// zero; no unit label. Without a converter (or with a unit it does not know) it stays in feet.
long altitudeDisplayValue(double feet, const units::UnitConverter* units);

#endif
