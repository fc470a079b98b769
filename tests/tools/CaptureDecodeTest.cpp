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

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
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
    // The bytes stand between the first and the second " | ", each three characters long, hence
    // the 3s. Without a second one find gives npos, the length stays huge and substr stops at the
    // end of the line.
    std::istringstream hex(line.substr(bar + 3, line.find(" | ", bar + 3) - bar - 3));
    std::string token;
    while (hex >> token) {
      // A run of zeros is written as three tokens, the first being <432; the other two are read
      // and dropped, and 432 zero bytes take their place.
      if (token == "<432") {
        hex >> token >> token;
        bytes.append(432, '\0');
      } else {
        bytes += char(std::stoi(token, nullptr, 16));
      }
    }
  }
  const std::string path = folder.path() + "/vectors.gdl90";
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the tool opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
  // A vector file that cannot be opened gives no lines and so an empty path, which tells the
  // caller to skip its test.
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
  // The totals account for ten messages, so a frame lost or counted twice shows here even when
  // each text above is found.
  EXPECT_NE(run.output.find("-- 1 FFAHRS, 1 FFID, 2 HEARTBEAT, 1 OWNSHIP, 1 OWNSHIP_GEO_ALT, "
                            "1 TRAFFIC, 1 UAT_UPLINK, 2 UNKNOWN\n"),
            std::string::npos)
      << run.output;

  // The same bytes through standard input, as from a live receiver.
  const ToolRun piped = runTool(folder, {"/bin/sh", "-c", "exec \"$0\" < \"$1\"", tool, capture});
  EXPECT_EQ(piped.status, 0);
  // Comparing the whole output also means that it must not depend on the input having a file name.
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
  // There are more texts than uplinks with information frames, since one uplink can carry several.
  // The weather test splits the same 224 into 150 METARs, 33 TAFs and 41 others.
  EXPECT_EQ(countOf(run.output, "Dlac text:\n"), 224u);
  EXPECT_NE(run.output.find(
                "Dlac text:\nMETAR KCXP 240355Z AUTO 32003KT 10SM CLR 03/M10 A3051 RMK AO2=\n"),
            std::string::npos);
  EXPECT_NE(run.output.find("-- 439 ADS-B downlinks (not decoded), 704 UAT_UPLINK\n"),
            std::string::npos);
}

TEST(CaptureDecode, DecodesTheWeatherReportsOfUplinksAndTextLines) {
  TempFolder folder;
  const std::string capture = uatData + "/dump978-sample-data.txt.gz";
  if (::access(capture.c_str(), R_OK) != 0) GTEST_SKIP() << "no dump978 capture at " << capture;
  const ToolRun run = runTool(folder, {tool, "--weather", capture});
  ASSERT_EQ(run.status, 0) << run.output;
  // 147 METARs and 3 SPECIs, 29 TAFs and 4 amended ones; WINDS and PIREPs are no report.
  EXPECT_NE(run.output.find("-- 439 ADS-B downlinks (not decoded), 150 METARs, 33 TAFs, "
                            "704 UAT_UPLINK, 41 other texts\n"),
            std::string::npos)
      << run.output.substr(run.output.size() - 200);
  // The converted values: 5kt * 1.852 = 9.26, shown as 9km/h; 1 3/4SM = 2.816km, shown as 2.8km
  // and 1.52NM; OVC002 counts hundreds of feet, so 200 feet or 60.96m, shown as 61m.
  EXPECT_NE(run.output.find("METAR KMER\n"
                            "  METAR KMER 240355Z AUTO 10005KT 1 3/4SM OVC002 08/08 A3031 RMK AO1\n"
                            "    Issue time: 03:55 of day 24 of this month\n"
                            "    Wind from 100\u00b0 at 5kt (9km/h)\n"
                            "    Visibility 1.52NM (2.8km)\n"
                            "    Clouds overcast at 200feet (61m) AGL\n"),
            std::string::npos);
  // A forecast's change groups on lines of their own.
  EXPECT_NE(run.output.find("TAF KSFO\n  TAF.AMD KSFO 240309Z 2403/2506 VRB04KT P6SM SKC\n"),
            std::string::npos);
  // This group gives only a start, day 24 at 08:00, so the line names no end.
  EXPECT_NE(run.output.find("  FM240800 08004KT P6SM FEW200\n"
                            "    Valid from 8:00 UTC of day 24 of this month\n"),
            std::string::npos);

  // Report texts typed or pasted: one per line; indented lines and change groups continue the
  // report, other lines are none.
  const std::string text = folder.path() + "/reports.txt";
  // Six lines make two reports and two other lines. TEMPO continues the TAF with an indent, BECMG
  // by its keyword alone; the indented /OV line has no report to continue and counts beside PIREP.
  // The = that closes the METAR does not appear in the output.
  std::ofstream(text) << "METAR EDDF 121850Z 24012KT 9999 NOSIG=\n"
                         "TAF EDDF 121100Z 1212/1318 24010KT\n"
                         "   TEMPO 1214/1218 TSRA\n"
                         "BECMG 1300/1302 VRB03KT\n"
                         "PIREP EDDF\n"
                         "  /OV EDDF\n";
  // The shell gets the tool as $0, the option as $1 and the file as $2, so the paths are never
  // pasted into the script text, and exec lets the tool take the shell's place.
  const ToolRun typed = runTool(folder, {"/bin/sh", "-c", "exec \"$0\" \"$1\" < \"$2\"", tool,
                                             "--weather", text});
  EXPECT_EQ(typed.status, 0);
  // 9999 metres are shown as 10.0km and 5.40NM, 10kt as 19km/h (18.52) and 3kt as 6km/h (5.556). A
  // period within one day, 1214/1218, names the day once; one that runs into the next, 1212/1318,
  // names both.
  EXPECT_EQ(typed.output,
            "METAR EDDF\n"
            "  METAR EDDF 121850Z 24012KT 9999 NOSIG\n"
            "    Issue time: 18:50 of day 12 of this month\n"
            "    Wind from 240\u00b0 at 12kt (22km/h)\n"
            "    Visibility 5.40NM (10.0km)\n"
            "    No significant changes expected in the following 2 hours.\n"
            "TAF EDDF\n"
            "  TAF EDDF 121100Z 1212/1318 24010KT\n"
            "    Issue time: 11:00 of day 12 of this month\n"
            "    Valid from 12 UTC of day 12 to 18 UTC of day 13 of this month\n"
            "    Wind from 240\u00b0 at 10kt (19km/h)\n"
            "  TEMPO 1214/1218 TSRA\n"
            "    Temporary weather changes:\n"
            "    Valid from 14 to 18 UTC at day 12 of this month\n"
            "    thunderstorm rain\n"
            "  BECMG 1300/1302 VRB03KT\n"
            "    Becoming:\n"
            "    Valid from 0 to 2 UTC at day 13 of this month\n"
            "    Wind variable at 3kt (6km/h)\n"
            "-- 1 METARs, 1 TAFs, 2 other lines\n");
}

TEST(CaptureDecode, PrintsTheFixesOfAnNmeaLog) {
  TempFolder folder;
  const std::string capture = std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/nmea-gpsd/bu353s4.log";
  if (::access(capture.c_str(), R_OK) != 0) GTEST_SKIP() << "no gpsd log at " << capture;
  // The log begins with "#" comment lines; the sentences decide the format.
  const ToolRun run = runTool(folder, {tool, capture});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(countOf(run.output, "Fix Quality: 1\n"), 75u);
  // South is negative in the decimal form. 0.784795 * 60 = 47.0877 minutes, of which 47.08 is
  // shown.
  EXPECT_NE(run.output.find("Latitude: 37\u00b0 47.08' S (-37.784795\u00b0)"), std::string::npos);
  EXPECT_NE(run.output.find("-- 75 GPS fixes, 15 other sentences GPGSV\n"), std::string::npos)
      << run.output.substr(run.output.size() - 200);
  const ToolRun piped =
      runTool(folder, {"/bin/sh", "-c", "exec \"$0\" --nmea < \"$1\"", tool, capture});
  // Naming the format with --nmea must give the same result as the run that found it from the
  // sentences.
  EXPECT_EQ(piped.output, run.output);
}

TEST(CaptureDecode, CommandLineErrors) {
  TempFolder folder;
  // Status 2 stands for a wrong command line, 1 for input that cannot be read. --nmea0183 begins
  // with the valid --nmea, so an option has to match as a whole.
  EXPECT_EQ(runTool(folder, {tool, "--nmea0183"}).status, 2);
  const ToolRun missing = runTool(folder, {tool, folder.path() + "/none.gdl90"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("cannot read"), std::string::npos);
}
