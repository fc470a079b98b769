/*
 * Turns a package description into checked paths and lists, or into the reason why it is refused.
 * The checks widen step by step: first the single names, then the suffix and file names, and last
 * each assembled path against its storage folder. The result is built in a local object and handed
 * out only when all of these have passed. checkDownloadableDescription runs the same checks and
 * adds the conditions for a transfer. An empty string means success throughout, so callers test
 * the text and not a flag.
 */
#include "PackageTarget.h"

#include "FileUtils.h"
#include "IniFile.h"
#include "Package.h"
#include "StringUtils.h"

namespace {

// A server's text in one log line: no byte of it can end the line or drive a terminal.
std::string textForLogSafe(const std::string& value) {
  std::string out;
  // A line feed still present after the escaping is written as the two characters "\n", which
  // keeps the message on one line.
  for (const char c : escapeControlCharacters(value.data(), value.size())) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

bool hasControlByte(const std::string& s) {
  for (const char c : s) {
    // Where char is signed, the UTF-8 byte 0xC3 is -61 and would pass as less than 0x20. The cast
    // keeps such letters from counting as control bytes.
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// For the other types the vendor becomes part of a path: the background or data folder, or the
// name of the ".sci" index.
bool usesVendor(const std::string& type) { return type != "TERRAIN" && type != "TILES"; }

// Optional means that the value may be absent. One that is present is checked all the same, since
// it can still end up in a path.
std::string checkField(const char* key, const std::string& value, bool required) {
  if (value.empty() && !required) return std::string();
  if (!isSafePackageName(value)) return std::string("unsafe ") + key + " \"" + textForLogSafe(value) + "\"";
  return std::string();
}

}  // namespace

bool isSafePackageName(const std::string& name) { return isSafePathComponent(name) && name[0] != '.'; }

std::string checkPackageNames(const std::string& packageName, const IniFile& description,
                              bool required) {
  const std::string type = description.get("", "Type");
  std::string problem = checkField("package name", packageName, true);
  if (problem.empty())
    problem = checkField("Name", description.get("", "Name"), required && type != "TILES");
  if (problem.empty())
    problem = checkField("Vendor", description.get("", "Vendor"), required && usesVendor(type));
  return problem;
}

// A type not named here, DATA included, goes to "ChartData/". These are the same types for which
// installPackage writes a ".sci" index, so both places must change together.
std::string storageFolderOfType(const std::string& type) {
  if (type == "TERRAIN") return "Terrain/";
  if (type == "BACKGROUND" || type == "TILES") return "Images/";
  return "ChartData/";
}

std::string packageNameOfPath(const std::string& descriptionPath) { return stripDir(stripExt(descriptionPath)); }

std::string backgroundKindOf(const std::string& fileName) {
  // "ifrh" has to come before "ifr", which is its prefix. Otherwise "ifrh_3" would count as "ifr",
  // and installPackage would cut 4 characters and keep "_3" as the index.
  for (const char* kind : {"ifrh", "vfr", "ifr"})
    if (isStringPrefixEqual(fileName, kind)) return kind;
  return std::string();
}

std::string checkPackageDescription(const std::string& packageName, const IniFile& description,
                                    const PackageStorage& storage, PackageTarget* target) {
  PackageTarget t;
  t.packageName = packageName;
  t.type = description.get("", "Type");
  t.name = description.get("", "Name");
  t.vendor = description.get("", "Vendor");
  t.suffix = description.get("", "Suffix");
  t.fileNames = splitPackageList(description.get("", "FileNames"));
  t.checkSums = splitPackageList(description.get("", "CheckSums"));
  t.mirrors = splitPackageList(description.get("", "Mirror"));
  t.mirrorPrefixes = splitPackageList(description.get("", "MirrorPrefix"));

  const std::string problem = checkPackageNames(packageName, description, true);
  if (!problem.empty()) return problem;
  // The suffix is appended to file names, so a leading '.' is an extension, not a hidden file.
  if (t.suffix.find('/') != std::string::npos || t.suffix.find('\\') != std::string::npos ||
      t.suffix.find("..") != std::string::npos || hasControlByte(t.suffix))
    return "unsafe Suffix \"" + textForLogSafe(t.suffix) + "\"";
  // Unlike the package name, Name and Vendor, a file entry may contain '/' and so lead into a
  // subfolder.
  for (const std::string& file : t.fileNames)
    if (!isSafeRelativePath(file) || hasControlByte(file))
      return "unsafe file name \"" + textForLogSafe(file) + "\"";
  // An empty file list passes here; installPackage logs it and writes no index.
  if (t.type == "BACKGROUND" && !t.fileNames.empty() && backgroundKindOf(t.fileNames.front()).empty())
    return "background without chart kind in \"" + textForLogSafe(t.fileNames.front()) + "\"";

  t.storageFolder = withSlash(storage.getAbsolutePath(storageFolderOfType(t.type)));
  if (t.type == "BACKGROUND")
    t.packageFolder = t.storageFolder + t.vendor + "_Backgrounds/";
  else if (t.type == "DATA")
    t.packageFolder = t.storageFolder + t.vendor + "_" + t.name + "/";
  else
    t.packageFolder = t.storageFolder;
  // Pieces that pass alone can join into something else: a file name ending in "." and a suffix
  // beginning with "." make "..". So the whole path is tested, for example
  // "V_Backgrounds/vfr_12.png" below "/d/Images/".
  for (size_t i = 0; i < t.fileNames.size(); ++i) {
    const std::string path = t.finalPath(i);
    if (!isStringPrefixEqual(path, t.storageFolder) || !isSafeRelativePath(path.substr(t.storageFolder.size())))
      return "file outside its storage folder: \"" + textForLogSafe(path) + "\"";
  }
  // After a refusal the caller's target is unchanged.
  if (target) *target = std::move(t);
  return std::string();
}

std::string checkDownloadableDescription(const std::string& packageName,
                                         const IniFile& description, const PackageStorage& storage,
                                         PackageTarget* target) {
  PackageTarget own;
  // Gives the tests below the filled lists even when the caller passes no target.
  PackageTarget& t = target ? *target : own;
  const std::string problem = checkPackageDescription(packageName, description, storage, &t);
  if (!problem.empty()) return problem;
  // The caller's target is already filled when this test or the next one fails, so only the
  // returned text tells whether it may be used.
  if (t.fileNames.size() != t.checkSums.size()) return "FileName and CheckSum amount must be equal";
  if (t.mirrors.empty()) return "No mirror";
  return "";
}
