/*
 * Supplies the chart elements' shared defaults, the frequency text and the type names; print goes
 * through writeToIni, so it shows the same form that a user element is saved in.
 */
#include "IChartElement.h"

#include "IniFile.h"

#include <cstdio>

const char* const IChartElement::kDefaultHTI = "\\S0\\0\\0\\0\\1\\\\T\"n/A\"\\n\\n";

std::string Frequency::toString() const {
  char text[32];
  // The padding matters: {118, 50} must give 118.050, not 118.50.
  std::snprintf(text, sizeof text, "%d.%03d", int(mhz), int(khz));
  return text;
}

void IChartElement::print() const {
  IniFile ini;
  writeToIni(&ini);
  ini.print();
}

std::string IChartElement::createHTI(const units::UnitConverter*) const { return kDefaultHTI; }

void IChartElement::writeStaticTypeByte(unsigned char* bytes) const {
  // Types end at 9, so six bits lose nothing.
  bytes[0] = static_cast<unsigned char>(int(getType()) & 0x3F);
  bytes[1] = 0;
  bytes[2] = 0;
}

const char* const elementTypeName[IChartElement::INVALID + 1] = {
    "AIRSPACE", "AIRWAY_SEGMENT", "OBSTRUCTION", "WAYPOINT",       "MARK",    "NDB",
    "VOR",      "AIRPORT",        "GROUNDGEOMETRY", "POI",         "INVALID"};
