#ifndef MATHUTILS_H_INCLUDED
#define MATHUTILS_H_INCLUDED

#include <cstdint>

template <typename T>
inline T Max(T a, T b) {
  return a < b ? b : a;
}

template <typename T>
inline T Min(T a, T b) {
  return b < a ? b : a;
}

template <typename T>
inline T Clamp(T value, T min, T max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

template <typename T>
inline T sq(T x) {
  return x * x;
}

// Rounds half away from zero (2.5 gives 3, -2.5 gives -3). The value must fit the result type.
template <typename Int = long>
inline Int roundHalfAwayFromZero(double x) {
  return x >= 0 ? Int(x + 0.5) : -Int(0.5 - x);
}

// Division by shift and subtract. A zero divisor returns 0 and leaves *rem_p untouched.
uint64_t divMod(uint64_t num, uint64_t den, uint64_t* rem_p);

// Signed form: the quotient truncates toward zero, the remainder is that of the
// magnitudes and never negative (-7 / 2 gives -3 remainder 1).
int64_t divMod(int64_t num, int64_t den, int64_t* rem_p);

#endif
