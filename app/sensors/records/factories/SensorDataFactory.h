#ifndef SENSORDATAFACTORY_H_INCLUDED
#define SENSORDATAFACTORY_H_INCLUDED

#include "records/factories/ISensorDataFactory.h"

#include <string>
#include <utility>

// The factory of a record class whose default constructor gives its default record.
template <typename T>
class SensorDataFactory : public ISensorDataFactory {
 public:
  explicit SensorDataFactory(std::string name) : name_(std::move(name)) {}
  std::unique_ptr<ISensorData> Create() override { return std::make_unique<T>(); }
  std::string getName() override { return name_; }

 private:
  std::string name_;
};

#endif
