// terrtool: terrain folders from the command line.
//   terrtool generate FOLDER WEST SOUTH EAST NORTH [--seed N] [--plane H | --ramp]
//            [--cone LON LAT H [RADIUS_KM]]... [--voids]
//       writes the 1° leaf files of the box (corners in whole degrees) into FOLDER, made with
//       its missing parents, and sets "dirty" in "dirty.ini"; cones stand on the plane or ramp
//       (the higher surface wins), else on 0 m
//   terrtool info FILE              a node file's rectangle, corner samples, extremes and voids
//   terrtool height FOLDER LON LAT [--density D] [--interpolate]
//       the tree's height query (without --density from the finest level)
//   terrtool rebuild FOLDER [--memory BYTES] [--cores N]
//       recomputes the overview levels and clears "dirty" (Ctrl-C cancels)
// Exit status 0 on success, 1 on bad input, a folder that cannot be made, a damaged file, a node
// file's place that holds no regular file (a pipe is refused, never waited on) or a cancelled
// rebuild, 2 on usage.
#include "FileTree.h"
#include "IniFile.h"
#include "ITerrainRebuildProgress.h"
#include "MMTerrainNode.h"
#include "SyntheticTerrain.h"
#include "TerrainGrid.h"
#include "TerrainTileCache.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the signal handler and polled in ConsoleProgress::renderAll. volatile sig_atomic_t is the
// type a handler may write while the interrupted code reads it. Nothing sets it back to 0.
volatile std::sig_atomic_t interrupted = 0;

// Only stores the flag, since printing or freeing memory is not allowed in a signal handler; the
// cancel itself happens at the next renderAll call.
void onInterrupt(int) { interrupted = 1; }

// Returns the exit status for wrong usage, so a command can end with "return usage()".
int usage() {
  std::cerr
      << "usage: terrtool generate FOLDER WEST SOUTH EAST NORTH [--seed N] [--plane H | --ramp]\n"
         "                [--cone LON LAT H [RADIUS_KM]]... [--voids]\n"
         "         WEST SOUTH EAST NORTH: the box's corners in whole degrees; heights in m.\n"
         "         Without a shape: seeded hills (--seed N). Cones stand on the plane or\n"
         "         ramp, the higher surface winning, else on sea level (0 m).\n"
         "       terrtool info FILE\n"
         "       terrtool height FOLDER LON LAT [--density D] [--interpolate]\n"
         "       terrtool rebuild FOLDER [--memory BYTES] [--cores N]\n";
  return 2;
}

// Accepts the text only if strtod consumes all of it: "12x" stops at the x and fails, and "inf",
// "nan" or an overflowing "1e999" fail isfinite. out is overwritten even on failure, so callers
// must not use it then.
bool toDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

// Same whole-text rule for decimal integers, with both bounds inclusive. errno is cleared first
// because strtoll reports overflow through it and never resets it. out is overwritten on failure
// too.
bool toLong(const std::string& text, long long& out, long long low, long long high) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0' && errno == 0 && out >= low && out <= high;
}

// File names are appended straight to the result, as in folder + "dirty.ini", so the slash has to
// be there exactly once.
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Set once a node file's place held no regular file: the command then ends with status 1.
std::atomic<bool> g_fileFault{false};

bool startsWith(const std::string& line, const char* start) {
  return line.compare(0, std::strlen(start), start) == 0;
}

// Recognises the refusal by the start of the log line. The flag is never cleared, so a single
// refused file decides the exit status of height and rebuild, however much succeeds afterwards.
void noteFileFault(const std::string& line) {
  if (startsWith(line, MMTerrainNode::kNotAFile)) g_fileFault = true;
}

TerrainTileCache::Log errorLog() {
  return [](const std::string& line) {
    noteFileFault(line);
    std::cerr << line;
  };
}

// Turns each character outside ASCII into one '?', so the console output does not depend on the
// locale. The text must be null-terminated.
std::string narrow(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) out += (*text < 128) ? char(*text) : '?';
  return out;
}

// Prints a line whenever the status or the whole percentage changes; Ctrl-C is Cancel.
class ConsoleProgress : public ITerrainRebuildProgress {
 public:
  // The return value is the answer to "cancel?". Ctrl-C is noticed only here, so it takes effect
  // at the next progress call rather than at once.
  bool renderAll(const wchar_t* text, double fraction) override {
    std::string status = narrow(text);
    // Keeps the first line only; without a line break find gives npos and substr keeps the whole
    // text.
    status = status.substr(0, status.find('\n'));
    // Clamped and rounded down, so 0.999 shows as 99% and 100% appears only at a fraction of 1 or
    // more.
    const int percent = int(std::floor(std::min(std::max(fraction, 0.0), 1.0) * 100.0));
    if (status != lastStatus || percent != lastPercent) {
      std::printf("[%3d%%] %s\n", percent, status.c_str());
      std::fflush(stdout);
      lastStatus = status;
      lastPercent = percent;
    }
    // Cancel is reported once; later calls return false although the flag stays set.
    if (interrupted && !cancelReported) {
      cancelReported = true;
      return true;
    }
    return false;
  }
  void showState(const wchar_t* text) override { std::printf("%s\n", narrow(text).c_str()); }

 private:
  std::string lastStatus;
  // No real percentage is -1, so the first call always prints.
  int lastPercent = -1;
  bool cancelReported = false;
};

// Works in stages: parse everything, look up every leaf in the node tree, and only then touch the
// disk. A bad option or a refused leaf therefore leaves neither a folder nor a partial set of
// files behind.
int generate(const std::vector<std::string>& args) {
  if (args.size() < 5) return usage();
  const std::string folder = withSlash(args[0]);
  long long box[4];
  for (int i = 0; i < 4; ++i) {
    if (!toLong(args[size_t(i + 1)], box[i], -720, 720)) {
      std::cerr << "Bad degree: " << args[size_t(i + 1)] << "\n";
      return 1;
    }
  }
  const long long west = box[0], south = box[1], east = box[2], north = box[3];
  // A width of at most 360 keeps two columns from wrapping to the same leaf further down.
  if (east <= west || north <= south || east - west > 360 || north - south > 180 || north > 90 ||
      south < -90) {
    std::cerr << "Bad box: west " << west << " south " << south << " east " << east << " north "
              << north << "\n";
    return 1;
  }
  SyntheticTerrain::Params params;
  // No option is dropped: one that another overrides or that would change nothing is refused.
  std::string shapeOption;  // "--plane" or "--ramp" once given
  // Kept apart from params.seed, whose value alone cannot tell a given seed from the default.
  bool seedGiven = false;
  auto refuse = [](const std::string& why) {
    std::cerr << why << "\n";
    return usage();
  };
  // An option whose value is missing or malformed fails its condition and falls through to the
  // last branch, so "--plane abc" is reported as an unknown option. Each branch moves i past the
  // values it used.
  for (size_t i = 5; i < args.size(); ++i) {
    const std::string& a = args[i];
    double value = 0;
    long long seed = 0;
    // Tested before the option's own branch, so repeating the same shape is refused as well as
    // mixing the two.
    if ((a == "--plane" || a == "--ramp") && !shapeOption.empty()) {
      return refuse("Cannot combine " + shapeOption + " with " + a +
                    ": the terrain has one ground shape (cones stand on it)");
    }
    if (a == "--seed" && i + 1 < args.size() && toLong(args[i + 1], seed, 0, UINT_MAX)) {
      if (seedGiven) return refuse("--seed is given twice");
      seedGiven = true;
      params.seed = uint32_t(seed);
      ++i;
    } else if (a == "--plane" && i + 1 < args.size() && toDouble(args[i + 1], value)) {
      shapeOption = a;
      params.shape = SyntheticTerrain::Shape::Plane;
      params.height = value;
      ++i;
    } else if (a == "--ramp") {
      shapeOption = a;
      params.shape = SyntheticTerrain::Shape::Ramp;
    } else if (a == "--cone" && i + 3 < args.size()) {
      SyntheticTerrain::Cone cone;
      if (!toDouble(args[i + 1], cone.longitude) || !toDouble(args[i + 2], cone.latitude) ||
          !toDouble(args[i + 3], cone.height)) {
        return refuse("Bad cone: " + args[i + 1] + " " + args[i + 2] + " " + args[i + 3] +
                      " (LON LAT H)");
      }
      i += 3;
      // The radius is optional: the next argument is taken only if it is wholly a number. In
      // "--cone 10 50 800 5 --voids" the 5 becomes the radius; without it, "--voids" does not
      // parse, the cone keeps its default radius and the loop reads the option next.
      if (i + 1 < args.size() && toDouble(args[i + 1], value)) {
        if (!(value > 0)) return refuse("Bad cone radius: " + args[i + 1] + " (km, above 0)");
        cone.radiusKm = value;
        ++i;
      }
      params.cones.push_back(cone);
    } else if (a == "--voids") {
      params.voids = true;
    } else {
      std::cerr << "Unknown option: " << a << "\n";
      return usage();
    }
  }
  // Cones alone stand on sea level.
  if (shapeOption.empty() && !params.cones.empty()) {
    params.shape = SyntheticTerrain::Shape::Plane;
    params.height = 0.0;
  }
  // Has to follow the switch to Plane above, so that --seed with nothing but cones is refused too.
  // With --voids the seed still has an effect and passes.
  if (seedGiven && params.shape != SyntheticTerrain::Shape::Field && !params.voids) {
    return refuse("Cannot combine --seed with " +
                  (shapeOption.empty() ? std::string("--cone") : shapeOption) +
                  ": the seed shapes only the hills without a shape and the --voids");
  }

  auto root = MMTerrainNode::createTree(nullptr);
  struct Leaf {
    int west, north;
  };
  std::vector<Leaf> leaves;
  // lat is the north edge of a leaf, so the south bound itself is left out: north 48 and south 46
  // give rows 48 and 47.
  for (long long lat = north; lat > south; --lat) {
    for (long long lon = west; lon < east; ++lon) {
      // C++ keeps the sign of the remainder, hence the second step: -10 becomes 350 and 370
      // becomes 10.
      const int w = int(((lon % 360) + 360) % 360);
      // The east corner is not wrapped: for w = 359 it is 360, which keeps it east of the west
      // corner.
      MMTerrainNode* leaf = findFittingNode(root.get(), ChartPosition(w, double(lat)),
                                            ChartPosition(w + 1, double(lat - 1)));
      if (!leaf || isAllOcean(leaf->getId())) {
        std::cerr << "Refused: the leaf at " << w << " E " << lat
                  << " N counts as sea; nothing written\n";
        return 1;
      }
      leaves.push_back({w, int(lat)});
    }
  }
  // The folder may lie below folders yet to be made, as with mkdir -p.
  if (!makePath(folder)) {
    std::cerr << "Cannot create the folder: " << folder << "\n";
    return 1;
  }
  const SyntheticTerrain terrain(params);
  for (const Leaf& leaf : leaves) {
    const int id = terrain.writeLeaf(root.get(), folder, leaf.west, leaf.north);
    // A negative id is the failure sign; otherwise it is the number in the leaf's file name.
    if (id < 0) {
      std::cerr << "Error writing file: the leaf at " << leaf.west << " E " << leaf.north << " N\n";
      return 1;
    }
    std::printf("%d.terr %d E %d N\n", id, leaf.west, leaf.north);
  }
  IniFile dirty(folder + "dirty.ini");
  // Set only after every leaf has been written, so that the next rebuild recomputes the overview
  // levels from them.
  dirty.set("", "dirty", "1");
  if (!dirty.save(folder + "dirty.ini")) {
    std::cerr << "Error writing file: " << folder << "dirty.ini\n";
    return 1;
  }
  return 0;
}

// The samples are loaded through the tree, so the file's name must give its node id and its
// directory serves as the terrain folder.
int info(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage();
  const std::string& file = args[0];
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : file.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  long long id = -1;
  // Six characters are the shortest possible name, one digit and ".terr", as in "7.terr". The
  // length test also keeps the subtraction from wrapping.
  if (name.size() < 6 || name.compare(name.size() - 5, 5, ".terr") != 0 ||
      !toLong(name.substr(0, name.size() - 5), id, 0, 133150)) {
    std::cerr << "Not a node file name (<id>.terr): " << file << "\n";
    return 1;
  }
  struct stat st;
  // stat does not open the file, so a pipe cannot make the command wait here.
  if (::stat(file.c_str(), &st) != 0) {
    std::cerr << "Cannot open: " << file << "\n";
    return 1;
  }
  // Declared before root and so destroyed after it, because the tree is given its address.
  TerrainTileCache host(folder, 1, errorLog());
  auto root = MMTerrainNode::createTree(&host);
  MMTerrainNode* node = root.get();
  // Descend to the node by its id: children are numbered in pre-order.
  while (node && static_cast<long long>(node->getId()) != id) {
    // In pre-order a child has the lowest id of its subtree, so the last child whose id is not
    // above the wanted one holds it. With children 1, 100 and 200, id 150 lies below 100. If no
    // child fits, next stays null and the search ends.
    MMTerrainNode* next = nullptr;
    for (int i = 0; i < node->getChildrenCount(); ++i) {
      MMTerrainNode* child = node->getChildNode(i);
      if (static_cast<long long>(child->getId()) <= id) next = child;
    }
    node = next;
  }
  if (!node) return 1;
  MMData::Grid grid;
  if (!node->loadCorrespondingData(folder, grid)) return 1;  // logged "Corrupted file: ..."
  using namespace terrain;
  // Start at opposite extremes so that the first real sample replaces both. They keep these values
  // if every sample is void, which is why that case is printed separately.
  int low = INT_MAX, high = INT_MIN;
  long voids = 0;
  for (int i = 0; i < kGridSamples; ++i) {
    // Skipped so that the void marker is never taken for the lowest or highest height.
    if (grid[size_t(i)] == kVoid) {
      ++voids;
      continue;
    }
    low = std::min(low, int(grid[size_t(i)]));
    high = std::max(high, int(grid[size_t(i)]));
  }
  const ChartPosition nw = node->getNWEdge(), se = node->getSEEdge();
  std::printf("node %u: west %g north %g east %g south %g, %s\n", node->getId(), nw.longitude,
              nw.latitude, se.longitude, se.latitude,
              node->getChildrenCount() == 0 ? "leaf" : "inner node");
  std::printf("corner samples: nw %d ne %d sw %d se %d\n", grid[size_t(sampleIndex(0, 0))],
              grid[size_t(sampleIndex(0, kGridLast))], grid[size_t(sampleIndex(kGridLast, 0))],
              grid[size_t(sampleIndex(kGridLast, kGridLast))]);
  if (voids == kGridSamples) {
    std::printf("lowest none highest none voids %ld\n", voids);
  } else {
    std::printf("lowest %d highest %d voids %ld\n", low, high, voids);
  }
  return 0;
}

int height(const std::vector<std::string>& args) {
  if (args.size() < 3) return usage();
  // The huge default density stands for "as fine as possible".
  double lon, lat, density = 1e9;
  if (!toDouble(args[1], lon) || !toDouble(args[2], lat)) {
    std::cerr << "Bad position: " << args[1] << " " << args[2] << "\n";
    return 1;
  }
  bool interpolate = false;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--density" && i + 1 < args.size() && toDouble(args[i + 1], density)) {
      ++i;
    } else if (args[i] == "--interpolate") {
      interpolate = true;
    } else {
      std::cerr << "Unknown option: " << args[i] << "\n";
      return usage();
    }
  }
  TerrainTileCache host(args[0], 22, errorLog());
  auto root = MMTerrainNode::createTree(&host);
  const float h = root->getHeight(ChartPosition(lon, lat), density, interpolate, false);
  // Infinity means the query found no height. That alone is not an error: the status is still 0
  // unless a node file was refused.
  if (std::isinf(h)) {
    std::printf("missing\n");
  } else {
    std::printf("%.0f\n", double(h));
  }
  return g_fileFault ? 1 : 0;
}

int rebuild(const std::vector<std::string>& args) {
  if (args.empty()) return usage();
  const std::string folder = withSlash(args[0]);
  // sysconf returns -1 for a value it cannot tell; memory then defaults to 0 and cores to 1. Both
  // are only defaults that the options replace.
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
  long long memory = pages > 0 && pageSize > 0 ? (long long)pages * pageSize : 0;
  long long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--memory" && i + 1 < args.size() && toLong(args[i + 1], memory, 0, LLONG_MAX)) {
      ++i;
    } else if (args[i] == "--cores" && i + 1 < args.size() && toLong(args[i + 1], cores, 1, 4096)) {
      ++i;
    } else {
      std::cerr << "Unknown option: " << args[i] << "\n";
      return usage();
    }
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::cerr << "No terrain folder: " << folder << "\n";
    return 1;
  }
  // Unlike errorLog this writes to stdout, in order with the progress lines, and flushes so that a
  // reader on a pipe sees each line at once.
  TerrainTileCache host(folder, 1, [](const std::string& line) {
    noteFileFault(line);
    std::cout << line << std::flush;
  });
  auto root = MMTerrainNode::createTree(&host);
  ConsoleProgress progress;
  // The handler is installed only around the rebuild; before and after it Ctrl-C ends the process
  // as usual.
  std::signal(SIGINT, onInterrupt);
  const bool done = root->OnUpdate(folder.c_str(), &progress, (unsigned long)memory, unsigned(cores));
  std::signal(SIGINT, SIG_DFL);
  if (!done) {
    std::cerr << "Cancelled; \"dirty.ini\" still asks for a rebuild\n";
    return 1;
  }
  // Checked before "dirty" is cleared: a rebuild can run to its end and still have had files
  // refused, and the mark must then stay.
  if (g_fileFault) {
    std::cerr << "Node files were refused; \"dirty.ini\" still asks for a rebuild\n";
    return 1;
  }
  IniFile dirty(folder + "dirty.ini");
  dirty.set("", "dirty", "0");
  dirty.save(folder + "dirty.ini");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  // Needs the argc check above, since argv + 2 would otherwise lie past argv + argc. args[0] is
  // thus the first word after the command.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "generate") return generate(args);
  if (command == "info") return info(args);
  if (command == "height") return height(args);
  if (command == "rebuild") return rebuild(args);
  return usage();
}
