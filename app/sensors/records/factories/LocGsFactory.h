/*
 * Serves two record kinds with one factory class; the flag given at construction decides which,
 * and stays the same for the factory's life.
 */
#ifndef LOCGSFACTORY_H_INCLUDED
#define LOCGSFACTORY_H_INCLUDED

#include "records/factories/ISensorDataFactory.h"

// Localizer or glideslope records, both amplitudes 0.
class LocGsFactory : public ISensorDataFactory {
 public:
  explicit LocGsFactory(bool localizer) : localizer_(localizer) {}
  std::unique_ptr<ISensorData> Create() override;
  std::string getName() override;

 private:
  bool localizer_;
};

#endif
