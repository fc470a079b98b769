#ifndef AREASTATICDATA_H_INCLUDED
#define AREASTATICDATA_H_INCLUDED

#include "IArea.h"

#include <cstdint>
#include <functional>
#include <string>

class SubChart;

// The static bytes of a package's elements in the leaves of the area tree. Loading every
// element of a package to get its three static bytes takes minutes, so each package keeps
// them once in its folder as "AreaLeafesAcc.dat" (the acceleration file) and the chart
// database merges them from there at every start, after the package's "AreaLeafes.dat".
//
// "AreaLeafesAcc.dat" (little-endian): int32 version 2, then one record per leaf that holds
// elements of the package, in ascending area index (the depth-first order of the tree): int32
// area index, int32 n, n x 3 static bytes in the order in which the leaf lists those elements.
// Its dirty flag is the ini file of the same name followed by ".dirty": key "dirty" of the
// global section, "1" while the file is being written, "0" once it is complete.

constexpr int32_t kAreaStaticDataVersion = 2;

// Told the share of the areas passed (0 to 1) during a rebuild; true stops the rebuild (the
// window was closed: the program ends).
using StaticDataProgress = std::function<bool(double fraction)>;

// Where a rebuild stands: the areas passed, the elements loaded, and whether it was stopped.
struct StaticDataWalk {
  int visited = 0;
  long loaded = 0;
  bool stopped = false;
};

// Appends the static bytes of the new entries of every leaf at or below `areaIndex` (the
// entries without static bytes yet, the package's own after its "AreaLeafes.dat" merge), each
// element loaded from the package; an element that cannot be loaded gets 255, 255, 255. Appends
// one record per such leaf to `out` when it is not null. Once the progress asked to stop, the
// entries still to come get 255, 255, 255 without loading anything: the tree stays whole.
void calcStaticData(int areaIndex, SubChart& package, std::string* out, AreaArray& areas,
                    StaticDataWalk& walk, const StaticDataProgress& progress);

// What an acceleration file gave.
enum class StaticDataFile {
  Merged,   // every new entry of the tree has its bytes now
  Missing,  // the file could not be opened
  Stale,    // not version 2, or a record that does not fit the tree: nothing was merged
};

// Merges an acceleration file into the new entries of the leaves: all of it or nothing. The
// file is stale when its version is not 2, when a record names an inner or unknown area, a
// leaf twice or out of order, a count other than the leaf's new entries, bytes beyond the
// file, or when it leaves a leaf with new entries out.
StaticDataFile mergeStaticDataFile(const std::string& path, AreaArray& areas);
StaticDataFile mergeStaticData(const std::string& bytes, AreaArray& areas);

// How mergeAreaStaticData got the bytes.
enum class StaticDataSource {
  File,            // merged from the acceleration file
  Rebuilt,         // computed, and the acceleration file written
  RebuiltInMemory,  // computed; no file written (not allowed, or the write failed)
  Stopped           // the progress stopped it: no file written, a set dirty flag stays set
};

struct StaticDataResult {
  StaticDataSource source = StaticDataSource::File;
  long loaded = 0;  // elements loaded from the package
};

// Gives the new entries of the tree (the package's, merged from its "AreaLeafes.dat" just
// before) their static bytes: from the package's acceleration file unless it is dirty, stale
// or missing or `forceRebuild` is set, otherwise computed. Only with `writeFile` is the
// acceleration file read and (re)written, atomically, with its dirty flag around the write.
StaticDataResult mergeAreaStaticData(SubChart& package, AreaArray& areas, bool forceRebuild,
                                     bool writeFile, const StaticDataProgress& progress,
                                     const std::function<void(const std::string&)>& log);

// Writes the package's acceleration file as the chart database writes it at its first start:
// the package's "AreaLeafes.dat" merged into a tree of its own, every element loaded. The
// file is the same whatever position the package takes among its vendor's packages. False
// when it could not be written.
bool writeAreaStaticDataFile(SubChart& package, const std::function<void(const std::string&)>& log);

// True when every leaf at or below the area has exactly three static bytes per element.
bool checkStaticDataSanity(const AreaArray& areas, unsigned areaIndex);

#endif
