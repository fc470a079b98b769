/*
 * Reads battery values by trying a fixed list of folders for each file and turning the first line
 * found into a number or a state.
 */
#include "BatteryReader.h"

#include "IniNumbers.h"

#include <fstream>

namespace {

// The order is the priority: the first folder whose file opens wins, even when its line is empty.
const char* const folders[] = {"BAT0", "BAT1", "CMB1", "CMB0"};

}  // namespace

BatteryReader::BatteryReader(std::string root) : root(std::move(root)) {}

bool BatteryReader::readFirstLine(const char* file, std::string& line) const {
  for (const char* folder : folders) {
    std::ifstream in(root + folder + "/" + file);
    if (!in.is_open()) continue;
    // A sysfs line is short; a longer one is not a value the kernel wrote.
    char buffer[64] = {};
    in.getline(buffer, sizeof(buffer));
    line = buffer;
    return true;
  }
  return false;
}

bool BatteryReader::readFill(double& fill) const {
  std::string line;
  if (!readFirstLine("capacity", line)) return false;
  // A first line of "87" gives 0.87; the value is not clamped.
  fill = double(readDecimalPrefix(line)) / 100.0;
  return true;
}

bool BatteryReader::readState(int& state) const {
  std::string line;
  if (!readFirstLine("status", line)) return false;
  state = line == "Discharging" ? 1 : 2;
  return true;
}
