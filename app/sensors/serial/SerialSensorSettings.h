#ifndef SERIALSENSORSETTINGS_H_INCLUDED
#define SERIALSENSORSETTINGS_H_INCLUDED

#include <string>

class IniFile;

// The settings of the plain serial sensor kinds: device, receive buffer, data time-out and
// speed, in the keys "device", "bufferSize", "timeoutMs" and "baudRate".
struct SerialSensorSettings {
  static constexpr int MAX_BUFFER = 65536;

  std::string device = "/dev/ttyUSB0";
  int bufferSize = 256;
  int timeoutMs = 1100;
  int baudRate = 4800;

  // The device as stored (empty when missing); the numbers as their leading decimal integer
  // (0 when missing or no number).
  void load(const IniFile& ini, const std::string& section);
  // The editor's field code with the given default device.
  static std::wstring fieldCode(const std::wstring& defaultDevice);
  // A receive buffer of 1 .. MAX_BUFFER bytes whatever was stored.
  static int clampedBuffer(int bufferSize);
};

#endif
