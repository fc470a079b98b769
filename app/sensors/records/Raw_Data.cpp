/*
 * Packs a composite record: a nested GPS payload and a text, each behind its own int32 length,
 * then vectors, flags, matrices and two times of fixed size. serialize and deserialize walk the
 * same order. deserialize first measures the payload with one reader and changes fields only
 * through a second, so a refused payload leaves the record as it was. The static helpers at the
 * end move single vectors and matrices at a running offset in a caller's buffer.
 */
#include "records/Raw_Data.h"

#include "ByteStream.h"
#include "RateLimitedLog.h"
#include "records/shared/SensorDataCodec.h"

#include <cstdio>

namespace {

// Damaged payloads can come once per record of a datagram or a log.
RateLimitedLog& lengthLog() {
  // One log is created on the first call and shared by all records, so its limit applies to them
  // together.
  static RateLimitedLog log(stdout);
  return log;
}

}  // namespace

const uint8_t* Raw_Data::serialize(int* length) {
  int gpsLength = 0;
  const uint8_t* gpsPayload = gps.serialize(&gpsLength);
  // FIXED_LENGTH has to cover everything but the two variable parts: 8 for the lengths, 72 for
  // three vectors, 4 flags, 144 for two matrices and 16 for the times, 244 in all.
  const int total = FIXED_LENGTH + gpsLength + int(nmea.size());
  // The buffer is replaced only when too small and may be longer than the payload, so callers must
  // go by *length.
  if (buffer_.capacity() < uint32_t(total)) buffer_.replace(uint32_t(total));
  ByteWriter out(buffer_.data(), buffer_.capacity());
  out.i32(gpsLength);
  out.bytes(gpsPayload, uint64_t(gpsLength));
  out.i32(int32_t(nmea.size()));
  out.bytes(nmea.data(), nmea.size());
  sensordata::writeVector(out, acc);
  sensordata::writeVector(out, gyr);
  sensordata::writeVector(out, mag);
  for (bool flag : {accAvail, gyrAvail, magAvail, gpsAvail}) out.u8(flag ? 1 : 0);
  sensordata::writeMatrix(out, m);
  sensordata::writeMatrix(out, delta);
  out.f64(deltaT0);
  out.f64(deltaT1);
  *length = total;
  return buffer_.data();
}

bool Raw_Data::deserialize(const void* data, int length) {
  ByteReader head(data, length);
  const int32_t gpsLength = head.i32();
  // Stays negative when the GPS length is wrong, which also fails the check below.
  int32_t textLength = -1;
  if (gpsLength == GPS_Data::PAYLOAD_LENGTH) {
    head.skip(uint64_t(gpsLength));
    textLength = head.i32();
  }
  // Checked in 64 bits before anything is read or allocated.
  const int64_t needed = int64_t(FIXED_LENGTH) + gpsLength + textLength;
  // With 128 GPS bytes and 10 characters of text, 244 + 128 + 10 = 382 bytes are needed: 381 are
  // refused, and extra bytes are ignored.
  if (!head.ok() || gpsLength != GPS_Data::PAYLOAD_LENGTH || textLength < 0 || needed > length) {
    lengthLog().write(sensordata::printfText("Length error len: %i length: %i", length, int(gpsLength)));
    return false;
  }
  ByteReader in(data, length);
  in.skip(4);
  gps.deserialize(in.view(uint64_t(gpsLength)), gpsLength);
  in.skip(4);
  const uint8_t* text = in.view(uint64_t(textLength));
  // The text is copied by length, so it may hold zero bytes and does not depend on the caller's
  // data afterwards.
  nmea.assign(reinterpret_cast<const char*>(text), size_t(textLength));
  acc = sensordata::readVector(in);
  gyr = sensordata::readVector(in);
  mag = sensordata::readVector(in);
  // Any nonzero byte reads as true, though serialize writes only 0 or 1.
  for (bool* flag : {&accAvail, &gyrAvail, &magAvail, &gpsAvail}) *flag = in.u8() != 0;
  m = sensordata::readMatrix(in);
  delta = sensordata::readMatrix(in);
  deltaT0 = in.f64();
  deltaT1 = in.f64();
  return true;
}

std::string Raw_Data::toString() const {
  auto s = sensordata::textStream();
  // The pairs hold pointers, so the vectors are not copied.
  for (auto [name, v] : {std::pair{"acc: ", &acc}, {"gyr: ", &gyr}, {"mag: ", &mag}})
    s << name << v->X << ", " << v->Y << ", " << v->Z << "\n";
  s << "accAvail: " << int(accAvail) << ", " << " gyrAvail: " << int(gyrAvail) << ", "
    << " magAvail: " << int(magAvail) << "\n";
  s << "m: \n" << m.toString() << "\n";
  s << "delta: \n" << delta.toString() << "\n";
  s << "deltaT0: " << deltaT0 << " deltaT1: " << deltaT1;
  return s.str();
}

std::string Raw_Data::printText() const { return toString() + "\n"; }

// The caller must provide 24 bytes at offset. The offset moves on by that much, so calls can be
// chained: a vector at 0, then a matrix at 24, leave it at 96.
void Raw_Data::writeVector(const irr::core::vector3d<double>& v, uint8_t* buffer, int& offset) {
  ByteWriter out(buffer + offset, 24);
  sensordata::writeVector(out, v);
  offset += 24;
}

void Raw_Data::writeMatrix(const Matrix3x3& m, uint8_t* buffer, int& offset) {
  ByteWriter out(buffer + offset, 72);
  sensordata::writeMatrix(out, m);
  offset += 72;
}

void Raw_Data::readVector(irr::core::vector3d<double>& v, const uint8_t* buffer, int& offset) {
  ByteReader in(buffer + offset, 24);
  v = sensordata::readVector(in);
  offset += 24;
}

// Needs 72 readable bytes at offset, nine float64 values, and steps past them.
void Raw_Data::readMatrix(Matrix3x3& m, const uint8_t* buffer, int& offset) {
  ByteReader in(buffer + offset, 72);
  m = sensordata::readMatrix(in);
  offset += 72;
}

bool Raw_Data::isInRange() const {
  using sensordata::within;
  // Raw sensor units differ (m/s², rad/s, µT); what matters here is that they are numbers.
  constexpr double HUGE_VALUE = 1e9;
  // The matrices get the same 1.1 bound as an attitude. The nested fix is checked whatever
  // gpsAvail says; its own flags decide which of its fields count.
  return within(acc, HUGE_VALUE) && within(gyr, HUGE_VALUE) && within(mag, HUGE_VALUE) &&
         within(m, 1.1) && within(delta, 1.1) && within(deltaT0, -HUGE_VALUE, HUGE_VALUE) &&
         within(deltaT1, -HUGE_VALUE, HUGE_VALUE) && gps.isInRange();
}
