#include "forwarding/SDat.h"

#include "records/factories/SensorDataFactories.h"
#include "records/factories/ISensorDataFactory.h"
#include "Timing.h"

#include <cstring>

namespace {

int32_t readInt32(const char* p) {
  uint32_t v = uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 |
               uint32_t(uint8_t(p[2])) << 16 | uint32_t(uint8_t(p[3])) << 24;
  int32_t s;
  std::memcpy(&s, &v, 4);
  return s;
}

void writeInt32(char* p, int32_t value) {
  uint32_t v;
  std::memcpy(&v, &value, 4);
  for (int i = 0; i < 4; ++i) p[i] = char(uint8_t(v >> (8 * i)));
}

// After 27 consecutive rejects the sender is taken to have started anew.
constexpr int MAX_REJECTS = 26;
// Records of one forward period carry one number; a little reordering is harmless.
constexpr int TOLERATED_BEHIND = 2;

}  // namespace

int calcCheckSum(const char* data, int length, int skipIndex) {
  uint8_t sum = 0;
  for (int i = 0; i < length; ++i) {
    if (i != skipIndex) sum = uint8_t(sum + uint8_t(data[i]));
  }
  return sum;
}

void writeSDatRecord(char* out, int type, int warningLevel, uint8_t sequenceNumber,
                     const uint8_t* payload, int n) {
  std::memcpy(out, "SDat", 4);
  writeInt32(out + 4, type);
  writeInt32(out + 8, n);
  out[12] = 0;
  out[13] = char(uint8_t(warningLevel));
  out[14] = char(sequenceNumber);
  if (n > 0) std::memcpy(out + sdat::HEADER_SIZE, payload, size_t(n));
  out[12] = char(uint8_t(calcCheckSum(out, sdat::HEADER_SIZE + n, sdat::CHECKSUM_OFFSET)));
}

SDatReceiver::SDatReceiver(int timeoutMs, std::function<void(const std::string&)> logFn)
    : timeout(timeoutMs),
      log(std::move(logFn)),
      expiry(KIND_STALE_SECS),
      lastReceiveTime(getMilliSecs()) {
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    records[size_t(t)] = createSensorDataFactory(t)->Create();
    scratch[size_t(t)] = createSensorDataFactory(t)->Create();
    expiry.watch(*records[size_t(t)]);
  }
}

void SDatReceiver::report(const std::string& line) {
  uint64_t suppressed = 0;
  if (log && limiter.allow(suppressed)) {
    if (suppressed > 0) log(DiagnosticLimiter::suppressedText(suppressed));
    log(line);
  }
}

void SDatReceiver::startFrame() {
  updated.fill(false);
  if (isSilent()) {
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) expiry.clear(ISensorData::Type(t));
  } else {
    expiry.expire(getSecs());
  }
}

bool SDatReceiver::isSilent() const {
  return getMillisSinceReceive() >= uint64_t(timeout < 0 ? 0 : timeout);
}

bool SDatReceiver::scanDatagram(const char* data, int length) {
  if (data == nullptr || length <= 4) {
    return false;
  }
  // A silent sender's old numbers say nothing about the next one's.
  if (isSilent()) {
    hasReference = false;
    rejectCount = 0;
  }
  bool found = false;
  int p = 0;
  while (p < length - 4) {
    if (std::memcmp(data + p, "SDat", 4) == 0) {
      p += readSDatPacket(data, length, p);
      lastReceiveTime = getMilliSecs();
      found = true;
    } else {
      ++p;
    }
  }
  return found;
}

int8_t SDatReceiver::SeqNrDiff(uint8_t a, uint8_t b) { return int8_t(uint8_t(a - b)); }

bool SDatReceiver::passesSequenceTest(uint8_t s) {
  const int d = SeqNrDiff(s, lastSequenceNumber);
  if (!hasReference || d >= -TOLERATED_BEHIND || rejectCount > MAX_REJECTS) {
    hasReference = true;
    lastSequenceNumber = s;
    rejectCount = 0;
    return true;
  }
  ++rejectCount;
  report("outOfOrder: seqNr=" + std::to_string(int(s)) +
         " oldSeqNr=" + std::to_string(int(lastSequenceNumber)) + " Diff=" + std::to_string(d) +
         " Counter=" + std::to_string(rejectCount));
  return false;
}

int SDatReceiver::frame(const char* data, int length, int p, bool quiet) {
  const int left = length - p;
  if (left < sdat::HEADER_SIZE) {
    return -left;  // a header cut off by the datagram's end
  }
  const char* rec = data + p;
  const int32_t n = readInt32(rec + 8);
  if (n < 0 || n > left - sdat::HEADER_SIZE) {
    // No trustworthy end: skip the header and look for the next magic.
    if (!quiet) report("Wrong checksum");
    return -sdat::HEADER_SIZE;
  }
  const int size = sdat::HEADER_SIZE + n;
  if (calcCheckSum(rec, size, sdat::CHECKSUM_OFFSET) != uint8_t(rec[12])) {
    if (!quiet) report("Wrong checksum");
    return -size;
  }
  return size;
}

SDatReceiver::Decoded SDatReceiver::decodes(const char* rec, int size, bool quiet) {
  const int32_t t = readInt32(rec + 4);
  if (!ISensorData::isValidType(t)) {
    return Decoded::UNREADABLE;
  }
  // Into the type's scratch record first: a payload shorter than its type needs is refused, and
  // one with values out of range (NaN, infinities, huge numbers) is dropped, so the record
  // that readers borrow only ever holds what passed.
  ISensorData& trial = *scratch[size_t(t)];
  if (!trial.deserialize(rec + sdat::HEADER_SIZE, size - sdat::HEADER_SIZE)) {
    return Decoded::UNREADABLE;
  }
  if (!trial.isInRange()) {
    if (!quiet) report("Record of type " + std::to_string(t) + " out of range");
    return Decoded::OUT_OF_RANGE;
  }
  return Decoded::OK;
}

int SDatReceiver::readSDatPacket(const char* data, int length, int p) {
  const int size = frame(data, length, p, false);
  if (size <= 0) {
    return size == 0 ? 1 : -size;
  }
  const char* rec = data + p;
  if (!passesSequenceTest(uint8_t(rec[14]))) {
    return size;
  }
  const int32_t t = readInt32(rec + 4);
  const Decoded decoded = decodes(rec, size, false);
  if (decoded == Decoded::OUT_OF_RANGE) {
    // The sender's source has no value for the kind now (a NaN, a simulator's 1e30): what came
    // before no longer stands for it.
    expiry.clear(ISensorData::Type(t));
  }
  if (decoded != Decoded::OK) {
    return size;
  }
  // The record takes what the trial made of the payload: read once, a damaged piece in it is
  // reported once.
  int n = 0;
  const uint8_t* passed = scratch[size_t(t)]->serialize(&n);
  records[size_t(t)]->deserialize(passed, n);
  warnings[size_t(t)] = int8_t(rec[13]);
  updated[size_t(t)] = true;
  expiry.renew(ISensorData::Type(t), getSecs());
  return size;
}

bool SDatReceiver::isSound(const char* data, int length) {
  if (data == nullptr || length <= 4) {
    return false;
  }
  int records = 0;
  int p = 0;
  while (p < length - 4) {
    if (std::memcmp(data + p, "SDat", 4) != 0) {
      ++p;
      continue;
    }
    const int size = frame(data, length, p, true);
    if (size <= 0 || decodes(data + p, size, true) != Decoded::OK) {
      return false;
    }
    ++records;
    p += size;
  }
  return records > 0;
}

bool SDatReceiver::lastTimeUpdated(ISensorData::Type type) const {
  return ISensorData::isValidType(type) && updated[size_t(type)];
}

ISensorData* SDatReceiver::getData(ISensorData::Type type) const {
  return ISensorData::isValidType(type) ? records[size_t(type)].get() : nullptr;
}

ISensor::WarningLevel SDatReceiver::getWarning(ISensorData::Type type) const {
  if (isSilent() || !expiry.isFresh(type, getSecs())) {
    return ISensor::WRONG;
  }
  const int w = warnings[size_t(type)];
  return w == 0 ? ISensor::GOOD : w == 1 ? ISensor::MAYBE_WRONG : ISensor::WRONG;
}

uint64_t SDatReceiver::getMillisSinceReceive() const {
  const uint64_t now = getMilliSecs();
  return now >= lastReceiveTime ? now - lastReceiveTime : 0;
}
