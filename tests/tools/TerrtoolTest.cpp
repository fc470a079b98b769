// terrtool on a generated folder (generate, info, height, rebuild) and on damaged input.
#include "PipeInPlace.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string tool = VELTRIN_BIN_DIR "/../tools/bin/terrtool";

ToolRun runTool(const TempFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), tool);
  return runCaptured(args, folder.path() + "/out.txt");
}

TEST(Terrtool, GeneratesQueriesAndRebuildsAFolder) {
  TempFolder folder;
  const std::string terrain = folder / "terrain";
  // A cone of 3000 m with its summit on a sample of the leaf 10° to 11° E, 47° to 48° N.
  ToolRun run = runTool(folder, {"generate", terrain, "10", "46", "12", "48", "--cone", "10.5",
                                 "47.5", "3000", "30"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("27863.terr 10 E 48 N"), std::string::npos) << run.output;
  EXPECT_EQ(readFile(terrain + "/dirty.ini").rfind("dirty = 1\n", 0), 0u);

  run = runTool(folder, {"info", terrain + "/27863.terr"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("node 27863: west 10 north 48 east 11 south 47, leaf"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("lowest 0 highest 3000 voids 0"), std::string::npos) << run.output;

  run = runTool(folder, {"height", terrain, "10.5", "47.5"});
  EXPECT_EQ(run.output, "3000\n");
  // The overview levels come with the rebuild.
  run = runTool(folder, {"height", terrain, "10.5", "47.5", "--density", "100"});
  EXPECT_EQ(run.output, "missing\n");
  run = runTool(folder, {"rebuild", terrain, "--cores", "2"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(readFile(terrain + "/dirty.ini").rfind("dirty = 0\n", 0), 0u);
  // The 2° x 1° node holds the mean of two leaf samples at the summit.
  run = runTool(folder, {"height", terrain, "10.5", "47.5", "--density", "100"});
  EXPECT_NEAR(std::stod(run.output), 2997, 3) << run.output;
}

// Flat land with hills: the cones stand on the plane, the higher surface winning at each point;
// around the box lies the sea once the overview levels are built.
TEST(Terrtool, ConesStandOnThePlane) {
  TempFolder folder;
  const std::string terrain = folder / "terrain";
  ToolRun run =
      runTool(folder, {"generate", terrain, "10", "47", "11", "48", "--plane", "400", "--cone",
                       "10.25", "47.5", "2000", "10", "--cone", "10.75", "47.5", "1200", "5"});
  ASSERT_EQ(run.status, 0) << run.output;
  struct Point {
    const char* lon;
    const char* lat;
    const char* height;
  };
  const Point points[] = {
      {"10.25", "47.5", "2000\n"},  // the first peak
      {"10.75", "47.5", "1200\n"},  // the second peak
      {"10.5", "47.9", "400\n"},    // the plane between and around them
      {"10.75", "47.46", "400\n"},  // the second cone 4.4 km out, lower than the plane
  };
  for (const auto& p : points) {
    run = runTool(folder, {"height", terrain, p.lon, p.lat});
    EXPECT_EQ(run.output, p.height) << p.lon << " " << p.lat;
  }
  ASSERT_EQ(runTool(folder, {"rebuild", terrain, "--cores", "2"}).status, 0);
  // The overview node of 10° to 12° E: the plane in the box, sea level east of it.
  const Point overview[] = {{"10.5", "47.9", "400\n"}, {"11.5", "47.5", "0\n"}};
  for (const auto& p : overview) {
    run = runTool(folder, {"height", terrain, p.lon, p.lat, "--density", "100"});
    EXPECT_EQ(run.output, p.height) << p.lon << " " << p.lat;
  }
}

// Options that cannot be combined are refused with the reason, and nothing is written.
TEST(Terrtool, RefusesOptionsThatWouldBeDropped) {
  TempFolder folder;
  const std::string terrain = folder / "terrain";
  const struct {
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {{"--plane", "400", "--ramp"}, "Cannot combine --plane with --ramp"},
      {{"--ramp", "--plane", "400"}, "Cannot combine --ramp with --plane"},
      {{"--plane", "400", "--plane", "500"}, "Cannot combine --plane with --plane"},
      {{"--seed", "3", "--seed", "4"}, "--seed is given twice"},
      {{"--seed", "3", "--plane", "400"}, "Cannot combine --seed with --plane"},
      {{"--cone", "10.5", "47.5", "900", "--seed", "3"}, "Cannot combine --seed with --cone"},
      {{"--cone", "10.5", "47.5", "900", "0"}, "Bad cone radius: 0"},
      {{"--cone", "10.5", "north", "900"}, "Bad cone: 10.5 north 900"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"generate", terrain, "10", "47", "11", "48"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = runTool(folder, args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.output.rfind(std::string(c.says), 0), 0u) << run.output;
    EXPECT_NE(run.output.find("usage: terrtool generate"), std::string::npos) << run.output;
    EXPECT_FALSE(exists(terrain)) << c.says;
  }
  // With the voids the seed has its use.
  EXPECT_EQ(runTool(folder, {"generate", terrain, "10", "47", "11", "48", "--plane", "400",
                             "--voids", "--seed", "3"})
                .status,
            0);
}

// The folder is made with its missing parents, as mkdir -p makes it; where a file stands in
// the way, the tool says so and writes nothing.
TEST(Terrtool, GenerateMakesTheFoldersOnTheWay) {
  TempFolder folder;
  writeFile(folder / "file", "not a folder");
  const struct {
    std::string terrain;
    int status;
    std::string says;
  } cases[] = {
      {folder / "a/b/terrain", 0, "27863.terr 10 E 48 N\n"},
      {folder / "a/b/terrain/", 0, "27863.terr 10 E 48 N\n"},
      {folder / "file/terrain", 1, "Cannot create the folder: " + folder / "file/terrain/\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool(folder, {"generate", c.terrain, "10", "47", "11", "48"});
    EXPECT_EQ(run.status, c.status) << c.terrain << ": " << run.output;
    EXPECT_EQ(run.output, c.says) << c.terrain;
    EXPECT_EQ(exists(c.terrain + "/dirty.ini"), c.status == 0) << c.terrain;
  }
}

TEST(Terrtool, RefusesSeaAndReportsDamagedFiles) {
  TempFolder folder;
  const std::string terrain = folder / "terrain";
  ToolRun run = runTool(folder, {"generate", terrain, "10", "85", "11", "86", "--plane", "5"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("counts as sea; nothing written"), std::string::npos) << run.output;
  EXPECT_FALSE(exists(terrain));

  writeFile(terrain + "/27863.terr", std::string("\xC2\x04\x2C\x00\x78\xDA\x01\x02", 8));
  run = runTool(folder, {"info", terrain + "/27863.terr"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Corrupted file: " + terrain + "/27863.terr\n");
  run = runTool(folder, {"info", terrain + "/27864.terr"});
  EXPECT_EQ(run.status, 1);
  run = runTool(folder, {"height", terrain, "10.5", "47.5"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Corrupted file: " + terrain + "/27863.terr\nmissing\n");
}

TEST(Terrtool, RefusesAPipeInANodeFilesPlace) {
  TempFolder folder;
  const std::string terrain = folder / "terrain";
  ASSERT_EQ(runTool(folder, {"generate", terrain, "10", "47", "11", "48"}).status, 0);
  const std::string node = terrain + "/27863.terr";
  ASSERT_EQ(::unlink(node.c_str()), 0);
  PipeInPlace pipe(node);
  const std::string refused = "Not a regular file: " + node + "\n";
  const std::vector<std::vector<std::string>> commands = {
      {"info", node}, {"height", terrain, "10.5", "47.5", "--density", "200"}, {"rebuild", terrain}};
  for (const auto& command : commands) {
    ToolRun run{};
    EXPECT_TRUE(pipe.returnsWithoutWaiting([&] { run = runTool(folder, command); })) << command[0];
    EXPECT_EQ(run.status, 1) << command[0] << ": " << run.output;
    EXPECT_NE(run.output.find(refused), std::string::npos) << command[0] << ": " << run.output;
  }
  EXPECT_EQ(readFile(terrain + "/dirty.ini").rfind("dirty = 1\n", 0), 0u);
}

}  // namespace
