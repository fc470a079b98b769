#ifndef ISENSORFORWARDER_H_INCLUDED
#define ISENSORFORWARDER_H_INCLUDED

#include <string>

class ISensor;

// A sink that copies the records of updated sensors elsewhere (a log file, the network).
class ISensorForwarder {
 public:
  // Called once per frame for each configured sensor (not the null sensor) whose Update gave
  // true; reads its records through lastTimeUpdated and getData.
  virtual void forward(ISensor* sensor) = 0;
  // Called once per frame for each configured sensor (not the null sensor) whose Update gave
  // false: a forwarder whose receivers time out may repeat the readings it holds.
  virtual void forwardUnchanged(ISensor* /*sensor*/) {}
  virtual void setForwardPeriod(int milliseconds) = 0;
  virtual std::string getName() = 0;
  virtual void setPause(bool pause) = 0;
  virtual ~ISensorForwarder() = default;
};

#endif
