#ifndef ROTATIONESTIMATIONSTANDIN_H_INCLUDED
#define ROTATIONESTIMATIONSTANDIN_H_INCLUDED

#include "IRotationEstimationFactory.h"

// Stands in for an attitude estimator not built yet: never a usable reference.
class RotationEstimationStandIn : public IRotationEstimation {
 public:
  bool calculateRotationMatrix(Matrix3x3&) override { return false; }
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel) override {
    if (!levels) return;
    levels[ISensorData::ATTITUDE_DATA] = ISensor::WRONG;
    levels[ISensorData::HEADING_DATA] = ISensor::WRONG;
    levels[ISensorData::ACCELERATION_DATA] = ISensor::WRONG;
  }
};

// Stands in for the factory of an estimator not built yet, with its real type and name.
class RotationEstimationFactoryStandIn : public IRotationEstimationFactory {
 public:
  RotationEstimationFactoryStandIn(Type type, const char* name) : type(type), name(name) {}
  IRotationEstimation* create() override { return new RotationEstimationStandIn(); }
  std::string getName() override { return name; }
  Type getType() override { return type; }

 private:
  Type type;
  const char* name;
};

#endif
