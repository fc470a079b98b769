#ifndef TERRAINGRID_H_INCLUDED
#define TERRAINGRID_H_INCLUDED

#include <cstdint>

// The grid every terrain node owns: 1201 x 1201 signed 16-bit heights in metres, row-major from
// the north-west corner (row 0 north, column 0 west), rows and columns 1200 on the south and
// east edges.
namespace terrain {

constexpr int kGridSide = 1201;
constexpr int kGridLast = 1200;
constexpr int kGridSamples = kGridSide * kGridSide;  // 1442401
constexpr int kGridBytes = kGridSamples * 2;         // 2884802, also a node file's length field
// A sample where no elevation is known.
constexpr int16_t kVoid = -32768;
// Never a height: what the raw height query answers for a node without a grid.
constexpr int16_t kNoGrid = -32767;

inline int sampleIndex(int row, int column) { return row * kGridSide + column; }

}  // namespace terrain

#endif
