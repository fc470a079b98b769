/*
 * Collects one frame's overlay values in a single pass: sensor readings, the current aircraft's
 * speeds, the active leg, then the attitude. Readings are mostly passed on unconverted, next to
 * the factor and label of the display unit, so the conversion is left to whoever takes the
 * records. A source that is absent leaves its field at the initial value or at a marker such as
 * -1. The turn-rate average is the one thing kept from call to call, so frames of a view must go
 * through the same object.
 */
#include "Map3DOverlayInputs.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "Geodesy.h"
#include "IChartElement.h"
#include "ISensor.h"
#include "InstrumentReadings.h"
#include "Map3DSettings.h"
#include "PanelServices.h"
#include "ActiveLeg.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "UnitConverter.h"
#include "records/Acceleration_Data.h"
#include "records/AirSpeed_Data.h"
#include "records/AngleOfAttack_Data.h"
#include "records/ExtendedHeading_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/LocGs_Data.h"
#include "records/TurnRate_Data.h"

#include <cmath>

using G = Map3DOverlayGeometry;

namespace {

// A default reading that is null, or of another class than the one asked for, comes out as null,
// so callers need only one test.
template <typename Record>
Record* reading(SensorManager* sensors, ISensorData::Type type) {
  return dynamic_cast<Record*>(defaultReading(sensors, type));
}

// 0 is returned both without a sensor and for a warning value of 0; the caller can't tell the two
// apart.
int inputWarningOf(SensorManager* sensors, ISensorData::Type type) {
  ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
  return sensor ? int(sensor->getWarning(type)) : 0;
}

// NaN and both infinities become an empty optional, which keeps them out of the overlay's
// arithmetic.
std::optional<double> finiteValue(double value) {
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Amplitudes as the pilot view's bars take them; the bars check their range themselves.
std::optional<std::pair<double, double>> amplitudes(SensorManager* sensors,
                                                    ISensorData::Type type) {
  // Both amplitudes have to be finite: 0.4 with a NaN beside it gives an empty result, not half a
  // pair.
  auto* signal = reading<LocGs_Data>(sensors, type);
  if (!signal || !std::isfinite(signal->amplitude90Hz) || !std::isfinite(signal->amplitude150Hz))
    return std::nullopt;
  return std::make_pair(double(signal->amplitude90Hz), double(signal->amplitude150Hz));
}

// The active leg's bearing, remaining distance and time, and the element it leads to; none
// without a leg.
std::optional<G::Procedure> activeLeg(PanelServices* services, const units::UnitConverter& units) {
  // The leg is filled by the call in the next test and may be read only after that call has
  // returned true.
  ActiveLeg leg;
  if (!services || !services->getActiveLeg(leg)) return std::nullopt;
  G::Procedure p;
  // An unknown value is -1 already; a value that is not a number is unknown too.
  p.bearing = std::isfinite(leg.bearing) ? leg.bearing : -1.0;
  p.length = std::isfinite(leg.length) ? leg.length : -1.0;
  p.ete = leg.ete;
  if (const IChartElement* element = legChartElement(services, leg))
    p.elementLabel = convertUtf8ToWString(element->getIndicatedLabel(false, &units));
  return p;
}

}  // namespace

Map3DOverlay::Records Map3DOverlayInputs::read(PanelServices* services, const Frame& frame,
                                               const Map3DSettings& settings) {
  using units::UnitConverter;
  // Null both without services and without a manager, so each direct call on it below is guarded
  // by its own test.
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  const UnitConverter& units = panelUnits(services);
  // These unit numbers serve below as row indices into the factor tables, so each must be a valid
  // row of its table.
  const uint32_t speedUnit = units.getDefaultUnit(units::SPEED);
  const uint32_t altitudeUnit = units.getDefaultUnit(units::ALTITUDE);
  const uint32_t vSpeedUnit = units.getDefaultUnit(units::VERTICAL_SPEED);
  const uint32_t distanceUnit = units.getDefaultUnit(units::DISTANCE);
  Map3DOverlay::Records r;

  // Speed tape.
  G::SpeedInput& speed = r.speed;
  // Kept in a variable of the whole function because the true airspeed below depends on the same
  // record.
  auto* airspeed = reading<AirSpeed_Data>(sensors, ISensorData::AIRSPEED_DATA);
  if (airspeed && std::isfinite(airspeed->airSpeed))
    speed.airspeed = G::SpeedReading{airspeed->airSpeed, double(airspeed->timeStamp)};
  if (auto* gs = reading<GroundSpeed_Data>(sensors, ISensorData::GROUNDSPEED_DATA))
    if (std::isfinite(gs->groundSpeed))
      speed.groundSpeed = G::SpeedReading{gs->groundSpeed, double(gs->timeStamp)};
  // The factor tables are indexed by target unit first and source unit second: a speed in knots
  // times this factor is in the display unit. The altitude, vertical-speed and distance factors
  // below are taken the same way.
  speed.knotsToUnit = UnitConverter::speedFactors[speedUnit][units::KNOTS];
  speed.speedRange = settings.speedRange;
  if (AircraftManager* aircraft = services ? services->getAircraftManager() : nullptr) {
    // The lookup by index may give no aircraft; the V-speeds then stay unset.
    if (const Aircraft* current = aircraft->getAircraft(aircraft->getCurrentAircraftIndex()))
      speed.vSpeeds = G::VSpeeds{current->Vso, current->Vs,  current->Vfe,
                                 current->Vno, current->Vne, current->Vsse};
  }
  // The true airspeed is computed from the airspeed record: without a reading it is none.
  const double tas = airspeed && sensors ? sensors->getTrueAirspeed() : -1.0;
  // -1 stands for no true airspeed, whether the record is absent or the computed value is not
  // finite.
  speed.trueAirspeed = std::isfinite(tas) ? tas : -1.0;
  speed.renderTrueAirspeed = settings.renderTrueAirspeed;
  r.speedUnit = units.getDefaultUnitLabel(units::SPEED);

  // Altitude and vertical-speed tapes.
  G::AltitudeInput& altitude = r.altitude;
  // The has-test comes before the getter so that an altitude that is not available stays empty;
  // the filtered vertical speed below follows the same pattern.
  if (sensors && sensors->hasIndicatedAltitude())
    altitude.indicatedAltitude = finiteValue(sensors->getIndicatedAltitude());
  altitude.altitude = G::finite(frame.altitude);
  altitude.safetyHeight = finiteValue(frame.safetyHeight);
  altitude.elevation = finiteValue(frame.elevation);
  altitude.terrain = frame.terrain;
  altitude.metresToUnit = UnitConverter::lengthFactors[altitudeUnit][units::METER];
  altitude.altRange = settings.altRange;
  r.altitudeUnit = units.getDefaultUnitLabel(units::ALTITUDE);
  if (sensors) r.altimeterSetting = sensors->getAltimeterSetting();
  if (sensors && sensors->hasFilteredVerticalSpeed())
    r.verticalSpeed = finiteValue(sensors->getFilteredVerticalSpeed());
  r.fpmToUnit = UnitConverter::speedFactors[vSpeedUnit][units::FEET_PER_MIN];
  r.vSpeedUnitIsFeetPerMinute = vSpeedUnit == units::FEET_PER_MIN;
  r.vSpeedUnit = units.getDefaultUnitLabel(units::VERTICAL_SPEED);

  // Track bar and bank.
  G::TrackInput& track = r.track;
  if (auto* h = reading<Heading_Data>(sensors, ISensorData::HEADING_DATA))
    track.heading = finiteValue(h->heading);
  if (auto* a = reading<Acceleration_Data>(sensors, ISensorData::ACCELERATION_DATA))
    track.lateralRatio = finiteValue(lateralFraction(a->x, a->y, a->z));
  // The average is fed with the frame's clock, not the record's time stamp, so a record that is
  // unchanged over two frames is passed to it twice.
  if (auto* t = reading<TurnRate_Data>(sensors, ISensorData::TURNRATE_DATA)) {
    // The shown rate is the smoothed one; a NaN sample leaves the average as it was.
    if (std::isfinite(t->turnRate)) track.turnRate = turnRate.add(frame.time, t->turnRate);
  }
  track.trackRange = settings.trackRange;
  r.procedure = activeLeg(services, units);
  r.nmToDistanceUnit = UnitConverter::lengthFactors[distanceUnit][units::NAUTICAL_MILE];
  r.distanceUnit = units.getDefaultUnitLabel(units::DISTANCE);
  // A default matrix stands in for a missing attitude so that the vectors below can be computed
  // without a branch; the roll that comes of it is discarded by the hasAttitude test.
  const Matrix3x3 attitude = frame.attitude ? *frame.attitude : Matrix3x3();
  const irr::core::vector3d<double> f = attitude.getForwardVector(), u = attitude.getUpVector();
  const float roll =
      CalcIndicatedRoll(irr::core::vector3df(float(f.X), float(f.Y), float(f.Z)),
                        irr::core::vector3df(float(u.X), float(u.Y), float(u.Z)));
  // A NaN entry in the matrix can reach the roll, so the roll is checked as well as the pointer.
  // In both failing cases the roll is set to 0, a finite number even for a reader that ignores the
  // flag.
  r.hasAttitude = frame.attitude && std::isfinite(roll);
  r.roll = r.hasAttitude ? roll : 0.f;

  // Angle of attack and heading readout.
  r.aoaWarning = inputWarningOf(sensors, ISensorData::ANGLE_OF_ATTACK_DATA);
  if (auto* aoa = reading<AngleOfAttack_Data>(sensors, ISensorData::ANGLE_OF_ATTACK_DATA)) {
    // The angle and its maximum are set together or not at all, since a reading can't be scaled
    // against a maximum that is not finite.
    if (std::isfinite(aoa->angle) && std::isfinite(aoa->maxAngle)) {
      r.aoa = aoa->angle;
      r.aoaMaximum = aoa->maxAngle;
    }
  }
  r.headingWarning = inputWarningOf(sensors, ISensorData::EXTENDED_HEADING_DATA);
  // The flag tells that a record was there; the value alone could not, as 0 degrees is a valid
  // heading.
  if (auto* h = reading<ExtendedHeading_Data>(sensors, ISensorData::EXTENDED_HEADING_DATA)) {
    r.hasHeadingRecord = true;
    r.trueHeading = h->trueHeading;
    r.magneticHeading = h->magneticHeading;
  }

  // Pilot view.
  r.localizer = amplitudes(sensors, ISensorData::LOCALIZER_DATA);
  r.glideslope = amplitudes(sensors, ISensorData::GLIDESLOPE_DATA);
  return r;
}
