// The capture decoder tool on real captures: a GDL90 stream made of the shared frame vectors,
// the dump978 capture (gzip-compressed, uplinks decoded), a gpsd NMEA log, and bytes piped into
// standard input.
#include "RunProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace {

const std::string tool = VELTRIN_BIN_DIR "/../tools/bin/capturedecode";
const std::string uatData = std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/uat-gdl90";

ToolRun runTool(const TempFolder& folder, const std::vector<std::string>& args) {
  return runCaptured(args, folder.path() + "/out.txt");
}

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The frames of gdl90-frame-vectors.txt as one binary capture.
std::string vectorCapture(const TempFolder& folder) {
  std::ifstream in(uatData + "/gdl90-frame-vectors.txt");
  std::string line, bytes;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("escape_example", 0) == 0) continue;
    const size_t bar = line.find(" | ");
    std::istringstream hex(line.substr(bar + 3, line.find(" | ", bar + 3) - bar - 3));
    std::string token;
    while (hex >> token) {
      if (token == "<432") {
        hex >> token >> token;
        bytes.append(432, '\0');
      } else {
        bytes += char(std::stoi(token, nullptr, 16));
      }
    }
  }
  const std::string path = folder.path() + "/vectors.gdl90";
  std::ofstream(path, std::ios::binary) << bytes;
  return bytes.empty() ? "" : path;
}

}  // namespace

TEST(CaptureDecode, PrintsTheMessagesOfAGDL90Capture) {
  TempFolder folder;
  const std::string capture = vectorCapture(folder);
  if (capture.empty()) GTEST_SKIP() << "no frame vectors in " << uatData;
  const ToolRun run = runTool(folder, {tool, capture});
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line :
       {"TrafficGDL90Message:\n", "\t callSign: N825V\n", "\t latitude: 44.9070668\n",
        "OwnShipGDL90Message:\nTrafficGDL90Message:\n", "\t callSign: N123ME\n",
        "FFAHRSMessage:\n\t roll: 45.0\n", "\t deviceName: TEST DEV\n",
        "UnknownGDL90Message: 0x09 (9)\n",
        "UATUplinkGDL90Message:\n\t tor [80 ns]: 625000 torvalid: 1\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line;
  EXPECT_NE(run.output.find("-- 1 FFAHRS, 1 FFID, 2 HEARTBEAT, 1 OWNSHIP, 1 OWNSHIP_GEO_ALT, "
                            "1 TRAFFIC, 1 UAT_UPLINK, 2 UNKNOWN\n"),
            std::string::npos)
      << run.output;

  // The same bytes through standard input, as from a live receiver.
  const ToolRun piped = runTool(folder, {"/bin/sh", "-c", "exec \"$0\" < \"$1\"", tool, capture});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.output, run.output);
}

TEST(CaptureDecode, DecodesTheUplinksOfADump978Capture) {
  TempFolder folder;
  const std::string capture = uatData + "/dump978-sample-data.txt.gz";
  if (::access(capture.c_str(), R_OK) != 0) GTEST_SKIP() << "no dump978 capture at " << capture;
  const ToolRun run = runTool(folder, {tool, capture});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(countOf(run.output, "UAT uplink, 432 bytes:\n"), 704u);
  // The header is printed for the 133 uplinks that carry information frames.
  EXPECT_EQ(countOf(run.output, "UATUplinkHeader: \n"), 133u);
  EXPECT_EQ(countOf(run.output, "Dlac text:\n"), 224u);
  EXPECT_NE(run.output.find(
                "Dlac text:\nMETAR KCXP 240355Z AUTO 32003KT 10SM CLR 03/M10 A3051 RMK AO2=\n"),
            std::string::npos);
  EXPECT_NE(run.output.find("-- 439 ADS-B downlinks (not decoded), 704 UAT_UPLINK\n"),
            std::string::npos);
}

TEST(CaptureDecode, PrintsTheFixesOfAnNmeaLog) {
  TempFolder folder;
  const std::string capture = std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/nmea-gpsd/bu353s4.log";
  if (::access(capture.c_str(), R_OK) != 0) GTEST_SKIP() << "no gpsd log at " << capture;
  // The log begins with "#" comment lines; the sentences decide the format.
  const ToolRun run = runTool(folder, {tool, capture});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(countOf(run.output, "Fix Quality: 1\n"), 75u);
  EXPECT_NE(run.output.find("Latitude: 37\u00b0 47.08' S (-37.784795\u00b0)"), std::string::npos);
  EXPECT_NE(run.output.find("-- 75 GPS fixes, 15 other sentences GPGSV\n"), std::string::npos)
      << run.output.substr(run.output.size() - 200);
  const ToolRun piped =
      runTool(folder, {"/bin/sh", "-c", "exec \"$0\" --nmea < \"$1\"", tool, capture});
  EXPECT_EQ(piped.output, run.output);
}

TEST(CaptureDecode, CommandLineErrors) {
  TempFolder folder;
  EXPECT_EQ(runTool(folder, {tool, "--nmea0183"}).status, 2);
  const ToolRun missing = runTool(folder, {tool, folder.path() + "/none.gdl90"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("cannot read"), std::string::npos);
}
