#ifndef DATAMOVE_H_INCLUDED
#define DATAMOVE_H_INCLUDED

// Moving terrain, image or chart data to another storage location: by renaming the folder when
// the target is on the same file system, else by copying it and deleting the old files at the
// next start. The steps here decide and do; the move-data window asks the questions between
// them and shows the texts they return.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A place data can be stored under, with its space in bytes.
struct StorageLocation {
  std::string label;  // UTF-8, as the location list shows it
  std::string path;   // without a trailing "/"
  uint64_t free = 0;
  uint64_t total = 0;
};

enum class DataKind { Terrain = 0, Images = 1, Charts = 2 };

// The relative folder ("Terrain/", "Images/", "ChartData/") and the word of the questions.
const char* dataFolderOf(DataKind kind);
const char* dataWordOf(DataKind kind);
// The terrain box wins over the image box; neither means charts.
DataKind chooseDataKind(bool terrainChecked, bool imageChecked);

// Whether `path` is `base` or lies below it, comparing whole components: "/media/sd/x" is
// under "/media/sd", "/media/sd2" is not. Trailing "/" do not matter.
bool isPathWithin(const std::string& path, const std::string& base);

// The label and free-of-total text of the location that holds each kind's folder (indexed by
// DataKind); a later location in the list replaces an earlier match; empty where none holds it.
struct DataLocationTexts {
  std::wstring location[3];
  std::wstring space[3];
};
DataLocationTexts findDataLocations(const std::vector<StorageLocation>& locations,
                                    const std::string (&absoluteFolders)[3]);

class DataMover {
 public:
  using CopiedFiles = std::vector<std::pair<std::string, std::string>>;
  struct Environment {
    // Program paths ("Terrain/", "data/remList.txt") to absolute paths.
    std::function<std::string(const std::string&)> getPath;
    // The base path of a kind (ends in ".Veltrin/"), its setter, and the storing of all of them;
    // savePaths is false when they could not be stored.
    std::function<std::string(DataKind)> getBasePath;
    std::function<void(DataKind, const std::string&)> setBasePath;
    std::function<bool()> savePaths;
    // The tree copy; empty when it failed. Given by tests; else the common one without progress.
    std::function<CopiedFiles(const std::string& source, const std::string& target)> copyFiles;
  };

  // What a step leads to: an error or a notice to show (OK only), or a Yes/No question whose
  // Yes calls the next step.
  enum class Outcome { Error, Question, Done };
  struct Step {
    Outcome outcome;
    std::wstring text;
  };

  explicit DataMover(Environment environment);

  // The Move button: the "already located" error or the move question.
  Step requestMove(DataKind kind, const StorageLocation& location);
  // Yes to the move question: renames (done), or the copy question, or an error.
  Step confirmMove(DataKind kind);
  // Yes to the copy question: copies and lists the old files for deletion at the next start.
  Step confirmCopy(DataKind kind);

  const std::string& getMoveSource() const { return moveSource; }
  const std::string& getMoveTarget() const { return moveTarget; }
  const std::string& getMoveRenameTarget() const { return moveRenameTarget; }

 private:
  // Sets and stores the new base path; on a failed store the old one is set again.
  bool switchBasePath(DataKind kind);

  Environment env;
  StorageLocation selectedLocation;
  std::string moveSource;
  std::string moveTarget;
  std::string moveRenameTarget;
};

// Whether a copy needing `need` bytes fits into `free` bytes: it must leave room, so equal is
// refused.
inline bool copyFits(uint64_t need, uint64_t free) { return need < free; }

#endif
