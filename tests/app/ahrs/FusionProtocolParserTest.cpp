// Sensor box frames: the checksum, the command frames and the frame cutter.
#include <gtest/gtest.h>

#include "FusionProtocolParser.h"
#include "SensorBoxCommands.h"
#include "Timing.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

std::string text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

std::string hexOf(const Bytes& b) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  // The high half of the byte comes first, so 0x4f gives "4f" and the expected strings read in the
  // order of the bytes on the wire.
  for (const uint8_t v : b) hex += {digits[v >> 4], digits[v & 15]};
  return hex;
}

// makeSFFrame adds both markers and the checksum, so the payload given here starts right after the
// type byte.
std::string frame(uint8_t type, const std::string& payload) {
  return text(makeSFFrame(type, bytes(payload)));
}

// The frame with its checksum byte changed.
std::string damaged(std::string f) {
  // The checksum stands just before the four bytes of POST, hence size - 5. Adding 1 can't give
  // the same byte again, so the frame is sure to fail its check.
  f[f.size() - 5] = char(f[f.size() - 5] + 1);
  return f;
}

class SensorBoxFrames : public ::testing::Test {
 protected:
  // The clock stands still until a test advances it, so the rate limit on diagnostics depends on
  // the test's own steps and not on the speed of the machine.
  void SetUp() override { setTestClock(10.0); }
  void TearDown() override { clearTestClock(); }
};

}  // namespace

// Pins the exact bytes on the wire. The checksum is the sum of the type and payload bytes, modulo
// 256: in the calibration frame 03 + 02 + f0 + 3f + 04 + c0 is 1f8, which leaves f8. The doubles
// go out with their lowest byte first.
TEST_F(SensorBoxFrames, CommandFrames) {
  const struct {
    const char* what;
    Bytes frame;
    const char* hex;
  } cases[] = {
      {"calibration", makeCalibrationCommand(3, {1.0, -2.5}),
       "50524541000302000000000000f03f00000000000004c0f8504f5354"},
      {"receiver set-up", makeReceiverSetupCommand(1, 2, 978000000),
       "5052454100010280184b3a0000000020504f5354"},
      {"fallback speed", makeFallbackSpeedCommand(25.0), "505245410100000000000039407a504f5354"},
      {"start listening", makeStartListeningCommand(), "505245410202504f5354"},
      {"stop listening", makeStopListeningCommand(), "505245410303504f5354"},
      {"keep-alive", makeKeepAliveCommand(), "505245410404504f5354"},
      {"calibration without values", makeCalibrationCommand(7, {}), "5052454100070007504f5354"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hexOf(c.frame), c.hex);
    EXPECT_EQ(calcSFChecksum(c.frame), c.frame[c.frame.size() - 5]);
    FusionProtocolParser parser;
    parser.parse(c.frame.data(), c.frame.size());
    const auto frames = parser.takeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], c.frame);
  }
  // The number of values travels in one byte, so 256 values give an empty result and not a frame
  // with a wrapped count. With 255 the size is 12 bytes of framing (markers, type, the first
  // argument, count, checksum) plus 8 per value.
  EXPECT_TRUE(makeCalibrationCommand(0, std::vector<double>(256, 1.0)).empty());
  EXPECT_EQ(makeCalibrationCommand(0, std::vector<double>(255, 1.0)).size(), 12u + 8 * 255);
}

// A frame needs at least a type and a checksum between the markers. Without them, or with a null
// pointer, the result is 0 and the complaint goes to standard output, which is why it is captured
// here.
TEST_F(SensorBoxFrames, ChecksumOfShortFrames) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(calcSFChecksum(bytes("PREAPOST")), 0);
  EXPECT_EQ(calcSFChecksum(nullptr, 12), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: No valid SF packet.\nError: No valid SF packet.\n");
  EXPECT_EQ(calcSFChecksum(bytes("PREA\xff\x02\x01POST")), 0x01);  // 0xff + 2 wraps to 1
}

TEST_F(SensorBoxFrames, FrameCutter) {
  // The explicit lengths matter for the literals with zero bytes in them: a plain C string would
  // end at the first one.
  const std::string keepAlive = std::string("PREA\x04\x04POST", 10);
  const std::string record = frame(1, std::string("\x03 payload", 9));
  // The inner POST must not end the frame. The byte before it is 'b' (98), while type and payload
  // up to there add up to 2 + 5 + 97 = 104, so the cutter has to go on to the next end marker, and
  // without a diagnostic.
  const std::string withPost = frame(2, std::string("\x05\0\0\0abPOSTc", 11));
  const struct {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::string> frames;
    const char* diagnostics;
  } cases[] = {
      {"keep-alive", {keepAlive}, {keepAlive}, ""},
      {"the two markers alone", {"PREAPOST"}, {}, "Error: No valid SF packet.\n"},
      {"nine bytes are no frame",
       {std::string("PREA\0POST", 9)},
       {},
       "Error: No valid SF packet.\n"},
      {"two frames and garbage",
       {"xyPRE" + record + "PREzz" + keepAlive + "POST!"},
       {record, keepAlive},
       ""},
      {"split after the start marker",
       {"junkPREA", record.substr(4, 3), record.substr(7)},
       {record},
       ""},
      {"split inside the start marker", {"junkPR", record.substr(2)}, {record}, ""},
      {"split inside the end marker",
       {record.substr(0, record.size() - 2), record.substr(record.size() - 2)},
       {record},
       ""},
      {"one byte at a time",
       {"x", "P", "R", "E", "A", "\x04", "\x04", "P", "O", "S", "T"},
       {keepAlive},
       ""},
      {"a payload holding POST", {withPost + keepAlive}, {withPost, keepAlive}, ""},
      {"a damaged frame before a good one",
       {damaged(record) + keepAlive},
       {keepAlive},
       "Wrong checksum: calculated: 14 received: 15\n"},
      {"a damaged frame with POST in its payload",
       {damaged(withPost) + record},
       {record},
       "Wrong checksum:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream diagnostics;
    FusionProtocolParser parser(&diagnostics);
    std::vector<std::string> cut;
    for (const auto& chunk : c.chunks) {
      parser.parse(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
      // Frames are collected after each chunk, so a start or end marker that is split between two
      // chunks has to survive in the parser from one call to the next.
      for (const auto& f : parser.takeFrames()) cut.push_back(text(f));
    }
    EXPECT_EQ(cut, c.frames);
    EXPECT_EQ(parser.frameCount(), 0u);
    // The diagnostics need only start with the expected text. An empty expectation would match
    // anything, so the next line also compares whether both are empty.
    EXPECT_EQ(diagnostics.str().rfind(c.diagnostics, 0), 0u) << diagnostics.str();
    EXPECT_EQ(diagnostics.str().empty(), std::string(c.diagnostics).empty()) << diagnostics.str();
  }
}

// Type 1 and "abc" add up to 1 + 97 + 98 + 99 = 295, which is 39 modulo 256; the line prints it in
// decimal, the dump below in hex. The dump has eight bytes to a row and a dot for what can't be
// printed.
TEST_F(SensorBoxFrames, WrongChecksumLineAndHexDump) {
  std::ostringstream diagnostics;
  FusionProtocolParser parser(&diagnostics);
  // The literal is split after \x01 because the letters a, b and c would otherwise be read as
  // further hex digits of the escape.
  const std::string bad = std::string(
      "PREA\x01"
      "abc\x00POST",
      13);
  parser.parse(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
  EXPECT_EQ(parser.frameCount(), 0u);
  EXPECT_EQ(diagnostics.str(),
            "Wrong checksum: calculated: 39 received: 0\n"
            "50 52 45 41 01 61 62 63  | PREA.abc\n"
            "00 50 4f 53 54           | .POST\n\n");
}

// Of 20 equal errors at one instant 5 are written and 15 counted. The count comes out with the
// first error after the clock has moved on by a second, ahead of that error's own line.
TEST_F(SensorBoxFrames, DiagnosticsAreRateLimited) {
  std::ostringstream diagnostics;
  FusionProtocolParser parser(&diagnostics);
  std::string flood;
  for (int i = 0; i < 20; ++i) flood += "PREAPOST";
  parser.parse(reinterpret_cast<const uint8_t*>(flood.data()), flood.size());
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += "Error: No valid SF packet.\n";
  EXPECT_EQ(diagnostics.str(), expected);
  advanceTestClock(1.0);
  parser.parse(reinterpret_cast<const uint8_t*>("PREAPOST"), 8);
  EXPECT_EQ(diagnostics.str(),
            expected + "(15 similar lines suppressed)\nError: No valid SF packet.\n");
}

TEST_F(SensorBoxFrames, PendingBytesStayUnderTwoMebibytes) {
  FusionProtocolParser parser;
  // Fills the buffer exactly to the limit with a frame that never ends; being full is still
  // allowed.
  const std::string endless = "PREA" + std::string(FusionProtocolParser::MAX_PENDING - 4, 'x');
  parser.parse(reinterpret_cast<const uint8_t*>(endless.data()), endless.size());
  EXPECT_EQ(parser.pendingCount(), FusionProtocolParser::MAX_PENDING);
  // One byte more would pass the limit: the older bytes go, the new ones are kept alone.
  const std::string keepAlive = std::string("PREA\x04\x04POST", 10);
  parser.parse(reinterpret_cast<const uint8_t*>(keepAlive.data()), keepAlive.size());
  const auto frames = parser.takeFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(text(frames[0]), keepAlive);
  EXPECT_EQ(parser.pendingCount(), 0u);
}
