#ifndef SPHEREMODEL_H_INCLUDED
#define SPHEREMODEL_H_INCLUDED

#include "IRansacModel.h"

// A sphere through four points: the magnetometer readings of all attitudes lie on a sphere whose
// centre is the hard-iron offset.
class SphereModel : public IRansacModel {
 public:
  double radius = 0;
  irr::core::vector3d<double> center{0, 0, 0};

  unsigned getRequiredSamples() override { return 4; }
  // The sphere through the first four points. Degenerate points (nearly coincident, collinear,
  // or in one plane, which leaves no finite centre) give false and keep the parameters.
  bool calculateParameters(std::vector<irr::core::vector3d<double>>* points) override;
  // threshold > | |p - center| - radius |.
  bool isInsideConsensusSet(irr::core::vector3d<double> const& p,
                            double const& threshold) override;
};

#endif
