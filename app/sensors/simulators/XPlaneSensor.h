#ifndef XPLANESENSOR_H_INCLUDED
#define XPLANESENSOR_H_INCLUDED

#include "ISensor.h"
#include "NoSetupGUISensorFactory.h"
#include "simulators/SimulatorSupport.h"
#include "SingleSenderFilter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ASocket;
class SensorManager;
class Traffic_Data;

// The last two positions of one simulated traffic target, for its track. 999 marks an empty
// coordinate.
class XPlanePositionStack {
 public:
  void OnNewLongitude(double x);
  void OnNewLatitude(double x);
  // The true bearing from the previous to the current position, when both are complete.
  bool calculateHeading(double& out) const;

 private:
  void hlp_push();
  bool complete(int i) const { return lon[i] != 999 && lat[i] != 999; }
  double lon[2] = {999, 999};
  double lat[2] = {999, 999};
  int index = 0;
};

// The X-Plane flight simulator's "DATA" output (UDP port 49000, any interface): position,
// altitude, speeds, attitude, heading, turn rate, air data, up to eight traffic targets,
// localizer and glideslope. Follows one sender at a time.
class XPlaneSensor : public ISensor {
 public:
  static constexpr int RECEIVE_BUFFER_SIZE = 65536;

  XPlaneSensor(SensorManager* manager, WarningLevel warningLevel, int port,
               std::function<void(const std::wstring&)> messageBox = nullptr);
  ~XPlaneSensor() override;

  std::string getName() override { return "XPlane Flight Simulator"; }
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type type) override;
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  WarningLevel getWarning(ISensorData::Type type) override;
  std::string getSensorDetails() override;

  // One datagram: used when L > 5 and L - 5 is a multiple of 36. t: millisecond time stamp,
  // s: sample time in seconds. True when it was used.
  bool handleDatagram(const char* data, int length, uint32_t t, double s);

  static std::vector<ISensorData::Type> supportedTypes();

 private:
  void handleGroup(int group, const float* v, uint32_t t, double s);
  void handleTraffic(int group, const float* v, double s);
  void mark(ISensorData::Type type) { updated[size_t(type)] = true; }
  template <class R>
  R* rec(ISensorData::Type type) {
    return static_cast<R*>(records[size_t(type)].get());
  }

  SensorManager* manager;
  WarningLevel warningLevel;
  std::function<void(const std::wstring&)> messageBox;
  ASocket* socket = nullptr;
  std::vector<char> receiveBuffer;
  std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
  std::array<bool, ISensorData::TYPE_COUNT> updated{};
  std::array<XPlanePositionStack, 8> trafficPositions;
  std::vector<GaussianMean> trafficTracks;
  GaussianMean turnRateSamples{2.0, false};
  bool messageShown = false;
  uint32_t lastReceiveTime;
  SingleSenderFilter senders;
};

// "XPlane Flight Simulator": no settings.
class XPlaneSensorFactory : public NoSetupGUISensorFactory {
 public:
  static constexpr int PORT = 49000;
  XPlaneSensorFactory(SensorManager* manager, std::function<void(const std::wstring&)> messageBox);
  std::unique_ptr<ISensor> Create() override;

 private:
  SensorManager* manager;
  std::function<void(const std::wstring&)> messageBox;
};

#endif
