#ifndef BATTERYREADER_H_INCLUDED
#define BATTERYREADER_H_INCLUDED

#include <string>

// Reads the device battery from the Linux power-supply folders: "capacity" and "status" each
// from the first of BAT0, BAT1, CMB1 and CMB0 under the root that has the file.
class BatteryReader {
 public:
  static constexpr const char* SYSTEM_ROOT = "/sys/class/power_supply/";

  // root: the power-supply folder, with a trailing "/" (tests give a folder of their own).
  explicit BatteryReader(std::string root = SYSTEM_ROOT);

  // The fill 0 .. 1 from the leading decimal number of the first line of "capacity" (0 when
  // there is none); false, leaving `fill` alone, when no folder has the file.
  bool readFill(double& fill) const;
  // 1 when the first line of "status" is exactly "Discharging", else 2; false, leaving
  // `state` alone, when no folder has the file.
  bool readState(int& state) const;

 private:
  // The first line of the file in the first folder where it opens.
  bool readFirstLine(const char* file, std::string& line) const;

  std::string root;
};

#endif
