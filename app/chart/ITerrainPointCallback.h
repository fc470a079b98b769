#ifndef ITERRAINPOINTCALLBACK_H_INCLUDED
#define ITERRAINPOINTCALLBACK_H_INCLUDED

#include <memory>

class PointCall;

// Who receives a height profile once the terrain thread has filled it (on the main thread).
class ITerrainPointCallback {
 public:
  // The receiver owns the request from here on.
  virtual void OnPointCallResult(std::unique_ptr<PointCall> request) = 0;
  virtual ~ITerrainPointCallback() = default;
};

#endif
