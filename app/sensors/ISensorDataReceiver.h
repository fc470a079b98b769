#ifndef ISENSORDATARECEIVER_H_INCLUDED
#define ISENSORDATARECEIVER_H_INCLUDED

class SensorManager;

// An observer told at the end of every sensor update, after all sensors were polled and all
// derived values computed.
class ISensorDataReceiver {
 public:
  virtual ~ISensorDataReceiver() = default;
  virtual void OnSensorUpdate(SensorManager* manager) = 0;
};

#endif
