/*
 * Divides 64-bit integers bit by bit; the signed form runs the unsigned loop on the magnitudes and
 * then puts the quotient's sign back.
 */
#include "MathUtils.h"

uint64_t divMod(uint64_t num, uint64_t den, uint64_t* rem_p) {
  if (den == 0) {
    return 0;
  }
  uint64_t quot = 0;
  uint64_t qbit = 1;
  while ((den & (uint64_t(1) << 63)) == 0) {
    den <<= 1;
    qbit <<= 1;
  }
  // Here den is the divisor times qbit. For 7 / 2, den 4 with qbit 2 leaves 3, then den 2 with
  // qbit 1 leaves 1: quotient 3, remainder 1.
  while (qbit) {
    if (den <= num) {
      num -= den;
      quot += qbit;
    }
    den >>= 1;
    qbit >>= 1;
  }
  if (rem_p) {
    *rem_p = num;
  }
  return quot;
}

int64_t divMod(int64_t num, int64_t den, int64_t* rem_p) {
  if (den == 0) {
    return 0;
  }
  const bool negative = (num < 0) != (den < 0);
  // Magnitudes through unsigned negation, so INT64_MIN does not overflow.
  const uint64_t unum = num < 0 ? uint64_t(0) - uint64_t(num) : uint64_t(num);
  const uint64_t uden = den < 0 ? uint64_t(0) - uint64_t(den) : uint64_t(den);
  uint64_t urem = 0;
  const uint64_t uquot = divMod(unum, uden, &urem);
  if (rem_p) {
    *rem_p = int64_t(urem);
  }
  return negative ? int64_t(uint64_t(0) - uquot) : int64_t(uquot);
}
