/*
 * Fills a manager with the kinds it can work with: record factories first, then sensor factories,
 * configuration profiles and forwarder factories. The sensor and forwarder factories are handed
 * over as unique pointers, and those built here get a plain pointer back to the manager. The
 * number after a call is the position that follows from the call order, the same number a set-up
 * stores as its factory index.
 */
#include "SensorRegistration.h"

#include "simulators/FlightGearSensor.h"
#include "gdl90/GDL90SensorFactory.h"
#include "recording/LogFileForwarder.h"
#include "recording/LogFileSensor.h"
#include "simulators/PositionSimulationSensorFactory.h"
#include "records/factories/SensorDataFactories.h"
#include "SensorManager.h"
#include "forwarding/UDPForwarderFactory.h"
#include "forwarding/UDPSensorFactory.h"
#include "simulators/XPlaneSensor.h"
#include "zavude/ZavUdeSensorFactory.h"

void registerSensorKinds(SensorManager& manager, std::unique_ptr<ISensorFactory> flightState,
                         ZavUdeSensorFactory::Environment zavude, SensorKindServices services) {
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    manager.addSensorDataFactory(ISensorData::Type(t), createSensorDataFactory(t));
  }

  SensorManager* m = &manager;
  // A call put in between would shift the later kinds: a stored index of 4 means FlightGear only
  // while four calls come before it.
  manager.addSensorFactory(std::move(flightState));                                 // 0
  manager.addSensorFactory(std::make_unique<LogFileSensorFactory>(
      m, services.logsFolder, services.settingsDialog, services.messageBox));  // 1
  manager.addSensorFactory(
      std::make_unique<UDPSensorFactory>(m, services.settingsDialog, services.network));  // 2
  manager.addSensorFactory(std::make_unique<ZavUdeSensorFactory>(m, std::move(zavude)));  // 3
  manager.addSensorFactory(std::make_unique<FlightGearSensorFactory>(m, services.messageBox));  // 4
  manager.addSensorFactory(std::make_unique<XPlaneSensorFactory>(m, services.messageBox));  // 5
  manager.addSensorFactory(std::make_unique<GDL90SensorFactory>(
      m, SensorGUIHooks{services.settingsDialog, services.messageBox},
      services.gdl90Calibrate));  // 6
  // positionSimulation has no later use and can be moved; the dialog, message box and network
  // members serve several factories, so they are passed without a move.
  manager.addSensorFactory(
      std::make_unique<PositionSimulationSensorFactory>(m, std::move(services.positionSimulation)));  // 7

  // The profiles look the factories up: they come after them.
  for (auto& profile : createConfigProfiles(
           m, std::make_shared<const ConfigProfileServices>(std::move(services.profiles)))) {
    manager.addSensorConfigOverride(std::move(profile));
  }

  // Forwarders count from 0 on their own: the log file is number 1 as a sensor but 0 as a
  // forwarder.
  manager.addSensorForwarderFactory(
      std::make_unique<LogFileForwarderFactory>(m, services.logsFolder, services.askText));  // 0
  manager.addSensorForwarderFactory(
      std::make_unique<UDPForwarderFactory>(m, services.settingsDialog, services.network));  // 1
}
