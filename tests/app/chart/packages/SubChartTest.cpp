/*
 * Checks how a chart package is opened from its descriptor, which of its records load, and how the
 * element cache sits on top of it. The tests write real package files into a temporary folder,
 * mostly through ElementFileWriter, then damage or replace some of them and open a SubChart on the
 * result. Damage to the offsets table empties the whole package, while damage to one record costs
 * only that record. Elements from loadChartElement() belong to the caller, whereas those from
 * ChartElementCache stay with the cache. Standard output is captured around constructors that
 * print the package location.
 */
#include "ChartElementCache.h"
#include "ChartPackageTesting.h"
#include "IniFile.h"
#include "SubChart.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace chart_package_testing;

namespace {

// The version has letters after its digits on purpose: "12abc" has to read as 12.
IniFile descriptor(const std::string& location) {
  IniFile ini;
  ini.set("", "Vendor", "XXVendor");
  ini.set("", "AreaName", "XX Area");
  ini.set("", "ChartVersion", "12abc");
  ini.set("", "Location", location);
  return ini;
}

// A package of the given waypoints written by the package writer into `folder`.
void writeWaypoints(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  ElementFileWriter writer(folder);
  // Records get the idents XX0, XX1 and so on, by which the tests tell them apart. A failed ASSERT
  // leaves only this helper, and the calling test runs on.
  for (int i = 0; i < count; ++i) ASSERT_TRUE(writer.add(*waypoint(i, 8.5 + i * 0.01, 49.5)));
  ASSERT_TRUE(writer.finish());
}

// Takes no ownership. Null becomes "(none)", so loaded and refused records can be compared as one
// text.
std::string identOf(IChartElement* element) {
  return element ? element->getTrieInsertionName(0) : "(none)";
}

}  // namespace

TEST(SubChart, ResolvesTheLocationAndSkipsOneThatLeavesTheChartData) {
  TempFolder temp;
  const std::string data = temp.path() + "/ChartData";
  writeWaypoints(data + "/Europe/Germany", 2);
  // This package exists and is complete, so when "../elsewhere" is refused the reason is the path
  // and not a missing folder. It has three records against two, which shows which package was
  // opened.
  writeWaypoints(temp.path() + "/elsewhere", 3);
  TestFactories factories;
  struct Case {
    std::string value;
    bool usable;
    std::string location;
    uint32_t records;
  } cases[] = {
      {"Europe/Germany/", true, data + "/Europe/Germany", 2},
      {temp.path() + "/elsewhere/", true, temp.path() + "/elsewhere", 3},
      {"../elsewhere", false, "", 0},
      {"Europe/../../elsewhere", false, "", 0},
      {"Europe\\Germany", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    testing::internal::CaptureStdout();
    std::string logged;
    SubChart package(data + "/", factories.table(), nullptr, descriptor(c.value), 0,
                     [&logged](const std::string& line) { logged += line; });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(package.isUsable(), c.usable);
    EXPECT_EQ(package.getElementCount(), c.records);
    // The temporary unique_ptr lives to the end of the whole expression, so identOf() has copied
    // the name before the element is deleted.
    EXPECT_EQ(identOf(std::unique_ptr<IChartElement>(package.loadChartElement(0)).get()),
              c.usable ? "XX0" : "(none)");
    if (c.usable) {
      EXPECT_EQ(package.getLocation(), c.location);
      EXPECT_EQ(out, "SubChart location: " + c.location + "\n");
      EXPECT_EQ(package.getTriePath(), c.location + "/Names.dat");
      EXPECT_EQ(package.getAreaLeafesPath(), c.location + "/AreaLeafes.dat");
      EXPECT_EQ(package.getAreaLeafesAccPath(), c.location + "/AreaLeafesAcc.dat");
    } else {
      EXPECT_NE(logged.find("skipped"), std::string::npos) << logged;
    }
  }
  // The chart data path has no trailing slash here, unlike in the loop above, and both forms work.
  SubChart package(data, factories.table(), nullptr, descriptor("Europe/Germany"), 0);
  EXPECT_EQ(package.getVendorName(), "XXVendor");
  EXPECT_EQ(package.getName(), "XX Area");
  EXPECT_EQ(package.getVersion(), 12);
}

TEST(SubChart, EmptyPackageFilesAreNamedInTheLogAndAskForAnInstall) {
  TempFolder temp;
  const std::string folder = temp.path() + "/ChartData/Empty";
  std::filesystem::create_directories(folder);
  for (const char* name : {"Elements.dat", "ElementOffsets.dat", "AreaLeafes.dat", "Names.dat"})
    writeFile(folder + "/" + name, "");
  TestFactories factories;
  std::vector<std::string> logged;
  SubChart package(temp.path() + "/ChartData", factories.table(), nullptr, descriptor("Empty"), 0,
                   [&](const std::string& line) { logged.push_back(line); });
  EXPECT_EQ(package.getElementCount(), 0u);
  // One line names all four files, so the log is not filled with a message for each.
  EXPECT_EQ(logged, std::vector<std::string>{"Chart package XX Area (" + folder +
                                             "): empty Elements.dat, ElementOffsets.dat, AreaLeafes.dat, "
                                             "Names.dat; it shows nothing of them; install it again\n"});
  // The pilot is told on screen: the database shows its box for a package to install again.
  EXPECT_TRUE(package.isFormatUpdateRequired());
}

// Three waypoint records; each case replaces the offsets table (or the element file).
TEST(SubChart, RefusesOffsetsThatDoNotDescribeTheElementFile) {
  TempFolder temp;
  const std::string folder = temp.path() + "/p";
  writeWaypoints(folder, 3);
  std::vector<uint32_t> good;
  // Builds the table the writer would: each offset is the sum of the record sizes before it. Sizes
  // a, b and c give 0, a and a + b, and the last record ends with the file.
  for (int i = 0, at = 0; i < 3; ++i) {
    good.push_back(uint32_t(at));
    at += int(recordOf(*waypoint(i, 8.5 + i * 0.01, 49.5)).size());
  }
  const uint32_t fileSize = uint32_t(std::filesystem::file_size(folder + "/Elements.dat"));
  // One byte more than a record may have, to test the limit from just outside.
  const uint32_t big = SubChart::kMaxRecordBytes + 1;
  // The table starts with four bytes of version and four of count, then four bytes for each
  // offset. "count beyond the file" keeps the header and two of three offsets. "count 2^31" would
  // need 2^33 bytes of offsets, a size that wraps to 0 in 32 bits. "beyond the file" loses record
  // 1 as well, because that record ends where record 2 starts.
  struct Case {
    const char* what;
    std::string offsets;
    uint32_t count;
    bool updateRequired;
    std::string loads;          // idents of records 0..2
    uint64_t elementsSize = 0;  // grow "Elements.dat" to this (zeros) when not 0
  } cases[] = {
      {"good", offsetsFile(good), 3, false, "XX0 XX1 XX2"},
      {"no records", offsetsFile({}), 0, false, "(none) (none) (none)"},
      {"decreasing", offsetsFile({good[0], good[2], good[1]}), 0, true, "(none) (none) (none)"},
      {"other version", offsetsFile(good, 1), 0, true, "(none) (none) (none)"},
      {"count beyond the file", offsetsFile(good).substr(0, 8 + 4 * 2), 0, true,
       "(none) (none) (none)"},
      {"count 2^31", offsetsFile(good).replace(4, 4, std::string("\0\0\0\x80", 4)), 0, true,
       "(none) (none) (none)"},
      {"cut in the header", offsetsFile(good).substr(0, 6), 0, true, "(none) (none) (none)"},
      // Record 1 carries the bytes of records 1 and 2 but 2 is too short for a type.
      {"empty and short records", offsetsFile({good[1], good[1], fileSize - 3}), 3, false,
       "(none) XX1 (none)"},
      {"beyond the file", offsetsFile({good[0], good[1], fileSize + 10}), 3, false,
       "XX0 (none) (none)"},
      {"record beyond 16 MiB", offsetsFile({good[0], good[1], good[2]}), 3, false, "XX0 XX1 (none)",
       uint64_t(good[2]) + big},
  };
  const std::string elements = folder + "/Elements.dat";
  const std::string original = readFile(elements);
  TestFactories factories;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(folder + "/ElementOffsets.dat", c.offsets);
    // Written back for each case, because an earlier one may have grown the file.
    writeFile(elements, original);
    // The last record runs to the end of the file, so a size of good[2] + big makes record 2
    // exactly `big` bytes long.
    if (c.elementsSize) std::filesystem::resize_file(elements, c.elementsSize);
    testing::internal::CaptureStdout();
    std::string out;
    SubChart package(folder, factories.table(), nullptr, descriptor(folder), 0,
                     [&out](const std::string& line) { out += line; });
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Monotony"), std::string::npos) << "what is wrong goes to the log";
    EXPECT_EQ(package.getElementCount(), c.count);
    // A table that is refused as a whole gives a count of 0 and asks for an update. A readable
    // table with bad records keeps its count of 3 and asks for nothing.
    EXPECT_EQ(package.isFormatUpdateRequired(), c.updateRequired);
    std::string loads;
    for (int r = 0; r < 3; ++r) {
      std::unique_ptr<IChartElement> element(package.loadChartElement(r));
      loads += (r ? " " : "") + identOf(element.get());
    }
    EXPECT_EQ(loads, c.loads);
    // The message must appear for the decreasing table and for no other case.
    EXPECT_EQ(out.find("ElementOffsets.dat: Monotony in offsets broken! Bad data!\n") !=
                  std::string::npos,
              std::string(c.what) == "decreasing")
        << out;
  }
}

TEST(SubChart, LoadsNothingForBadRecordNumbersTypesAndBodies) {
  TempFolder temp;
  const std::string folder = temp.path() + "/p";
  std::filesystem::create_directories(folder);
  const std::string good = recordOf(*waypoint(1, 8.5, 49.5));
  // The type is the first four bytes of a record. These two carry type 10 and type -1, neither of
  // which is an element kind, before an otherwise good body.
  std::string type10 = good, negative = good;
  type10[0] = 10;
  negative.replace(0, 4, std::string("\xff\xff\xff\xff", 4));
  const std::string cut = good.substr(0, good.size() - 1);  // the last record runs to the end
  const std::vector<std::string> records = {good, type10, negative, cut};
  std::vector<uint32_t> offsets;
  std::string bytes;
  // Lays the records end to end and notes where each one starts, so the short one has to come
  // last: its missing byte would otherwise be taken from the record after it.
  for (const std::string& r : records) {
    offsets.push_back(uint32_t(bytes.size()));
    bytes += r;
  }
  writeFile(folder + "/Elements.dat", bytes);
  writeFile(folder + "/ElementOffsets.dat", offsetsFile(offsets));
  TestFactories factories;
  testing::internal::CaptureStdout();
  SubChart package(folder, factories.table(), nullptr, descriptor(folder), 0);
  // Without a factory table nothing can create an element, so even the good record 0 gives null.
  SubChart noFactories(folder, nullptr, nullptr, descriptor(folder), 1);
  testing::internal::GetCapturedStdout();
  std::string loads;
  // Asks for one number below and one above the valid range 0 to 3. Only record 0 loads.
  for (int r : {-1, 0, 1, 2, 3, 4})
    loads += identOf(std::unique_ptr<IChartElement>(package.loadChartElement(r)).get()) + " ";
  EXPECT_EQ(loads, "(none) XX1 (none) (none) (none) (none) ");
  EXPECT_EQ(noFactories.loadChartElement(0), nullptr);

  std::filesystem::remove(folder + "/Elements.dat");
  testing::internal::CaptureStdout();
  SubChart withoutElements(folder, factories.table(), nullptr, descriptor(folder), 0);
  testing::internal::GetCapturedStdout();
  // The count comes from the offsets table alone, so it stays 4 without the element file. A count
  // above 0 does not promise that a record loads.
  EXPECT_EQ(withoutElements.getElementCount(), 4u);
  EXPECT_EQ(withoutElements.loadChartElement(0), nullptr);
}

TEST(SubChart, OnIndexCorrectPutsThePackageNumberAboveTheRecordNumber) {
  TempFolder temp;
  // The low 23 bits hold the record and the 8 bits above them the package: 3 * 8388608 + 5 =
  // 25165829. A record number of 8388613 is cut to its low 23 bits, again 5, and package 300 is
  // cut to 300 - 256 = 44. A negative index passes through unchanged.
  struct Case {
    int package, in, out;
  } cases[] = {
      {3, 5, 25165829},           {3, -7, -7},        {3, 8388613, 25165829},
      {3, 0x7fffffff, 0x1ffffff}, {300, 0, 44 << 23}, {255, 8388607, 0x7fffffff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.package) + " " + std::to_string(c.in));
    testing::internal::CaptureStdout();
    // The folder holds no package files, and the index correction needs none.
    SubChart package(temp.path(), nullptr, nullptr, descriptor(temp.path()), c.package);
    testing::internal::GetCapturedStdout();
    int out = 0;
    package.OnIndexCorrect(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

// One element of every kind from the element fixtures, written by the package writer.
TEST(SubChart, LoadsEveryKindAsItWasWritten) {
  const char* fixtures[] = {
      "airspace-polygon",    "airway-segment", "obstacle-lit", "waypoint-reporting",
      "mark-field",          "ndb-kilo",       "vor-vortac",   "airport-frequencies",
      "groundgeometry-lake", "poi-peak"};
  TempFolder temp;
  ElementFileWriter writer(temp.path());
  std::vector<std::string> written;
  for (const char* name : fixtures) {
    SCOPED_TRACE(name);
    const std::string bytes =
        readFile(std::string(VELTRIN_FIXTURES_DIR "/chartelements/") + name + ".bin");
    // One byte for the kind and at least one of body, so the reads of bytes[0] and of what follows
    // stay inside the string.
    ASSERT_GT(bytes.size(), 1u);
    std::unique_ptr<IChartElement> element = makeElement(bytes[0]);
    unsigned position = 0;
    // The body starts after the kind byte, so both the pointer and the length leave that byte out.
    ASSERT_TRUE(element->readFromBuffer(bytes.data() + 1, position, unsigned(bytes.size() - 1)));
    ASSERT_TRUE(writer.add(*element));
    // Taken from the element as it was read, to be compared with what comes back from the package.
    written.push_back(recordOf(*element));
  }
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(writer.getRecordCount(), 10u);

  TestFactories factories;
  testing::internal::CaptureStdout();
  SubChart package(temp.path(), factories.table(), nullptr, descriptor(temp.path()), 0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(package.getElementCount(), 10u);
  // One place for each kind, INVALID being the number of kinds and not a kind itself.
  std::vector<bool> typeSeen(IChartElement::INVALID);
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE(fixtures[r]);
    std::unique_ptr<IChartElement> element(package.loadChartElement(r));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(recordOf(*element), written[size_t(r)]);
    typeSeen[size_t(element->getType())] = true;
  }
  // Holds only when every kind below INVALID was loaded, so a new kind needs a fixture here and
  // the counts of 10 raised with it.
  EXPECT_EQ(std::count(typeSeen.begin(), typeSeen.end(), true), IChartElement::INVALID);
}

TEST(ChartElementCache, LoadsOnAMissAndCachesOnlyWhatLoaded) {
  TempFolder temp;
  writeWaypoints(temp.path() + "/a", 3);
  TestFactories factories;
  ChartElementCache::Packages packages;
  testing::internal::CaptureStdout();
  // This is package 0, so an element index equals its record number in the checks below.
  packages.push_back(
      std::make_unique<SubChart>(temp.path(), factories.table(), nullptr, descriptor("a"), 0));
  testing::internal::GetCapturedStdout();
  // Room for two elements, just enough to show later whether a key takes a second place.
  ChartElementCache cache(2);

  IChartElement* first = cache.getChartElement(1, &packages);
  EXPECT_EQ(identOf(first), "XX1");
  // The same pointer comes back from the cache without a second miss. The cache owns it, so it is
  // not wrapped in a unique_ptr here.
  EXPECT_EQ(cache.getChartElement(1, &packages), first);
  EXPECT_EQ(cache.getElementCacheMissCount(), 1);

  // Nothing loadable: no vendor, a user index, a package or record beyond the vendor's.
  for (int index : {-1, 8388608, 3}) {
    EXPECT_EQ(cache.getChartElement(index, &packages), nullptr) << index;
  }
  EXPECT_EQ(cache.getChartElement(2, nullptr), nullptr);
  // Failed lookups count as misses too: one for the first load, three from the loop and one
  // without packages make 5.
  EXPECT_EQ(cache.getElementCacheMissCount(), 5);
  EXPECT_EQ(cache.getCache().getCount(), 1);

  // A key held without a value is tried again on every lookup but never takes a second place.
  cache.getCache().addElement(3, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(cache.getChartElement(3, &packages), nullptr);
  // Indexes 1 and 3 fill the cache. Had index 3 been added again, it would have pushed index 1
  // out, which the lookup below would show as a new miss.
  EXPECT_EQ(cache.getCache().getCount(), 2);
  // The key is present, so the thousand retries do not count as misses.
  EXPECT_EQ(cache.getElementCacheMissCount(), 5);
  EXPECT_EQ(cache.getChartElement(1, &packages), first);
  EXPECT_EQ(cache.getElementCacheMissCount(), 5);
}
