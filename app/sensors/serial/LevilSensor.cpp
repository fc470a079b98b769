/*
 * Reads a serial line and turns accepted $RPYL sentences into attitude, heading, acceleration and
 * turn rate. The parser collects one sentence character by character and publishes its name and
 * fields only at the newline; apply then runs before the next character is parsed, because a later
 * sentence overwrites them. Received bytes of whatever content keep the sensor connected, but only
 * an accepted sentence renews the records' expiry. A line that delivers nothing usable can
 * therefore be connected while its readings run out.
 */
#include "serial/LevilSensor.h"

#include "Geodesy.h"
#include "Matrix3x3.h"
#include "records/shared/ReadingLimits.h"
#include "SensorReading.h"
#include "Timing.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {


template <class V>
V readValue(const std::string& text) {
  std::istringstream in(text);
  V v = 0;
  if (!(in >> v)) v = 0;
  return v;
}

// A field that is no number ("nan", empty, garbage) is no value: NaN, which every range check
// refuses, never a 0 that would stand as a level attitude or a zero rate.
double readNumber(const std::string& text) {
  std::istringstream in(text);
  double v = 0;
  return in >> v ? v : NAN;
}

}  // namespace

bool LevilOutputParser::parse(char c) {
  if (state != 0 && ++lineLength > MAX_LINE) {
    state = 0;  // a runaway line: wait for the next sentence
    return false;
  }
  switch (state) {
    case 0:
      if (c == '$') {
        nameText = "$";
        state = 1;
        lineLength = 1;
      }
      return false;
    case 1:
      if (c == ',') {
        state = 2;
        fieldIndex = 0;
        fieldTexts[0].clear();
      } else {
        nameText += c;
      }
      return false;
    default:
      if (c == ',') {
        ++fieldIndex;
        // The list grows but does not shrink, so its strings are reused. After a sentence of 8
        // fields, one of 3 leaves old text in entries 3 to 7, and only valueCount tells how many
        // are current.
        if (fieldTexts.size() <= fieldIndex) fieldTexts.emplace_back();
        fieldTexts[fieldIndex].clear();
        return false;
      }
      if (c == '\n') {
        state = 0;
        valueCount = int(fieldIndex + 1);
        values = fieldTexts;
        lastName = nameText;
        return true;
      }
      // A carriage return before the newline is not removed and stays at the end of the last
      // field.
      fieldTexts[fieldIndex] += c;
      return false;
  }
}

LevilSensor::LevilSensor(std::string device, int bufferSize, int timeoutMs, int baudRate)
    : device(std::move(device)),
      receiveBuffer(size_t(SerialSensorSettings::clampedBuffer(bufferSize))),
      lastDataMs(uint32_t(getMilliSecs())),
      timeoutMs(timeoutMs),
      baudRate(baudRate),
      expiry(timeoutMs > 0 ? timeoutMs / 1000.0 : 0.0) {
  portOpen = serialPort.open(baudRate, this->device, false, false);
  for (ISensorData::Type t : supportedTypes()) expiry.watch(*getData(t));
}

LevilSensor::~LevilSensor() { serialPort.close(); }

std::vector<ISensorData::Type> LevilSensor::supportedTypes() {
  return {ISensorData::ATTITUDE_DATA, ISensorData::ACCELERATION_DATA, ISensorData::HEADING_DATA,
          ISensorData::TURNRATE_DATA};
}

bool LevilSensor::isDataTypeSupported(ISensorData::Type type) {
  for (auto t : supportedTypes())
    if (t == type) return true;
  return false;
}

ISensorData* LevilSensor::getData(ISensorData::Type type) {
  switch (type) {
    case ISensorData::ATTITUDE_DATA: return &attitude;
    case ISensorData::HEADING_DATA: return &heading;
    case ISensorData::ACCELERATION_DATA: return &acceleration;
    case ISensorData::TURNRATE_DATA: return &turnRate;
    default: return nullptr;
  }
}

bool LevilSensor::Update() {
  updated = false;
  expiry.expire(getSecs());
  if (!portOpen) return false;
  const int32_t n = serialPort.recv(receiveBuffer.data(), uint32_t(receiveBuffer.size()));
  if (n <= 0) return false;
  // Set once per read, so sentences completed by the same read share one time stamp.
  lastDataMs = readingStamp(getMilliSecs());
  for (int32_t i = 0; i < n; ++i)
    if (parser.parse(receiveBuffer[size_t(i)])) apply();
  return updated;
}

void LevilSensor::apply() {
  if (parser.getName() != "$RPYL" || parser.getValueCount() != 8) return;
  // A nonzero value here leaves the records, their stamps and their expiry as they were.
  if (readValue<int>(parser.getValue(6)) != 0) return;
  double v[6];
  for (int i = 0; i < 6; ++i) v[i] = readNumber(parser.getValue(i));
  // Angles arrive in tenths of a degree, and roll and pitch change sign: "-123" in the first field
  // is a roll of 12.3 degrees. The fourth field, the slip, also becomes radians for sin and cos.
  const double roll = -v[0] / 10, pitch = -v[1] / 10, headingDeg = v[2] / 10, a = v[3] / 10 / RAD2DEG;
  // The sixth field is in thousandths of standard gravity, so "1000" gives exactly one
  // GRAVITY_MPS2.
  const double g = v[5] / 1000 * limits::GRAVITY_MPS2;
  // Each record takes what it got, values out of its range included: those stand as no reading.
  const uint32_t t = lastDataMs;
  attitude.m = Attitude_Data::fromAngles(headingDeg, pitch, roll);
  attitude.resetMode = Attitude_Data::NO_RESET;
  attitude.timeStamp = t;
  heading = Heading_Data(headingDeg, t);
  // The slip angle goes through sin and cos: beyond its bound (or 1e30) any number would come
  // out, as would a load no aircraft has scaled by a plausible one.
  if (limits::SLIP_DEG.holds(v[3] / 10) && limits::LOAD_FACTOR_G.holds(g / limits::GRAVITY_MPS2)) {
    // Splits the load along two axes by the slip angle. At slip 0 the whole load falls on the
    // second axis as -g; as the slip grows, part of it moves to the first.
    acceleration = Acceleration_Data(g * std::sin(a), -g * std::cos(a), 0);
  } else {
    acceleration = Acceleration_Data(NAN, NAN, NAN);
  }
  acceleration.timeStamp = t;
  turnRate = TurnRate_Data(v[4] / 10, t);
  updated = true;
  expiry.renewWatched(getSecs());
}

bool LevilSensor::isConnected() const {
  return portOpen && std::abs(TimeDiff(uint32_t(getMilliSecs()), lastDataMs)) < timeoutMs;
}

// The type plays no part, and a connected sensor never rates better than MAYBE_WRONG, in line with
// the text of getSensorDetails.
ISensor::WarningLevel LevilSensor::getWarning(ISensorData::Type) {
  return isConnected() ? MAYBE_WRONG : WRONG;
}

std::string LevilSensor::getSensorDetails() {
  return isConnected() ? "Warning: Sensor data integrity can not be determined."
                       : "Error: Device not connected.";
}

std::unique_ptr<ISensor> LevilSensorFactory::Create() {
  return std::make_unique<LevilSensor>(settings.device, settings.bufferSize, settings.timeoutMs,
                                       settings.baudRate);
}

bool LevilSensorFactory::isDataTypeSupported(ISensorData::Type type) {
  for (auto t : LevilSensor::supportedTypes())
    if (t == type) return true;
  return false;
}
