/*
 * Pins down the sync payload format: a four byte little endian text length, then a zlib stream
 * that is flushed but not finished. compressString and decompressString are checked against fixed
 * bytes, against each other and against Python's zlib, with sampleTexts feeding the last two.
 * Damaged payloads start from a good one, in which single bytes are changed or withLength replaces
 * the length, so each case breaks one thing and must yield no text.
 */
#include "RunProgram.h"
#include "SyncPayload.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Building the string byte by byte keeps embedded zeros; a plain string literal would end at the
// first one, and payloads are full of them.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(char(b));
  return s;
}

// Overwrites only the length in front, low byte first, so 4 becomes 04 00 00 00, and leaves the
// stream as it is. The payload must hold at least four bytes; it is taken by value, so the
// caller's copy stays intact.
std::string withLength(std::string payload, uint32_t length) {
  for (int i = 0; i < 4; ++i) payload[i] = char((length >> (8 * i)) & 0xFF);
  return payload;
}

// Texts as the sync exchanges them (ini and CSV lines) and raw bytes of every value.
std::vector<std::string> sampleTexts() {
  // The fixed seed gives the same texts in every run, so a failure can be repeated.
  std::mt19937 rng(75);
  std::vector<std::string> texts = {"", "a", "abc"};
  std::string csv;
  for (int i = 0; i < 20000; ++i)
    csv += "2026-05-" + std::to_string(i % 28 + 1) + ";EDDF;EDDM;" + std::to_string(rng() % 500) +
           "\n";
  texts.push_back(csv);
  // Random bytes hardly shrink, unlike the repetitive CSV text, so the stream stays about as long
  // as the text. The two larger sizes exceed 65535 bytes, the most one stored deflate block can
  // hold.
  for (size_t size : {1000u, 70000u, 300000u}) {
    std::string binary(size, '\0');
    for (char& c : binary) c = char(rng());
    texts.push_back(binary);
  }
  return texts;
}

TEST(SyncPayload, KnownBytesBothWays) {
  const struct {
    std::string text;
    std::string payload;
  } cases[] = {
      {"abc",
       bytes({0x03, 0, 0, 0, 0x78, 0xDA, 0x4A, 0x4C, 0x4A, 0x06, 0x00, 0x00, 0x00, 0xFF, 0xFF})},
      {"", bytes({0, 0, 0, 0, 0x78, 0xDA, 0x00, 0x00, 0x00, 0xFF, 0xFF})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compressString(c.text), c.payload) << c.text;
    const auto back = decompressString(c.payload);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.text);
  }
  // The stream's end marker is not needed: the text is whole without the last sync block.
  const std::string abc = compressString("abc");
  // The payload of "abc" has 15 bytes; cutting the last four removes 00 00 FF FF and leaves the
  // block that carries the text.
  EXPECT_EQ(decompressString(abc.substr(0, abc.size() - 4)), std::optional<std::string>("abc"));
}

TEST(SyncPayload, RoundTripsAndCutStreamsFail) {
  for (const std::string& text : sampleTexts()) {
    const std::string payload = compressString(text);
    EXPECT_EQ(decompressString(payload), std::optional<std::string>(text)) << text.size();
    // A part of the data must never pass for all of it.
    if (text.size() > 1000) {
      // The length in front still names the whole text while the stream stops early. The 1000 byte
      // sample is not cut, as the condition asks for more than 1000.
      EXPECT_FALSE(decompressString(payload.substr(0, payload.size() / 2)).has_value())
          << text.size();
    }
  }
}

TEST(SyncPayload, UnreadablePayloadsFailWithoutLargeAllocation) {
  const std::string abc = compressString("abc");
  std::string badHeader = abc;
  // Byte 4 is the first after the length. Both header bytes, read as one big endian number, must
  // be a multiple of 31: 0x78DA is 30938, or 31 times 998, while 0x79DA is 31194 and is not.
  badHeader[4] = char(0x79);  // header check sum no longer holds
  std::string badBlock = abc;
  // Byte 6 is the first one behind the zlib header. Its lowest bit marks the last block and the
  // next two give the type, so 0xFF selects type 3, which deflate reserves.
  badBlock[6] = char(0xFF);  // reserved block type
  const struct {
    const char* what;
    std::string payload;
  } cases[] = {
      {"nothing", ""},
      {"length alone", bytes({0x03, 0, 0, 0})},
      {"damaged zlib header", badHeader},
      {"bad block type", badBlock},
      {"length FFFFFFFF over a short stream", withLength(abc, 0xFFFFFFFFu)},
      {"length too short", withLength(abc, 2)},
      {"length too long", withLength(abc, 4)},
      {"a finished stream of other bytes", bytes({3, 0, 0, 0, 1, 2, 3})},
  };
  for (const auto& c : cases) EXPECT_FALSE(decompressString(c.payload).has_value()) << c.what;
}

TEST(SyncPayload, BombsPastTheCapFail) {
  // Zeros compress about 1000:1: a few tens of KiB of payload for more text than is allowed.
  const std::string zeros(MAX_SYNC_TEXT_BYTES + 1, '\0');
  const std::string bomb = compressString(zeros);
  // Makes sure that the payload really is tiny for its text; otherwise the cases below would not
  // show that the expanded size is what gets limited.
  ASSERT_LT(bomb.size() * 500, zeros.size());
  EXPECT_FALSE(decompressString(bomb).has_value()) << "honest length past the cap";
  // The prefix now names one byte less than the stream holds and is itself allowed, so a check of
  // the prefix alone would let this through; the limit has to hold while expanding too.
  EXPECT_FALSE(decompressString(withLength(bomb, uint32_t(MAX_SYNC_TEXT_BYTES))).has_value())
      << "length at the cap, more text behind it";
  EXPECT_FALSE(decompressString(withLength(bomb, 100)).has_value()) << "small length, huge text";
}

// The account service and other tools read and write the payload with any zlib: Python's is
// an independent one at hand.
TEST(SyncPayload, InteroperatesWithPythonZlib) {
  TempFolder dir;
  const std::vector<std::string> texts = sampleTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    writeFile(dir / ("text" + std::to_string(i)), texts[i]);
    writeFile(dir / ("ours" + std::to_string(i)), compressString(texts[i]));
  }
  // The script uses decompressobj because zlib.decompress raises an error on a stream without its
  // end, and it flushes with Z_SYNC_FLUSH so that its own payloads are unfinished in the same way.
  // A failed assert ends Python with a nonzero status, and the index behind it names the sample.
  const char* script = R"(
import sys, zlib
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    text = open(f'{folder}/text{i}', 'rb').read()
    ours = open(f'{folder}/ours{i}', 'rb').read()
    assert int.from_bytes(ours[:4], 'little') == len(text), i
    assert zlib.decompressobj().decompress(ours[4:]) == text, i
    c = zlib.compressobj(9)
    theirs = c.compress(text) + c.flush(zlib.Z_SYNC_FLUSH)
    open(f'{folder}/theirs{i}', 'wb').write(len(text).to_bytes(4, 'little') + theirs)
print('ok')
)";
  const ToolRun run =
      runCaptured({"python3", "-c", script, dir.path(), std::to_string(texts.size())}, dir / "log");
  // Status 127 is what shells report for a command that is not found. This has to come before the
  // status check, or a machine without Python would fail instead of skipping.
  if (run.status == -1 || run.status == 127)
    GTEST_SKIP() << "python3 is not installed: the zlib interoperation is not checked";
  ASSERT_EQ(run.status, 0) << run.output;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(decompressString(readFile(dir / ("theirs" + std::to_string(i)))),
              std::optional<std::string>(texts[i]))
        << texts[i].size();
  }
}

}  // namespace
