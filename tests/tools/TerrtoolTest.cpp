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
