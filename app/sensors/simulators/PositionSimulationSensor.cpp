/*
 * Lets a user place the aircraft by hand: the location dialog hands a position, heading and
 * altitude to the sensor, which writes them into the records its base class holds. The first
 * update that finds chart data opens the dialog, and calibration opens it again on demand. The
 * route from the dialog's texts parses heading and altitude and ends in the same writing step as
 * the numeric one.
 */
#include "simulators/PositionSimulationSensor.h"

#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GPS_Data.h"
#include "Geodesy.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "MathUtils.h"
#include "records/Position_Data.h"
#include "SensorReading.h"
#include "Timing.h"
#include "UnitConverter.h"

#include <cwchar>

namespace {

// The leading decimal integer of the text (as wcstol reads it); 0 when it begins with none.
long leadingInteger(const std::wstring& text) {
  // wcstol gives 0 where it converts nothing.
  return std::wcstol(text.c_str(), nullptr, 10);
}

}  // namespace

// The environment is kept by reference, so it must outlive the sensor.
PositionSimulationSensor::PositionSimulationSensor(SensorManager* manager,
                                                   const PositionSimulationEnvironment& environment)
    : NullSensor(manager), env(environment) {
  if (env.createDialog) dialog = env.createDialog(*this);
}

PositionSimulationSensor::~PositionSimulationSensor() = default;

bool PositionSimulationSensor::Update() {
  if (autoOpen && dialog && dialog->hasChartData()) {
    // Cleared before the dialog runs, so that an update arriving while it is open does not start
    // it a second time.
    autoOpen = false;
    OnCalibrate();
  }
  return false;
}

bool PositionSimulationSensor::OnCalibrate() {
  if (dialog) dialog->run();
  return true;
}

void PositionSimulationSensor::OnScreenChanged() {
  if (dialog) dialog->OnScreenChanged();
}

void PositionSimulationSensor::setSimulation(const ChartPosition& position, int heading,
                                             int altitude) {
  auto* pos = static_cast<Position_Data*>(records[ISensorData::POSITION_DATA].get());
  auto* head = static_cast<Heading_Data*>(records[ISensorData::HEADING_DATA].get());
  auto* alt = static_cast<Altitude_Data*>(records[ISensorData::ALTITUDE_DATA].get());
  auto* gps = static_cast<GPS_Data*>(records[ISensorData::GPS_DATA].get());
  auto* att = static_cast<Attitude_Data*>(records[ISensorData::ATTITUDE_DATA].get());
  auto* gs = static_cast<GroundSpeed_Data*>(records[ISensorData::GROUNDSPEED_DATA].get());
  // Checked before the first write, so that a missing record leaves no half-written place; the GPS
  // record alone may be absent and is then skipped.
  if (!pos || !head || !alt || !att || !gs) return;

  pos->longitude = position.longitude;
  pos->latitude = position.latitude;
  alt->altitude = altitude;
  head->heading = heading;
  if (gps) {
    gps->longitude = position.longitude;
    gps->latitude = position.latitude;
    gps->altitude = altitude;
    gps->groundTrack = heading;
  }
  // The angle goes in as radians: a heading of 90 degrees becomes about 1.5708.
  att->m = createYawMatrix(heading / 57.29577950560105);
  const std::optional<double> vno = env.aircraftVno ? env.aircraftVno() : std::nullopt;
  gs->groundSpeed = vno ? *vno : 0.0;
  // Filled now: shown as values (the warning level still says they are no measurement).
  const uint32_t stamp = readingStamp(getMilliSecs());
  pos->timeStamp = alt->timeStamp = head->timeStamp = att->timeStamp = gs->timeStamp = stamp;
  if (gps) gps->timeStamp = stamp;
}

// Just the leading integer counts, so a fraction is cut off and not rounded: "45.9" gives 45.
int PositionSimulationSensor::parseHeading(const std::wstring& text) {
  return int(Angle0to360(double(leadingInteger(text))));
}

int PositionSimulationSensor::parseAltitudeMetres(const std::wstring& text, int altitudeUnit) {
  // An index outside the table would read past its end; such a unit counts as metres.
  if (altitudeUnit < 0 || altitudeUnit >= units::LENGTH_UNIT_COUNT) altitudeUnit = units::METER;
  const double factor = units::UnitConverter::lengthFactors[altitudeUnit][units::METER];
  const double metres = double(leadingInteger(text)) / factor;
  // Far beyond any altitude: kept inside what an int holds.
  if (!(metres > -1e7 && metres < 1e7)) return 0;
  // Reached only by a value within ten million metres of zero, NaN excluded, so the conversion to
  // int cannot overflow.
  return roundHalfAwayFromZero<int>(metres);
}

void PositionSimulationSensor::setSimulationFromText(const ChartPosition& position,
                                                     const std::wstring& headingText,
                                                     const std::wstring& altitudeText,
                                                     int altitudeUnit) {
  setSimulation(position, parseHeading(headingText), parseAltitudeMetres(altitudeText, altitudeUnit));
}
