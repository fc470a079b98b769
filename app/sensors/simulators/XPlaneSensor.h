#ifndef XPLANESENSOR_H_INCLUDED
#define XPLANESENSOR_H_INCLUDED

#include "ISensor.h"
#include "NoSetupGUISensorFactory.h"
#include "ReadingExpiry.h"
#include "simulators/SimulatorSupport.h"
#include "SingleSenderFilter.h"
#include "records/traffic/Traffic_Data.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ASocket;
class SensorManager;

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
// localizer and glideslope. Follows one sender at a time. Each kind of value reads WRONG when
// it is out of range, and is no reading once the simulator stopped sending it for a second
// (traffic targets leave after Traffic_Data::KEEP_SECS).
class XPlaneSensor : public ISensor {
 public:
  static constexpr int RECEIVE_BUFFER_SIZE = 65536;
  // A kind of value the simulator stopped sending is no reading after this long.
  static constexpr uint32_t STALE_MS = 1000;
  // A target this close to the own aircraft's position is the own aircraft.
  static constexpr double OWN_AIRCRAFT_METRES = 10.0;
  static constexpr double OWN_AIRCRAFT_FEET = 50.0;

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
  // The simulator's aircraft but the own one into the traffic record.
  void publishTraffic();
  bool isOwnAircraft(const TrafficElement& target) const;
  void mark(ISensorData::Type type) {
    updated[size_t(type)] = true;
    expiry.renew(type, sampleSecs);
  }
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
  // Seconds clock of the datagram in hand.
  double sampleSecs = 0.0;
  ReadingExpiry expiry{STALE_MS / 1000.0};
  // The last write of the type came from values its record cannot show as out of range (any
  // angles give a rotation matrix; a turn-rate sample that is no number is left out of the
  // mean).
  std::array<bool, ISensorData::TYPE_COUNT> unsound{};
  // Aircraft 0 ... 7 as the simulator sends them, its own aircraft among them.
  Traffic_Data simulated;
  double lastTrafficTime = 0.0;  // seconds
  struct OwnFix {
    bool known = false;
    double latitude = 0.0, longitude = 0.0, altitudeFeet = 0.0;
  } own;
  std::array<XPlanePositionStack, 8> trafficPositions;
  std::vector<GaussianMean> trafficTracks;
  GaussianMean turnRateSamples{2.0, false};
  bool messageShown = false;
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
