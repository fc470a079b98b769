/*
 * Cuts a byte stream into GDL90 frames and turns a frame into a message object. parse collects
 * unescaped bytes between two flags in one buffer, and finishFrame tests the CRC when the closing
 * flag arrives. createParsedMessage then strips flags and CRC and lets the id, and for some ids
 * the following bytes, choose the class. The buffer is reused, so a frame must be read before the
 * next byte is fed.
 */
#include "gdl90/GDL90Parser.h"

#include "gdl90/GDL90Messages.h"
#include "gdl90/TalosMessages.h"

#include <array>
#include <string>

namespace {

// Each entry is the CRC of its index after eight shifts. Bits above 16 pile up in crc and are cut
// by the final cast: index 1 ends as 0x11021 and is stored as 0x1021.
std::array<uint16_t, 256> makeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc << 1) ^ ((crc & 0x8000) ? 0x1021 : 0);
    table[i] = uint16_t(crc);
  }
  return table;
}

const std::array<uint16_t, 256> crcTable = makeCrcTable();

// Frame bytes around a message: the two flags and the CRC.
constexpr uint32_t FRAMING = 4;

// Null means too short for the class; createGDL90Message then falls back to the unknown message,
// so readFromRaw of a real class never sees fewer bytes than MIN_LENGTH.
template <class Message>
std::unique_ptr<IGDL90Message> make(size_t length) {
  if (length < Message::MIN_LENGTH) return nullptr;
  return std::make_unique<Message>();
}

std::unique_ptr<IGDL90Message> makeTalos(uint8_t id, size_t length) {
  switch (id) {
    case 0x3D:
      return make<TalosPressureMessage>(length);
    case 0x41:
      return make<TalosTemperatureMessage>(length);
    case 0x42:
      return make<TalosGPSMessage>(length);
    case 0x3E:
      return make<TalosGyroMessage>(length);
    case 0x3F:
      return make<TalosAccMessage>(length);
    case 0x53:
      return make<TalosAoAMessage>(length);
    case 0x47:
      return make<TalosAttitudeMessage>(length);
    case 0x48:
      return make<TalosCompassMessage>(length);
    default:
      return nullptr;
  }
}

// Id 0x4C with 0x45 after it: Stratux AHRS or a Levil message, by the bytes that follow.
std::unique_ptr<IGDL90Message> makeExtension(const GDL90Bytes& m) {
  // The id 0x4C alone does not settle the class, so this byte must match before the next ones are
  // judged.
  if (m.u8(1) != 0x45) return nullptr;
  switch (m.u8(2)) {
    case 0x01:
      return m.u8(3) == 0x01 ? make<StratuxAHRSMessage>(m.length()) : nullptr;
    case 0x02:
      return m.u8(3) == 0x00 ? make<LevilAoAMessage>(m.length()) : nullptr;
    case 0x07:
      return make<LevilGPSStatus>(m.length());
    default:
      return nullptr;
  }
}

std::unique_ptr<IGDL90Message> makeMessage(const GDL90Bytes& m) {
  switch (m.u8(0)) {
    case 0x00:
      return make<HeartbeatGDL90Message>(m.length());
    case 0x14:
      return make<TrafficGDL90Message>(m.length());
    case 0x0A:
      return make<OwnShipGDL90Message>(m.length());
    case 0x0B:
      return make<OwnShipGeoAltGDL90Message>(m.length());
    case 0xCC:
      return make<StratuxHeartbeatMessage>(m.length());
    case 0x4C:
      return makeExtension(m);
    case 0x07:
      return make<UATUplinkGDL90Message>(m.length());
    case 0x65:
      // The sub-id picks between two layouts. Checking it here keeps the error branches in their
      // readFromRaw unused on this path.
      if (m.u8(1) == 0) return make<FFIdMessage>(m.length());
      if (m.u8(1) == 1) return make<FFAHRSMessage>(m.length());
      return nullptr;
    default:
      // Ids outside the cases above are tried as Talos messages last; null from there gives the
      // unknown message.
      return makeTalos(m.u8(0), m.length());
  }
}

}  // namespace

uint16_t gdl90Crc(const uint8_t* bytes, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    // The data byte is XORed in after the table lookup and does not take part in the index, as the
    // GDL90 rule demands. The more common CRC-CCITT loop, which mixes it into the index, gives
    // other results.
    crc = uint16_t(crcTable[crc >> 8] ^ (crc << 8) ^ bytes[i]);
  }
  return crc;
}

std::unique_ptr<IGDL90Message> createGDL90Message(const uint8_t* message, size_t length) {
  if (!message || length == 0) return std::make_unique<UnknownGDL90Message>();
  auto decoded = makeMessage(GDL90Bytes(message, length));
  // Covers unknown ids, unknown sub-ids and short messages alike; readFromRaw then still records
  // the id.
  if (!decoded) decoded = std::make_unique<UnknownGDL90Message>();
  decoded->readFromRaw(message, length);
  return decoded;
}

GDL90Parser::GDL90Parser() : raw_(new uint8_t[BUFFER_SIZE]) {}

bool GDL90Parser::parse(uint8_t byte) {
  // Position 0 means no frame is open, so bytes are skipped until a flag comes.
  if (writePosition_ == 0) {
    if (byte == FLAG) {
      raw_[0] = FLAG;
      writePosition_ = 1;
    }
    return false;
  }
  // A flag value right after an escape is treated as data, not as the end of the frame.
  if (byte == FLAG && !escapePending_) {
    // The position counts the opening flag too, so at least 4 means one id byte and two CRC bytes
    // are present. Two flags in a row end up here.
    if (writePosition_ < FRAMING) {
      // Too short for an id and a CRC: the flag opens a new frame.
      writePosition_ = 1;
      return false;
    }
    // There is always room: the overflow test below keeps the position under BUFFER_SIZE between
    // calls.
    raw_[writePosition_] = FLAG;
    rawDataSize_ = writePosition_ + 1;
    // The closing flag is also the opening flag of the next frame.
    writePosition_ = 1;
    return finishFrame();
  }
  if (byte == ESCAPE && !escapePending_) {
    escapePending_ = true;
    return false;
  }
  // Undoes the escaping: 0x7D 0x5E in the stream is stored as the single byte 0x7E.
  raw_[writePosition_++] = escapePending_ ? uint8_t(byte ^ 0x20) : byte;
  escapePending_ = false;
  // Tested after each stored byte, so the next write stays inside the buffer. The frame is dropped
  // and parsing waits for a new flag.
  if (writePosition_ >= BUFFER_SIZE) {
    errors_.write("GDL90 buffer overflow detected");
    writePosition_ = 0;
  }
  return false;
}

bool GDL90Parser::finishFrame() {
  const uint8_t* frame = raw_.get();
  const uint32_t size = rawDataSize_;
  // The CRC sits low byte first just before the closing flag. parse passes on frames of at least 5
  // bytes, so these indexes are valid.
  const uint16_t received = uint16_t(frame[size - 3] | frame[size - 2] << 8);
  // Senders may leave the CRC at 0: such frames are taken as they are.
  if (received == 0) return true;
  // Starts at the id and leaves out both flags and the CRC: a frame of 11 bytes has 7 message
  // bytes.
  const uint16_t computed = gdl90Crc(frame + 1, size - FRAMING);
  if (computed == received) return true;
  errors_.write("Bad Checksum received: " + std::to_string(received) +
                " calculated: " + std::to_string(computed));
  return false;
}

std::unique_ptr<IGDL90Message> GDL90Parser::createParsedMessage() const {
  // Before the first frame the size is 0, and the unsigned subtraction below would wrap to a huge
  // length.
  if (rawDataSize_ <= FRAMING) return std::make_unique<UnknownGDL90Message>();
  return createGDL90Message(raw_.get() + 1, rawDataSize_ - FRAMING);
}
