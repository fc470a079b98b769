#ifndef SAMPLELIST_H_INCLUDED
#define SAMPLELIST_H_INCLUDED

// A bounded time series of one signal: keeps the newest samples, ignores samples that come too
// close to the previous one, gives a Gaussian-blurred value around the newest time, and feeds
// two optional attached lists on every accepted sample: a derivative list (difference quotients
// at the midpoints) and an integral list (running trapezoid sums). Instances exist for double
// and irr::core::vector3d<double> values; times are seconds.

#include <vector3d.h>

#include <deque>
#include <memory>
#include <vector>

template <typename Value, typename Time = double>
class SampleList {
 public:
  // Keeps at most 3 x blurWidth / minStep samples, truncated; a step or width that is not a
  // positive finite number gives room for none, and the list stays empty. The list owns the
  // attached lists. secondWidth is kept for the owner and not used here.
  SampleList(const Value& initialValue, Time initialTime, std::unique_ptr<SampleList> integral,
             std::unique_ptr<SampleList> derivative, Time minStep, Time blurWidth, bool angle,
             Time secondWidth);

  // Ignores a sample within minStep after the newest; a sample earlier than the newest counts
  // by |2 t| (so a jump back in time is taken) and is appended after it.
  void addSample(const Value& v, Time t);

  // The Gaussian-weighted mean around the newest time (zero when empty), cached until the next
  // change.
  Value calcLastValueBlured();
  Time getBluredTime();

  // The value at a time: linear between the two samples around it, extrapolated from the two
  // oldest (newest) samples before (after) the series; the only sample's value when one is held,
  // zero when none. Two samples at the same time give the newer one's value.
  Value getValueAt(Time t) const;

  // Removes the newest sample here and in the attached lists (those only while they hold more
  // than one); false, changing nothing, when one sample or none is held.
  bool popLastSample();

  int getCount() const { return int(values_.size()); }
  int getCapacity() const { return capacity_; }
  // The newest sample; zero when empty.
  Value getLastValue() const { return values_.empty() ? Value() : values_.back(); }
  Time getLastTime() const { return times_.empty() ? Time(0) : times_.back(); }
  // Oldest first, values and times in step.
  const std::deque<Value>& getValues() const { return values_; }
  const std::deque<Time>& getTimes() const { return times_; }

  SampleList* getIntegralList() const { return integral_.get(); }
  SampleList* getDerivativeList() const { return derivative_.get(); }
  Time getMinStep() const { return minStep_; }
  Time getBlurWidth() const { return blurWidth_; }
  Time getSecondWidth() const { return secondWidth_; }
  bool isAngle() const { return angle_; }

  // Set with every change, for a second cached result of the owner.
  bool isSecondStale() const { return secondStale_; }
  void clearSecondStale() { secondStale_ = false; }

 private:
  void markStale() { blurStale_ = secondStale_ = true; }
  void feedAttachedLists();
  // The Gaussian weights of ages that are whole multiples of the minimum step, for the step and
  // width in use.
  void prepareWeights();
  static constexpr int MAX_WEIGHTS = 20000;

  std::deque<Value> values_;
  std::deque<Time> times_;
  int capacity_ = 0;
  std::unique_ptr<SampleList> integral_;
  std::unique_ptr<SampleList> derivative_;
  Time minStep_;
  Time blurWidth_;
  Time secondWidth_;
  bool angle_;
  Value bluredValue_ = Value();
  Time bluredTime_ = Time(0);
  bool blurStale_ = true;
  bool secondStale_ = true;
  std::vector<Time> weights_;
  Time weightStep_ = 0;
  Time weightWidth_ = 0;
};

extern template class SampleList<double, double>;
extern template class SampleList<irr::core::vector3d<double>, double>;

#endif
