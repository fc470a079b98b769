#ifndef IRANSACMODEL_H_INCLUDED
#define IRANSACMODEL_H_INCLUDED

#include <vector3d.h>

#include <vector>

// A model that Ransac fits to a minimal subset of readings.
class IRansacModel {
 public:
  // The size of a minimal subset.
  virtual unsigned getRequiredSamples() = 0;
  // Fits the model to the first getRequiredSamples() entries; false (parameters unchanged) when
  // they are degenerate.
  virtual bool calculateParameters(std::vector<irr::core::vector3d<double>>* samples) = 0;
  virtual bool isInsideConsensusSet(irr::core::vector3d<double> const& sample,
                                    double const& threshold) = 0;

 protected:
  ~IRansacModel() = default;
};

#endif
