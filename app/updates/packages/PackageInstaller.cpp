/*
 * Puts finished part files in place and turns the packages they belong to into installed ones.
 * installFiles runs first and leaves two things for installPackages: the chart data files whose
 * rename is deferred, and a flag that some file could not be placed. installPackage then checks
 * the description again, marks it as downloaded and writes the index or dirty flag that its type
 * needs. Files must be handed over before their packages, because the next package installed
 * consumes the flag.
 */
#include "PackageInstaller.h"

#include "DeferredRenames.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "StringUtils.h"

#include <cstdio>

namespace {
bool hasSuffix(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

void PackageInstaller::installFiles(std::vector<std::string>& finishedFiles, bool terrainUpgrading) {
  if (finishedFiles.empty()) return;
  // The flag stays set until clearTerrainPaused, so a package whose files arrive in several
  // batches pauses the terrain thread once.
  if (!terrainPaused && terrainUpgrading) {
    terrainPaused = true;
    if (env.pauseTerrain) env.pauseTerrain();
  }
  for (const std::string& partFile : finishedFiles) {
    // Dropping ".000" uncovers the real extension for the test below: "a/b.dat.000" becomes
    // "a/b.dat".
    const std::string finalPath = stripExt(partFile);
    if (hasSuffix(finalPath, ".dat")) {
      // The chart database has the old file open; it is swapped when the data is reloaded.
      datRenameBuffer += partFile + "\n";
      continue;
    }
    // rename() replaces an existing final file in one step.
    if (std::rename(partFile.c_str(), finalPath.c_str()) != 0) {
      // Remembered beyond this call, since the list is cleared below and the package itself may
      // finish in a later batch.
      filesFailed = true;
      if (env.log) env.log("ERROR: Cannot rename " + partFile + "\n");
      continue;
    }
    std::printf("Renaming %s -> %s\n", partFile.c_str(), finalPath.c_str());
  }
  finishedFiles.clear();
}

bool PackageInstaller::installPackages(PackageQueue& finishedPackages) {
  bool allInstalled = true;
  // The call stands left of && so that it runs even after an earlier failure. The other way round,
  // the first failure would skip the remaining packages and the clear below would drop them.
  for (QueuedPackage& package : finishedPackages) allInstalled = installPackage(package) && allInstalled;
  finishedPackages.clear();
  return allInstalled;
}

void PackageInstaller::writeIndex(const std::string& path, const std::string& text) {
  if (!saveFileAtomically(path, text) && env.log) env.log("ERROR: Cannot write " + path + "\n");
}

void PackageInstaller::writeDirtyFlag(const std::string& path) {
  IniFile flag;
  flag.set("", "dirty", "1");
  flag.save(path);
}

bool PackageInstaller::installPackage(QueuedPackage& package) {
  // Read and reset before any return, so that a failed file does not go on blocking packages in
  // later calls.
  const bool placed = !filesFailed;
  filesFailed = false;
  PackageTarget t;
  const std::string problem =
      checkPackageDescription(packageNameOfPath(package.path), *package.description, env.storage, &t);
  if (!problem.empty() || !placed) {
    if (env.log)
      env.log("ERROR: Package " + package.path + " not installed: " + (placed ? problem : "files not placed") + "\n");
    return false;
  }
  package.description->set("", "Downloaded", "1");
  package.description->save(package.path);

  if (t.type == "BACKGROUND") {
    env.storage.mkdir(t.packageFolder);
    if (t.fileNames.empty()) {
      if (env.log) env.log("ERROR: No files in package.\n");
      return true;
    }
    // The chart reader needs all four header lines; the description check made sure of a kind.
    const std::string kind = backgroundKindOf(t.fileNames.front());
    // The kind and one separator character are cut off: "ifrh_12" loses 5 characters and "vfr_12"
    // loses 4, each leaving "12". The first file's kind sets the length for the whole package.
    const size_t strip = kind == "ifrh" ? 5 : 4;
    std::string text = t.vendor + "\nPlaceholder\n" + kind + "\n0\n";
    for (const std::string& file : t.fileNames) {
      // substr throws when the start lies past the end, so a name shorter than the cut is caught
      // by its length first.
      const std::string index = file.size() >= strip ? file.substr(strip) : std::string();
      if (file.size() < strip || !isPositiveInteger(index)) {
        if (env.log) env.log("ERROR: Invalid file index bg file:" + (file.size() < strip ? file : index) + "\n");
        continue;
      }
      text += index + "\n";
    }
    writeIndex(t.storageFolder + t.name + ".bg", text);
    writeDirtyFlag(t.packageFolder + "dirty.ini");
  } else if (t.type == "TERRAIN") {
    std::string text = "0\nPlaceholder\n";
    for (const std::string& file : t.fileNames) {
      if (!isPositiveInteger(file)) {
        if (env.log) env.log("ERROR: Invalid file index terrain file:" + file + "\n");
        continue;
      }
      text += file + "\n";
    }
    writeIndex(t.storageFolder + t.name + ".ti", text);
    writeDirtyFlag(t.storageFolder + "dirty.ini");
  } else if (t.type == "TILES") {
    writeDirtyFlag(t.storageFolder + "tileInfoDirty.ini");
  } else {
    if (t.type == "DATA") {
      if (!datRenameBuffer.empty()) {
        // Emptied after the append, so that the next data package does not record the same renames
        // twice.
        appendDeferredRenames(env.datRenamesPath, datRenameBuffer);
        datRenameBuffer.clear();
      }
      env.storage.mkdir(t.packageFolder);
    }
    IniFile index;
    index.set("", "AreaName", t.name);
    index.set("", "ChartVersion", "0");
    // Relative to the chart folder, so the data moves with its storage location.
    index.set("", "Location", t.vendor + "_" + t.name);
    index.set("", "Vendor", t.vendor);
    index.save(t.storageFolder + t.vendor + "_" + t.name + ".sci");
  }
  return true;
}
