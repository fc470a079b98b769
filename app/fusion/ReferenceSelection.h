#ifndef REFERENCESELECTION_H_INCLUDED
#define REFERENCESELECTION_H_INCLUDED

#include "ISensor.h"
#include "Matrix3x3.h"

#include <array>
#include <list>
#include <vector3d.h>

class IRotationEstimation;

// Which estimators give the reference attitudes of a fusion pass, the warning levels that go
// with them and how hard the references pull (the convergence value `base`, weakened while the
// level acceleration changes fast). Modes: 0 automatic (a state machine over the GNSS class and
// the ground speed picks among estimators 0, 4 and 7), 1 and 2 one estimator, 3 fixed-velocity
// hypotheses, 4 delta rotations, 5 particle grid. Fusion thread only.
class ReferenceSelection {
 public:
  using V = irr::core::vector3d<double>;
  using Levels = std::array<ISensor::WarningLevel, 21>;
  static constexpr int ESTIMATOR_COUNT = 11;

  ReferenceSelection(int mode, int type, double now);

  // What the pass knows of the GNSS: its class, ground speed (knots), seconds since the last
  // accepted fix, and whether no fix came for three times the time-out.
  struct Gnss {
    bool good = false;
    double speedKnots = 0;
    double sinceAccepted = 1e9;
    bool stale = true;
  };
  // Warning levels, state machine and the estimators' candidates of one pass.
  void select(double now, const Gnss& gnss, bool hasGyro, IRotationEstimation* const* estimators);
  // The convergence value of this pass from the change of the level acceleration (the blurred
  // derivative of the twice-blurred acceleration) and the gyro attitude.
  void converge(double now, const Gnss& gnss, const V& accelerationChange,
                const Matrix3x3& integrated);
  // A calibration hand-over is pending: the factor rests until 5 s after the last one.
  void suspend(double now);
  void setMaxHypothesisSpeed(double v) { maxHypothesisSpeed = v; }
  // Modes 0, 1, 3, 4, 5 publish the gyro-integrated attitude when there is a gyro; the others
  // the first candidate.
  bool publishesIntegrated() const { return mode == 0 || mode == 1 || (mode >= 3 && mode <= 5); }

  // The factor f of steps 1 and 2 for a level acceleration change of h m/s³.
  static double factorFor(double h);

  int getState() const { return state; }
  int getHint() const { return hint; }
  const Levels& getLevels() const { return levels; }
  ISensor::WarningLevel getGnssWarning() const { return gnssWarning; }
  const std::list<Matrix3x3>& getCandidates() const { return candidates; }
  IRotationEstimation* getChosen() const { return chosen; }
  bool isValid() const { return valid; }
  double getConv() const { return conv; }
  double getBase() const { return base; }
  const V& getAxisReliability() const { return axisReliability; }
  double getFilteredFactor() const { return filteredFactor; }
  bool isFactorActive() const { return factorActive; }
  double getMaxHypothesisSpeed() const { return maxHypothesisSpeed; }

 private:
  void stateMachine(double now, const Gnss& gnss);
  void single(IRotationEstimation* e, bool checkCalibration);
  void delta(IRotationEstimation* e);
  void hypotheses(IRotationEstimation* e);
  void grid(IRotationEstimation* e);
  void none();

  int mode;
  int type;
  int state = 0;
  double stateTime;
  int hint = -2;
  double maxHypothesisSpeed = 60.0;
  bool factorActive = true;
  double filteredFactor = 1.0;
  double filterTime;
  double minFactor = 1.0;
  double minTime = 0;
  double forcedTime;
  double suspendTime = 0;

  Levels levels{};
  ISensor::WarningLevel gnssWarning = ISensor::MAYBE_WRONG;
  std::list<Matrix3x3> candidates;
  IRotationEstimation* chosen = nullptr;
  bool valid = false;
  double conv = 0;
  double base = 0;
  V axisReliability;
};

#endif
