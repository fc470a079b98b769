#ifndef TEMPERATUREFACTORY_H_INCLUDED
#define TEMPERATUREFACTORY_H_INCLUDED

#include "records/factories/ISensorDataFactory.h"

// Inside or outside temperature records. Create gives the value 0.0, not the -300 "no reading"
// of the record's default constructor.
class TemperatureFactory : public ISensorDataFactory {
 public:
  explicit TemperatureFactory(bool inside) : inside_(inside) {}
  std::unique_ptr<ISensorData> Create() override;
  std::string getName() override;

 private:
  bool inside_;
};

#endif
