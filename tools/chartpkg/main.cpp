// chartpkg: chart packages from the command line.
//   chartpkg build [--acc] DESCRIPTION CHARTDATA
//       makes the package that the folder DESCRIPTION describes: "package.ini" gives Vendor,
//       AreaName, ChartVersion and Location (a folder inside CHARTDATA); every other "*.ini", in
//       name order, is one element in its user element form, its "Type" naming its kind. Writes
//       the ".sci" descriptor into CHARTDATA and "Elements.dat", "ElementOffsets.dat",
//       "AreaLeafes.dat" and "Names.dat" into the package folder; with --acc also the static
//       element data "AreaLeafesAcc.dat", which the program otherwise writes at its first start.
//   chartpkg dump SCI
//       every record of the package: number, kind, label, position, static bytes, the leaves
//       of the world area tree it is registered in and the names it is found under
//   chartpkg synth N CHARTDATA [SEED]
//       a package of N random waypoints over 8-12 E, 48-50 N and N/100 airspaces, for benchmarks
// Exit status 0 on success, 1 on bad input or a damaged package (a line names the file; build
// then writes nothing), 2 on usage.
#include "AirportElement.h"
#include "AreaLeaf.h"
#include "AreaStaticData.h"
#include "AreaTree.h"
#include "ChartElementFactories.h"
#include "ChartIni.h"
#include "ChartPackageWriter.h"
#include "FileUtils.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "POIElement.h"
#include "StringUtils.h"
#include "SubChart.h"
#include "SyntheticChart.h"
#include "Trie.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int usage() {
  std::cerr << "usage: chartpkg build [--acc] DESCRIPTION CHARTDATA\n"
               "       chartpkg dump SCI\n"
               "       chartpkg synth N CHARTDATA [SEED]\n";
  return 2;
}

bool toLong(const std::string& text, long long& out, long long low, long long high) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0' && errno == 0 && out >= low && out <= high;
}

using FactoryTable = ChartElementFactoryTable;

bool readIni(const std::string& path, IniFile& ini) {
  std::string bytes;
  if (!readWholeFileCapped(path, bytes, IniFile::kMaxFileBytes)) return false;
  ini.setFromString(bytes);
  return true;
}

struct PackageDescription {
  std::string vendor;
  std::string areaName;
  int version = 0;
  std::string location;
};

using Elements = std::vector<std::unique_ptr<IChartElement>>;

// The package file of a location: "pacific/fiji" -> "pacific_fiji.sci".
std::string descriptorName(std::string location) {
  std::replace(location.begin(), location.end(), '/', '_');
  return location + ".sci";
}

void removeQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Writes the package into a temporary folder beside its place and moves it there only once it
// is complete, so a failure leaves the former package (or none) as it was.
int writePackage(const std::string& chartData, const PackageDescription& description,
                 const std::function<bool(ChartPackageWriter&)>& addElements) {
  const fs::path target = fs::path(chartData) / description.location;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    std::cerr << target.parent_path().string() << ": cannot be made: " << ec.message() << "\n";
    return 1;
  }
  std::string scratch = (target.parent_path() / ".chartpkg-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) {
    std::cerr << target.parent_path().string() << ": no temporary folder can be made there\n";
    return 1;
  }
  // mkdtemp makes the folder private; a package folder is as readable as any other.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(scratch.c_str(), 0777 & ~mask);
  uint32_t records = 0;
  {
    ChartPackageWriter writer(scratch);
    const bool written = writer.good() && addElements(writer) && writer.finish();
    records = writer.getRecordCount();
    if (!written) {
      removeQuietly(scratch);
      std::cerr << target.string() << ": the package cannot be written\n";
      return 1;
    }
  }
  if (fs::exists(target, ec) && !fs::is_directory(target, ec)) {
    removeQuietly(scratch);
    std::cerr << target.string() << ": is no folder\n";
    return 1;
  }
  if (!fs::exists(target, ec)) {
    fs::rename(scratch, target, ec);
  } else {
    // A package built before: its files are replaced one by one; its static data cache
    // described the former records and goes (the program writes it anew).
    const char* files[] = {ElementFileWriter::kElementsFile, ElementFileWriter::kOffsetsFile,
                           ChartPackageWriter::kAreaLeafesFile, ChartPackageWriter::kNamesFile};
    for (const char* file : files) {
      if (!ec) fs::rename(fs::path(scratch) / file, target / file, ec);
    }
    if (!ec) {
      fs::remove(target / "AreaLeafesAcc.dat", ec);
      fs::remove(target / "AreaLeafesAcc.dat.dirty", ec);
    }
    removeQuietly(scratch);
  }
  if (ec) {
    removeQuietly(scratch);
    std::cerr << target.string() << ": cannot be put in place: " << ec.message() << "\n";
    return 1;
  }
  const std::string sci = (fs::path(chartData) / descriptorName(description.location)).string();
  const IniFile descriptor = ChartPackageWriter::descriptor(
      description.vendor, description.areaName, description.version, description.location);
  if (!descriptor.save(sci)) {
    std::cerr << sci << ": cannot be written\n";
    return 1;
  }
  std::printf("%s: %u records of \"%s\" in %s\n", sci.c_str(), records, description.vendor.c_str(),
              target.string().c_str());
  return 0;
}

bool readDescription(const std::string& path, PackageDescription& description) {
  IniFile ini;
  if (!readIni(path, ini)) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  description.vendor = ini.get("", "Vendor");
  description.areaName = ini.get("", "AreaName");
  description.location = ini.get("", "Location");
  while (description.location.size() > 1 && description.location.back() == '/')
    description.location.pop_back();
  long long version = 0;
  const std::string versionText = ini.get("", "ChartVersion", "0");
  if (description.vendor.empty()) {
    std::cerr << path << ": no \"Vendor\"\n";
  } else if (!toLong(versionText, version, 0, INT_MAX)) {
    std::cerr << path << ": \"ChartVersion\" " << versionText << " is no whole number\n";
  } else if (description.location.empty() || description.location[0] == '/' ||
             description.location == "." || !isSafeRelativePath(description.location)) {
    std::cerr << path << ": \"Location\" must name a folder inside the chart data folder\n";
  } else {
    description.version = int(version);
    return true;
  }
  return false;
}

// The key of a form that holds the element's height, what to write there and how to say it is
// unknown (empty where it must be known). A package says so explicitly: read without it, an
// obstacle's top would be 0 ft, one no aircraft comes near.
struct HeightKey {
  const char* key;
  const char* what;
  std::string unknown;
};

const HeightKey* heightKeyOf(const IChartElement& element) {
  static const HeightKey airport{"Ele", "the field's elevation in feet",
                                 "Ele=" + std::to_string(AirportElement::kUnknownElevation)};
  static const HeightKey obstacle{
      "MSL", "the top's altitude in feet above mean sea level (its ground elevation plus AGL)", ""};
  static const HeightKey summit{"Alt", "the summit's altitude in feet",
                                "Alt=" + std::to_string(POIElement::kNoAltitude)};
  switch (element.getType()) {
    case IChartElement::AIRPORT:
      return &airport;
    case IChartElement::OBSTRUCTION:
      return &obstacle;
    case IChartElement::POI: {
      const int kind = static_cast<const POIElement&>(element).kind;
      return kind == POIElement::PEAK || kind == POIElement::VOLCANO ? &summit : nullptr;
    }
    default:
      return nullptr;
  }
}

// The element of one description file, or null after a line naming the file.
std::unique_ptr<IChartElement> readElement(const std::string& path, const FactoryTable& factories) {
  IniFile ini;
  if (!readIni(path, ini)) {
    std::cerr << path << ": cannot be read\n";
    return nullptr;
  }
  const std::string& type = ini.get("", "Type");
  if (type.empty()) {
    std::cerr << path << ": no \"Type\"\n";
    return nullptr;
  }
  IChartElementFactory* factory = factories.byKey(type);
  if (!factory) {
    std::cerr << path << ": unknown \"Type\" " << type << "\n";
    return nullptr;
  }
  std::unique_ptr<IChartElement> element(factory->Create(nullptr));
  if (!element || !element->setFromIni(&ini)) {
    std::cerr << path << ": refused as " << type << " (a count beyond its limit)\n";
    return nullptr;
  }
  const HeightKey* height = heightKeyOf(*element);
  if (height && stripSpaces(ini.get("", height->key)).empty()) {
    std::cerr << path << ": no \"" << height->key << "\": write " << height->what;
    if (!height->unknown.empty()) std::cerr << ", or " << height->unknown << " where it is unknown";
    std::cerr << "\n";
    return nullptr;
  }
  return element;
}

// Writes the package's "AreaLeafesAcc.dat" with the chart database's own writer.
int writeStaticData(const std::string& chartData, const PackageDescription& description) {
  const FactoryTable factories;
  const IniFile descriptor = ChartPackageWriter::descriptor(
      description.vendor, description.areaName, description.version, description.location);
  SubChart package(chartData, factories.table(), nullptr, descriptor, 0);
  const auto log = [](const std::string& line) { std::cerr << line; };
  if (!package.isUsable() || !writeAreaStaticDataFile(package, log)) {
    std::cerr << package.getAreaLeafesAccPath() << ": cannot be written\n";
    return 1;
  }
  std::printf("%s: static element data written\n", package.getAreaLeafesAccPath().c_str());
  return 0;
}

int build(std::vector<std::string> args) {
  const bool withStaticData = !args.empty() && args[0] == "--acc";
  if (withStaticData) args.erase(args.begin());
  if (args.size() != 2) return usage();
  const std::string folder = args[0], chartData = args[1];
  PackageDescription description;
  if (!readDescription((fs::path(folder) / "package.ini").string(), description)) return 1;

  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != "package.ini" && name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0)
      files.push_back(it->path().string());
  }
  if (ec) {
    std::cerr << folder << ": cannot be listed: " << ec.message() << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end());

  // Every element is checked before anything is written.
  const FactoryTable factories;
  Elements elements;
  for (const std::string& file : files) {
    std::unique_ptr<IChartElement> element = readElement(file, factories);
    if (!element) return 1;
    elements.push_back(std::move(element));
  }
  const int status = writePackage(chartData, description, [&](ChartPackageWriter& writer) {
    for (const auto& element : elements) {
      if (!writer.add(*element)) return false;
    }
    return true;
  });
  return status == 0 && withStaticData ? writeStaticData(chartData, description) : status;
}

int synth(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) return usage();
  long long count = 0, seed = 1;
  if (!toLong(args[0], count, 0, SubChart::kRecordMask / 2)) {
    std::cerr << "Bad count: " << args[0] << "\n";
    return 1;
  }
  if (args.size() == 3 && !toLong(args[2], seed, 0, UINT32_MAX)) {
    std::cerr << "Bad seed: " << args[2] << "\n";
    return 1;
  }
  SyntheticChart::Params params;
  params.waypoints = int(count);
  params.seed = uint32_t(seed);
  const SyntheticChart chart(params);
  PackageDescription description;
  description.vendor = "XXSynth";
  description.areaName = "Synthetic " + args[0] + " seed " + std::to_string(seed);
  description.location = "synth-" + args[0] + "-" + std::to_string(seed);
  return writePackage(args[1], description, [&](ChartPackageWriter& writer) {
    bool ok = true;
    chart.make([&](const IChartElement& element) { ok = ok && writer.add(element); });
    return ok;
  });
}

// A text in double quotes, with backslashes, quotes and line breaks escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

int dump(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage();
  const std::string& sci = args[0];
  IniFile descriptor;
  if (!readIni(sci, descriptor)) {
    std::cerr << sci << ": cannot be read\n";
    return 1;
  }
  const FactoryTable factories;
  // Relative locations are inside the folder of the descriptor, the chart data folder.
  SubChart package(directoryOf(sci), factories.table(), nullptr, descriptor, 0);
  if (!package.isUsable()) {
    std::cerr << sci << ": its \"Location\" is not a folder inside the chart data folder\n";
    return 1;
  }
  const uint32_t count = package.getElementCount();
  std::printf("package %s %s version %d records %u\n", quoted(package.getVendorName()).c_str(),
              quoted(package.getName()).c_str(), package.getVersion(), unsigned(count));
  int status = 0;
  if (package.isFormatUpdateRequired()) {
    std::cerr << package.getLocation() << "/" << ElementFileWriter::kOffsetsFile
              << ": damaged or of another version\n";
    status = 1;
  }

  // The leaves of each record, read back as the program merges them.
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  if (!mergeAreaLeafes(package.getAreaLeafesPath(), 0, areas)) {
    std::cerr << package.getAreaLeafesPath() << ": damaged\n";
    status = 1;
  }
  std::vector<std::vector<int>> leavesOf(count);
  for (size_t index = 0; index < areas.size(); ++index) {
    if (!areas[index] || !areas[index]->isLeaf()) continue;
    for (int32_t element : static_cast<const AreaLeaf*>(areas[index].get())->getElements()) {
      const uint32_t record = uint32_t(element) & uint32_t(SubChart::kRecordMask);
      if (record < count) {
        leavesOf[record].push_back(int(index));
      } else {
        std::cerr << package.getAreaLeafesPath() << ": leaf " << index << " names record " << record
                  << " of " << count << "\n";
        status = 1;
      }
    }
  }
  areas.clear();

  // The names of each record, read back as the chart database merges them.
  Trie names;
  if (!names.mergeLoad(package.getTriePath(), &package)) {
    std::cerr << package.getTriePath() << ": damaged\n";
    status = 1;
  }
  std::vector<std::vector<std::string>> namesOf(count);
  for (const std::string& key : names.createIdentifierList("")) {
    const Trie* node = &names;
    for (char c : key) node = node ? node->getChild(c) : nullptr;
    if (!node) continue;
    for (int32_t value : node->getElements()) {
      const uint32_t record = uint32_t(value) & uint32_t(SubChart::kRecordMask);
      if (value >= 0 && record < count) {
        namesOf[record].push_back(key);
      } else {
        std::cerr << package.getTriePath() << ": " << quoted(key) << " names record " << value
                  << " of " << count << "\n";
        status = 1;
      }
    }
  }

  for (uint32_t record = 0; record < count; ++record) {
    std::unique_ptr<IChartElement> element(package.loadChartElement(int(record)));
    if (!element) {
      std::printf("record %u unreadable\n", unsigned(record));
      status = 1;
      continue;
    }
    const ChartPosition position = element->getPosition();
    unsigned char bytes[3] = {0, 0, 0};
    element->writeStaticData(bytes);
    std::printf("record %u %s %s %s %s\n", unsigned(record), elementTypeName[element->getType()],
                quoted(element->getIndicatedLabel(false, nullptr)).c_str(),
                formatIniCoordinate(position.longitude).c_str(),
                formatIniCoordinate(position.latitude).c_str());
    std::printf("  static %02x %02x %02x\n", bytes[0], bytes[1], bytes[2]);
    std::printf("  leaves");
    for (int leaf : leavesOf[record]) std::printf(" %d", leaf);
    std::printf("\n  names");
    for (const std::string& name : namesOf[record]) std::printf(" %s", quoted(name).c_str());
    std::printf("\n");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "build") return build(args);
  if (command == "dump") return dump(args);
  if (command == "synth") return synth(args);
  return usage();
}
