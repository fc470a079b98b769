#ifndef ISENSORDATAFACTORY_H_INCLUDED
#define ISENSORDATAFACTORY_H_INCLUDED

#include "records/ISensorData.h"

#include <memory>
#include <string>

// Makes the default record of one record kind. What Create makes is what a kind that no
// sensor serves reads.
class ISensorDataFactory {
 public:
  virtual ~ISensorDataFactory() = default;
  // A new record; the caller owns it.
  virtual std::unique_ptr<ISensorData> Create() = 0;
  // The display name, for example "GPS" or "UAT Uplink".
  virtual std::string getName() = 0;
};

#endif
