// Writes the program's geoid table as a C++ source file from the EGM96 15' grid in the
// ".gtx" form that Debian's proj-data ships (egm96_15.gtx):
//   geoidgen <egm96_15.gtx> <output.cpp>
// The grid: a 40-byte big-endian header (south latitude, west longitude, latitude step,
// longitude step as doubles; rows, columns as 32-bit integers) and then big-endian floats in
// metres, rows from the south, columns from the west. The table takes every second node
// (30'), rows from 90 N and columns from 0 E to 360 E, each rounded to 1/64 m and stored as
// v = (N + 500) * 64. Anything but the expected grid is refused: the table would be wrong.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int GRID_ROWS = 721, GRID_COLUMNS = 1440;  // 15' from 90 S and from 180 W
constexpr int TABLE_ROWS = 361, TABLE_COLUMNS = 721;
constexpr size_t HEADER = 40;

uint64_t bigEndian(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}
double headerDouble(const unsigned char* p) {
  const uint64_t bits = bigEndian(p, 8);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
float gridFloat(const std::vector<unsigned char>& grid, int row, int column) {
  const uint32_t bits =
      uint32_t(bigEndian(grid.data() + HEADER + 4 * (size_t(row) * GRID_COLUMNS + column), 4));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "geoidgen: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: geoidgen <egm96_15.gtx> <output.cpp>");
  const std::string in = argv[1], out = argv[2];
  std::ifstream file(in, std::ios::binary);
  if (!file) return fail("cannot open " + in + " (Debian package proj-data, scripts/setup)");
  const std::vector<unsigned char> grid((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  const size_t expected = HEADER + size_t(4) * GRID_ROWS * GRID_COLUMNS;
  if (grid.size() != expected)
    return fail(in + " holds " + std::to_string(grid.size()) + " bytes, not " +
                std::to_string(expected));
  const unsigned char* h = grid.data();
  if (headerDouble(h) != -90.0 || headerDouble(h + 8) != -180.0 || headerDouble(h + 16) != 0.25 ||
      headerDouble(h + 24) != 0.25 || bigEndian(h + 32, 4) != GRID_ROWS ||
      bigEndian(h + 36, 4) != GRID_COLUMNS)
    return fail(in + " is not the 15' grid from 90 S, 180 W");

  std::string text =
      "// Generated at build time by tools/geoidgen from the EGM96 15' grid (egm96_15.gtx).\n"
      "#include \"Geoid.h\"\n\n"
      "const uint16_t undulations[] = {\n";
  for (int r = 0; r < TABLE_ROWS; ++r) {
    const int gridRow = 2 * (TABLE_ROWS - 1 - r);  // latitude 90 - r/2 from 90 S
    for (int c = 0; c < TABLE_COLUMNS; ++c) {
      // Longitude c/2 east; the grid has no column at 180 E, which is its column 0 again.
      const int gridColumn = (2 * c + GRID_COLUMNS / 2) % GRID_COLUMNS;
      const double n = gridFloat(grid, gridRow, gridColumn);
      if (!std::isfinite(n) || n < -200.0 || n > 200.0)
        return fail(in + " holds the undulation " + std::to_string(n) + " m");
      const long v = std::lround((n + 500.0) * 64.0);
      text += std::to_string(v);
      text += (c + 1) % 16 == 0 || c + 1 == TABLE_COLUMNS ? ",\n" : ", ";
    }
  }
  text += "};\n";
  // The declaration's bound in Geoid.h checks the count: a table of another size fails to build.

  const std::string tmp = out + ".new";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return fail("cannot write " + tmp);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written || std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::remove(tmp.c_str());
    return fail("cannot write " + out);
  }
  return 0;
}
