#ifndef COMPUTATIONPATH_H_INCLUDED
#define COMPUTATIONPATH_H_INCLUDED

// Which way the fusion computes its windowed results: the shortcuts (sliding rotation products,
// window means from running sums, tabled blur weights, the particle estimator's pass constants
// on first use) or, with direct set, each one from its samples on every call as before the
// shortcuts. Only tests set it, to compare the two on the same flight; it is read on every call,
// so one object must stay on one path for its whole life, and it is not for use across threads.
struct ComputationPath {
  static inline bool direct = false;
};

#endif
