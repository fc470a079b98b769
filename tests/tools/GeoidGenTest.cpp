// The geoid table generator refuses every grid but the EGM96 15' one it expects, with a message
// and no output, so a build never compiles a wrong table.
#include "RunProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string tool = VELTRIN_BIN_DIR "/../tools/bin/geoidgen";

// Stores the low size bytes of v with the most significant first, filling from the last byte
// backwards: 721 in 4 bytes becomes 00 00 02 d1. The vector must already reach to at + size.
void putBig(std::vector<unsigned char>& bytes, size_t at, uint64_t v, int size) {
  for (int i = size - 1; i >= 0; --i, v >>= 8) bytes[at + size_t(i)] = uint8_t(v);
}
void putDouble(std::vector<unsigned char>& bytes, size_t at, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  putBig(bytes, at, bits, 8);
}
void putFloat(std::vector<unsigned char>& bytes, size_t at, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  putBig(bytes, at, bits, 4);
}

// A grid of the expected layout, every node 10 m.
std::vector<unsigned char> goodGrid() {
  // Four doubles and two 4-byte counts make the 40 bytes before the floats. At 0.25 degrees, 180 /
  // 0.25 + 1 = 721 rows include both poles, while 360 / 0.25 = 1440 columns do not repeat the 180
  // degree meridian.
  std::vector<unsigned char> g(40 + size_t(4) * 721 * 1440);
  putDouble(g, 0, -90);
  putDouble(g, 8, -180);
  putDouble(g, 16, 0.25);
  putDouble(g, 24, 0.25);
  putBig(g, 32, 721, 4);
  putBig(g, 36, 1440, 4);
  for (size_t at = 40; at < g.size(); at += 4) putFloat(g, at, 10.0f);
  return g;
}

struct Generated {
  int status;
  std::string said;  // standard output and error
  bool wroteTable;
  std::string table;
};

// Each run needs a folder of its own, since a table.cpp left by an earlier run would count as
// written.
Generated generate(const TempFolder& folder, const std::vector<unsigned char>& grid) {
  const std::string in = folder.path() + "/grid.gtx", out = folder.path() + "/table.cpp",
                    log = folder.path() + "/log.txt";
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(grid.data()), std::streamsize(grid.size()));
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int status = runProgram({tool, in, out}, fd);
  ::close(fd);
  const bool wrote = ::access(out.c_str(), F_OK) == 0;
  return {status, readFile(log), wrote, wrote ? readFile(out) : ""};
}

}  // namespace

TEST(GeoidGen, WritesEveryCellAndRefusesAnyOtherGrid) {
  {
    TempFolder folder;
    const Generated run = generate(folder, goodGrid());
    ASSERT_EQ(run.status, 0) << run.said;
    // Every cell 10 m: (10 + 500) * 64.
    size_t cells = 0;
    for (size_t at = run.table.find("32640"); at != std::string::npos;
         at = run.table.find("32640", at + 1))
      ++cells;
    // These are the counts of a half-degree table with both ends included: 180 / 0.5 + 1 = 361 and
    // 360 / 0.5 + 1 = 721.
    EXPECT_EQ(cells, 361u * 721u);
  }
  // Each entry changes one thing in a good grid, so a refusal can be put down to that alone. The
  // NAN goes into the first node, right after the header. Eight bytes before the end lies the last
  // but one node of the last row, column 1438: -180 + 1438 * 0.25 = 179.5.
  const struct {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
  } cases[] = {
      {"short by one byte", [](std::vector<unsigned char>& g) { g.pop_back(); }},
      {"one byte more", [](std::vector<unsigned char>& g) { g.push_back(0); }},
      {"only the header", [](std::vector<unsigned char>& g) { g.resize(40); }},
      {"720 rows", [](std::vector<unsigned char>& g) { putBig(g, 32, 720, 4); }},
      {"from 180 E", [](std::vector<unsigned char>& g) { putDouble(g, 8, 180); }},
      {"rows from the north", [](std::vector<unsigned char>& g) { putDouble(g, 0, 90); }},
      {"a node not a number", [](std::vector<unsigned char>& g) { putFloat(g, 40, NAN); }},
      {"1000 m at 90 N 179.5 E",
       [](std::vector<unsigned char>& g) { putFloat(g, g.size() - 8, 1000); }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    auto grid = goodGrid();
    c.damage(grid);
    const Generated run = generate(folder, grid);
    EXPECT_EQ(run.status, 1) << c.what;
    // rfind limited to position 0 matches only at the start, so the message must begin with the
    // tool's name.
    EXPECT_EQ(run.said.rfind("geoidgen: ", 0), 0u) << c.what << ": " << run.said;
    EXPECT_FALSE(run.wroteTable) << c.what;
  }
}
