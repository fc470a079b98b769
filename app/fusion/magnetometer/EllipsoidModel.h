#ifndef ELLIPSOIDMODEL_H_INCLUDED
#define ELLIPSOIDMODEL_H_INCLUDED

#include "SphereModel.h"

#include <vector>

// A sphere fit refined to an axis-aligned ellipsoid (centre and semi-axes) by descending the
// summed squared residual of the readings near the sphere.
class EllipsoidModel {
 public:
  irr::core::vector3d<double> center{0, 0, 0};
  irr::core::vector3d<double> axes{0, 0, 0};

  // Starts from the sphere and takes `iterations` steps over the samples whose distance from the
  // unit sphere after transformToUnitSphere is at most band. Without a usable radius the
  // ellipsoid stays the sphere.
  EllipsoidModel(SphereModel const& sphere, std::vector<irr::core::vector3d<double>> const& samples,
                 unsigned iterations, double band);

  // ((p - center) / axes) per axis; an axis of 0 leaves its component unscaled.
  irr::core::vector3d<double> transformToUnitSphere(irr::core::vector3d<double> const& p) const;
  // Sum of (|transformToUnitSphere(p)| - 1); 0 for no samples.
  double evaluateCosts(std::vector<irr::core::vector3d<double>> const& samples) const;

 private:
  double squaredCosts(std::vector<irr::core::vector3d<double>> const& samples) const;
};

#endif
