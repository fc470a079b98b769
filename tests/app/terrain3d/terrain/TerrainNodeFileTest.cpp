// Node files: the written form, reading it back, and every kind of damaged or missing file.
#include "MMTerrainNode.h"
#include "PipeInPlace.h"
#include "TerrainGrid.h"
#include "TerrainTestHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

using namespace terrain;

namespace {

// The four bytes that open a node file: the unpacked size, lowest byte first. The detour over
// uint32_t keeps the shifts well defined for the negative length used below.
std::string lengthField(int32_t n) {
  const uint32_t v = uint32_t(n);
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A grid with a sample pattern that shows swapped rows, columns or bytes.
MMData::Grid patternGrid() {
  MMData::Grid grid(new int16_t[kGridSamples]);
  // 7919 is odd, so the values repeat only after 65536 samples, and neighbours differ in both
  // directions: by 7919 along a row and by 7999 from row to row, modulo 65536. The product passes
  // 11 billion, hence int64_t.
  for (int i = 0; i < kGridSamples; ++i) grid[size_t(i)] = int16_t((int64_t(i) * 7919) % 65536 - 32768);
  grid[0] = kVoid;
  return grid;
}

// Packs a whole grid with one deflate call. Z_FINISH ends the stream and returns Z_STREAM_END;
// Z_FULL_FLUSH puts out all the data but no final block or checksum and returns Z_OK. The 64 spare
// bytes leave room for the flush marker.
std::string zlibStream(const MMData::Grid& grid, int flush) {
  z_stream s{};
  EXPECT_EQ(deflateInit(&s, 9), Z_OK);
  std::string out(compressBound(uLong(kGridBytes)) + 64, '\0');
  s.next_in = reinterpret_cast<Bytef*>(grid.get());
  s.avail_in = uInt(kGridBytes);
  s.next_out = reinterpret_cast<Bytef*>(&out[0]);
  s.avail_out = uInt(out.size());
  const int ret = deflate(&s, flush);
  EXPECT_TRUE(ret == Z_OK || ret == Z_STREAM_END);
  out.resize(out.size() - s.avail_out);
  deflateEnd(&s);
  return out;
}

// The order of the members matters: path needs folder, root needs host, and leaf and file need
// what stands above them. Host is destroyed after root, which keeps a pointer to it.
class TerrainNodeFile : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string path = folder.path() + "/";
  TerrainTestHost host;
  std::unique_ptr<MMTerrainNode> root = MMTerrainNode::createTree(&host);
  MMTerrainNode* leaf = nodeAt(root.get(), 10, 48, 11, 47);
  std::string file = path + "27863.terr";
};

TEST_F(TerrainNodeFile, WritesAndReadsBackEverySample) {
  MMData data(patternGrid());
  leaf->saveCorrespondingData(path.c_str(), &data);
  const std::string bytes = readFile(file);
  ASSERT_GE(bytes.size(), 6u);
  // 1201 * 1201 samples of 2 bytes are 2884802 = 0x2C04C2 bytes, stored lowest byte first; 78 DA
  // is the zlib header for level 9. The explicit length 6 is needed because the fourth byte is
  // zero.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\xC2\x04\x2C\x00\x78\xDA", 6));

  std::unique_ptr<MMData> back = leaf->loadCorrespondingData(path.c_str());
  ASSERT_TRUE(back->hasGrid());
  EXPECT_EQ(std::memcmp(back->getGrid(), data.getGrid(), size_t(kGridBytes)), 0);
  // Into a buffer of the caller's.
  MMData::Grid buffer(new int16_t[kGridSamples]);
  int16_t* own = buffer.get();
  ASSERT_TRUE(leaf->loadCorrespondingData(path, buffer));
  // The samples must land in the caller's memory; a buffer swapped for a new one would fail here.
  EXPECT_EQ(buffer.get(), own);
  EXPECT_EQ(buffer[size_t(sampleIndex(1200, 1200))], data.getGrid()[sampleIndex(1200, 1200)]);
  EXPECT_EQ(host.log(), "");

  // Nothing to write: no file.
  MMData none;
  root->saveCorrespondingData(path.c_str(), &none);
  EXPECT_FALSE(exists(path + "0.terr"));
}

TEST_F(TerrainNodeFile, ADamagedFileGivesNoGridAndOneLogLine) {
  const MMData::Grid grid = patternGrid();
  const std::string stream = zlibStream(grid, Z_FINISH);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"length one short", lengthField(kGridBytes - 1) + stream},
      {"length one over", lengthField(kGridBytes + 1) + stream},
      {"negative length", lengthField(-kGridBytes) + stream},
      {"stream cut short", lengthField(kGridBytes) + stream.substr(0, stream.size() / 2)},
      {"garbage stream", lengthField(kGridBytes) + std::string(4000, '\x5A')},
      {"header only", lengthField(kGridBytes)},
      {"three bytes", "\xC2\x04\x2C"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    // A failed load clears the node's flag and the log keeps growing, so each case starts with a
    // new host and tree.
    TerrainTestHost caseHost;
    auto tree = MMTerrainNode::createTree(&caseHost);
    MMTerrainNode* node = nodeAt(tree.get(), 10, 48, 11, 47);
    writeFile(file, c.bytes);
    EXPECT_FALSE(node->loadCorrespondingData(path.c_str())->hasGrid()) << c.what;
    EXPECT_EQ(caseHost.log(), "Corrupted file: " + file + "\n") << c.what;
    // Not read (nor logged) again until the flags are reset.
    EXPECT_FALSE(node->loadCorrespondingData(path.c_str())->hasGrid()) << c.what;
    EXPECT_EQ(caseHost.log(), "Corrupted file: " + file + "\n") << c.what;
  }

  // A folder named like the node file.
  std::remove(file.c_str());
  // mkdir fails while the file of the last case exists, hence the removal before it. The fixture's
  // leaf has not tried to load yet, so its flag is still set.
  ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
  EXPECT_FALSE(leaf->loadCorrespondingData(path.c_str())->hasGrid());
  EXPECT_EQ(host.log(), "Not a regular file: " + file + "\n");
}

TEST_F(TerrainNodeFile, APipeInTheFilesPlaceIsRefusedWithoutWaiting) {
  PipeInPlace pipe(file);
  // Opening a pipe for reading normally blocks until a writer comes. Starting with true makes the
  // check below fail if the load never finishes.
  bool hasGrid = true;
  EXPECT_TRUE(pipe.returnsWithoutWaiting(
      [&] { hasGrid = leaf->loadCorrespondingData(path.c_str())->hasGrid(); }));
  EXPECT_FALSE(hasGrid);
  EXPECT_FALSE(leaf->isLoadable());
  EXPECT_EQ(host.log(), "Not a regular file: " + file + "\n");
}

TEST_F(TerrainNodeFile, AcceptsAStreamWithoutItsFinalBlockOnceAllBytesCame) {
  const MMData::Grid grid = patternGrid();
  // Z_FULL_FLUSH leaves out the end of the stream, so the reader has to go by the byte count from
  // the length field and not wait for Z_STREAM_END.
  writeFile(file, lengthField(kGridBytes) + zlibStream(grid, Z_FULL_FLUSH));
  std::unique_ptr<MMData> back = leaf->loadCorrespondingData(path.c_str());
  ASSERT_TRUE(back->hasGrid());
  EXPECT_EQ(std::memcmp(back->getGrid(), grid.get(), size_t(kGridBytes)), 0);
  EXPECT_EQ(host.log(), "");
}

TEST_F(TerrainNodeFile, AMissingFileIsSilentAndClearsTheFlag) {
  EXPECT_FALSE(leaf->loadCorrespondingData(path.c_str())->hasGrid());
  EXPECT_FALSE(leaf->isLoadable());
  EXPECT_EQ(host.log(), "");
  // The reset starts at the root and has to reach the leaf far below it.
  root->resetLoadable();
  EXPECT_TRUE(leaf->isLoadable());
}

TEST_F(TerrainNodeFile, AFileThatCannotBeWrittenIsLogged) {
  MMData data(patternGrid());
  const std::string missingFolder = path + "gone/";
  leaf->saveCorrespondingData(missingFolder.c_str(), &data);
  EXPECT_EQ(host.log(), "Error writing file: " + missingFolder + "27863.terr\n");
  EXPECT_FALSE(exists(missingFolder));
}

}  // namespace
