#ifndef GDL90SENSOR_H_INCLUDED
#define GDL90SENSOR_H_INCLUDED

#include "gdl90/GDL90Parser.h"
#include "gdl90/GDL90RecordMapper.h"
#include "ISensor.h"
#include "SingleSenderFilter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ASocket;
class GDL90SensorFactory;
class RS232;
class SensorManager;

// A GDL90 device (Stratux and compatibles, Talos, Levil, PilotAware, uAvionix) over UDP or a
// serial line: frames are decoded and mapped into the sensor records once per frame. Over UDP
// the sensor follows one sender at a time. A Talos device adds a second UDP port and a TCP
// connection, taken only from the device's own address.
class GDL90Sensor : public ISensor {
 public:
  using Flavor = GDL90Flavor;

  struct Source {
    uint16_t port = 4000;
    std::string deviceNode;
    int baudRate = 230400;
    bool useSerial = false;
    // The Talos device's second UDP port and its TCP port.
    uint16_t talosUdpPort = 5001;
    uint16_t talosTcpPort = 8081;
  };

  static constexpr uint32_t RECEIVE_BUFFER = 65536;
  // The most bytes read from one source in one Update.
  static constexpr uint32_t BYTES_PER_UPDATE = 256 * 1024;
  static constexpr double CONNECTION_TIMEOUT_SECS = 1.0;

  GDL90Sensor(Source source, GDL90SensorFactory* factory, SensorManager* manager, Flavor flavor);
  ~GDL90Sensor() override;

  std::string getName() override;
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type type) override;
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  WarningLevel getWarning(ISensorData::Type type) override;
  bool OnCalibrate() override;
  std::string getSensorDetails() override;
  bool isUsableForAutomaticLogging() const override { return true; }

  bool isConnected() const { return connected; }
  // The trims and the altitude interpretation live here; the calibration dialog edits them.
  GDL90RecordMapper& getMapper() { return mapper; }
  Flavor getFlavor() const { return flavor; }
  // A decoded message's values lie where an aircraft's can (a report's latitude within the
  // poles); the encodings themselves bound the rest.
  static bool isInRange(const IGDL90Message& message);
  // Talos TCP clients refused because they came from another address than the device's.
  uint64_t getRefusedClients() const { return refusedClients; }
  // The UDP sender filter of the device's port (null over a serial line).
  const SingleSenderFilter* getSenders() const {
    return !slots.empty() && slots[0]->udp ? &slots[0]->filter : nullptr;
  }

 private:
  struct Slot {
    ASocket* socket = nullptr;  // UDP or TCP; null for the serial line or an empty slot
    bool udp = false;
    SingleSenderFilter filter;
    std::unique_ptr<GDL90Parser> parser = std::make_unique<GDL90Parser>();
    // Looks at the datagrams of senders not yet followed, apart from the link's own parser.
    std::unique_ptr<GDL90Parser> trial = std::make_unique<GDL90Parser>();
  };

  // Whether a datagram of a sender not yet followed may start the link: at least one known
  // message, and every whole frame's message valid and in range.
  static bool isSound(GDL90Parser& trial, const char* data, int length);

  void feed(Slot& slot, const char* data, int length, double now, bool& received);
  void pollTalosListener();

  GDL90SensorFactory* factory;
  SensorManager* manager;
  Flavor flavor;
  std::unique_ptr<RS232> serial;
  std::vector<std::unique_ptr<Slot>> slots;
  ASocket* listener = nullptr;
  std::unique_ptr<char[]> buffer;
  double lastDataTime;
  bool connected = false;
  uint64_t refusedClients = 0;
  GDL90RecordMapper mapper;
};

#endif
