#ifndef HWINPUTMANAGERSTANDIN_H_INCLUDED
#define HWINPUTMANAGERSTANDIN_H_INCLUDED

// Stands in for the hardware input manager until it exists.
struct HWInputManagerStandIn {
  // "autoSensors" of "data/builtInConfig.ini" defaults to 0: the user chooses a sensor
  // profile at start.
  static bool shouldAutoSelectPreviousSensors() { return false; }
};

#endif
