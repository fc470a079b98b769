/*
 * Converts package descriptions between ini keys and typed objects, and ties those objects into a
 * tree. The derived readers and writers call the base version for the shared keys, then handle
 * their own lists. Reading a group stores only child names; child and parent pointers are set when
 * linkPackages() runs over the map. Those pointers are not owned, so the packages must outlive
 * their use.
 */
#include "Package.h"

#include "IniFile.h"
#include "StringUtils.h"

#include <cstdio>

std::vector<std::string> splitPackageList(const std::string& value) { return parseSeparatedString(value, '$'); }

std::string joinPackageList(const std::vector<std::string>& entries) {
  return joinSeparatedString(entries, '$');
}

uint64_t readUnsignedPrefix(const std::string& value, uint64_t max) {
  uint64_t n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') break;
    const uint64_t digit = uint64_t(c - '0');
    // Tested before the multiplication, so n can neither pass max nor wrap. With max 255 and n 25,
    // digit 5 gives 250 / 10 = 25 and the loop goes on to 255; digit 6 gives 249 / 10 = 24, so max
    // is returned.
    if (n > (max - digit) / 10) return max;
    n = n * 10 + digit;
  }
  return n;
}

IPackage::Type StringToPkgType(const std::string& text) {
  if (text == "TERRAIN") return IPackage::TERRAIN;
  if (text == "BACKGROUND") return IPackage::BACKGROUND;
  if (text == "DATA") return IPackage::DATA;
  // The comparison is exact, so "terrain" also becomes META and is written back as "META".
  return IPackage::META;
}

std::string PkgTypeToString(int type) {
  switch (type) {
    case IPackage::TERRAIN: return "TERRAIN";
    case IPackage::BACKGROUND: return "BACKGROUND";
    case IPackage::DATA: return "DATA";
    default: return "META";
  }
}

// These defaults agree with the zero counts in the base class, so a caller can query a package
// without knowing its kind.
IPackage* IPackage::getChild(unsigned) const { return nullptr; }
std::string IPackage::getMirror(int) const { return std::string(); }
std::string IPackage::getPrefixForMirror(int) const { return std::string(); }
std::string IPackage::getFileName(unsigned) const { return std::string(); }
std::string IPackage::getChecksum(unsigned) const { return std::string(); }
void IPackage::link(const std::map<std::string, IPackage*>&) {}

void IPackage::readFromIni(const IniFile& ini) {
  name = ini.get("", "Name");
  vendor = ini.get("", "Vendor");
  version = uint32_t(readUnsignedPrefix(ini.get("", "Version"), UINT32_MAX));
  type = StringToPkgType(ini.get("", "Type"));
  downloadSize = readUnsignedPrefix(ini.get("", "Size"), UINT64_MAX);
  sizeMultiplier = readUnsignedPrefix(ini.get("", "SizeMult"), UINT64_MAX);
}

void IPackage::writeToIni(IniFile& ini) const {
  ini.set("", "Name", name);
  ini.set("", "Version", std::to_string(version));
  ini.set("", "Type", PkgTypeToString(type));
  ini.set("", "Vendor", vendor);
  ini.set("", "Size", std::to_string(downloadSize));
  ini.set("", "SizeMult", std::to_string(sizeMultiplier));
}

namespace {
// A template because mirror indexes are int and checksum indexes unsigned. A negative index is
// refused before the cast could turn it into a huge one.
template <typename Index>
std::string entryAt(const std::vector<std::string>& list, Index index) {
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : std::string();
}
}  // namespace

std::string LeafPackage::getMirror(int index) const { return entryAt(mirrors, index); }
std::string LeafPackage::getPrefixForMirror(int index) const { return entryAt(prefixes, index); }
std::string LeafPackage::getChecksum(unsigned index) const { return entryAt(checksums, index); }
std::string LeafPackage::getFileName(unsigned index) const {
  // The suffix is added only to an existing entry; an index past the end gives empty text, not the
  // bare suffix.
  return index < fileNames.size() ? fileNames[index] + suffix : std::string();
}

void LeafPackage::readFromIni(const IniFile& ini) {
  IPackage::readFromIni(ini);
  suffix = ini.get("", "Suffix");
  mirrors = splitPackageList(ini.get("", "Mirror"));
  prefixes = splitPackageList(ini.get("", "MirrorPrefix"));
  fileNames = splitPackageList(ini.get("", "FileNames"));
  checksums = splitPackageList(ini.get("", "CheckSums"));
  // A mismatch leaves the lists as read. With two mirrors and one prefix, getPrefixForMirror(1)
  // returns empty text.
  if (mirrors.size() != prefixes.size()) std::printf("ERROR: Prefix and mirror amount must be equal.\n");
  if (fileNames.size() != checksums.size()) std::printf("ERROR: FileName and CheckSum amount must be equal.\n");
}

void LeafPackage::writeToIni(IniFile& ini) const {
  IPackage::writeToIni(ini);
  ini.set("", "Suffix", suffix);
  ini.set("", "Mirror", joinPackageList(mirrors));
  ini.set("", "MirrorPrefix", joinPackageList(prefixes));
  ini.set("", "FileNames", joinPackageList(fileNames));
  ini.set("", "CheckSums", joinPackageList(checksums));
}

IPackage* MetaPackage::getChild(unsigned index) const {
  return index < children.size() ? children[index] : nullptr;
}

void MetaPackage::readFromIni(const IniFile& ini) {
  IPackage::readFromIni(ini);
  childNames = splitPackageList(ini.get("", "Children"));
}

void MetaPackage::writeToIni(IniFile& ini) const {
  IPackage::writeToIni(ini);
  // Writes the names as read, not the linked children, so a child that was not found in the map is
  // still kept in the description.
  ini.set("", "Children", joinPackageList(childNames));
}

void MetaPackage::link(const std::map<std::string, IPackage*>& packages) {
  // Cleared first so that linking again does not list the children twice.
  children.clear();
  for (const std::string& childName : childNames) {
    const auto it = packages.find(childName);
    if (it == packages.end() || !it->second) continue;
    children.push_back(it->second);
    // A child named by two groups is in both child lists but has one parent, the group linked
    // last. Under linkPackages() that is the one whose map key sorts later.
    it->second->setParent(this);
  }
}

void linkPackages(const std::map<std::string, IPackage*>& packages) {
  for (const auto& entry : packages)
    if (entry.second) entry.second->link(packages);
}
