#ifndef SDAT_H_INCLUDED
#define SDAT_H_INCLUDED

// "SDat" records: sensor records forwarded between instances of the program in UDP datagrams,
// back to back. A record is 15 + n bytes, integers little-endian:
//   0 "SDat", 4 int32 type, 8 int32 payload length n, 12 uint8 checksum,
//   13 uint8 warning level, 14 uint8 sequence number, 15 the record's serialized payload.

#include "DiagnosticLimiter.h"
#include "ISensor.h"
#include "ReadingExpiry.h"
#include "records/ISensorData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdat {
constexpr int HEADER_SIZE = 15;
constexpr int CHECKSUM_OFFSET = 12;
}  // namespace sdat

// The 8-bit sum of data[0 .. length-1] leaving out data[skipIndex]; 0 for length <= 0.
int calcCheckSum(const char* data, int length, int skipIndex);

// Writes one record (header, payload, checksum) at out, which must hold 15 + n bytes.
void writeSDatRecord(char* out, int type, int warningLevel, uint8_t sequenceNumber,
                     const uint8_t* payload, int n);

// Takes SDat records out of received datagrams into one record per type. Holds the sequence
// and time-out state; no socket, so tests and the fuzzer feed it bytes directly.
class SDatReceiver {
 public:
  // A kind its sender stopped sending while the link lives on is no reading this long after its
  // last record. A sender sends a kind only when its source renewed it (a GDL90 position once a
  // second), so a kind's silence says little before then.
  static constexpr double KIND_STALE_SECS = 5.0;

  // timeoutMs: silence of the whole link after which every kind is no reading (WRONG) and the
  // sequence reference is forgotten.
  explicit SDatReceiver(int timeoutMs, std::function<void(const std::string&)> log = nullptr);

  // Scans one datagram; true when it held at least one "SDat" magic. Never reads outside
  // data[0 .. length-1].
  bool scanDatagram(const char* data, int length);
  // Whether a datagram of a sender not yet followed may start a link: it holds at least one
  // record, and every record in it is whole, has a sound checksum, a known type and a payload
  // whose values are in range. Changes no record and writes nothing.
  bool isSound(const char* data, int length);
  // Clears the per-frame updated flags; every kind goes back to no reading once the link was
  // silent for the time-out, and a kind not received for KIND_STALE_SECS.
  void startFrame();

  bool lastTimeUpdated(ISensorData::Type type) const;
  ISensorData* getData(ISensorData::Type type) const;
  // WRONG while the link is silent for the time-out and for a kind that is no reading, else
  // the level its sender gave.
  ISensor::WarningLevel getWarning(ISensorData::Type type) const;
  // Milliseconds since the last magic was found (or since construction).
  uint64_t getMillisSinceReceive() const;
  // Whether nothing came for the time-out.
  bool isSilent() const;
  int getTimeout() const { return timeout; }

  uint8_t getLastSequenceNumber() const { return lastSequenceNumber; }
  int getRejectCount() const { return rejectCount; }

  // Reads the record starting at data[p] (its magic checked by the caller) and returns the
  // bytes consumed, at least 1 and never past length. A record whose values are out of range
  // is dropped (and reported), and its kind is no reading (WRONG) until the next good one.
  int readSDatPacket(const char* data, int length, int p);
  // a - b as a signed 8-bit value.
  static int8_t SeqNrDiff(uint8_t a, uint8_t b);

 private:
  void report(const std::string& line);
  // The record's size when its length lies within the datagram and its checksum is sound;
  // otherwise minus the bytes to skip (0 for a header cut off at the very end). quiet: nothing
  // is reported.
  int frame(const char* data, int length, int p, bool quiet);
  enum class Decoded { OK, UNREADABLE, OUT_OF_RANGE };
  // Whether the record's type is known and its payload decodes, with values in range, into
  // the type's scratch record.
  Decoded decodes(const char* rec, int size, bool quiet);
  bool passesSequenceTest(uint8_t s);

  int timeout;
  std::function<void(const std::string&)> log;
  DiagnosticLimiter limiter;
  std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
  std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> scratch;
  std::array<bool, ISensorData::TYPE_COUNT> updated{};
  std::array<int, ISensorData::TYPE_COUNT> warnings{};
  ReadingExpiry expiry;
  uint64_t lastReceiveTime;
  // The sequence reference; none after construction and after a time-out.
  bool hasReference = false;
  uint8_t lastSequenceNumber = 0;
  int rejectCount = 0;
};

#endif
