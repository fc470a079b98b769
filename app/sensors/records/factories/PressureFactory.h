#ifndef PRESSUREFACTORY_H_INCLUDED
#define PRESSUREFACTORY_H_INCLUDED

#include "records/factories/ISensorDataFactory.h"

// Inside or outside pressure records. Create gives the value 0.0, not the -300 "no reading"
// of the record's default constructor.
class PressureFactory : public ISensorDataFactory {
 public:
  explicit PressureFactory(bool inside) : inside_(inside) {}
  std::unique_ptr<ISensorData> Create() override;
  std::string getName() override;

 private:
  bool inside_;
};

#endif
