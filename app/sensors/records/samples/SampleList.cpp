/*
 * Keeps a short history of a signal and derives a blurred value, interpolated values, a derivative
 * and an integral from it. An accepted sample marks the cached results stale, pushes out the
 * oldest ones beyond the capacity and then feeds the attached lists, which apply their own step
 * and capacity. The blur is computed only when asked for and kept until the next change.
 */
#include "records/samples/SampleList.h"

#include "Geodesy.h"
#include "records/samples/ComputationPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Width 1 and step 0.25 give room for 12 samples; width 0.5 and step 0.4 give 3.75, so 3. A step
// above three widths gives 0, as unusable input does.
int capacityFor(double minStep, double blurWidth) {
  const bool usable = std::isfinite(minStep) && minStep > 0 && std::isfinite(blurWidth) &&
                      blurWidth > 0;
  if (!usable) return 0;
  const double samples = 3.0 * blurWidth / minStep;
  // Converting a double beyond int's range is undefined, so huge quotients and infinity stop at
  // the largest int.
  if (!(samples < double(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return int(samples);
}

}  // namespace

template <typename Value, typename Time>
SampleList<Value, Time>::SampleList(const Value& initialValue, Time initialTime,
                                    std::unique_ptr<SampleList> integral,
                                    std::unique_ptr<SampleList> derivative, Time minStep,
                                    Time blurWidth, bool angle, Time secondWidth)
    : capacity_(capacityFor(minStep, blurWidth)),
      integral_(std::move(integral)),
      derivative_(std::move(derivative)),
      minStep_(minStep),
      blurWidth_(blurWidth),
      secondWidth_(secondWidth),
      angle_(angle) {
  // The first sample is not passed on: the attached lists come with initial samples of their own.
  if (capacity_ > 0) {
    values_.push_back(initialValue);
    times_.push_back(initialTime);
  }
}

template <typename Value, typename Time>
void SampleList<Value, Time>::addSample(const Value& v, Time t) {
  const Time newest = getLastTime();
  const Time distance = t >= newest ? t - newest : std::fabs(2 * t);
  // A sample exactly minStep after the newest is dropped too: with step 0.25 and newest 1.0, 1.25
  // is ignored. For a jump back from 50 to 10 the distance is 20, so it is taken.
  if (distance <= minStep_) return;
  markStale();
  values_.push_back(v);
  times_.push_back(t);
  while (getCount() > capacity_) {
    values_.pop_front();
    times_.pop_front();
  }
  feedAttachedLists();
}

template <typename Value, typename Time>
void SampleList<Value, Time>::feedAttachedLists() {
  const size_t n = values_.size();
  // Both attached lists need a pair of samples, so a list with capacity 0 or 1 never feeds them.
  if (n < 2) return;
  const Time tn = times_[n - 1], tp = times_[n - 2];
  if (tn == tp) return;
  const Value& vn = values_[n - 1];
  const Value& vp = values_[n - 2];
  if (derivative_) {
    Value dv = vn - vp;
    // Without this, a step from 359 to 1 degrees would enter the derivative as a change of -358.
    if (angle_) dv = Angle180(dv);
    derivative_->addSample(dv / (tn - tp), 0.5 * tp + 0.5 * tn);
  }
  // Adds the trapezoid to the running sum: values 2 and 4 taken 0.5 s apart add 1.5.
  if (integral_) integral_->addSample(integral_->getLastValue() + (vp + vn) * (0.5 * (tn - tp)), tn);
}

template <typename Value, typename Time>
void SampleList<Value, Time>::prepareWeights() {
  // The table depends on step and width alone, so it is built on the first blur and reused after
  // that.
  if (weightStep_ == minStep_ && weightWidth_ == blurWidth_) return;
  weightStep_ = minStep_;
  weightWidth_ = blurWidth_;
  weights_.clear();
  if (!(minStep_ > 0) || !(blurWidth_ > 0) || !std::isfinite(minStep_) ||
      !std::isfinite(blurWidth_))
    return;
  // Six widths hold every weight above 1e-8; older samples take the direct way.
  const Time span = 6 * blurWidth_ / minStep_;
  if (!(span < Time(MAX_WEIGHTS))) return;
  weights_.resize(size_t(span) + 1);
  for (size_t k = 0; k < weights_.size(); ++k) weights_[k] = gauss(Time(k) * minStep_, blurWidth_);
}

template <typename Value, typename Time>
Value SampleList<Value, Time>::calcLastValueBlured() {
  if (!blurStale_) return bluredValue_;
  if (values_.empty()) return Value();
  prepareWeights();
  const Time tn = times_.back();
  const Time perStep = 1 / minStep_;
  // Half a step below the table's size keeps the rounded index inside it: with 25 weights, steps
  // below 24.5 round to 24 at most. An empty table gives -0.5, so each sample takes the direct
  // way.
  const Time top = Time(weights_.size()) - Time(0.5);
  Value weighted = Value();
  Time weightedTime = 0, weights = 0;
  auto value = values_.begin();
  for (auto time = times_.begin(); time != times_.end(); ++time, ++value) {
    const Time age = tn - *time;
    // Samples a whole number of minimum steps old (a steady clock) take a tabled weight; within
    // a millionth of a step, the weight changes by less than 1e-8 of itself.
    const Time steps = age * perStep;
    Time g;
    size_t k = 0;
    if (steps >= 0 && steps < top) k = size_t(steps + Time(0.5));
    if (!ComputationPath::direct && steps >= 0 && steps < top &&
        std::fabs(steps - Time(k)) < Time(1e-6)) {
      g = weights_[k];
    } else {
      g = gauss(age, blurWidth_);
    }
    weighted = weighted + *value * g;
    // The times get the same weights as the values, so the blurred time tells which moment the
    // blurred value stands for.
    weightedTime += g * *time;
    weights += g;
  }
  // The newest sample weighs 1, so the sum is never below 1.
  bluredValue_ = weighted / weights;
  bluredTime_ = weightedTime / weights;
  // Only the blur's own flag is cleared; the second one belongs to the owner's cached result.
  blurStale_ = false;
  return bluredValue_;
}

template <typename Value, typename Time>
Time SampleList<Value, Time>::getBluredTime() {
  // Refreshes the cache first, since the time is computed together with the value.
  calcLastValueBlured();
  return bluredTime_;
}

template <typename Value, typename Time>
Value SampleList<Value, Time>::getValueAt(Time t) const {
  const size_t n = values_.size();
  if (n == 0) return Value();
  if (n == 1) return values_.front();
  // The first sample after t, kept inside [1, n - 1] so that the pair extrapolates at both ends.
  size_t i = size_t(std::upper_bound(times_.begin(), times_.end(), t) - times_.begin());
  // With times 0, 1 and 3, t = 5 finds index 3 and uses the pair 1 and 3; t = -1 finds index 0 and
  // uses 0 and 1.
  i = std::min(std::max(i, size_t(1)), n - 1);
  const Time t0 = times_[i - 1], t1 = times_[i];
  if (!(t1 != t0)) return values_[i];
  return values_[i - 1] + (values_[i] - values_[i - 1]) * ((t - t0) / (t1 - t0));
}

template <typename Value, typename Time>
bool SampleList<Value, Time>::popLastSample() {
  if (getCount() <= 1) return false;
  values_.pop_back();
  times_.pop_back();
  // Otherwise the running sum would still contain the area of the removed sample.
  if (integral_) integral_->popLastSample();
  if (derivative_) derivative_->popLastSample();
  markStale();
  return true;
}

// The member bodies are visible only here and the header declares these two instances extern, so
// another value type needs a line in both places.
template class SampleList<double, double>;
template class SampleList<irr::core::vector3d<double>, double>;
