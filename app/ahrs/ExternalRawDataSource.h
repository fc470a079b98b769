#ifndef EXTERNALRAWDATASOURCE_H_INCLUDED
#define EXTERNALRAWDATASOURCE_H_INCLUDED

#include "IRawSource.h"
#include "serial/NMEA_Parser.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ConcurrentComSocket;
class IComSocket;
class IDeviceDescriptor;

// An external GNSS receiver that sends NMEA 0183 over a Bluetooth serial link. Its connect
// runs on a worker thread (ConcurrentComSocket); reading and parsing happen on the caller's
// thread inside receiveAndLockData, which never blocks. Retries every second while the
// link is down; a silent link is dropped after the time-out (but never within the time-out
// plus 10 s of its connection).
class ExternalRawDataSource : public IRawSource {
 public:
  enum LinkState { NOT_TRIED = 0, CONNECTED = 1, WAITING = 2 };
  static constexpr int RETRY_INTERVAL_MS = 1000;
  static constexpr int CONNECT_GRACE_MS = 10000;

  // A null descriptor, or one of another kind than Bluetooth, means no device: the source
  // stays disconnected. bufferSize is the most read per call (1 .. 65536).
  ExternalRawDataSource(const IDeviceDescriptor* device, ThreadInfo* info, int bufferSize,
                        int timeoutMs, int holdTimeMs);
  // The same over another byte-stream socket (owned), for example a test device.
  ExternalRawDataSource(const IDeviceDescriptor* device, ThreadInfo* info, int bufferSize,
                        int timeoutMs, int holdTimeMs, std::unique_ptr<IComSocket> socket);
  ~ExternalRawDataSource() override;

  void receiveAndLockData(ThreadInfo* info, unsigned timeMs) override;
  void unLock() override;
  bool getCompatibility() override { return compatibility != INCOMPATIBLE; }
  bool getAcc(Vector&) override { return false; }
  bool getGyro(Vector&) override { return false; }
  bool getMag(Vector&) override { return false; }
  bool getUnCalibratedMag(Vector&) override { return false; }
  // The latest fix; false until the first one completed.
  bool getGPS(GPS_Data& gps) override;
  bool getIntegratedMatrix(Matrix3x3&) override { return false; }
  bool getDeltaMatrix(Matrix3x3&, double&, double&) override { return false; }
  // The bytes of the latest read.
  std::string getRawNMEA() override { return rawText; }
  void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3&) override {}
  void setCalibrationBias(ThreadInfo*, double, double, double, double) override {}
  void setMagCalibration(ThreadInfo*, double, double, double) override {}
  void setCalibrationMatrix(ThreadInfo*, const Matrix3x3&) override {}
  bool receiveUnCorrectedAcc(ThreadInfo*, Vector&) override { return false; }
  bool getConnectivity() override { return linkState == CONNECTED; }
  std::string getName() override { return name; }

  // The connect worker's state (ConcurrentComSocket::State), for tests and diagnostics.
  int getDeviceSocketState();

 private:
  enum Compatibility { COMPATIBLE = 0, INCOMPATIBLE = 1, UNKNOWN = 2 };

  std::unique_ptr<IComSocket> socket;
  std::unique_ptr<ConcurrentComSocket> concurrentSocket;
  int32_t timeoutMs;
  std::vector<char> buffer;
  int32_t linkState = NOT_TRIED;
  uint32_t connectTime = 0;
  uint32_t lastDataTime = 0;
  uint32_t lastAttemptTime;
  bool hasDevice;
  std::string address;
  std::string name;
  NMEA_Parser parser;
  std::mutex mutex;
  int32_t compatibility = UNKNOWN;
  std::string rawText;
  GPS_Data gps;
  bool newFix = false;
};

#endif
