#ifndef PACKAGE_H_INCLUDED
#define PACKAGE_H_INCLUDED

// The typed model of a package description ("data/Packages/<name>.ini"): a package with files
// (LeafPackage) or one that groups others (MetaPackage). The download and installation code read
// the keys directly; this model serves the catalogue and the tools.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class IniFile;

// A '$' list of a description value: split at every '$', a final '$' adds nothing, two adjacent
// '$' give an empty entry, entries are not trimmed.
std::vector<std::string> splitPackageList(const std::string& value);
// The entries joined with '$' between them and none at the end.
std::string joinPackageList(const std::vector<std::string>& entries);

// The unsigned number formed by the leading decimal digits of a value (0 when it does not begin
// with a digit), saturated at `max`.
uint64_t readUnsignedPrefix(const std::string& value, uint64_t max);

class IPackage {
 public:
  enum Type { TERRAIN = 0, BACKGROUND = 1, DATA = 2, META = 3 };

  IPackage() = default;
  virtual ~IPackage() = default;

  const std::string& getName() const { return name; }
  uint32_t getVersion() const { return version; }
  Type getType() const { return type; }
  const std::string& getVendor() const { return vendor; }
  IPackage* getParent() const { return parent; }
  void setParent(IPackage* p) { parent = p; }

  virtual IPackage* getChild(unsigned index) const;
  virtual unsigned getChildrenCount() const { return 0; }
  virtual std::string getMirror(int index) const;
  virtual std::string getPrefixForMirror(int index) const;
  virtual int getMirrorCount() const { return 0; }
  virtual std::string getFileName(unsigned index) const;
  virtual std::string getChecksum(unsigned index) const;
  virtual unsigned getFileNameCount() const { return 0; }
  virtual void readFromIni(const IniFile& ini);
  virtual void writeToIni(IniFile& ini) const;
  virtual void link(const std::map<std::string, IPackage*>& packages);

  uint64_t getDownloadSize() const { return downloadSize; }
  uint64_t getRequiredSpace() const { return downloadSize * sizeMultiplier; }

 protected:
  std::string name;
  std::string vendor;
  uint32_t version = 0;
  Type type = META;
  uint64_t downloadSize = 0;
  uint64_t sizeMultiplier = 0;
  IPackage* parent = nullptr;
};

IPackage::Type StringToPkgType(const std::string& text);
std::string PkgTypeToString(int type);

class LeafPackage : public IPackage {
 public:
  explicit LeafPackage(const IniFile& ini) { readFromIni(ini); }

  std::string getMirror(int index) const override;
  std::string getPrefixForMirror(int index) const override;
  int getMirrorCount() const override { return int(mirrors.size()); }
  std::string getFileName(unsigned index) const override;
  std::string getChecksum(unsigned index) const override;
  unsigned getFileNameCount() const override { return unsigned(fileNames.size()); }
  // Prints a line for each count check that fails (mirrors and prefixes, file names and
  // checksums); countsMatch() then answers false.
  void readFromIni(const IniFile& ini) override;
  void writeToIni(IniFile& ini) const override;

  bool countsMatch() const {
    return mirrors.size() == prefixes.size() && fileNames.size() == checksums.size();
  }

 private:
  std::vector<std::string> mirrors;
  std::vector<std::string> prefixes;
  std::vector<std::string> fileNames;
  std::vector<std::string> checksums;
  std::string suffix;
};

class MetaPackage : public IPackage {
 public:
  explicit MetaPackage(const IniFile& ini) { readFromIni(ini); }

  IPackage* getChild(unsigned index) const override;
  unsigned getChildrenCount() const override { return unsigned(children.size()); }
  void readFromIni(const IniFile& ini) override;
  void writeToIni(IniFile& ini) const override;
  // Children named but not in the map are left out (a catalogue may list a child the account
  // does not hold).
  void link(const std::map<std::string, IPackage*>& packages) override;

 private:
  std::vector<std::string> childNames;
  std::vector<IPackage*> children;
};

// link() on every package of the map, in name order.
void linkPackages(const std::map<std::string, IPackage*>& packages);

#endif
