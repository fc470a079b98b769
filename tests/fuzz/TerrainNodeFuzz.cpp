// libFuzzer target for the terrain node file reader: the input is written as a node file and
// read through the node. Besides memory errors it checks that a file is either read whole or
// rejected with its log line, and is then neither read nor logged again.
// Libraries: terrain3d
// Seeds: tests/fixtures/terrain
#include "ITerrainHost.h"
#include "MMTerrainNode.h"
#include "TerrainGrid.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

class Host : public ITerrainHost {
 public:
  MMData* requestCachedTerrainData(MMTerrainNode*) override { return nullptr; }
  void writeLog(const std::string& line) override { logged += line; }
  std::string logged;
};

std::string folder() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/terrain-fuzz-XXXXXX";
    if (!::mkdtemp(&templ[0])) std::abort();
    return templ + "/";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host host;
  int counter = 0;
  // A leaf alone: the reader does not need the rest of the tree.
  MMTerrainNode leaf(&host, ChartPosition(10, 48), ChartPosition(11, 47), {}, {}, &counter, nullptr);
  const std::string path = folder();
  const std::string file = leaf.fileName(path);
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);

  MMData::Grid buffer(new int16_t[terrain::kGridSamples]);
  const bool read = leaf.loadCorrespondingData(path, buffer);
  if (read != host.logged.empty()) std::abort();
  if (read != leaf.isLoadable()) std::abort();
  if (!read && host.logged != "Corrupted file: " + file + "\n") std::abort();
  if (leaf.loadCorrespondingData(path.c_str())->hasGrid() != read) std::abort();
  if (!read && host.logged != "Corrupted file: " + file + "\n") std::abort();
  std::remove(file.c_str());
  return 0;
}
