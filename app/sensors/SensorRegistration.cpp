#include "SensorRegistration.h"

#include "FlightGearSensorFactoryStandIn.h"
#include "FlightStateIMUFactoryStandIn.h"
#include "GDL90SensorFactory.h"
#include "LogFileSensorFactoryStandIn.h"
#include "PositionSimulationSensorFactoryStandIn.h"
#include "SensorDataFactories.h"
#include "SensorManager.h"
#include "UDPSensorFactoryStandIn.h"
#include "XPlaneSensorFactoryStandIn.h"
#include "ZavUdeSensorFactory.h"

void registerSensorKinds(SensorManager& manager, ZavUdeSensorFactory::Environment zavude,
                         SensorGUIHooks gui, std::function<void(GDL90Sensor&)> gdl90Calibrate) {
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    manager.addSensorDataFactory(ISensorData::Type(t), createSensorDataFactory(t));
  }

  SensorManager* m = &manager;
  manager.addSensorFactory(std::make_unique<FlightStateIMUFactoryStandIn>(m));       // 0
  manager.addSensorFactory(std::make_unique<LogFileSensorFactoryStandIn>(m));        // 1
  manager.addSensorFactory(std::make_unique<UDPSensorFactoryStandIn>(m));            // 2
  manager.addSensorFactory(std::make_unique<ZavUdeSensorFactory>(m, std::move(zavude)));  // 3
  manager.addSensorFactory(std::make_unique<FlightGearSensorFactoryStandIn>(m));     // 4
  manager.addSensorFactory(std::make_unique<XPlaneSensorFactoryStandIn>(m));         // 5
  manager.addSensorFactory(std::make_unique<GDL90SensorFactory>(m, gui, std::move(gdl90Calibrate)));  // 6
  manager.addSensorFactory(std::make_unique<PositionSimulationSensorFactoryStandIn>(m));  // 7
}
