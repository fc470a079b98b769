#ifndef IPROGRESSCALLBACK_H_INCLUDED
#define IPROGRESSCALLBACK_H_INCLUDED

// Told by a long loader each time it finished one more piece of its work, so that a
// progress display can advance. Called on the main thread only.
class IProgressCallback {
 public:
  virtual ~IProgressCallback() = default;
  virtual void nextStep() = 0;
};

#endif
