#ifndef PROCEDUREDATA_H_INCLUDED
#define PROCEDUREDATA_H_INCLUDED

#include <irrlicht.h>

#include <limits>
#include <string>

// The guidance of the active flight-plan leg as the Zavude autopilot receives it: a GPRMB
// sentence followed by an "$ALT," sentence.
struct ProcedureData {
  // Sent instead when no guidance may be given.
  static constexpr const char* NO_GUIDANCE_GPRMB = "$GPRMB,V,,,---,,,,,,,,,V*4b\n";
  // Guidance from a position older than this (seconds) is no guidance: an autopilot must not
  // fly a frozen cross-track error.
  static constexpr double MAX_AGE = 2.0;

  bool valid = false;              // autopilot output enabled and a procedure active
  double crossTrackError = 0.0;    // NM
  double altitudeDeviation = 0.0;  // aircraft altitude minus target altitude, ft
  double targetAltitude = 0.0;     // ft
  bool steerRight = false;
  std::string targetName;
  irr::core::vector2d<double> targetPosition;  // X longitude, Y latitude, degrees
  double remainingDistance = 0.0;              // NM
  double bearing = 0.0;                        // degrees, to the next turn point
  double targetSpeed = 0.0;                    // knots, ground speed
  // The seconds clock (getSecs) at which the position the guidance was computed from arrived;
  // NaN while it rests on no current position.
  double positionTime = std::numeric_limits<double>::quiet_NaN();

  // Valid and computed from a position at most MAX_AGE old at `now` (getSecs).
  bool isCurrent(double now) const;

  // The GPRMB sentence, checksum and line feed included.
  std::string createGPRMB() const;
  // "$ALT,<target altitude>,<deviation>" rounded half away from zero, with a line feed.
  std::string createALT() const;

  // The name with every character that would end or split a sentence (",", "$", "*", line
  // feed, carriage return) replaced by "-".
  static std::string sentenceSafeName(const std::string& name);
};

#endif
