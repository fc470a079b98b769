/*
 * Makes pressure records with timestamp 0; one flag sets both their side and the display name.
 */
#include "records/factories/PressureFactory.h"

#include "records/Pressure_Data.h"

std::unique_ptr<ISensorData> PressureFactory::Create() {
  return std::make_unique<Pressure_Data>(0.0, inside_, 0);
}

std::string PressureFactory::getName() { return inside_ ? "InsidePressure" : "OutsidePressure"; }
