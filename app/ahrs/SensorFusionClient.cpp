/*
 * Turns the frames of an external sensor box into sensor records, warning levels and texts that
 * callers can query. The constructor may first listen for the box's own datagram to learn its
 * address, then opens the link. From there Update() has to be polled: it ages the records, reads
 * the link, hands each known frame to the apply method for its type and notices when the box falls
 * silent or returns. The getters return the state as it stands after the latest Update().
 */
#include "SensorFusionClient.h"

#include "AttachedSubnet.h"
#include "ByteStream.h"
#include "SensorBoxCommands.h"
#include "SensorManager.h"
#include "SocketLayer.h"
#include "Timing.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr size_t FUSION_TRAILER = 5;  // checksum and "POST"
// Start marker and type, two single bytes, 4 skipped bytes, three 8-byte angles and the trailer: 5
// + 2 + 4 + 24 + 5 = 40.
constexpr size_t STATUS_MIN = 40;
constexpr size_t RECORD_PAYLOAD_AT = 6;
constexpr size_t DETAILS_TEXT_AT = 9;
constexpr size_t MESSAGE_TEXT_AT = 14;

const wchar_t* const CONNECTED_TEXT =
    L"External Varnexo connected.\nHint: Calibrate for the installation error (difference of "
    L"the aircraft vs Varnexo orientation).";
const wchar_t* const DISCONNECTED_TEXT = L"\nWarning: External Varnexo disconnected.\n";

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

SensorFusionClient::SensorFusionClient(Environment environment, const std::string& address,
                                       int32_t tcpPort, int32_t udpPort, int32_t discoveryPort,
                                       double discoverySeconds)
    : env(std::move(environment)) {
  // The array has no initialiser of its own, and getWarning() may be asked before the first status
  // frame.
  warnings.fill(ISensor::MAYBE_WRONG);
  std::string boxAddress = address;
  if (discoveryPort >= 0 && discoveryPort <= 65535) {
    boxAddress = discover(address, discoveryPort, discoverySeconds);
  }
  link = std::make_unique<SensorBoxLink>("SensorFusionClient", boxAddress, tcpPort, udpPort,
                                         env.log);
}

SensorFusionClient::~SensorFusionClient() {
  link.reset();  // the stop frame goes out before the records go
}

// Real time bounds the wait: it runs in a constructor and must end even on a frozen clock.
std::string SensorFusionClient::discover(const std::string& address, int32_t port,
                                         double seconds) {
  ASocket* socket = CreateIpv4UDPSocket(false);
  if (socket == nullptr) return address;
  std::string found = address;
  if (BindSocket(socket, port) == 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[512];
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < end) {
      const int n = RecvData(socket, buffer, sizeof(buffer), false);
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      const std::string text(buffer, size_t(n));
      const std::string sender = GetLastDatagramIp(socket);
      // Other datagrams on the port do not end the wait; the text and a sender on an attached
      // subnet are both required.
      if (text.find(DISCOVERY_TEXT) == std::string::npos || !isOnAttachedSubnet(sender)) continue;
      found = sender;
      answered = true;
      if (env.sensors != nullptr) {
        env.sensors->showMessage(&discoveryMessageOwner,
                                 L"Hint: Enter " + widen(found) +
                                     L" in your browsers address line for Varnexo configuration.",
                                 1, 120000);
      }
    }
  }
  CloseSocket(socket);
  return found;
}

void SensorFusionClient::setFallbackSpeed(double speed) {
  // Kept because send() drops the frame while the link is down; Update() sends it again when
  // frames return after a reported silence.
  fallbackSpeed = speed;
  link->send(makeFallbackSpeedCommand(speed));
}

ISensorData* SensorFusionClient::getData(ISensorData::Type type) {
  // Null until a record of the type has been decoded once; afterwards the same object is refilled,
  // so the pointer stays valid as long as the client.
  return ISensorData::isValidType(type) ? records[type].get() : nullptr;
}

bool SensorFusionClient::isDataTypeSupported(ISensorData::Type type) {
  return getData(type) != nullptr;
}

std::vector<ISensorData::Type> SensorFusionClient::getSupportedDataTypes() {
  return supportedTypes;
}

ISensor::WarningLevel SensorFusionClient::getWarning(ISensorData::Type type) {
  return ISensorData::isValidType(type) ? warnings[type] : ISensor::WRONG;
}

std::string SensorFusionClient::getSensorDetails() { return details; }

void SensorFusionClient::OnCalibrationEvent(CALIBRATION_EVENT event, const double* values,
                                            unsigned count) {
  std::vector<double> list;
  if (values != nullptr) list.assign(values, values + count);
  const bool queued = link->send(makeCalibrationCommand(uint8_t(event), list));
  // A frame that was not queued, such as one refused for more than 255 values, starts no
  // countdown.
  if (queued && event == GYRO_RATE_CALIBRATION) runCountdown();
}

void SensorFusionClient::runCountdown() {
  if (!env.showCountdownFrame) return;
  const double start = getSecs();
  // Holds the caller for about 15 seconds, drawing roughly twice a second. The rest is rounded to
  // whole seconds: 14.6 shows 15, 0.4 shows 0.
  for (double elapsed = 0.0; elapsed < COUNTDOWN_SECONDS; elapsed = getSecs() - start) {
    const int left = int(std::lround(COUNTDOWN_SECONDS - elapsed));
    env.showCountdownFrame(
        L"Gyro rate calibration in progress...\nDo not touch, move or rotate the Varnexo.\n" +
        std::to_wstring(left) + L" seconds remaining...");
    delay(500);
  }
}

void SensorFusionClient::applyStatus(const std::vector<uint8_t>& frame) {
  if (frame.size() < STATUS_MIN) return;
  ByteReader in(frame.data() + 5, int64_t(frame.size() - 5));
  gyroCalibrationDone = in.u8() != 0;
  calibrationVersion = in.u8();
  in.skip(4);
  installation.pitch = in.f64();
  installation.yaw = in.f64();
  installation.roll = in.f64();
  // What exceeds the minimum is pairs of type and level: 46 bytes give 3 pairs, and an odd last
  // byte is ignored.
  const size_t pairs = (frame.size() - STATUS_MIN) / 2;
  for (size_t i = 0; i < pairs; ++i) {
    const uint8_t type = in.u8();
    const uint8_t level = in.u8();
    // Both bytes are already read, so skipping an unknown pair keeps the next one aligned.
    if (!ISensorData::isValidType(type) || level > ISensor::WRONG) continue;
    warnings[type] = ISensor::WarningLevel(level);
  }
}

bool SensorFusionClient::applyRecord(const std::vector<uint8_t>& frame, double now) {
  if (frame.size() < RECORD_PAYLOAD_AT + FUSION_TRAILER) return false;
  receivedData = true;
  const uint8_t type = frame[5];
  if (!ISensorData::isValidType(type) || env.sensors == nullptr) return false;
  const auto t = ISensorData::Type(type);
  const int length = int(frame.size() - RECORD_PAYLOAD_AT - FUSION_TRAILER);
  std::unique_ptr<ISensorData>& record = records[type];
  if (record) {
    // A failed decode returns before the renewal, so the record's age keeps counting from the last
    // good frame.
    if (!record->deserialize(frame.data() + RECORD_PAYLOAD_AT, length)) return false;
    expiry.renew(t, now);
    return true;
  }
  std::unique_ptr<ISensorData> fresh = env.sensors->createSensorData(t);
  std::unique_ptr<ISensorData> blank = env.sensors->createSensorData(t);
  // The slot is filled only after a successful decode, so a bad first frame leaves the type
  // unsupported and the next one tries again. As this path runs only for an empty slot,
  // supportedTypes gets each type once.
  if (!fresh || !blank || !fresh->deserialize(frame.data() + RECORD_PAYLOAD_AT, length))
    return false;
  record = std::move(fresh);
  expiry.watch(*record, *blank);
  expiry.renew(t, now);
  supportedTypes.push_back(t);
  return true;
}

void SensorFusionClient::applyDetails(const std::vector<uint8_t>& frame) {
  if (frame.size() < DETAILS_TEXT_AT + FUSION_TRAILER) return;
  ByteReader in(frame.data() + 5, 4);
  const uint32_t m = in.u32();
  // The size check above keeps this subtraction from wrapping. A 20-byte frame has room for 6
  // characters; a larger m leaves the old details in place.
  if (m > frame.size() - DETAILS_TEXT_AT - FUSION_TRAILER) return;
  details = "External Varnexo:\n" +
            std::string(reinterpret_cast<const char*>(frame.data() + DETAILS_TEXT_AT), m);
}

void SensorFusionClient::applyMessage(const std::vector<uint8_t>& frame, std::string& message,
                                      int& durationMs, bool& isWarning) {
  if (frame.size() < MESSAGE_TEXT_AT + FUSION_TRAILER) return;
  ByteReader in(frame.data() + 5, 9);
  isWarning = in.u8() != 0;
  durationMs = in.i32();
  const uint32_t m = in.u32();
  if (m <= frame.size() - MESSAGE_TEXT_AT - FUSION_TRAILER) {
    message.assign(reinterpret_cast<const char*>(frame.data() + MESSAGE_TEXT_AT), m);
  }
}

bool SensorFusionClient::Update(std::string& message, int& durationMs, bool& isWarning) {
  message.clear();
  durationMs = 0;
  isWarning = false;
  const double now = getSecs();
  // Done before the link is read, so old records expire even when receive() returns false.
  expiry.expire(now);
  if (!link->receive(now)) return false;

  bool updated = false;
  const std::vector<std::vector<uint8_t>> frames = link->takeFrames();
  if (!frames.empty()) {
    if (disconnected) {
      setFallbackSpeed(fallbackSpeed);
      if (env.sensors != nullptr) env.sensors->showMessage(this, CONNECTED_TEXT, 0, 30000);
    }
    disconnected = false;
    lastFrameTime = now;
    for (const std::vector<uint8_t>& frame : frames) {
      switch (frame[4]) {
        case 0: applyStatus(frame); break;
        // applyRecord() stands left of the || so that it runs even when updated is already true;
        // the other order would skip the remaining records.
        case 1: updated = applyRecord(frame, now) || updated; break;
        case 2: applyDetails(frame); break;
        case 3: applyMessage(frame, message, durationMs, isWarning); break;
        default: break;
      }
    }
  } else if (now - lastFrameTime > SILENCE_SECONDS && !disconnected) {
    // The flag limits the notice to one per silence: with the last frame at 10.0 it comes at the
    // first poll after 12.0, and not again until a frame has arrived.
    disconnected = true;
    if (env.sensors != nullptr) env.sensors->showMessage(this, DISCONNECTED_TEXT, 3, -1);
    details = "External Varnexo: DISCONNECTED\n";
    // Each level stays WRONG until a status frame names its type again.
    warnings.fill(ISensor::WRONG);
  }
  link->discardCommandReplies();
  return updated;
}
