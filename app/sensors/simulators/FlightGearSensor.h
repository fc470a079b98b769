#ifndef FLIGHTGEARSENSOR_H_INCLUDED
#define FLIGHTGEARSENSOR_H_INCLUDED

#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "DiagnosticLimiter.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "ISensor.h"
#include "NoSetupGUISensorFactory.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "ReadingExpiry.h"
#include "simulators/SimulatorSupport.h"
#include "SingleSenderFilter.h"
#include "records/Temperature_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ASocket;
class SensorManager;

// One FlightGear record in host order (the datagram is big-endian, 168 bytes).
struct FlightGearData {
  static constexpr int SIZE = 168;
  double rotation[3] = {};  // pitch, heading, roll (rad)
  double rate[3] = {};
  double acc[3] = {};
  double groundTrack = 0, groundSpeed = 0, altitude = 0, latitude = 0, longitude = 0;
  double verticalSpeed = 0, temperature = 0;
  int32_t utcHour = 0, utcMinute = 0, utcSecond = 0, day = 0, month = 0, year = 0;
  double pressure = 0, kias = 0;

  // False unless exactly SIZE bytes.
  bool decode(const char* bytes, int length);
  void print() const;
};

// The FlightGear socket: UDP on all interfaces, following one sender at a time.
class FlightGearSocket {
 public:
  static constexpr int BUFFER_SIZE = 1680;
  FlightGearSocket(int port, std::function<void(const std::string&)> log);
  ~FlightGearSocket();
  // Hands each record of this frame's datagrams to `take`; datagrams of another length are
  // logged and dropped.
  int receive(const std::function<void(const FlightGearData&)>& take);
  bool isOk() const { return ok; }
  const SingleSenderFilter& getSenders() const { return senders; }

 private:
  ASocket* socket = nullptr;
  bool ok = false;
  std::vector<char> buffer;
  std::function<void(const std::string&)> log;
  DiagnosticLimiter limiter;
  SingleSenderFilter senders;
};

// The FlightGear flight simulator's records (UDP port 6789) as twelve sensor records, no
// reading once the simulator stopped sending for a second.
class FlightGearSensor : public ISensor {
 public:
  static constexpr double STALE_SECS = 1.0;

  FlightGearSensor(SensorManager* manager, int port,
                   std::function<void(const std::wstring&)> messageBox = nullptr);

  std::string getName() override { return "FlightGearSensor"; }
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type) override { return received; }
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override { return getData(type) != nullptr; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes(); }
  WarningLevel getWarning(ISensorData::Type type) override;
  std::string getSensorDetails() override;
  bool isConnected() const;

  // Takes one record as received at clock (ms) and seconds.
  void apply(const FlightGearData& d, uint32_t clock, double seconds);

  static std::vector<ISensorData::Type> supportedTypes();

 private:
  SensorManager* manager;
  std::function<void(const std::wstring&)> messageBox;
  FlightGearSocket socket;
  FlightGearData data;
  Acceleration_Data acceleration;
  AirSpeed_Data airSpeed;
  Altitude_Data altitude;
  Attitude_Data attitude;
  GPS_Data gps;
  GroundSpeed_Data groundSpeed;
  Heading_Data heading;
  Position_Data position;
  Pressure_Data pressure;
  Temperature_Data temperature;
  TurnRate_Data turnRate;
  VerticalSpeed_Data verticalSpeed;
  bool received = false;
  bool hasHeadingSample = false;
  double lastHeading = 0.0;
  double lastHeadingTime = 0.0;
  GaussianMean turnRateSeries{1.0, false, 3000};
  bool messageShown = false;
  ReadingExpiry expiry{STALE_SECS};
};

// "FlightGear Flight Simulator": no settings.
class FlightGearSensorFactory : public NoSetupGUISensorFactory {
 public:
  static constexpr int PORT = 6789;
  FlightGearSensorFactory(SensorManager* manager,
                          std::function<void(const std::wstring&)> messageBox);
  std::unique_ptr<ISensor> Create() override;

 private:
  SensorManager* manager;
  std::function<void(const std::wstring&)> messageBox;
};

#endif
