/*
 * Refines a fitted sphere into an axis-aligned ellipsoid by descending numerically on the squared
 * distance error. The constructor does all the work: it selects samples near the sphere, then
 * shifts center and axes as long as the cost falls. Every cost goes through
 * transformToUnitSphere(), which reads the current center and axes, so changing those members for
 * a trial changes the next cost.
 */
#include "EllipsoidModel.h"

#include <cmath>

namespace {

using V = irr::core::vector3d<double>;

double& component(V& v, int i) { return i == 0 ? v.X : i == 1 ? v.Y : v.Z; }

// A zero or non-finite gradient yields no step instead of spreading NaN into the model.
V normalisedOrZero(const V& v) {
  const double length = v.getLength();
  return length > 0 && std::isfinite(length) ? v / length : V(0, 0, 0);
}

}  // namespace

EllipsoidModel::EllipsoidModel(SphereModel const& sphere, std::vector<V> const& samples,
                               unsigned iterations, double band)
    : center(sphere.center), axes(sphere.radius, sphere.radius, sphere.radius) {
  const double r = sphere.radius;
  // Without a usable radius the model stays the plain sphere it was initialised with.
  if (!(r > 0) || !std::isfinite(r)) return;
  std::vector<V> working;
  for (const V& p : samples) {
    const double d = transformToUnitSphere(p).getLength();
    // Chosen once, against the starting sphere, so that later costs compare the same samples. A
    // radius of 50 and a band of 0.2 keep distances from 40 to 60.
    if (1 - band <= d && d <= 1 + band) working.push_back(p);
  }
  if (working.empty()) return;
  // Steps of fixed length against the normalised gradient would circle the minimum; a step that
  // does not lower the cost is undone and the step lengths halve, so the refinement converges.
  double centerStep = 0.01 * r, axisStep = 0.01;
  double cost = squaredCosts(working);
  for (unsigned it = 0; it < iterations; ++it) {
    V gradCenter, gradAxes;
    for (int i = 0; i < 3; ++i) {
      // Restoring from copies brings back the exact values; adding and subtracting the step would
      // leave rounding errors.
      const V c0 = center, a0 = axes;
      component(center, i) += centerStep;
      const double up = squaredCosts(working);
      center = c0;
      component(center, i) -= centerStep;
      // Central difference: the step length is also the probing distance, so the gradient gets
      // more local as the steps halve. Each iteration evaluates the cost 13 times, twelve for the
      // gradient and one for the trial.
      component(gradCenter, i) = (up - squaredCosts(working)) / (2 * centerStep);
      center = c0;
      component(axes, i) += axisStep;
      const double upAxis = squaredCosts(working);
      axes = a0;
      component(axes, i) -= axisStep;
      component(gradAxes, i) = (upAxis - squaredCosts(working)) / (2 * axisStep);
      axes = a0;
    }
    const V oldCenter = center, oldAxes = axes;
    center -= normalisedOrZero(gradCenter) * centerStep;
    axes -= normalisedOrZero(gradAxes) * axisStep;
    const double next = squaredCosts(working);
    // An equal or NaN cost also counts as failure and undoes the step, so the kept cost can only
    // fall.
    if (next < cost) {
      cost = next;
    } else {
      center = oldCenter;
      axes = oldAxes;
      centerStep *= 0.5;
      axisStep *= 0.5;
    }
  }
}

V EllipsoidModel::transformToUnitSphere(V const& p) const {
  V d = p - center;
  for (int i = 0; i < 3; ++i) {
    const double a = component(const_cast<V&>(axes), i);
    // A zero axis leaves its component unscaled rather than dividing by zero. The const_cast above
    // only serves reading through component().
    if (a != 0) component(d, i) /= a;
  }
  return d;
}

// Signed errors cancel: lengths 1.1 and 0.9 sum to 0 here, while squaredCosts() gives 0.02. The
// refinement therefore uses the squared form.
double EllipsoidModel::evaluateCosts(std::vector<V> const& samples) const {
  double sum = 0;
  for (const V& p : samples) sum += transformToUnitSphere(p).getLength() - 1;
  return sum;
}

double EllipsoidModel::squaredCosts(std::vector<V> const& samples) const {
  double sum = 0;
  for (const V& p : samples) {
    const double e = transformToUnitSphere(p).getLength() - 1;
    sum += e * e;
  }
  return sum;
}
