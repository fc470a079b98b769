/*
 * Builds the terrain tile tree, answers height queries from it, and reads and writes the nodes'
 * grid files. A query first brings the position into range, then walks down while the requested
 * density exceeds the next child's, and samples the grid that the host's cache supplies. Two
 * reserved sample values travel up among the heights, kVoid for a hole in a grid and kNoGrid for
 * no grid at all, and getHeight turns them into what its callers see. The loadable flag of each
 * node keeps a missing or damaged file from being opened again and again.
 */
#include "MMTerrainNode.h"

#include "CompressedBufferFile.h"
#include "RegularFile.h"
#include "Geodesy.h"
#include "ITerrainHost.h"
#include "TerrainGrid.h"
#include "TerrainRebuild.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

// Grids are kept in memory as they lie in the files: little-endian 16-bit samples.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "node files hold little-endian samples");

using namespace terrain;

namespace {

// The longitude splits multiply to 400 and the latitude splits to 200, so a root of 400° by 200°
// ends in leaves of exactly 1°. The numbers and their order also fix the ids, and with them which
// file belongs to which node.
const std::vector<int> kLongitudeSplits = {5, 5, 2, 2, 2, 2};
const std::vector<int> kLatitudeSplits = {5, 5, 2, 2, 2, 1};

double clampTo(double value, double low, double high) { return std::min(std::max(value, low), high); }

// Samples on the globe per km² of the globe that the node covers.
double densityOf(const ChartPosition& nw, const ChartPosition& se) {
  // Clamping keeps only the part of the node on the globe. For the node from 320° to 400° and 100°
  // to 60° that is 40° by 30° of 80° by 40°, so 0.375 of its samples count.
  const ChartPosition cnw(clampTo(nw.longitude, 0.0, 360.0), clampTo(nw.latitude, -90.0, 90.0));
  const ChartPosition cse(clampTo(se.longitude, 0.0, 360.0), clampTo(se.latitude, -90.0, 90.0));
  const double clampedArea =
      std::fabs(cse.longitude - cnw.longitude) * std::fabs(cnw.latitude - cse.latitude);
  // A node wholly off the globe collapses to a line here, for example 360° to 400°. It gets
  // density 0 instead of a division by zero.
  if (clampedArea < 0.0001) return 0.0;
  const double km2 = calcConstrainedArea(cnw, cse);
  // The root spans all 360°, which the area function reads as none; its density is never asked.
  if (!(km2 > 0.0)) return 0.0;
  const double fullArea = std::fabs(nw.latitude - se.latitude) * std::fabs(se.longitude - nw.longitude);
  return clampedArea * kGridSamples / fullArea / km2;
}

// Rounds half away from zero into a grid index 0..1200.
int roundIndex(float v) {
  const float clamped = std::min(std::max(v, 0.0f), float(kGridLast));
  return std::min(int(clamped + 0.5f), kGridLast);
}

// Cuts off the fraction; the clamp keeps a coordinate that float rounding pushed just past an edge
// from indexing outside the grid.
int clampIndex(float v) {
  const float clamped = std::min(std::max(v, 0.0f), float(kGridLast));
  return int(clamped);
}

// Blends the four samples around (x, y), x being the column and y the row. With h00 = 100, h01 =
// 200, x = 10.25 and a whole y, the result is 100 * 0.75 + 200 * 0.25 = 125.
int16_t interpolate(const int16_t* grid, float x, float y) {
  const int c0 = clampIndex(std::trunc(x));
  const int c1 = clampIndex(std::ceil(x) + 0.25f);
  const int r0 = clampIndex(std::trunc(y));
  const int r1 = clampIndex(std::ceil(y) + 0.25f);
  const int16_t h00 = grid[sampleIndex(r0, c0)];
  const int16_t h01 = grid[sampleIndex(r0, c1)];
  const int16_t h10 = grid[sampleIndex(r1, c0)];
  const int16_t h11 = grid[sampleIndex(r1, c1)];
  // A void must not enter the blend, as its reserved value would pass for a height. The first real
  // neighbour stands in, and the result is kVoid only when all four are void.
  if (h00 == kVoid) {
    if (h01 != kVoid) return h01;
    if (h10 != kVoid) return h10;
    return h11;
  }
  if (h01 == kVoid || h10 == kVoid || h11 == kVoid) return h00;

  const float dx1 = std::fabs(float(c1) - x);
  const float dx0 = std::fabs(x - float(c0));
  float top, bottom;
  // On a whole x both columns are the same and the distances add up to 0, so dividing by their sum
  // must be avoided. The rows below are handled likewise.
  if (dx0 + dx1 < 0.01f) {
    top = h00;
    bottom = h10;
  } else {
    const float sx = dx0 + dx1;
    top = h00 * dx1 / sx + h01 * dx0 / sx;
    bottom = h10 * dx1 / sx + h11 * dx0 / sx;
  }
  const float dy1 = std::fabs(float(r1) - y);
  const float dy0 = std::fabs(y - float(r0));
  float result = top;
  if (dy0 + dy1 >= 0.01f) {
    const float sy = dy0 + dy1;
    result = top * dy1 / sy + bottom * dy0 / sy;
  }
  // Rounds half away from zero: -2.5 becomes -3.0 and is then truncated to -3.
  const double rounded = result < 0 ? double(result) - 0.5 : double(result) + 0.5;
  // Between four real heights the result stays within their range.
  return int16_t(std::trunc(rounded));
}

}  // namespace

// Takes the current counter value as its id, then builds the whole subtree before returning. The
// split lists are own copies: the first entry of each is used up here and the rest goes to the
// children. A node whose lists have run out is a leaf.
MMTerrainNode::MMTerrainNode(ITerrainHost* manager, ChartPosition northWest,
                             ChartPosition southEast, std::vector<int> longitudeSplits,
                             std::vector<int> latitudeSplits, int* idCounter, MMTerrainNode* parent)
    : manager(manager),
      northWest(northWest),
      southEast(southEast),
      id(unsigned(*idCounter)),
      parent(parent) {
  density = densityOf(northWest, southEast);
  if (longitudeSplits.empty() || latitudeSplits.empty()) return;
  const int t = longitudeSplits.front();
  const int o = latitudeSplits.front();
  longitudeSplits.erase(longitudeSplits.begin());
  latitudeSplits.erase(latitudeSplits.begin());
  if (t <= 0 || o <= 0) return;
  columns = t;
  rows = o;
  const double W = northWest.longitude, N = northWest.latitude;
  const double E = southEast.longitude, S = southEast.latitude;
  children.reserve(size_t(t) * size_t(o));
  for (int i = 0; i < o; ++i) {
    for (int k = 0; k < t; ++k) {
      // Counting up before each child, while the child's constructor counts on through its own
      // subtree, gives the pre-order ids. The root's first child is 1 and its subtree ends at
      // 5326, so the second child is 5327.
      ++*idCounter;
      // Neighbours compute their common edge by the same expression, so the edges are equal to the
      // last bit and no position falls between two children.
      const ChartPosition nw((1.0 - double(k) / t) * W + k * E / t, (1.0 - double(i) / o) * N + i * S / o);
      const ChartPosition se((1.0 - double(k + 1) / t) * W + (k + 1) * E / t,
                             (1.0 - double(i + 1) / o) * N + (i + 1) * S / o);
      children.push_back(std::make_unique<MMTerrainNode>(manager, nw, se, longitudeSplits,
                                                         latitudeSplits, idCounter, this));
    }
  }
}

MMTerrainNode::~MMTerrainNode() = default;

std::unique_ptr<MMTerrainNode> MMTerrainNode::createTree(ITerrainHost* manager) {
  int counter = 0;
  return std::make_unique<MMTerrainNode>(manager, ChartPosition(0, 100), ChartPosition(400, -100),
                                         kLongitudeSplits, kLatitudeSplits, &counter, nullptr);
}

int MMTerrainNode::countChildren() const {
  int count = 0;
  for (const auto& child : children) count += 1 + child->countChildren();
  return count;
}

void MMTerrainNode::resetLoadable() {
  setLoadable(true);
  for (const auto& child : children) child->resetLoadable();
}

void MMTerrainNode::log(const std::string& line) const {
  if (manager) manager->writeLog(line);
}

// kVoid gives 0 whatever missingAsZero says; that flag only decides the answer for kNoGrid and for
// a position that is not finite.
float MMTerrainNode::getHeight(const ChartPosition& position, const double& requestedDensity,
                               bool interpolate, bool missingAsZero) {
  if (isAllOcean(id)) return 0.0f;
  const float missing = missingAsZero ? 0.0f : std::numeric_limits<float>::infinity();
  if (!std::isfinite(position.longitude) || !std::isfinite(position.latitude)) return missing;
  const int16_t raw = getRawHeight(position, requestedDensity, interpolate);
  if (raw == kVoid) return 0.0f;
  if (raw == kNoGrid) return missing;
  return float(raw);
}

int16_t MMTerrainNode::getRawHeight(const ChartPosition& position, const double& requestedDensity,
                                    bool interpolate) {
  if (!std::isfinite(position.longitude) || !std::isfinite(position.latitude)) return kNoGrid;
  // Longitude wraps into 0 to 360, so -10 becomes 350. Latitude is first brought into -180 to 180
  // and then folded at the poles, so 300 becomes -60 and 95 becomes 85.
  double lon = std::fmod(position.longitude, 360.0);
  if (lon < 0) lon += 360.0;
  if (lon >= 360.0) lon = 0.0;  // a tiny negative remainder plus 360
  double lat = std::fmod(position.latitude, 360.0);
  if (lat > 180.0) lat -= 360.0;
  if (lat < -180.0) lat += 360.0;
  if (lat > 90.0) lat = 180.0 - lat;
  if (lat < -90.0) lat = -180.0 - lat;
  return hlp_getHeight(ChartPosition(lon, lat), requestedDensity, interpolate);
}

int16_t MMTerrainNode::hlp_getHeight(const ChartPosition& position, const double& requestedDensity,
                                     bool interpolate) {
  const double lon = position.longitude, lat = position.latitude;
  const float fx = float((lon - northWest.longitude) / (southEast.longitude - northWest.longitude));
  // Both differences are negative, so fy grows from 0 at the north edge to 1 at the south edge,
  // matching rows that count southwards.
  const float fy = float((lat - northWest.latitude) / (southEast.latitude - northWest.latitude));
  for (const auto& child : children) {
    // Edges count as inside on both sides, so a position on a shared edge goes to the first child
    // in order, the western or northern one.
    if (child->northWest.longitude <= lon && lon <= child->southEast.longitude &&
        child->southEast.latitude <= lat && lat <= child->northWest.latitude &&
        requestedDensity > child->density) {
      const int16_t answer = child->hlp_getHeight(position, requestedDensity, interpolate);
      // Only a void falls back to this node's coarser grid; a height or kNoGrid from the child
      // goes straight up.
      if (answer != kVoid) return answer;
      break;
    }
  }
  MMData* data = manager ? manager->requestCachedTerrainData(this) : nullptr;
  // Sea that no tile covers is known ground at height 0, not missing data.
  if (!data || !data->hasGrid()) return isOceanAt(lon, lat) ? 0 : kNoGrid;
  const int16_t* grid = data->getGrid();
  // A grid has kGridLast steps from edge to edge: a quarter of the way across is column 300 of 0
  // to 1200.
  const float x = float(kGridLast) * fx;
  const float y = float(kGridLast) * fy;
  if (!interpolate) return grid[sampleIndex(roundIndex(y), roundIndex(x))];
  return ::interpolate(grid, x, y);
}

bool MMTerrainNode::isOceanAt(double lon, double lat) const {
  for (const auto& child : children) {
    if (child->northWest.longitude <= lon && lon <= child->southEast.longitude &&
        child->southEast.latitude <= lat && lat <= child->northWest.latitude)
      return isAllOcean(child->id) || child->isOceanAt(lon, lat);
  }
  return false;
}

std::string MMTerrainNode::fileName(const std::string& path) const {
  return path + std::to_string(id) + ".terr";
}

// When this returns false after the buffer was handed to the reader, its contents must not be
// used, as a broken stream may have filled part of it.
bool MMTerrainNode::loadCorrespondingData(const std::string& path, MMData::Grid& buffer) {
  if (!isLoadable()) return false;
  const std::string file = fileName(path);
  const int fd = openRegularFile(file);
  if (fd < 0) {
    // A pipe or a folder in the file's place is refused without waiting on it.
    if (errno != ENOENT) log(kNotAFile + file + "\n");
    setLoadable(false);
    return false;
  }
  ::close(fd);
  // Allocated only once the file is known to exist, so a missing file costs no memory. A buffer
  // passed in must already hold kGridSamples heights.
  if (!buffer) buffer.reset(new int16_t[kGridSamples]);
  int size = 0;
  const unsigned char* read = compressedFileToBuffer(
      file, size, reinterpret_cast<unsigned char*>(buffer.get()), kGridBytes);
  if (read && size == kGridBytes) return true;
  log("Corrupted file: " + file + "\n");
  setLoadable(false);
  return false;
}

std::unique_ptr<MMData> MMTerrainNode::loadCorrespondingData(const char* path) {
  MMData::Grid grid;
  // Drops a partly filled grid, so that hasGrid on the result means a whole grid was read.
  if (!loadCorrespondingData(std::string(path ? path : ""), grid)) grid.reset();
  return std::make_unique<MMData>(std::move(grid));
}

// The loadable flag is left alone: a node whose file was found missing stays unread after saving
// until the flag is set again.
void MMTerrainNode::saveCorrespondingData(const char* path, ITerrainData* data) {
  auto* mm = dynamic_cast<MMData*>(data);
  if (!mm || !mm->hasGrid()) return;
  const std::string file = fileName(path ? path : "");
  const int ret = compressBufferToFile(file, mm->getGrid(), kGridBytes);
  if (ret == Z_ERRNO) {
    log("Error writing file: " + file + "\n");
  } else if (ret != Z_OK) {
    log("Error compressing: " + file + "\n");
  }
}

bool MMTerrainNode::OnUpdate(const char* path, ITerrainRebuildProgress* dialog,
                             unsigned long systemMemory, unsigned cpuCoreCount) {
  TerrainRebuild rebuild(this, path ? path : "", dialog);
  return rebuild.run(systemMemory, cpuCoreCount);
}

MMTerrainNode* findFittingNode(MMTerrainNode* from, const ChartPosition& northWest,
                               const ChartPosition& southEast) {
  constexpr double tol = 0.0001;
  if (!std::isfinite(northWest.longitude) || !std::isfinite(northWest.latitude) ||
      !std::isfinite(southEast.longitude) || !std::isfinite(southEast.latitude)) {
    return nullptr;
  }
  const double w = northWest.longitude;
  double e = southEast.longitude;
  // Brings a box across 0° into the tree's range, which runs on to 400°: west 350 and east 10
  // become 350 to 370.
  if (e < w) e += 360.0 * std::ceil((w - e) / 360.0);
  MMTerrainNode* current = from;
  while (current) {
    MMTerrainNode* next = nullptr;
    for (int i = 0; i < current->getChildrenCount(); ++i) {
      MMTerrainNode* child = current->getChildNode(i);
      const ChartPosition cnw = child->getNWEdge(), cse = child->getSEEdge();
      // Goes down into the child that contains the box. The search ends with null once no child
      // contains it, which includes reaching a leaf.
      if (w >= cnw.longitude - tol && northWest.latitude <= cnw.latitude + tol &&
          cse.longitude + tol >= e && southEast.latitude >= cse.latitude - tol) {
        if (std::fabs(cnw.longitude - w) <= tol && std::fabs(cnw.latitude - northWest.latitude) <= tol &&
            std::fabs(cse.longitude - e) <= tol && std::fabs(cse.latitude - southEast.latitude) <= tol) {
          return child;
        }
        next = child;
        break;
      }
    }
    current = next;
  }
  return nullptr;
}
