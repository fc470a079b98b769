#ifndef UNITCONVERTER_H_INCLUDED
#define UNITCONVERTER_H_INCLUDED

#include <cstdint>
#include <string>

class IniFile;

namespace units {

// Settings files store units by name, never by these numbers.
enum Quantity { DISTANCE = 0, ALTITUDE, SPEED, VERTICAL_SPEED, PRESSURE, TEMPERATURE, QUANTITY_COUNT };
enum LengthUnit { METER = 0, FEET, KM, NAUTICAL_MILE, STATUE_MILE, LENGTH_UNIT_COUNT };
enum SpeedUnit { METER_PER_SEC = 0, FEET_PER_MIN, KNOTS, KM_PER_HOUR, STATUE_MILES_PER_HOUR, SPEED_UNIT_COUNT };
enum PressureUnit { HG = 0, MBARS, PRESSURE_UNIT_COUNT };
enum TemperatureUnit { CELCIUS = 0, FAHRENHEIT, TEMPERATURE_UNIT_COUNT };

// The user's display unit of each quantity and the tables that convert between units.
// A value in unit `source` times factors[target][source] is the value in `target`;
// temperatures then add temperatureOffsets[target][source]. Internal values keep their
// own units; only display and entry convert.
class UnitConverter {
public:
  explicit UnitConverter(bool imperialDefaultUnits);

  // Takes the unit of each quantity from the key of its name ("DISTANCE", ...) in
  // `section`; a missing key or a value that is not a unit name of that kind keeps the
  // current unit. Names match exactly, case included.
  void readDefaultUnitsFromIni(const IniFile& ini, const std::string& section);

  uint32_t getDefaultUnit(Quantity quantity) const;
  const wchar_t* getDefaultUnitLabel(Quantity quantity) const;

  // The settings-editor field table of the six unit keys.
  static const wchar_t* getIniEditorCfg();

  // The factors are kept exactly as the display has always used them, so the two
  // directions of a pair are not always exact reciprocals (m to ft 3.2808, ft to m 0.3048).
  static constexpr double lengthFactors[LENGTH_UNIT_COUNT][LENGTH_UNIT_COUNT] = {
      {1.0, 0.3048, 1000.0, 1852.0, 1609.344},
      {3.2808, 1.0, 3280.8, 6076.0416, 5279.9357952},
      {0.001, 0.0003048, 1.0, 1.852, 1.609344},
      {0.0005399568034557236, 0.0001645808349962581, 0.5399568034557235, 1.0, 0.8689762419006479},
      {0.0006213711922373339, 0.0001893962424522476, 0.621371192237334, 1.1507794480235425, 1.0},
  };
  static constexpr double speedFactors[SPEED_UNIT_COUNT][SPEED_UNIT_COUNT] = {
      {1.0, 0.00508, 0.5144444444444445, 0.2777777777777778, 0.44704},
      {196.85039370078738, 1.0, 101.268591426, 54.6806649169, 88.0},
      {1.9438444924406046, 0.00987473, 1.0, 0.5399568034557235, 0.8689762419006479},
      {3.6, 0.018288, 1.852, 1.0, 1.609344},
      {2.2369362920544025, 0.011363636363636364, 1.1507794480235425, 0.621371192237334, 1.0},
  };
  static constexpr double pressureFactors[PRESSURE_UNIT_COUNT][PRESSURE_UNIT_COUNT] = {
      {1.0, 0.02953},
      {33.863867253640365, 1.0},
  };
  static constexpr double temperatureFactors[TEMPERATURE_UNIT_COUNT][TEMPERATURE_UNIT_COUNT] = {
      {1.0, 0.5555555555555556},
      {1.8, 1.0},
  };
  static constexpr double temperatureOffsets[TEMPERATURE_UNIT_COUNT][TEMPERATURE_UNIT_COUNT] = {
      {0.0, -17.77777777777778},
      {32.0, 0.0},
  };

private:
  uint32_t defaultUnit[QUANTITY_COUNT];
};

}  // namespace units

#endif
