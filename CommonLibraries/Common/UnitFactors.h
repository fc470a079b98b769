#ifndef UNIT_FACTORS_H_INCLUDED
#define UNIT_FACTORS_H_INCLUDED

// The fixed conversion factors the program computes with, defined once so that every part
// converts alike (the units a pilot chooses for display are UnitConverter's).
constexpr double METRES_PER_NM = 1852.0;
constexpr double METRES_PER_FOOT = 0.3048;
// As every stored speed was converted: not 1852 / 3600 to the last digit.
constexpr double MPS_PER_KNOT = 0.514444444;

#endif
