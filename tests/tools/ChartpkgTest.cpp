// chartpkg on the two description folders of the fixtures: the packages it builds read back, as
// the program reads them, to exactly the elements the descriptions make; the dump shows them;
// broken descriptions write nothing.
// Libraries: chart
#include "AreaLeaf.h"
#include "AreaTree.h"
#include "ChartElementFactories.h"
#include "ChartIni.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "StringUtils.h"
#include "SubChart.h"
#include "Trie.h"

#include "RunProgram.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string tool = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";
const std::string fixtures = VELTRIN_FIXTURES_DIR "/charts";

ToolRun runTool(const TempFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), tool);
  return runCaptured(args, folder.path() + "/out.txt");
}

using Factories = ChartElementFactoryTable;

// The element files of a description folder in name order, and the element each describes:
// made by the factory of its "Type" and set from the file.
std::vector<std::pair<std::string, std::unique_ptr<IChartElement>>> describedElements(
    const std::string& folder, const Factories& factories) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "package.ini") files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, std::unique_ptr<IChartElement>>> elements;
  for (const std::string& file : files) {
    const IniFile ini(folder + "/" + file);
    std::unique_ptr<IChartElement> element;
    if (IChartElementFactory* factory = factories.byKey(ini.get("", "Type")))
      element.reset(factory->Create(nullptr));
    EXPECT_TRUE(element && element->setFromIni(&ini)) << file;
    // Every key of the description is one of the element's own form, so none is ignored
    // unseen ("Type" is the database's key, which not every kind writes itself).
    IniFile form;
    if (element) element->writeToIni(&form);
    for (const auto& [section, keys] : ini.data) {
      for (const auto& key : keys) {
        if (section.empty() && key.first == "Type") continue;
        EXPECT_TRUE(form.isAvailable(section, key.first))
            << file << " [" << section << "] " << key.first;
      }
    }
    elements.emplace_back(file, std::move(element));
  }
  return elements;
}

std::string recordOf(const IChartElement& element) {
  std::ostringstream out;
  element.write(out);
  return out.str();
}

// Each element index of the tree -> the leaves it is registered in, ascending.
std::map<int, std::vector<int>> leavesByElement(const AreaArray& areas) {
  std::map<int, std::vector<int>> leaves;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (!areas[i]->isLeaf()) continue;
    for (int32_t element : static_cast<const AreaLeaf&>(*areas[i]).getElements())
      leaves[element].push_back(int(i));
  }
  return leaves;
}

// The text after `start` up to the end of its line.
std::string lineAfter(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return "(no line \"" + start + "\")";
  const size_t from = at + start.size();
  return text.substr(from, text.find('\n', from) - from);
}

struct Description {
  const char* folder;
  const char* sci;  // written into the chart data folder
  const char* vendor;
  const char* areaName;
  int version;
  size_t records;
};

TEST(Chartpkg, BuildsPackagesThatReadBackAsDescribed) {
  const Description descriptions[] = {
      {"region", "xxregion.sci", "XXCharts", "XX Rhine Valley", 3, 18},
      {"dateline", "pacific_xxislands.sci", "XXPacific", "XX Islands across the date line", 1, 11},
  };
  const Factories factories;
  for (const Description& d : descriptions) {
    SCOPED_TRACE(d.folder);
    TempFolder folder;
    const std::string chartData = folder / "ChartData";
    ToolRun run = runTool(folder, {"build", fixtures + "/" + d.folder, chartData});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto described = describedElements(fixtures + "/" + d.folder, factories);
    ASSERT_EQ(described.size(), d.records);

    // Read as the chart database reads a package, as its third one (package number 2).
    constexpr int kPackage = 2;
    const auto global = [](size_t record) { return int((kPackage << 23) | record); };
    SubChart package(chartData, factories.table(), nullptr,
                     IniFile(chartData + "/" + d.sci), kPackage);
    EXPECT_EQ(package.getVendorName(), d.vendor);
    EXPECT_EQ(package.getName(), d.areaName);
    EXPECT_EQ(package.getVersion(), d.version);
    ASSERT_EQ(package.getElementCount(), d.records);
    AreaArray described_tree, package_tree;
    createWorldWideAreaTree(false, described_tree);
    createWorldWideAreaTree(false, package_tree);
    ASSERT_TRUE(mergeAreaLeafes(package.getAreaLeafesPath(), kPackage, package_tree));
    Trie names;
    ASSERT_TRUE(names.mergeLoad(package.getTriePath(), &package));

    for (size_t r = 0; r < described.size(); ++r) {
      SCOPED_TRACE(described[r].first);
      const IChartElement& expected = *described[r].second;
      std::unique_ptr<IChartElement> loaded(package.loadChartElement(int(r)));
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(recordOf(*loaded), recordOf(expected));
      const int type = expected.getType();
      // The kinds that recognise duplicates: the loaded element is the same object.
      if (type == IChartElement::AIRPORT || type == IChartElement::NDB ||
          type == IChartElement::VOR || type == IChartElement::WAYPOINT) {
        EXPECT_TRUE(loaded->equals(&expected));
      }
      updateAreaTree(described_tree[0].get(), &expected, global(r), described_tree);
      for (int n = 0; n < expected.getTrieInsertionNameCount(); ++n) {
        const std::string name = convertStringToUpper(expected.getTrieInsertionName(n));
        EXPECT_THAT(names.getMatching(name, 0), testing::Contains(global(r))) << name;
      }
    }
    // Every element sits in exactly the leaves the tree itself gives it, and nothing else is.
    const auto expectedLeaves = leavesByElement(described_tree);
    EXPECT_EQ(leavesByElement(package_tree), expectedLeaves);

    // The dump shows each record with its kind, position, static bytes, leaves and names.
    run = runTool(folder, {"dump", chartData + "/" + d.sci});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output,
                testing::HasSubstr("package \"" + std::string(d.vendor) + "\" \"" + d.areaName +
                                   "\" version " + std::to_string(d.version) + " records " +
                                   std::to_string(d.records) + "\n"));
    for (size_t r = 0; r < described.size(); ++r) {
      SCOPED_TRACE(described[r].first);
      const IChartElement& expected = *described[r].second;
      const std::string start =
          "record " + std::to_string(r) + " " + elementTypeName[expected.getType()] + " ";
      const std::string head = lineAfter(run.output, start);
      const ChartPosition p = expected.getPosition();
      EXPECT_THAT(head, testing::HasSubstr(" " + formatIniCoordinate(p.longitude) + " " +
                                           formatIniCoordinate(p.latitude)));
      const size_t at = run.output.find(start);
      ASSERT_NE(at, std::string::npos) << run.output;
      const std::string block = run.output.substr(at);
      unsigned char bytes[3];
      expected.writeStaticData(bytes);
      char hex[16];
      std::snprintf(hex, sizeof hex, "%02x %02x %02x", bytes[0], bytes[1], bytes[2]);
      EXPECT_EQ(lineAfter(block, "\n  static "), hex);
      std::string leaves;
      for (int leaf : expectedLeaves.at(global(r))) leaves += " " + std::to_string(leaf);
      EXPECT_EQ(lineAfter(block, "\n  leaves"), leaves);
      std::vector<std::string> expectedNames;
      for (int n = 0; n < expected.getTrieInsertionNameCount(); ++n)
        expectedNames.push_back(convertStringToUpper(expected.getTrieInsertionName(n)));
      const std::string shown = lineAfter(block, "\n  names");
      for (const std::string& name : expectedNames)
        EXPECT_THAT(shown, testing::HasSubstr(" \"" + name + "\""));
    }
  }
}

// Elements across the date line reach the leaves on both sides of it; one exactly on 180
// degrees lies on the common edge of two leaves and is in both.
TEST(Chartpkg, DateLineElementsSitOnBothSides) {
  TempFolder folder;
  const std::string chartData = folder / "ChartData";
  ASSERT_EQ(runTool(folder, {"build", fixtures + "/dateline", chartData}).status, 0);
  const Factories factories;
  SubChart package(chartData, factories.table(), nullptr,
                   IniFile(chartData + "/pacific_xxislands.sci"), 0);
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  ASSERT_TRUE(mergeAreaLeafes(package.getAreaLeafesPath(), 0, areas));
  const auto leaves = leavesByElement(areas);
  const auto sides = [&](int record) {
    int west = 0, east = 0;
    for (int leaf : leaves.at(record))
      (areas[size_t(leaf)]->getNWEdge().longitude < 180 ? west : east)++;
    return std::make_pair(west, east);
  };
  // Records in name order: 2 the airspace, 5 the waypoint on 180, 7 the airway, 8 the reef.
  for (int record : {2, 5, 7, 8}) {
    SCOPED_TRACE(record);
    const auto [west, east] = sides(record);
    EXPECT_GT(west, 0);
    EXPECT_GT(east, 0);
  }
  EXPECT_EQ(leaves.at(5).size(), 2u);
}

struct Broken {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // name, content; "/" content: a folder
  std::string line;  // the error, after the path of the file it names
};

TEST(Chartpkg, BrokenDescriptionsNameTheFileAndWriteNothing) {
  const std::string package = "Vendor=XXTest\nAreaName=Broken\nLocation=broken\n";
  const std::string mark = "Type=MARK\nName=XX ok\nLong=8.5\nLat=49.5\n";
  const Broken cases[] = {
      {"unknown type",
       {{"package.ini", package}, {"a.ini", mark}, {"b.ini", "Type=RUNWAY\n"}},
       "b.ini: unknown \"Type\" RUNWAY"},
      {"no type",
       {{"package.ini", package}, {"a.ini", "Name=XX\nLong=1\nLat=2\n"}, {"b.ini", mark}},
       "a.ini: no \"Type\""},
      {"unreadable element",
       {{"package.ini", package}, {"a.ini", mark}, {"b.ini", "/"}},
       "b.ini: cannot be read"},
      {"refused element",
       {{"package.ini", package}, {"a.ini", "Type=AIRPORT\nIdent=XXZZ\nRunCnt=1001\n"}},
       "a.ini: refused as AIRPORT (a count beyond its limit)"},
      {"field without elevation",
       {{"package.ini", package},
        {"a.ini", mark},
        {"b.ini", "Type=AIRPORT\nIdent=XXOL\nName=XX Outlanding\nLong=-71.5\nLat=-33.4\nGldr=1\n"}},
       "b.ini: no \"Ele\": write the field's elevation in feet, or Ele=-6000 where it is "
       "unknown"},
      {"blank elevation",
       {{"package.ini", package}, {"a.ini", "Type=AIRPORT\nIdent=XXOL\nEle= \n"}},
       "a.ini: no \"Ele\": write the field's elevation in feet, or Ele=-6000 where it is "
       "unknown"},
      {"summit without altitude",
       {{"package.ini", package},
        {"a.ini", "Type=POI\ntype=volcano\nname=XX\nLong=-70\nLat=-38\n"}},
       "a.ini: no \"Alt\": write the summit's altitude in feet, or Alt=32767 where it is unknown"},
      {"obstacle without its top",
       {{"package.ini", package}, {"a.ini", "Type=OBSTRUCTION\nLong=-3.2\nLat=40.1\nAGL=150\n"}},
       "a.ini: no \"MSL\": write the top's altitude in feet above mean sea level (its ground "
       "elevation plus AGL)"},
      {"no package.ini", {{"a.ini", mark}}, "package.ini: cannot be read"},
      {"location outside",
       {{"package.ini", "Vendor=XX\nLocation=../up\n"}, {"a.ini", mark}},
       "package.ini: \"Location\" must name a folder inside the chart data folder"},
      {"no vendor", {{"package.ini", "Location=x\n"}}, "package.ini: no \"Vendor\""},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string description = folder / "description";
    std::filesystem::create_directories(description);
    for (const auto& [name, content] : c.files) {
      if (content == "/")
        std::filesystem::create_directories(description + "/" + name);
      else
        writeFile(description + "/" + name, content);
    }
    const ToolRun run = runTool(folder, {"build", description, folder / "ChartData"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, description + "/" + c.line + "\n");
    EXPECT_FALSE(exists(folder / "ChartData"));
  }
}

// A package built again is replaced whole, and the program's static data cache of the former
// records goes with it; a broken description leaves the package built before untouched.
TEST(Chartpkg, RebuildReplacesThePackageAndAFailedOneKeepsIt) {
  TempFolder folder;
  const std::string description = folder / "description";
  const std::string chartData = folder / "ChartData";
  writeFile(description + "/package.ini", "Vendor=XXTest\nLocation=test\n");
  writeFile(description + "/a.ini", "Type=WAYPOINT\nIdent=XXONE\nLong=8.2\nLat=49.2\n");
  ASSERT_EQ(runTool(folder, {"build", description, chartData}).status, 0);
  writeFile(chartData + "/test/AreaLeafesAcc.dat", "former");
  writeFile(description + "/b.ini", "Type=WAYPOINT\nIdent=XXTWO\nLong=8.3\nLat=49.3\n");
  ToolRun run = runTool(folder, {"build", description, chartData});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            chartData + "/test.sci: 2 records of \"XXTest\" in " + chartData + "/test\n");
  EXPECT_FALSE(exists(chartData + "/test/AreaLeafesAcc.dat"));
  const std::string elements = readFile(chartData + "/test/Elements.dat");

  writeFile(description + "/c.ini", "Type=XX\n");
  EXPECT_EQ(runTool(folder, {"build", description, chartData}).status, 1);
  EXPECT_EQ(readFile(chartData + "/test/Elements.dat"), elements);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(chartData))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"test", "test.sci"}));
}

// The dump reports a damaged package file by name instead of showing what it could not read.
TEST(Chartpkg, DumpReportsDamagedPackages) {
  TempFolder folder;
  const std::string description = folder / "description";
  const std::string chartData = folder / "ChartData";
  const std::string package = chartData + "/test";
  writeFile(description + "/package.ini", "Vendor=XXTest\nLocation=test\n");
  writeFile(description + "/a.ini", "Type=WAYPOINT\nIdent=XXONE\nLong=8.2\nLat=49.2\npub=1\n");
  ASSERT_EQ(runTool(folder, {"build", description, chartData}).status, 0);
  // One more record: leaf 18122 (8 to 8.5 E, 49.5 to 50 N) holds record 99 of a package of one.
  const std::string strayLeaf = std::string("\xca\x46\x00\x00\x01\x00\x00\x00\x63\x00\x00\x00", 12);
  const struct {
    const char* file;
    std::function<std::string(const std::string&)> damage;
    std::string line;
  } cases[] = {
      {"Names.dat", [](const std::string& b) { return b.substr(0, b.size() / 2); },
       package + "/Names.dat: damaged\n"},
      {"AreaLeafes.dat", [&](const std::string& b) { return b + strayLeaf; },
       package + "/AreaLeafes.dat: leaf 18122 names record 99 of 1\n"},
      {"Elements.dat", [](const std::string&) { return std::string(); }, "record 0 unreadable\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = package + "/" + c.file;
    const std::string good = readFile(path);
    writeFile(path, c.damage(good));
    const ToolRun run = runTool(folder, {"dump", chartData + "/test.sci"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, testing::HasSubstr(c.line));
    writeFile(path, good);
  }
  EXPECT_EQ(runTool(folder, {"dump", chartData + "/test.sci"}).status, 0);
}

// synth makes the same package for the same seed: the waypoints, then one airspace a hundred.
TEST(Chartpkg, SynthIsRepeatable) {
  TempFolder folder;
  ToolRun run = runTool(folder, {"synth", "250", folder / "a", "7"});
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(runTool(folder, {"synth", "250", folder / "b", "7"}).status, 0);
  EXPECT_EQ(readFile(folder / "a/synth-250-7/Elements.dat"),
            readFile(folder / "b/synth-250-7/Elements.dat"));
  run = runTool(folder, {"dump", folder / "a/synth-250-7.sci"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, testing::HasSubstr("records 252\n"));
  EXPECT_THAT(run.output, testing::HasSubstr("record 249 WAYPOINT \"XX249\""));
  EXPECT_THAT(run.output, testing::HasSubstr("record 251 AIRSPACE"));
}

}  // namespace
