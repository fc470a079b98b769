#ifndef MMTERRAINNODE_H_INCLUDED
#define MMTERRAINNODE_H_INCLUDED

#include "ITerrainNode.h"
#include "MMData.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ITerrainHost;

// A node of the terrain tile tree. The root covers longitude 0° to 400° and latitude 100° to
// -100°; each level splits its nodes into columns and rows (longitude 5, 5, 2, 2, 2, 2; latitude
// 5, 5, 2, 2, 2, 1), down to 80,000 leaves of 1° x 1°: 133,151 nodes with ids 0 to 133150 in
// depth-first pre-order, children row by row from the north-west. Every node's grid lies in the
// file "<id>.terr" of the terrain folder. The tree never changes shape; only the loadable flags
// change.
class MMTerrainNode : public ITerrainNode {
 public:
  MMTerrainNode(ITerrainHost* manager, ChartPosition northWest, ChartPosition southEast,
                std::vector<int> longitudeSplits, std::vector<int> latitudeSplits, int* idCounter,
                MMTerrainNode* parent);
  ~MMTerrainNode() override;

  // The start of the log line for a node file's place that holds no regular file (a pipe, a
  // folder), which is refused instead of read.
  static constexpr const char* kNotAFile = "Not a regular file: ";

  // The whole tree over the globe, with the host's cache and log.
  static std::unique_ptr<MMTerrainNode> createTree(ITerrainHost* manager);

  float getHeight(const ChartPosition& position, const double& density, bool interpolate,
                  bool missingAsZero) override;
  ChartPosition getNWEdge() const override { return northWest; }
  ChartPosition getSEEdge() const override { return southEast; }
  unsigned getId() const override { return id; }
  std::unique_ptr<MMData> loadCorrespondingData(const char* path) override;
  void saveCorrespondingData(const char* path, ITerrainData* data) override;
  int getChildrenCount() const override { return int(children.size()); }
  ITerrainNode* getChild(int index) const override { return children[size_t(index)].get(); }
  bool OnUpdate(const char* path, ITerrainRebuildProgress* dialog, unsigned long systemMemory,
                unsigned cpuCoreCount) override;

  // The raw query with the position normalised, without the ocean test: a height, kVoid or
  // kNoGrid.
  int16_t getRawHeight(const ChartPosition& position, const double& density, bool interpolate);
  // The raw query on a normalised position (0 <= longitude < 360, -90 <= latitude <= 90). A
  // node without a grid answers 0 over a node below it that is all sea.
  int16_t hlp_getHeight(const ChartPosition& position, const double& density, bool interpolate);

  double getDensity() const { return density; }
  // All nodes below this one.
  int countChildren() const;
  MMTerrainNode* getParent() const { return parent; }
  MMTerrainNode* getChildNode(int index) const { return children[size_t(index)].get(); }
  int getColumnCount() const { return columns; }
  int getRowCount() const { return rows; }
  ITerrainHost* getHost() const { return manager; }

  bool isLoadable() const { return loadable.load(std::memory_order_relaxed); }
  void setLoadable(bool value) { loadable.store(value, std::memory_order_relaxed); }
  // Sets the loadable flag of this node and every node below it.
  void resetLoadable();

  // Reads the node's file into `buffer` (kGridSamples heights; a grid is allocated when it is
  // null) and returns whether a whole grid was read. The buffer stays the caller's either way.
  // Without the loadable flag nothing is read. A missing file clears the flag silently; a
  // damaged one (length field other than kGridBytes, a stream that is broken or ends early, no
  // regular file) is logged as "Corrupted file: <path>" and clears it too, so a damaged file is
  // neither read nor logged again until resetLoadable.
  bool loadCorrespondingData(const std::string& path, MMData::Grid& buffer);
  // "<path><id>.terr".
  std::string fileName(const std::string& path) const;

  MMTerrainNode(const MMTerrainNode&) = delete;
  MMTerrainNode& operator=(const MMTerrainNode&) = delete;

 private:
  void log(const std::string& line) const;
  // The normalised position lies in an all-sea node below this one.
  bool isOceanAt(double lon, double lat) const;

  ITerrainHost* manager;
  ChartPosition northWest;
  ChartPosition southEast;
  unsigned id;
  double density = 0.0;
  MMTerrainNode* parent;
  int columns = 0;
  int rows = 0;
  std::vector<std::unique_ptr<MMTerrainNode>> children;
  std::atomic<bool> loadable{true};
};

// Whether the node with this id is treated as all sea (height 0 everywhere): wholly off the
// globe, north of 85° N or south of 56° S, or an inner node all of whose children are. Ids
// beyond the tree are false.
bool isAllOcean(unsigned id);

// The node below `from` (never `from` itself) whose rectangle equals the given one within
// 0.0001°, or null.
MMTerrainNode* findFittingNode(MMTerrainNode* from, const ChartPosition& northWest,
                               const ChartPosition& southEast);

#endif
