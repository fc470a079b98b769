#include "SensorRegistration.h"

#include "FlightGearSensorFactoryStandIn.h"
#include "GDL90SensorFactoryStandIn.h"
#include "LogFileSensorFactoryStandIn.h"
#include "PositionSimulationSensorFactoryStandIn.h"
#include "SensorDataFactories.h"
#include "SensorManager.h"
#include "UDPSensorFactoryStandIn.h"
#include "XPlaneSensorFactoryStandIn.h"
#include "ZavUdeSensorFactory.h"

void registerSensorKinds(SensorManager& manager, std::unique_ptr<ISensorFactory> flightState,
                         ZavUdeSensorFactory::Environment zavude) {
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    manager.addSensorDataFactory(ISensorData::Type(t), createSensorDataFactory(t));
  }

  SensorManager* m = &manager;
  manager.addSensorFactory(std::move(flightState));                                 // 0
  manager.addSensorFactory(std::make_unique<LogFileSensorFactoryStandIn>(m));        // 1
  manager.addSensorFactory(std::make_unique<UDPSensorFactoryStandIn>(m));            // 2
  manager.addSensorFactory(std::make_unique<ZavUdeSensorFactory>(m, std::move(zavude)));  // 3
  manager.addSensorFactory(std::make_unique<FlightGearSensorFactoryStandIn>(m));     // 4
  manager.addSensorFactory(std::make_unique<XPlaneSensorFactoryStandIn>(m));         // 5
  manager.addSensorFactory(std::make_unique<GDL90SensorFactoryStandIn>(m));          // 6
  manager.addSensorFactory(std::make_unique<PositionSimulationSensorFactoryStandIn>(m));  // 7
}
