/*
 * Moves vectors and matrices to and from runs of float64 and builds the text that records print.
 * Each read function takes the components in the order its write function put them, so the two
 * must change together. The bounds checks refuse a NaN component, because a comparison with NaN is
 * false.
 */
#include "records/shared/SensorDataCodec.h"

#include <cstdarg>
#include <cstdio>
#include <locale>
#include <vector>

namespace sensordata {

void writeVector(ByteWriter& out, const irr::core::vector3d<double>& v) {
  out.f64(v.X);
  out.f64(v.Y);
  out.f64(v.Z);
}

void writeMatrix(ByteWriter& out, const Matrix3x3& m) {
  for (double e : {m.e00, m.e01, m.e02, m.e10, m.e11, m.e12, m.e20, m.e21, m.e22}) out.f64(e);
}

irr::core::vector3d<double> readVector(ByteReader& in) {
  irr::core::vector3d<double> v;
  v.X = in.f64();
  v.Y = in.f64();
  v.Z = in.f64();
  return v;
}

Matrix3x3 readMatrix(ByteReader& in) {
  Matrix3x3 m;
  for (double* e : {&m.e00, &m.e01, &m.e02, &m.e10, &m.e11, &m.e12, &m.e20, &m.e21, &m.e22})
    *e = in.f64();
  return m;
}

std::ostringstream textStream() {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  return s;
}

bool within(const irr::core::vector3d<double>& v, double bound) {
  return within(v.X, -bound, bound) && within(v.Y, -bound, bound) && within(v.Z, -bound, bound);
}

bool within(const Matrix3x3& m, double bound) {
  for (double e : {m.e00, m.e01, m.e02, m.e10, m.e11, m.e12, m.e20, m.e21, m.e22})
    if (!within(e, -bound, bound)) return false;
  return true;
}

std::string printfText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up args, so a copy has to be taken before it for the second pass. An
  // empty result or a format error (a negative count) gives an empty string.
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (needed > 0) {
    std::vector<char> buffer(size_t(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), size_t(needed));
  }
  va_end(again);
  return text;
}

}  // namespace sensordata
