/*
 * Reads a serial line and turns each completed fix into a set of records. Received bytes go
 * through the NMEA parser one at a time; when it reports a result, the records are overwritten in
 * place, so pointers from getData stay valid while the receiver lives. Altitude and track also
 * feed two time series, whose derivatives supply vertical speed and turn rate. The arrival time of
 * the last fix decides whether the receiver counts as connected, and without a connection each
 * warning is WRONG.
 */
#include "serial/ComGPSReceiver.h"

#include "Geodesy.h"
#include "Timing.h"

#include <cstdlib>

namespace {

// Builds a series that owns a second one for its derivative. The derivative has a fixed step of
// 0.025 and window of 1.0, whatever the caller asks for the outer series, and is not marked as an
// angle even when the outer one is, since it holds rates.
std::unique_ptr<SampleList<double, double>> series(double window, double minimumStep, bool angle) {
  auto derivative = std::make_unique<SampleList<double, double>>(0.0, 0.0, nullptr, nullptr, 0.025,
                                                                 1.0, false, 0.0);
  return std::make_unique<SampleList<double, double>>(0.0, 0.0, nullptr, std::move(derivative),
                                                      minimumStep, window, angle, 0.0);
}

}  // namespace

ComGPSReceiver::ComGPSReceiver(std::string device, int bufferSize, int timeoutMs, int baudRate,
                               double window, double minimumStep)
    : device(std::move(device)),
      receiveBuffer(size_t(SerialSensorSettings::clampedBuffer(bufferSize))),
      lastDataMs(uint32_t(getMilliSecs())),
      timeoutMs(timeoutMs),
      baudRate(baudRate),
      altitudeSeries(series(window, minimumStep, false)),
      trackSeries(series(window, minimumStep, true)),
      expiry(timeoutMs > 0 ? timeoutMs / 1000.0 : 0.0) {
  // The parameter was moved into the member, so the name has to be read through this.
  portOpen = serialPort.open(baudRate, this->device, false, false);
  for (ISensorData::Type t : supportedTypes()) expiry.watch(*getData(t));
}

ComGPSReceiver::~ComGPSReceiver() { serialPort.close(); }

std::vector<ISensorData::Type> ComGPSReceiver::supportedTypes() {
  using T = ISensorData;
  return {T::GPS_DATA,         T::HEADING_DATA,  T::ALTITUDE_DATA,     T::POSITION_DATA,
          T::GROUNDSPEED_DATA, T::TURNRATE_DATA, T::VERTICALSPEED_DATA};
}

bool ComGPSReceiver::isDataTypeSupported(ISensorData::Type type) {
  for (auto t : supportedTypes())
    if (t == type) return true;
  return false;
}

ISensorData* ComGPSReceiver::getData(ISensorData::Type type) {
  switch (type) {
    case ISensorData::GPS_DATA: return &gps;
    case ISensorData::HEADING_DATA: return &heading;
    case ISensorData::POSITION_DATA: return &position;
    case ISensorData::ALTITUDE_DATA: return &altitude;
    case ISensorData::GROUNDSPEED_DATA: return &groundSpeed;
    case ISensorData::VERTICALSPEED_DATA: return &verticalSpeed;
    case ISensorData::TURNRATE_DATA: return &turnRate;
    default: return nullptr;
  }
}

bool ComGPSReceiver::Update() {
  updated = false;
  // Runs before the port check, so old readings expire even when the port did not open.
  expiry.expire(getSecs());
  if (!portOpen) return false;
  const int32_t n = serialPort.recv(receiveBuffer.data(), uint32_t(receiveBuffer.size()));
  for (int32_t i = 0; i < n; ++i) {
    // One read may complete several fixes or none. Each goes into the series, while the records
    // keep the last; a negative n skips the loop.
    if (!parser.doStep(receiveBuffer[size_t(i)])) continue;
    lastDataMs = uint32_t(getMilliSecs());
    gps = parser.getGPSData();
    // Milliseconds since midnight by the receiver's clock: 12:30:15.250 gives 45015 * 1000 + 250 =
    // 45015250. A negative hour means no time and gives 0; a negative millisecond counts as 0.
    const uint32_t stamp =
        gps.hour < 0 ? 0
                     : uint32_t(((gps.hour * 60 + gps.minute) * 60 + gps.second) * 1000 +
                                (gps.millisecond < 0 ? 0 : gps.millisecond));
    altitude = Altitude_Data(gps.altitude, stamp);
    heading = Heading_Data(gps.groundTrack, stamp);
    position = Position_Data(gps.longitude, gps.latitude, stamp);
    groundSpeed = GroundSpeed_Data(gps.groundSpeed, stamp);
    const double t = stamp / 1000.0;
    altitudeSeries->addSample(gps.altitude, t);
    trackSeries->addSample(gps.groundTrack, t);
    const auto* turn = trackSeries->getDerivativeList();
    const auto* climb = altitudeSeries->getDerivativeList();
    turnRate = TurnRate_Data(turn->getLastValue(), uint32_t(1000 * turn->getLastTime()));
    verticalSpeed = VerticalSpeed_Data(climb->getLastValue(), uint32_t(1000 * climb->getLastTime()));
    updated = true;
    expiry.renewWatched(getSecs());
  }
  return updated;
}

bool ComGPSReceiver::isConnected() const {
  return portOpen && std::abs(TimeDiff(uint32_t(getMilliSecs()), lastDataMs)) < timeoutMs;
}

ISensor::WarningLevel ComGPSReceiver::getWarning(ISensorData::Type type) {
  if (!isConnected() || !isDataTypeSupported(type)) return WRONG;
  const int q = gps.fixQuality, s = gps.status, f = gps.fixType, n = gps.satellites;
  const double v = gps.groundSpeed;
  const bool P = gps.positionAvailable, A = gps.altitudeAvailable, D = gps.dilutionOfPrecisionAvailable,
             S = gps.speedAvailable, T = gps.groundTrackAvailable;
  // The two verdicts are worked out separately and wrong wins; a fix that earns neither is
  // MAYBE_WRONG. For GPS_DATA, 6 satellites with fix type 3, nonzero quality and status and every
  // value available, but a speed of 5, is not wrong, yet misses the speed of 10 needed for good.
  bool wrong = false, good = false;
  switch (type) {
    case ISensorData::GPS_DATA:
      wrong = q == 0 || s == 0 || !P || !T || ((n <= 4 || f <= 2) && f == 1);
      good = n > 4 && f > 2 && v >= 10 && A && D;
      break;
    case ISensorData::HEADING_DATA:
    case ISensorData::TURNRATE_DATA:
      wrong = q == 0 || f == 1 || s == 0 || !P || !T;
      good = n > 4 && v >= 10 && A;
      break;
    case ISensorData::POSITION_DATA:
      wrong = q == 0 || s == 0 || !P || ((n <= 3 || f <= 2) && f == 1);
      good = n > 3 && f > 2 && D;
      break;
    case ISensorData::ALTITUDE_DATA:
    case ISensorData::VERTICALSPEED_DATA:
      wrong = n < 4 || f <= 2 || q == 0 || s == 0 || !P || !A;
      good = n > 4 && v >= 10 && T && D;
      break;
    default:  // ground speed
      wrong = q == 0 || s == 0 || !P || !S || ((n <= 3 || f <= 2) && f == 1);
      good = n > 3 && f > 2 && D;
      break;
  }
  return wrong ? WRONG : good ? GOOD : MAYBE_WRONG;
}

std::unique_ptr<ISensor> ComGPSReceiverFactory::Create() {
  return std::make_unique<ComGPSReceiver>(settings.device, settings.bufferSize, settings.timeoutMs,
                                          settings.baudRate, 1.0, 0.001);
}

// Asks the static list, so the answer needs no receiver, whose construction would open the port.
bool ComGPSReceiverFactory::isDataTypeSupported(ISensorData::Type type) {
  for (auto t : ComGPSReceiver::supportedTypes())
    if (t == type) return true;
  return false;
}
