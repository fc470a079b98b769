#ifndef GDL90RECORDMAPPER_H_INCLUDED
#define GDL90RECORDMAPPER_H_INCLUDED

#include "gdl90/IGDL90Message.h"
#include "ISensor.h"
#include "ReadingExpiry.h"
#include "records/factories/SensorDataFactories.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

// The device flavours of a GDL90 receiver; persisted by the factory as text.
enum class GDL90Flavor { Generic = 0, Talos = 1, Levil = 2, PilotAware = 3, uAvionix = 4 };

// A first-order low pass over irregular samples: the old value's weight falls to 0.1 after
// ln(10)/k seconds. Inputs closer than the minimum step to the last accepted one are dropped.
struct GDL90ExpFilter {
  explicit GDL90ExpFilter(double k) : k(k) {}
  // True when the input was taken.
  bool add(double x, double t);
  double k;
  double value = 0.0;
  double time = 0.0;
  bool initialised = false;
  static constexpr double MIN_STEP = 0.001;
};

// Turns decoded GDL90 messages into the system's sensor records: the message store with its
// freshness limits, Talos blending, traffic targets and their ageing, the UAT packages of one
// update and the derivation of every other record. No sockets, no GUI: the receiver feeds it
// messages and the seconds clock.
class GDL90RecordMapper {
 public:
  // Seconds a stored message of each type stays fresh.
  static const double packetTimeout[IGDL90Message::UNKNOWN];
  // Targets beyond this many push out the one unreported for longest.
  static constexpr size_t MAX_TRAFFIC = 256;
  // The altitude the Levil devices send while they have none (20475 ft).
  static constexpr double LEVIL_NO_ALTITUDE = 6240.78;
  enum AltitudeInterpretation { AUTO = 0, MSL = 1, ELLIPSOID = 2 };

  explicit GDL90RecordMapper(GDL90Flavor flavor);

  // Clears the updated flags and the uplink packages of the last update.
  void beginUpdate();
  // Stores, blends or applies one message.
  void processMessage(std::unique_ptr<IGDL90Message> message, double now);
  // Derives every record but traffic and uplinks from the fresh messages; ms stamps them.
  void updateDataExceptTrafficAndUAT(double now, uint32_t ms);
  // Removes targets not reported for more than Traffic_Data::KEEP_SECS.
  void ageTraffic(double now);
  // Every update, data or not: a record not written for READING_KEEP_SECS goes back to no
  // reading, so nothing a device stopped sending stays on screen.
  void expireReadings(double now);
  // The longest freshness limit of a message that carries a reading.
  static constexpr double READING_KEEP_SECS = 3.5;
  // The stored message of the type while it is fresh, else null.
  const IGDL90Message* getMsgIfValid(unsigned type, double now) const;

  ISensorData* record(ISensorData::Type type) const;
  bool updated(ISensorData::Type type) const;
  ISensor::WarningLevel warning(ISensorData::Type type) const;
  const std::string& details() const { return detailsText; }

  GDL90Flavor getFlavor() const { return flavor; }
  double rollTrim = 0.0;   // degrees
  double pitchTrim = 0.0;  // degrees
  int altitudeInterpretation = AUTO;

  // Key of a traffic target: address type above the 24-bit address.
  static uint32_t trafficKey(unsigned addressType, uint32_t address);
  // The blend of a new and a previous angle in degrees, in -180 .. 180.
  static double wrappedBlend(double newer, double previous);

 private:
  // A heading or track that counts only until the freshness limit of the message it came from
  // (stored at storedAt): it goes with that message's other values, not a limit later.
  struct ExpiringAngle {
    double value = NAN;
    double until = -1.0;
    IGDL90Message::Type source = IGDL90Message::UNKNOWN;
    void set(double v, double storedAt, IGDL90Message::Type from) {
      value = v;
      until = storedAt + packetTimeout[from];
      source = from;
    }
    // A message of the source's kind marked invalid ends the angle at once.
    void endIfFrom(IGDL90Message::Type from) {
      if (source == from) value = NAN;
    }
    bool live(double now) const { return !std::isnan(value) && now < until; }
  };

  void processTraffic(const class TrafficGDL90Message& m, double now);
  void storeTalos(std::unique_ptr<IGDL90Message> message, double now);
  void mark(ISensorData::Type t);
  // Not written in this update because no message for it is fresh.
  void age(ISensorData::Type t);
  // The record back to its state before any reading (a placeholder), in place; WRONG.
  void clearReading(ISensorData::Type t);
  static std::unique_ptr<ISensorData> noReading(ISensorData::Type t);

  GDL90Flavor flavor;
  std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
  std::array<bool, ISensorData::TYPE_COUNT> updatedFlags{};
  std::array<int, ISensorData::TYPE_COUNT> warnings;
  // When each record was last written; a record not written for READING_KEEP_SECS is cleared.
  ReadingExpiry expiry{READING_KEEP_SECS};
  double updateTime = 0.0;
  std::array<std::unique_ptr<IGDL90Message>, IGDL90Message::UNKNOWN> latest;
  std::array<double, IGDL90Message::UNKNOWN> latestTimes{};
  // The last message of the kind marked its values invalid (no valid one since).
  std::array<bool, IGDL90Message::UNKNOWN> markedInvalid{};
  std::map<uint32_t, double> trafficLastSeen;

  GDL90ExpFilter headingRateFilter{0.7675283643313485};
  GDL90ExpFilter gyroRateFilter{1.1512925464970227};
  GDL90ExpFilter verticalSpeedFilter{0.7675283643313485};
  std::array<GDL90ExpFilter, 3> accelerationFilter{GDL90ExpFilter{1.1512925464970227},
                                                   GDL90ExpFilter{1.1512925464970227},
                                                   GDL90ExpFilter{1.1512925464970227}};
  double lastStaticPressure = 0.0;
  double lastStaticPressureTime = 0.0;
  double lastHeading = 0.0;
  double lastHeadingTime = NAN;  // none yet: the first heading only starts the series

  std::string detailsText = "GDL90";
  ExpiringAngle magneticHeading, trueHeading, groundTrack;
};

#endif
