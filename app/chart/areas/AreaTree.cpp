/*
 * Builds the area tree, sorts elements into its leaves and reads a package's leaf lists into it.
 * The tree must stand before elements can be added, and its numbering follows from the order in
 * which the recursion makes the areas. Elements come in two ways: updateAreaTree tests an outline
 * against the areas from the top down and hands over the static bytes at once, while
 * mergeAreaLeafes adds bare numbers whose bytes come later.
 */
#include "AreaTree.h"

#include "AreaLeaf.h"
#include "AreaNode.h"
#include "RegularFile.h"
#include "Geodesy.h"
#include "IChartElement.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Columns and rows into which each level splits its areas; level 7 are the leaves.
constexpr int kLevels = 7;
constexpr int kColumns[kLevels] = {5, 3, 3, 2, 2, 2, 2};
constexpr int kRows[kLevels] = {5, 3, 3, 2, 2, 2, 1};

constexpr double kSampleStep = 10000.0;        // metres between samples of a segment
constexpr double kLongestSampled = 5000000.0;  // longer segments give their end points only

ChartPosition normalised(const ChartPosition& p) {
  return ChartPosition(Angle0to360(p.longitude), Latitudinize(p.latitude));
}

// The search of one area: does the outline touch it?
bool outlineTouches(const IArea& area, const std::vector<ChartPosition>& points) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const ChartPosition& p = points[i];
    if (area.isInside(p)) return true;
    // A single point has no segment, and two points have one, without a second one back. From
    // three points on, the last is joined to the first.
    if (n == 1 || (n == 2 && i == 1)) return false;
    const ChartPosition& q = points[(i + 1) % n];
    const irr::core::vector3d<double> v = ChartPosition2Vector3df64(p, q, 0.0, 10000.0);
    const double length = v.getLength();
    if (length > kLongestSampled || length <= kSampleStep) continue;
    // A segment of 25 km is sampled at 10 and 20 km; its end points are tested on their own.
    const irr::core::vector3d<double> step = v * (kSampleStep / length);
    // A sample within a millimetre of the end would only repeat the end point (a segment of
    // 20 km measures a hair above that after the round trip through degrees).
    for (int k = 1; k * kSampleStep < length - 0.001; ++k) {
      if (area.isInside(normalised(Vector3df642ChartPosition(p, step * double(k))))) return true;
    }
  }
  return false;
}

void registerBelow(IArea* area, const std::vector<ChartPosition>& points, int index,
                   const uint8_t staticBytes[3], AreaArray& areas) {
  // An outline that misses an area ends the search of its whole subtree. A point on a shared edge
  // registers in both neighbours, since isInside allows a small margin.
  if (!area || !outlineTouches(*area, points)) return;
  if (auto* leaf = dynamic_cast<AreaLeaf*>(area)) {
    leaf->addElement(index, staticBytes);
  } else if (auto* node = dynamic_cast<AreaNode*>(area)) {
    for (int child : node->getChildren()) {
      if (child > 0 && size_t(child) < areas.size()) {
        registerBelow(areas[child].get(), points, index, staticBytes, areas);
      }
    }
  }
}

}  // namespace

void createWorldWideAreaTree(bool verbose, AreaArray& areas) {
  areas.clear();
  areas.resize(kAreaCount);
  auto root = std::make_unique<AreaNode>(ChartPosition(0, 90), ChartPosition(360, -90), -1);
  int counter = 0;
  // With the counter at 0 for the root, its first child is 1. A child and its subtree take 431,575
  // / 25 = 17,263 numbers, so the second child is 17,264.
  subdivideArea(root.get(), 0, counter, verbose, areas);
  areas[0] = std::move(root);
}

void subdivideArea(AreaNode* node, int level, int& counter, bool verbose, AreaArray& areas) {
  if (level < 0 || level >= kLevels) return;
  const int columns = kColumns[level];
  const int rows = kRows[level];
  node->reserveChildren(columns * rows);
  const ChartPosition nw = node->getNWEdge();
  const ChartPosition se = node->getSEEdge();
  const double dx = (se.longitude - nw.longitude) / columns;
  const double dy = (se.latitude - nw.latitude) / rows;  // negative: rows go south
  // Kept now, because the loop and the recursion move the counter on.
  const int parent = counter;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      const int index = ++counter;
      if (verbose) std::printf("%d\n", index);
      // For the root, column 1 and row 2 give longitudes 72 to 144 and latitudes 18 to -18. Edges
      // are computed from the parent's corner, not added up, so neighbours share exactly the same
      // values.
      const ChartPosition childNW(nw.longitude + i * dx, nw.latitude + j * dy);
      const ChartPosition childSE(nw.longitude + (i + 1) * dx, nw.latitude + (j + 1) * dy);
      std::unique_ptr<IArea> child;
      if (level + 1 == kLevels) {
        child = std::make_unique<AreaLeaf>(childNW, childSE, parent);
      } else {
        auto inner = std::make_unique<AreaNode>(childNW, childSE, parent);
        subdivideArea(inner.get(), level + 1, counter, verbose, areas);
        child = std::move(inner);
      }
      if (size_t(index) < areas.size()) areas[index] = std::move(child);
      node->addChild(index);
    }
  }
}

void updateAreaTree(IArea* area, const IChartElement* element, int index, AreaArray& areas) {
  if (!area || !element) return;
  const int count = element->getAreaDefiningPointCount();
  if (count < 1) return;
  std::vector<ChartPosition> points;
  points.reserve(size_t(count));
  for (int i = 0; i < count; ++i) points.push_back(normalised(element->getAreaDefiningPoint(i)));
  unsigned char bytes[3] = {0, 0, 0};
  element->writeStaticData(bytes);
  const uint8_t staticBytes[3] = {bytes[0], bytes[1], bytes[2]};
  registerBelow(area, points, index, staticBytes, areas);
}

// An element can be registered in several leaves, so the whole array is searched.
void deleteElementFromAreaTree(int index, AreaArray& areas) {
  for (auto& area : areas) {
    if (area && area->isLeaf()) static_cast<AreaLeaf*>(area.get())->removeElement(index);
  }
}

bool mergeAreaLeafes(const std::string& path, int packageNumber, AreaArray& areas) {
  std::ifstream in;
  if (!openRegularFile(in, path)) return errno == ENOENT;  // a package without leaves
  return mergeAreaLeafes(in, packageNumber, areas);
}

bool mergeAreaLeafes(std::istream& in, int packageNumber, AreaArray& areas) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 1 || !in) return true;
  char version = 0;
  if (!in.get(version) || version != 1) return true;
  // Package 3 gives 3 << 23 = 25,165,824, so its element 5 becomes 25,165,829. The highest result,
  // package 255 with element 0x7FFFFF, is 2,147,483,647 and still fits a signed 32-bit number.
  const uint32_t package = (uint32_t(packageNumber) & 0xFFu) << 23;

  constexpr size_t kChunk = 16384;
  std::vector<int32_t> numbers(kChunk);
  for (;;) {
    int32_t header[2];
    const std::streamoff offset = in.tellg();
    // Fewer than 8 bytes hold no header: the end is regular with 0 bytes left and damaged with 1
    // to 7.
    if (offset < 0 || size - offset < std::streamoff(sizeof header)) return offset == size;
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const int32_t areaIndex = header[0];
    const int32_t count = header[1];
    if (areaIndex < 0 || areaIndex >= kAreaCount || size_t(areaIndex) >= areas.size()) return true;
    const std::streamoff left = size - offset - std::streamoff(sizeof header);
    // Checked before memory is reserved, so a damaged count cannot ask for more numbers than the
    // stream holds: 10 bytes left allow a count of 2.
    if (count < 0 || std::streamoff(count) > left / 4) {
      std::printf(
          "AreaLeafes.dat: record of area %d at byte %lld has count %d with %lld bytes "
          "left: merge ended\n",
          int(areaIndex), static_cast<long long>(offset), int(count), static_cast<long long>(left));
      return false;
    }
    IArea* area = areas[areaIndex].get();
    if (!area || !area->isLeaf()) {
      in.seekg(std::streamoff(count) * 4, std::ios::cur);
      continue;
    }
    auto* leaf = static_cast<AreaLeaf*>(area);
    leaf->reserveElements(size_t(count));
    // A count of 20,000 is read as 16,384 and 3,616 numbers. When a later part fails, the numbers
    // added before stay in the leaf.
    for (size_t done = 0; done < size_t(count);) {
      const size_t part = std::min(kChunk, size_t(count) - done);
      if (!in.read(reinterpret_cast<char*>(numbers.data()), std::streamsize(part * 4)))
        return false;
      for (size_t k = 0; k < part; ++k) {
        leaf->addElementIndex(int32_t((uint32_t(numbers[k]) & 0x7FFFFFu) | package));
      }
      done += part;
    }
  }
}
