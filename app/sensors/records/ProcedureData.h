#ifndef PROCEDUREDATA_H_INCLUDED
#define PROCEDUREDATA_H_INCLUDED

#include <irrlicht.h>

#include <string>

// The guidance of the active flight-plan leg as the Zavude autopilot receives it: a GPRMB
// sentence followed by an "$ALT," sentence.
struct ProcedureData {
  // Sent instead when no guidance may be given.
  static constexpr const char* NO_GUIDANCE_GPRMB = "$GPRMB,V,,,---,,,,,,,,,V*4b\n";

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

  // The GPRMB sentence, checksum and line feed included.
  std::string createGPRMB() const;
  // "$ALT,<target altitude>,<deviation>" rounded half away from zero, with a line feed.
  std::string createALT() const;

  // The name with every character that would end or split a sentence (",", "$", "*", line
  // feed, carriage return) replaced by "-".
  static std::string sentenceSafeName(const std::string& name);
};

#endif
