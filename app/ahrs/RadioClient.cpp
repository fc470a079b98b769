/*
 * Keeps a table of radio receivers in step with the frames that arrive over a SensorBoxLink.
 * Update drives it all: it takes the link's frames, lets list frames set capabilities, use and
 * frequency, lets data frames fill the receivers' records, then drops records that have gone
 * stale. The getters only read that table, and a set-up request only sends a command, so its
 * effect shows once a later list frame reports it.
 */
#include "RadioClient.h"

#include "ByteStream.h"
#include "records/LocGs_Data.h"
#include "SensorBoxCommands.h"
#include "SensorManager.h"
#include "Timing.h"

#include <cstdio>

namespace {

constexpr size_t TRAILER = 5;  // checksum and "POST"
// Per receiver 8 bytes of capabilities, 1 of use and 8 of frequency; two receivers make a list
// frame of 2 * 17 + 11 = 45 bytes.
constexpr size_t RECEIVER_BYTES = 17;
constexpr size_t LIST_FIXED = 11;  // markers, type, count, checksum
constexpr size_t DATA_PAYLOAD_AT = 7;
constexpr float BAD_SIGNAL = 0.01f;

}  // namespace

RadioClient::RadioClient(SensorManager* sensors, const std::string& address, int32_t tcpPort,
                         int32_t udpPort, std::function<void(const std::string&)> log)
    : sensors(sensors),
      link(std::make_unique<SensorBoxLink>("RadioClient", address, tcpPort, udpPort,
                                           std::move(log))) {}

RadioClient::~RadioClient() {
  link.reset();  // the stop frame goes out first
}

uint32_t RadioClient::getRadioCount() {
  // Zero while the link is down, though the table is kept and the per-radio getters still answer
  // from it.
  return link->isConnected() ? uint32_t(receivers.size()) : 0;
}

uint64_t RadioClient::getReceiverCapabilities(uint32_t radio) {
  return radio < receivers.size() ? receivers[radio].capabilities : 0;
}

IRadioManager::ReceiverCapability RadioClient::getUsedCapability(uint32_t radio) {
  return radio < receivers.size() ? receivers[radio].used : NONE;
}

uint64_t RadioClient::getUsedFrequency(uint32_t radio) {
  return radio < receivers.size() ? receivers[radio].frequency : 0;
}

ISensorData* RadioClient::getReceiverData(uint32_t radio, uint32_t) {
  return radio < receivers.size() ? receivers[radio].record.get() : nullptr;
}

void RadioClient::setUsedReceiverCapability(uint32_t radio, ReceiverCapability capability,
                                            uint64_t frequency) {
  link->send(makeReceiverSetupCommand(uint8_t(radio), uint8_t(capability), frequency));
  std::printf("Send caps: radioIndex: %i, cap: %i, frequency: %li\n", int(radio),
              int(capability), long(frequency));
}

// Receivers below the new count keep their state; shrinking destroys the records of those cut off,
// and pointers handed out for them with it.
void RadioClient::reallocRadios(uint32_t count, double now) {
  const size_t old = receivers.size();
  receivers.resize(count);
  for (size_t i = old; i < count; ++i) receivers[i].lastData = now;
}

void RadioClient::applyList(const std::vector<uint8_t>& frame, double now) {
  if (frame.size() < 6 + TRAILER) return;
  const uint32_t n = frame[5];
  if (frame.size() < RECEIVER_BYTES * n + LIST_FIXED) return;
  if (n != receivers.size()) reallocRadios(n, now);
  // The fields lie in columns, not per receiver: all capabilities, then all use bytes, then all
  // frequencies, hence three loops whose order must stay.
  ByteReader in(frame.data() + 6, int64_t(RECEIVER_BYTES * n));
  for (Receiver& r : receivers) r.capabilities = in.u64();
  for (Receiver& r : receivers) {
    const uint8_t used = in.u8();
    // A value above the last known capability becomes NONE rather than an invalid enumerator.
    r.used = used <= UAT_978 ? ReceiverCapability(used) : NONE;
  }
  for (Receiver& r : receivers) r.frequency = in.u64();
}

void RadioClient::applyData(const std::vector<uint8_t>& frame, double now) {
  if (frame.size() < DATA_PAYLOAD_AT + TRAILER) return;
  const uint32_t radio = frame[5];
  const uint8_t type = frame[6];
  if (!ISensorData::isValidType(type) || sensors == nullptr) return;
  const int length = int(frame.size() - DATA_PAYLOAD_AT - TRAILER);
  std::unique_ptr<ISensorData> fresh;
  // A record of the same type is refilled in place, so a pointer from getReceiverData survives; a
  // change of type needs a new object.
  ISensorData* record = radio < receivers.size() ? receivers[radio].record.get() : nullptr;
  if (record == nullptr || record->getType() != type) {
    fresh = sensors->createSensorData(ISensorData::Type(type));
    record = fresh.get();
  }
  // A payload too short for its type leaves everything as it was.
  if (record == nullptr || !record->deserialize(frame.data() + DATA_PAYLOAD_AT, length)) return;
  // Data may come before any list: radio 3 with two receivers known grows the table to four.
  if (radio >= receivers.size()) reallocRadios(radio + 1, now);
  Receiver& receiver = receivers[radio];
  // The move passes on ownership only; the raw pointer stays valid for the signal check below.
  if (fresh) receiver.record = std::move(fresh);
  receiver.lastData = now;

  const auto* signal = dynamic_cast<const LocGs_Data*>(record);
  // The sum counts, not each tone: 0.004 + 0.005 = 0.009 raises the message, 0 + 0.02 doesn't.
  if (signal != nullptr && signal->amplitude90Hz + signal->amplitude150Hz < BAD_SIGNAL) {
    const bool localizer = type == ISensorData::LOCALIZER_DATA;
    sensors->showMessage(localizer ? &localizerMessageOwner : &glideslopeMessageOwner,
                         std::wstring(L"Bad ") + (localizer ? L"LOC" : L"GS") + L" signal!", 3,
                         1000);
  }
}

void RadioClient::Update() {
  const double now = getSecs();
  if (!link->receive(now)) return;
  const std::vector<std::vector<uint8_t>> frames = link->takeFrames();
  if (!frames.empty()) lastFrameTime = now;
  for (const std::vector<uint8_t>& frame : frames) {
    if (frame[4] == 2) applyList(frame, now);
    if (frame[4] == 1) applyData(frame, now);
  }
  for (Receiver& r : receivers) {
    // Only the record goes; capabilities, use and frequency stay. An age of exactly
    // RECORD_LIFETIME still passes.
    if (r.record && now - r.lastData > RECORD_LIFETIME) r.record.reset();
  }
  link->discardCommandReplies();
}
