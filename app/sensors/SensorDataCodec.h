#ifndef SENSORDATACODEC_H_INCLUDED
#define SENSORDATACODEC_H_INCLUDED

// Helpers shared by the record classes: the common "float64 value, uint32 timestamp" payload,
// the refusal rule of fixed-size payloads, and the two ways record texts format numbers.

#include <cstdint>
#include <sstream>
#include <string>

#include "ByteStream.h"
#include "Matrix3x3.h"

namespace sensordata {

// True when a payload of `length` bytes holds at least `payloadLength` bytes.
inline bool holdsFixedPayload(int length, int payloadLength) { return length >= payloadLength; }

// The 12-byte payload of one float64 and the uint32 timestamp.
constexpr int VALUE_AND_STAMP_LENGTH = 12;
void writeValueAndStamp(uint8_t* buffer, double value, uint32_t timeStamp);
// False (nothing changed) when fewer than 12 bytes are given.
bool readValueAndStamp(const void* data, int length, double& value, uint32_t& timeStamp);

// 3 float64 (X, Y, Z) and 9 float64 (the matrix row by row, e00 ... e22).
void writeVector(ByteWriter& out, const irr::core::vector3d<double>& v);
void writeMatrix(ByteWriter& out, const Matrix3x3& m);
irr::core::vector3d<double> readVector(ByteReader& in);
Matrix3x3 readMatrix(ByteReader& in);

// A stream with the default number format (at most 6 significant digits) in the C locale, so a
// user locale never changes a record's text.
std::ostringstream textStream();

// printf into a string.
std::string printfText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sensordata

#endif
