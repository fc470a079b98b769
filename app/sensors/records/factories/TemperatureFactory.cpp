/*
 * Makes temperature records of 0.0 with timestamp 0; one flag sets both their side and the display
 * name.
 */
#include "records/factories/TemperatureFactory.h"

#include "records/Temperature_Data.h"

std::unique_ptr<ISensorData> TemperatureFactory::Create() {
  return std::make_unique<Temperature_Data>(0.0, inside_, 0);
}

std::string TemperatureFactory::getName() {
  return inside_ ? "InsideTemperature" : "OutsideTemperature";
}
