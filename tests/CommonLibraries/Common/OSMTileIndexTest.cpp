#include "OSMTileIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tiles = std::vector<OSMTileIndex>;

Tiles clean(const ChartPosition& nw, const ChartPosition& se, unsigned zoom) {
  Tiles tiles;
  runForEachTileClean([&tiles](const OSMTileIndex& t) { tiles.push_back(t); }, nw, se, zoom);
  return tiles;
}

std::string text(const OSMTileIndex& tile) {
  std::ostringstream out;
  out << tile;
  return out.str();
}

std::string text(const Tiles& tiles) {
  std::string s;
  for (const OSMTileIndex& t : tiles) s += "(" + text(t) + ")";
  return s;
}

const double kLimit = 85.0511287798;  // atan(sinh(pi)) in degrees

}  // namespace

TEST(OSMTileIndex, OrdersByLevelThenColumnThenRow) {
  const struct {
    OSMTileIndex a, b;
    bool less;
  } cases[] = {
      {{9, 9, 5}, {0, 0, 6}, true},  // the level comes first
      {{0, 0, 6}, {9, 9, 5}, false},
      {{3, 9, 4}, {4, 0, 4}, true},               // then the column
      {{2, 3, 4}, {2, 4, 4}, true},               // then the row
      {{4000000000u, 0, 20}, {1, 0, 20}, false},  // unsigned
      {{2, 3, 4}, {2, 3, 4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.a) + " vs " + text(c.b));
    const bool equal = c.a.x == c.b.x && c.a.y == c.b.y && c.a.zoom == c.b.zoom;
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.b > c.a, c.less);
    EXPECT_EQ(c.a <= c.b, c.less || equal);
    EXPECT_EQ(c.a >= c.b, !c.less);
    EXPECT_EQ(c.a == c.b, equal);
    EXPECT_EQ(c.a != c.b, !equal);
  }
  EXPECT_EQ(text(OSMTileIndex(3, 4, 5)), "x: 3 y: 4 z: 5");
  EXPECT_EQ(text(OSMTileIndex(4294967295u, 0, 255)), "x: 4294967295 y: 0 z: 255");
}

TEST(OSMTileIndex, ParentsAndCorners) {
  const struct {
    OSMTileIndex tile, parent;
    ChartPosition nw, se;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {-180, kLimit}, {180, -kLimit}},
      {{1, 1, 1}, {0, 0, 0}, {0, 0}, {180, -kLimit}},
      {{5, 7, 3}, {2, 3, 2}, {45, -79.1713346408}, {90, -kLimit}},
      {{8, 5, 4}, {4, 2, 3}, {0, 55.7765730187}, {22.5, 40.9798980696}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.tile));
    EXPECT_EQ(c.tile.getParent(), c.parent);
    EXPECT_NEAR(c.tile.getNWEdge().longitude, c.nw.longitude, 1e-9);
    EXPECT_NEAR(c.tile.getNWEdge().latitude, c.nw.latitude, 1e-7);
    EXPECT_NEAR(c.tile.getSEEdge().longitude, c.se.longitude, 1e-9);
    EXPECT_NEAR(c.tile.getSEEdge().latitude, c.se.latitude, 1e-7);
  }
}

TEST(OSMTileIndex, TileCoordinatesMatchTheOracle) {
  EXPECT_NEAR(calcXTileCoordDouble(8.55, 16), 8.38, 0.005);
  EXPECT_NEAR(calcYTileCoordDouble(47.37, 16), 5.60, 0.005);
  EXPECT_EQ(calcXTileCoord(8.55, 16), 8);
  EXPECT_EQ(calcYTileCoord(47.37, 16), 5);

  // Positions and tiles made with the public formulas by make_oracle.py beside the file.
  std::ifstream in(std::string(VELTRIN_FIXTURES_DIR) + "/tiles/tile_oracle.txt");
  ASSERT_TRUE(in) << "tile_oracle.txt missing";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double lon = 0, lat = 0;
    unsigned zoom = 0;
    int64_t x = 0, y = 0;
    ASSERT_TRUE(fields >> lon >> lat >> zoom >> x >> y) << line;
    SCOPED_TRACE(line);
    const unsigned n = 1u << zoom;
    EXPECT_EQ(calcXTileCoord(lon, n), x);
    EXPECT_EQ(calcYTileCoord(lat, n), y);
    // The tile's corners hold the position.
    const OSMTileIndex tile{uint32_t(x), uint32_t(y), uint8_t(zoom)};
    EXPECT_LE(tile.getNWEdge().longitude, lon);
    EXPECT_GT(tile.getSEEdge().longitude, lon);
    EXPECT_GE(tile.getNWEdge().latitude, lat);
    EXPECT_LT(tile.getSEEdge().latitude, lat);
    ++cases;
  }
  EXPECT_EQ(cases, 200);
}

TEST(OSMTileIndex, ContentTableLayout) {
  const size_t levelStarts[] = {0,    2,    5,     11,    29,     95,     353,
                                1379, 5477, 21863, 87401, 349547, 1398125};
  for (unsigned zoom = 0; zoom <= 12; ++zoom) {
    EXPECT_EQ(tileContentLevelOffset(zoom), levelStarts[zoom]) << zoom;
  }
  EXPECT_EQ(kTileContentTableBytes, levelStarts[12]);

  // A table with a few codes placed by hand: tile t = y * 2^zoom + x sits at bits 2 (t mod 4)
  // of byte t / 4 of its level's block.
  std::vector<uint8_t> table(kTileContentTableBytes, 0);
  table[0] = 0x01;        // (0, 0, 0) water
  table[2] = 0xC0;        // (1, 1, 1): t = 3, bits 6-7, ice
  table[5 + 2] = 0x08;    // (1, 2, 2): t = 9, byte 2, bits 2-3, land
  table[1398122] = 0x40;  // (2047, 2047, 11): the last tile of the table, water
  const struct {
    OSMTileIndex tile;
    size_t size;
    unsigned code;
  } cases[] = {
      {{0, 0, 0}, kTileContentTableBytes, 1},
      {{1, 1, 1}, kTileContentTableBytes, 3},
      {{0, 1, 1}, kTileContentTableBytes, 0},
      {{1, 2, 2}, kTileContentTableBytes, 2},
      {{2, 1, 2}, kTileContentTableBytes, 0},
      {{2047, 2047, 11}, kTileContentTableBytes, 1},
      {{2047, 2046, 11}, kTileContentTableBytes, 0},
      {{2047, 2047, 11}, 1398124, 1},          // its byte pair ends at the table's last byte
      {{2047, 2047, 11}, 1398123, 0},          // its byte pair would end past a shorter table
      {{2, 0, 1}, kTileContentTableBytes, 0},  // no such tile: not another tile's code
      {{0, 0, 12}, kTileContentTableBytes, 0},
      {{4294967295u, 4294967295u, 31}, kTileContentTableBytes, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.tile));
    EXPECT_EQ(tileContentCode(table.data(), c.size, c.tile), c.code);
  }
  // The built-in table marks every tile as having detail.
  for (const OSMTileIndex& t : {OSMTileIndex(0, 0, 0), OSMTileIndex(2047, 2047, 11),
                                OSMTileIndex(123, 456, 12), OSMTileIndex(1u << 20, 5, 21)}) {
    EXPECT_EQ(t.getContent(), 0u) << text(t);
  }
}

TEST(OSMTileIndex, OneLevelKeepsRowsInsideTheLevelAndColumnsOnce) {
  const struct {
    ChartPosition nw, se;
    unsigned zoom;
    std::string tiles;
  } cases[] = {
      // Column by column from the west, each from the north.
      {{0, 60}, {100, 10}, 2, "(x: 2 y: 1 z: 2)(x: 3 y: 1 z: 2)"},
      {{-100, 10},
       {-80, -10},
       2,
       "(x: 0 y: 1 z: 2)(x: 0 y: 2 z: 2)(x: 1 y: 1 z: 2)(x: 1 y: 2 z: 2)"},
      // A south edge beyond the scheme gives the last row only, not the top rows.
      {{0, -80}, {10, -89}, 2, "(x: 2 y: 3 z: 2)"},
      {{0, -86}, {10, -90}, 2, "(x: 2 y: 3 z: 2)"},
      // A north edge beyond it gives the first row.
      {{0, 90}, {10, 80}, 2, "(x: 2 y: 0 z: 2)"},
      {{0, 90}, {10, -90}, 1, "(x: 1 y: 0 z: 1)(x: 1 y: 1 z: 1)"},
      // An east edge past 180 continues from 180 W; a column never comes twice.
      {{190, 0}, {549, -1}, 0, "(x: 0 y: 0 z: 0)"},
      {{350, 0}, {371, -1}, 2, "(x: 1 y: 2 z: 2)(x: 2 y: 2 z: 2)"},
      // Empty rectangles and values that are no positions give nothing.
      {{100, 0}, {0, -1}, 2, ""},
      {{0, -10}, {10, 10}, 2, ""},
      {{std::nan(""), 10}, {10, -10}, 2, ""},
      {{0, 10}, {10, -10}, 32, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nw.longitude) + " " + std::to_string(c.nw.latitude) + " / " +
                 std::to_string(c.se.longitude) + " " + std::to_string(c.se.latitude));
    const Tiles tiles = clean(c.nw, c.se, c.zoom);
    EXPECT_EQ(text(tiles), c.tiles);
    EXPECT_EQ(countTilesClean(c.nw, c.se, c.zoom), tiles.size());
  }
}

TEST(OSMTileIndex, AllLevelsWrapAtTheDateLine) {
  Tiles level2;
  std::multiset<OSMTileIndex> all;
  runForEachTile(
      [&](const OSMTileIndex& t) {
        all.insert(t);
        if (t.zoom == 2) level2.push_back(t);
      },
      {170, 10}, {-170, -10}, 2);
  EXPECT_EQ(text(level2), "(x: 3 y: 1 z: 2)(x: 3 y: 2 z: 2)(x: 0 y: 1 z: 2)(x: 0 y: 2 z: 2)");
  EXPECT_EQ(all.count(OSMTileIndex(0, 0, 0)), 1u);
  EXPECT_EQ(all.size(), 1u + 4u + 4u);

  // A rectangle nearly round the world gives each tile of a level once.
  all.clear();
  runForEachTile([&](const OSMTileIndex& t) { all.insert(t); }, {10, 80}, {9, -80}, 3);
  EXPECT_EQ(all.size(), 1u + 4u + 16u + 64u);
  EXPECT_EQ(std::set<OSMTileIndex>(all.begin(), all.end()).size(), all.size());
}

TEST(OSMTileIndex, ThisAndParentsStopAboveLevelZero) {
  Tiles visited;
  const auto note = [&visited](const OSMTileIndex& t) { visited.push_back(t); };
  runForThisAndParents(note, {8, 5, 4});
  EXPECT_EQ(text(visited), "(x: 8 y: 5 z: 4)(x: 4 y: 2 z: 3)(x: 2 y: 1 z: 2)(x: 1 y: 0 z: 1)");
  visited.clear();
  runForThisAndParents(note, {0, 0, 0});
  EXPECT_EQ(text(visited), "(x: 0 y: 0 z: 0)");
}

TEST(OSMTileIndex, BestResolutionLevelMatchesTheScreen) {
  const ChartPosition nw(0, 45), se(90, -45);  // 90 by 90 degrees
  const struct {
    ChartPosition nw, se;
    double pixelsA, pixelsB;
    unsigned maxZoom;
    unsigned zoom;
  } cases[] = {
      {nw, se, 8192, 1, 11, 0},
      {nw, se, 128, 256, 11, 1},  // 32,768 pixels
      {nw, se, 200, 200, 11, 2},  // 40,000 pixels
      {nw, se, 200, 200, 1, 1},   // never above the maximum
      {nw, se, 1, 1, 11, 0},      // never below 0
      {nw, se, 0, 800, 11, 0},
      {nw, se, 1e12, 1e12, 11, 11},
      // More square degrees than the sphere holds count as the world: 65,536 pixels per tile.
      {{-180, 100}, {179.9, -100}, 256, 256, 11, 0},
      {{-180, 100}, {179.9, -100}, 512, 512, 11, 1},
      {{-180, 80}, {179.9, -80}, 256, 256, 11, 1},
      {{10, 50}, {10, 50}, 800, 480, 7, 7},  // a rectangle without area: the finest level given
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixelsA) + " x " + std::to_string(c.pixelsB));
    std::list<OSMTileIndex> out{OSMTileIndex(9, 9, 9)};
    addBestResolutionTileIndices(out, c.nw, c.se, c.pixelsA, c.pixelsB, c.maxZoom);
    ASSERT_GT(out.size(), 1u);
    EXPECT_EQ(out.front(), OSMTileIndex(9, 9, 9));  // appended, not replaced
    out.pop_front();
    for (const OSMTileIndex& t : out) EXPECT_EQ(t.zoom, c.zoom) << text(t);
    ChartPosition w = c.nw, e = c.se;
    normaliseTileRectangle(w, e);
    EXPECT_EQ(out.size(), countTilesClean(w, e, c.zoom));
  }
}
