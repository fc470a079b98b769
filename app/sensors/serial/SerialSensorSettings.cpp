/*
 * Loads a serial sensor's settings, builds the matching editor field code and bounds the receive
 * buffer.
 */
#include "serial/SerialSensorSettings.h"

#include "IniFile.h"

#include <cstdlib>

void SerialSensorSettings::load(const IniFile& ini, const std::string& section) {
  device = ini.get(section, "device");
  bufferSize = std::atoi(ini.get(section, "bufferSize").c_str());
  timeoutMs = std::atoi(ini.get(section, "timeoutMs").c_str());
  baudRate = std::atoi(ini.get(section, "baudRate").c_str());
}

std::wstring SerialSensorSettings::fieldCode(const std::wstring& defaultDevice) {
  return L"device,Device: ," + defaultDevice +
         L",STRING;bufferSize,BufferSize: ,256,INT;timeoutMs,Timeout (milliseconds): ,1100,INT;"
         L"baudRate,BaudRate: ,4800,INT;";
}

// load stores the number unbounded, so the limit is applied here: a stored 0 or -5 becomes 1, and
// 100000 becomes 65536.
int SerialSensorSettings::clampedBuffer(int bufferSize) {
  return bufferSize < 1 ? 1 : bufferSize > MAX_BUFFER ? MAX_BUFFER : bufferSize;
}
