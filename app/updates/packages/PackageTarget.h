#ifndef PACKAGETARGET_H_INCLUDED
#define PACKAGETARGET_H_INCLUDED

// What a package description names on disk, checked before anything is fetched or installed:
// the names come from a server and must never lead outside the storage folders.

#include <functional>
#include <string>
#include <vector>

class IniFile;

// The storage locations as the system manager resolves them, and folder creation.
struct PackageStorage {
  // "Terrain/", "Images/", "ChartData/" (and paths below them) to absolute paths.
  std::function<std::string(const std::string&)> getAbsolutePath;
  // Creates one folder level; an existing folder is fine.
  std::function<bool(const std::string&)> mkdir;
};

using PackageLog = std::function<void(const std::string&)>;

// The checked places and lists of one description.
struct PackageTarget {
  std::string packageName;  // the description file's base name
  std::string type;         // "TERRAIN", "BACKGROUND", "DATA", "TILES" or another text
  std::string name;
  std::string vendor;
  std::string suffix;
  std::string storageFolder;  // absolute, ends in '/': "Terrain/", "Images/" or "ChartData/"
  std::string packageFolder;  // absolute, ends in '/': where the package's files go
  std::vector<std::string> fileNames;
  std::vector<std::string> checkSums;
  std::vector<std::string> mirrors;
  std::vector<std::string> mirrorPrefixes;

  // The final path of file `i` (package folder + file name + suffix).
  std::string finalPath(size_t i) const { return packageFolder + fileNames[i] + suffix; }
};

// A name that may become one path component: a safe component without a leading '.' (no "/",
// so no absolute name, and no "..").
bool isSafePackageName(const std::string& name);

// The names of a description that become parts of paths: the package name, `Name` and `Vendor`
// must each be a safe package name. With `required` a type's `Name` and `Vendor` must be there
// (a description to install); without, only those present are checked (an installed one).
// Empty when they pass, else the reason for the log ("unsafe Name \"../x\"").
std::string checkPackageNames(const std::string& packageName, const IniFile& description,
                              bool required);

// The storage folder of a package type, relative ("Terrain/", "Images/" or "ChartData/").
std::string storageFolderOfType(const std::string& type);

// Reads and checks a description. Empty when it may be fetched and installed (then `target`
// is filled), else the reason, for the log. Checked: the names (checkPackageNames, required);
// `Suffix` holds no path separator, "..", or control byte; every `FileNames` entry is a safe
// relative path without control bytes; a background's first file names its chart kind, since
// its index needs one; every final path lies under the storage folder.
std::string checkPackageDescription(const std::string& packageName, const IniFile& description,
                                    const PackageStorage& storage, PackageTarget* target);

// checkPackageDescription and what a download needs besides: as many check sums as files, and
// a mirror. Empty when the package can be downloaded (then `target` is filled).
std::string checkDownloadableDescription(const std::string& packageName,
                                         const IniFile& description, const PackageStorage& storage,
                                         PackageTarget* target);

// The package name of a description path (base name without extension).
std::string packageNameOfPath(const std::string& descriptionPath);

// The chart kind a background file name begins with ("ifrh", "vfr", "ifr"), or empty.
std::string backgroundKindOf(const std::string& fileName);

#endif
