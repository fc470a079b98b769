#ifndef SENSORFUSIONCLIENT_H_INCLUDED
#define SENSORFUSIONCLIENT_H_INCLUDED

#include "ISensorFusion.h"
#include "ReadingExpiry.h"
#include "SensorBoxLink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SensorManager;

// The flight state from the external sensor box (the Varnexo): finds the box (optional UDP
// discovery), keeps its command link (start, stop, fallback speed, calibration commands),
// turns its measurement datagrams into records and reports connection changes and the box's
// messages on the banner. A kind of record the box stopped sending is no reading after
// SILENCE_SECONDS.
class SensorFusionClient : public ISensorFusion {
 public:
  struct Environment {
    // Record factories and the banner. Required.
    SensorManager* sensors = nullptr;
    std::function<void(const std::string&)> log;
    // One frame of the gyro calibration countdown: the program's housekeeping, then the text
    // white on black, centred. Unset: no countdown screen.
    std::function<void(const std::wstring& text)> showCountdownFrame;
  };

  static constexpr const char* DEFAULT_ADDRESS = "192.168.3.1";
  static constexpr int32_t DEFAULT_TCP_PORT = 8639;
  static constexpr int32_t DEFAULT_UDP_PORT = 5327;
  static constexpr int32_t DEFAULT_DISCOVERY_PORT = 27815;
  static constexpr double DEFAULT_DISCOVERY_SECONDS = 2.0;
  static constexpr const char* DISCOVERY_TEXT = "Veltrin-Varnexo";
  static constexpr double SILENCE_SECONDS = 2.0;
  static constexpr double COUNTDOWN_SECONDS = 15.0;

  // Blocks for at most discoverySeconds (real time) while it listens for the box's discovery
  // datagram; a discoveryPort outside 0 .. 65535 skips the discovery.
  SensorFusionClient(Environment environment, const std::string& address, int32_t tcpPort,
                     int32_t udpPort, int32_t discoveryPort, double discoverySeconds);
  ~SensorFusionClient() override;

  void setFallbackSpeed(double speed) override;
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  ISensor::WarningLevel getWarning(ISensorData::Type type) override;
  std::string getSensorDetails() override;
  unsigned getCalibrationVersion() override { return calibrationVersion; }
  InstallationAngles getInstallationCalibration() override { return installation; }
  void OnCalibrationEvent(CALIBRATION_EVENT event, const double* values,
                          unsigned count) override;
  bool Update(std::string& message, int& durationMs, bool& isWarning) override;
  bool manualGyroCalibrationDone() override { return gyroCalibrationDone; }

  // The discovered address after a discovery answer, else the one given.
  const std::string& getIPAddress() const { return link->getAddress(); }
  bool dataReceived() const { return receivedData; }
  uint64_t getForeignDatagramCount() const { return link->getForeignDatagramCount(); }

  // The owner of the banner that names the box's address after discovery (the client itself
  // owns the connection banners).
  const void* getDiscoveryMessageOwner() const { return &discoveryMessageOwner; }

 private:
  std::string discover(const std::string& address, int32_t port, double seconds);
  void applyStatus(const std::vector<uint8_t>& frame);
  bool applyRecord(const std::vector<uint8_t>& frame, double now);
  void applyDetails(const std::vector<uint8_t>& frame);
  void applyMessage(const std::vector<uint8_t>& frame, std::string& message, int& durationMs,
                    bool& isWarning);
  void runCountdown();

  Environment env;
  double fallbackSpeed = 120.0;
  double lastFrameTime = 0.0;
  bool disconnected = false;
  std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
  std::array<ISensor::WarningLevel, ISensorData::TYPE_COUNT> warnings;
  ReadingExpiry expiry{SILENCE_SECONDS};
  std::vector<ISensorData::Type> supportedTypes;
  std::string details = "Details not received yet.\n";
  unsigned calibrationVersion = 0;
  InstallationAngles installation;
  bool gyroCalibrationDone = false;
  bool receivedData = false;
  const char discoveryMessageOwner = 0;
  std::unique_ptr<SensorBoxLink> link;
};

#endif
