// A pipe in the place of one of a package's files is refused by its reader at once.
#include "AreaTree.h"
#include "ChartPackageTesting.h"
#include "ElementFileWriter.h"
#include "IniFile.h"
#include "PartialFile.h"
#include "PipeInPlace.h"
#include "SubChart.h"
#include "TempFolder.h"
#include "Trie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace chart_package_testing;

// Each reader gets a pipe under the name of its file and must come back at once with a refusal,
// because opening or reading a pipe with no writer can block for good.
TEST(PipeInPackage, EveryReaderRefusesItWithoutWaiting) {
  TempFolder temp;
  const std::string folder = temp / "package";
  std::filesystem::create_directories(folder);
  {
    ElementFileWriter writer(folder);
    ASSERT_TRUE(writer.add(*waypoint(0, 8.5, 49.5)));
    ASSERT_TRUE(writer.finish());
  }
  IniFile descriptor;
  descriptor.set("", "Vendor", "XXVendor");
  descriptor.set("", "AreaName", "XX Area");
  descriptor.set("", "ChartVersion", "1");
  descriptor.set("", "Location", folder);
  TestFactories factories;
  // Opens the package afresh on each call, so both the constructor and the record read meet the
  // pipe. Output is captured because SubChart prints its location.
  const auto loadsARecord = [&] {
    testing::internal::CaptureStdout();
    SubChart package(temp.path(), factories.table(), nullptr, descriptor, 0);
    std::unique_ptr<IChartElement> element(package.loadChartElement(0));
    testing::internal::GetCapturedStdout();
    return element != nullptr;
  };
  // Without this, a package that never loads would make the refusals below pass for the wrong
  // reason.
  ASSERT_TRUE(loadsARecord());

  struct Reader {
    std::string file;
    std::function<bool()> reads;  // true when the reader took the pipe for a file
  };
  const Reader readers[] = {
      {ElementFileWriter::kOffsetsFile, loadsARecord},
      {ElementFileWriter::kElementsFile, loadsARecord},
      {"Names.dat", [&] { return LoadTrie(folder + "/Names.dat") != nullptr; }},
      {"AreaLeafes.dat",
       [&] {
         AreaArray areas;
         createWorldWideAreaTree(false, areas);
         return mergeAreaLeafes(folder + "/AreaLeafes.dat", 1, areas);
       }},
      {"big.dat", [&] { return PartialFile(folder + "/big.dat", 1000, 100).good(); }},
  };
  for (const Reader& reader : readers) {
    const std::string path = folder + "/" + reader.file;
    const bool existed = std::filesystem::exists(path);
    // Kept in memory, since the file itself has to make way for the pipe.
    const std::string bytes = existed ? readFile(path) : std::string();
    std::filesystem::remove(path);
    PipeInPlace pipe(path);
    // Starts as true, so a reader that never delivers its result counts as a failure.
    bool tookIt = true;
    EXPECT_TRUE(pipe.returnsWithoutWaiting([&] { tookIt = reader.reads(); })) << reader.file;
    EXPECT_FALSE(tookIt) << reader.file;
    // The next reader finds the package whole again.
    std::filesystem::remove(path);
    // loadsARecord needs the offsets and the elements file together, so one left missing would
    // make the next case fail to load without its pipe.
    if (existed) writeFile(path, bytes);
  }
}
