#ifndef PACKAGEINSTALLER_H_INCLUDED
#define PACKAGEINSTALLER_H_INCLUDED

// Turns finished downloads into installed data on the main thread: part files renamed to their
// final names (chart data files recorded for a deferred rename instead), descriptions marked as
// downloaded, index files and dirty flags written.

#include "PackageLists.h"
#include "PackageTarget.h"

#include <functional>
#include <string>
#include <vector>

class PackageInstaller {
 public:
  struct Environment {
    PackageStorage storage;
    // "data/datRenames", absolute.
    std::string datRenamesPath;
    // Log file and console.
    PackageLog log;
    // Pauses the terrain thread and waits until it has paused.
    std::function<void()> pauseTerrain;
  };

  explicit PackageInstaller(Environment environment) : env(std::move(environment)) {}

  // Places the finished part files (each a final path + ".000") and empties the list. Before
  // the first file of a terrain package in transfer the terrain thread is paused.
  void installFiles(std::vector<std::string>& finishedFiles, bool terrainUpgrading);

  // Installs the finished packages and empties the list. A package is marked as downloaded only
  // when every one of its files was placed or recorded; false when a package was not (its
  // description stays pending, so the next run fetches it again).
  bool installPackages(PackageQueue& finishedPackages);

  bool isTerrainPaused() const { return terrainPaused; }
  void clearTerrainPaused() { terrainPaused = false; }

 private:
  bool installPackage(QueuedPackage& package);
  void writeIndex(const std::string& path, const std::string& text);
  void writeDirtyFlag(const std::string& path);

  Environment env;
  std::string datRenameBuffer;
  bool filesFailed = false;
  bool terrainPaused = false;
};

#endif
