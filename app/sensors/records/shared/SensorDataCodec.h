#ifndef SENSORDATACODEC_H_INCLUDED
#define SENSORDATACODEC_H_INCLUDED

// Helpers shared by the record classes: vectors and matrices in payloads, and the two ways
// record texts format numbers.

#include <cstdint>
#include <sstream>
#include <string>

#include "ByteStream.h"
#include "Matrix3x3.h"
#include "records/shared/ReadingLimits.h"

namespace sensordata {

// 3 float64 (X, Y, Z) and 9 float64 (the matrix row by row, e00 ... e22).
void writeVector(ByteWriter& out, const irr::core::vector3d<double>& v);
void writeMatrix(ByteWriter& out, const Matrix3x3& m);
irr::core::vector3d<double> readVector(ByteReader& in);
Matrix3x3 readMatrix(ByteReader& in);

// A stream with the default number format (at most 6 significant digits) in the C locale, so a
// user locale never changes a record's text.
std::ostringstream textStream();

// Whether x is a number within lo .. hi (NaN is not).
inline bool within(double x, double lo, double hi) { return x >= lo && x <= hi; }
// Whether x is an angle in degrees as a source may send it (-360 .. 720, a turn either way).
inline bool withinAngle(double degrees) { return limits::HEADING_DEG.holds(degrees); }
// Whether every component is a number within -bound .. bound.
bool within(const irr::core::vector3d<double>& v, double bound);
bool within(const Matrix3x3& m, double bound);

// printf into a string.
std::string printfText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sensordata

#endif
