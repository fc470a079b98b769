#include "SphereModel.h"

#include "AttitudeFromVectors.h"
#include "FusionDebug.h"

#include <cmath>
#include <cstdio>

namespace {

using V = irr::core::vector3d<double>;

// The point on the line p + t·u nearest the line q + s·v, parametrised on the second line:
// q + s·v with s from the normal equations. Used for the intersection of two lines that meet.
V meetOnSecondLine(const V& p, const V& u, const V& q, const V& v) {
  const V d = q - p;
  const double uv = u.dotProduct(v), uu = u.dotProduct(u), vv = v.dotProduct(v);
  const double s = (uv * u.dotProduct(d) - uu * v.dotProduct(d)) / (uu * vv - uv * uv);
  return q + v * s;
}

}  // namespace

bool SphereModel::calculateParameters(std::vector<V>* points) {
  if (points == nullptr || points->size() < 4) return false;
  const V &P0 = (*points)[0], &P1 = (*points)[1], &P2 = (*points)[2], &P3 = (*points)[3];
  const V N0 = (P1 - P0).crossProduct(P2 - P0);
  const V N1 = (P2 - P1).crossProduct(P3 - P1);
  // Circumcentres: intersections of two perpendicular bisectors in each triangle's plane.
  const V a = (P1 - P0).crossProduct(N0), b = (P2 - P1).crossProduct(N0);
  const V a1 = (P2 - P1).crossProduct(N1), b1 = (P3 - P2).crossProduct(N1);
  const V M01 = (P0 + P1) * 0.5, M12 = (P1 + P2) * 0.5, M23 = (P2 + P3) * 0.5;
  const V c0 = meetOnSecondLine(M01, a, M12, b);
  const V c1 = meetOnSecondLine(M12, a1, M23, b1);
  const double small[] = {c0.getLengthSQ(), c1.getLengthSQ(), N0.getLengthSQ(), N1.getLengthSQ(),
                          a.getLengthSQ(),  b.getLengthSQ(),  a1.getLengthSQ(), b1.getLengthSQ()};
  for (double value : small) {
    if (value < 1e-6) {
      if (isFusionDebugOutput()) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "Too small values: m0: %f %f %f, m1: %f %f %f, n0: %f %f %f, n1: %f %f %f\n",
                      c0.X, c0.Y, c0.Z, c1.X, c1.Y, c1.Z, N0.X, N0.Y, N0.Z, N1.X, N1.Y, N1.Z);
        fusionDebugPrint(line);
      }
      return false;
    }
  }
  // The centre is on both circle axes.
  const V c = meetOnSecondLine(c0, N0, c1, N1);
  const double r = (c - P0).getLength();
  if (!isFinite(c) || !std::isfinite(r)) return false;
  center = c;
  radius = r;
  return true;
}

bool SphereModel::isInsideConsensusSet(V const& p, double const& threshold) {
  return threshold > std::fabs((p - center).getLength() - radius);
}
