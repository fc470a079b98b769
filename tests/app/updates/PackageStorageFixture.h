#ifndef PACKAGESTORAGEFIXTURE_H_INCLUDED
#define PACKAGESTORAGEFIXTURE_H_INCLUDED

// A storage tree in a temporary folder ("Terrain/", "Images/", "ChartData/", "data/Packages/")
// with the resolution the system manager gives, and a log that keeps its lines.

#include "PackageTarget.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

struct PackageStorageFixture {
  TempFolder root;
  std::string programDir = root / "program";
  std::vector<std::string> logLines;

  PackageStorageFixture() {
    for (const char* folder : {"Terrain", "Images", "ChartData", "data/Packages"})
      std::filesystem::create_directories(programDir + "/" + folder);
  }

  PackageStorage storage() const {
    PackageStorage s;
    const std::string dir = programDir;
    s.getAbsolutePath = [dir](const std::string& path) { return dir + "/" + path; };
    s.mkdir = [](const std::string& path) { return ::mkdir(path.c_str(), 0770) == 0; };
    return s;
  }
  PackageLog log() {
    return [this](const std::string& line) { logLines.push_back(line); };
  }
  std::string path(const std::string& rel) const { return programDir + "/" + rel; }
  std::string description(const std::string& name) const { return path("data/Packages/" + name + ".ini"); }
  bool logged(const std::string& part) const {
    for (const std::string& line : logLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Every regular file below the temporary folder, relative to it.
  std::vector<std::string> allFiles() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
      if (e.is_regular_file()) files.push_back(e.path().string().substr(root.path().size() + 1));
    return files;
  }
};

#endif
