// UAT uplink and FIS-B decoding: every uplink of the dump978 capture against dump978's own
// decode (uat2text), the Part's edge cases, NEXRAD blocks, the dump, and hostile packages.
#include <gtest/gtest.h>

#include "GDL90TestSupport.h"
#include "Timing.h"
#include "gdl90/UATUplinkDecoding.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Turns each run of white space into one blank and drops it at both ends: a blank is noted when
// seen and written before the next character, so a trailing one never comes out. It lets texts be
// compared whatever their line breaks.
std::string collapse(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string valueOf(const std::string& line) {
  // The first colon counts, so a time such as 04:10 in the value stays whole.
  const size_t colon = line.find(':');
  return colon == std::string::npos ? "" : collapse(line.substr(colon + 1));
}

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

struct OracleFrame {
  unsigned length = 0;
  unsigned type = 0;
  bool fisb = false;
  unsigned product = 0;
  std::string time;
  std::string report;  // type, location, time and text of a product-413 report
};

// Slot and TIS-B site start at -1, so a missing line can't pass for a decoded 0.
struct OracleUplink {
  double latitude = 0, longitude = 0;
  bool possiblyInvalid = false;
  bool utcCoupled = false;
  int slot = -1, tisb = -1;
  std::vector<OracleFrame> frames;
};

// The uplinks of uat2text's decode, in capture order.
std::vector<OracleUplink> readOracle(const std::string& path) {
  std::vector<OracleUplink> uplinks;
  // inUplink holds from UPLINK: to HDR: and inText from Text: to the next of the three marker
  // lines; lines outside an uplink are skipped.
  bool inUplink = false, inText = false;
  std::string text;
  // Adds the gathered text to the last frame's report. It must run before a new uplink or frame is
  // appended, because back() would then be another one.
  auto endText = [&] {
    if (inText) uplinks.back().frames.back().report += " " + collapse(text);
    inText = false;
    text.clear();
  };
  for (const auto& line : readGzipLines(path)) {
    if (line == "UPLINK:" || line == "HDR:" || line == "INFORMATION FRAME:") endText();
    if (line == "UPLINK:") {
      uplinks.emplace_back();
      inUplink = true;
      continue;
    }
    if (line == "HDR:") inUplink = false;
    if (!inUplink) continue;
    // Comes before the field tests, so a report line that looks like a field stays text.
    if (inText) {
      text += line + "\n";
      continue;
    }
    auto& u = uplinks.back();
    const std::string v = valueOf(line);
    if (line == "INFORMATION FRAME:")
      u.frames.emplace_back();
    else if (startsWith(line, " Site Latitude:")) {
      u.latitude = std::stod(v);
      u.possiblyInvalid = v.find("possibly invalid") != std::string::npos;
    } else if (startsWith(line, " Site Longitude:"))
      u.longitude = std::stod(v);
    else if (startsWith(line, " UTC coupled:"))
      u.utcCoupled = v == "yes";
    else if (startsWith(line, " Slot ID:"))
      u.slot = std::stoi(v);
    else if (startsWith(line, " TIS-B Site ID:"))
      u.tisb = std::stoi(v);
    else if (startsWith(line, " Length:"))
      u.frames.back().length = std::stoul(v);
    else if (startsWith(line, " Type:"))
      u.frames.back().type = std::stoul(v);
    else if (line == "FIS-B:")
      u.frames.back().fisb = true;
    else if (startsWith(line, " Product ID:"))
      u.frames.back().product = std::stoul(v);
    else if (startsWith(line, " Product time:"))
      u.frames.back().time = v;
    else if (startsWith(line, " Report type:") || startsWith(line, " Report location:") ||
             startsWith(line, " Report time:"))
      u.frames.back().report += (u.frames.back().report.empty() ? "" : " ") + v;
    else if (line == " Text:")
      inText = true;
  }
  // A text that runs to the end of the file has no marker after it.
  endText();
  return uplinks;
}

// Formats the time the way uat2text prints it, for a direct comparison: month/day without padding
// if present, then 04:10 and, if present, :58.
std::string productTime(const UATFISBHeader& h) {
  std::string t =
      h.monthday_valid ? std::to_string(h.month) + "/" + std::to_string(h.day) + " " : "";
  char hm[16];
  std::snprintf(hm, sizeof(hm), "%02d:%02d", h.hours, h.minutes);
  t += hm;
  if (h.seconds_valid) {
    std::snprintf(hm, sizeof(hm), ":%02d", h.seconds);
    t += hm;
  }
  return t;
}

// An I-frame header at offset: 9-bit length and 4-bit type.
void putIFrame(std::vector<uint8_t>& p, unsigned offset, unsigned length, unsigned type) {
  // Both bytes are overwritten. Length 300 with type 15 gives 150 and 0x0F; length 7 with type 0
  // gives 3 and 0x80, the odd bit going to the second byte.
  p[offset] = uint8_t(length >> 1);
  p[offset + 1] = uint8_t((length & 1) << 7 | type);
}

// Fields written most significant bit first.
class BitWriter {
 public:
  // start is a byte index. The writer keeps a reference, so the bytes must outlive it, and the
  // position runs on from put to put.
  explicit BitWriter(std::vector<uint8_t>& bytes, size_t start) : bytes_(bytes), bit_(start * 8) {}
  BitWriter& put(unsigned value, unsigned count) {
    // Sets bits but clears none, so the target bits must be zero beforehand. 413 in 11 bits
    // becomes 00110011101.
    for (unsigned i = count; i-- > 0; ++bit_)
      if (value >> i & 1) bytes_[bit_ / 8] |= uint8_t(0x80 >> bit_ % 8);
    return *this;
  }

 private:
  std::vector<uint8_t>& bytes_;
  size_t bit_;
};

// A package whose first I-frame (type 0, `length` bytes) holds an APDU of the product with time
// option 0 (04:10) and the payload; the chain ends after it.
std::vector<uint8_t> apduPackage(unsigned product, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> p(432, 0);
  // Four bytes of APDU header: 3 + 11 + 1 + 2 + 5 + 6 = 28 bits, padded to 32. The frame header is
  // at 8, so the APDU starts at 10 and the payload at 14, where up to 418 bytes fit.
  const unsigned length = unsigned(4 + payload.size());
  putIFrame(p, 8, length, 0);
  BitWriter(p, 10).put(0, 3).put(product, 11).put(0, 1).put(0, 2).put(4, 5).put(10, 6);
  std::copy(payload.begin(), payload.end(), p.begin() + 14);
  return p;
}

UATUplinkPackage packageOf(std::vector<uint8_t> bytes) {
  return UATUplinkPackage{std::move(bytes)};
}

}  // namespace

TEST(UATUplinkDecoding, CaptureMatchesDump978sOwnDecode) {
  const auto frames = readUplinkFrames(uatDataFolder() + "/dump978-sample-data.txt.gz");
  const auto oracle = readOracle(uatDataFolder() + "/dump978-sample-data.uat2text.txt.gz");
  if (frames.empty() || oracle.empty()) GTEST_SKIP() << "no dump978 capture in " << uatDataFolder();
  ASSERT_EQ(frames.size(), 704u);
  ASSERT_EQ(oracle.size(), frames.size());
  unsigned reports = 0, apdus = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("uplink " + std::to_string(i));
    const UATUplinkPackage package = packageOf(frames[i]);
    const OracleUplink& want = oracle[i];
    const UATUplinkHeader header = readUATUplinkHeader(&package);
    EXPECT_NEAR(header.siteLatitude, want.latitude, 1e-4);
    // The decoder gives 0 to 360 and the oracle may give west as negative: 270 and -90 differ by
    // 360, whose remainder is 0.
    EXPECT_NEAR(std::remainder(header.siteLongitude - want.longitude, 360.0), 0.0, 1e-4);
    EXPECT_GE(header.siteLongitude, 0.0);
    EXPECT_LT(header.siteLongitude, 360.0);
    EXPECT_EQ(header.positionValid == 0, want.possiblyInvalid);
    EXPECT_EQ(header.utcCoupled == 1, want.utcCoupled);
    EXPECT_EQ(header.slotId, want.slot);
    EXPECT_EQ(header.tisbSiteId, want.tisb);

    size_t n = 0;
    // The walk ends at offset 0, at the package end or at a frame of length 0, as
    // getNextUATIFrameOffset may return the package length as well as 0.
    for (unsigned offset = UAT_FIRST_IFRAME_OFFSET;
         offset != 0 && offset < package.length() && getUATIFrameLength(offset, &package) != 0;
         offset = getNextUATIFrameOffset(offset, &package), ++n) {
      ASSERT_LT(n, want.frames.size());
      const OracleFrame& f = want.frames[n];
      EXPECT_EQ(getUATIFrameLength(offset, &package), f.length);
      EXPECT_EQ(getUATIFrameType(offset, &package), f.type);
      if (!f.fisb) continue;
      UATFISBHeader apdu;
      ASSERT_TRUE(readUATFISBHeader(apdu, offset, &package));
      ++apdus;
      EXPECT_EQ(apdu.product_id, f.product);
      EXPECT_EQ(productTime(apdu), f.time);
      if (apdu.product_id != 413) continue;
      ++reports;
      const std::string text = collapse(decodeDlac(apdu.payload, apdu.length, dlacAlphabetClean));
      // An empty report would be found in any text, so it must hold several words first.
      EXPECT_GT(std::count(f.report.begin(), f.report.end(), ' '), 3) << f.report;
      EXPECT_NE(text.find(f.report), std::string::npos) << text << "\n" << f.report;
    }
    EXPECT_EQ(n, want.frames.size());
  }
  EXPECT_EQ(apdus, 563u);
  EXPECT_EQ(reports, 224u);
}

TEST(UATUplinkDecoding, FrameChainEdgeCases) {
  std::vector<uint8_t> p(432, 0);
  // The package holds a copy of p, so a change to p needs a new package before the next check.
  auto package = packageOf(p);
  EXPECT_EQ(getUATIFrameLength(8, &package), 0u);
  EXPECT_EQ(uatUplinkDumpText(package).find("UATUplinkHeader"), std::string::npos);

  putIFrame(p, 8, 10, 0);
  package = packageOf(p);
  // 8 + 2 + 10 = 20, but a header of zeros stands there, so the package length comes back instead
  // of 0.
  EXPECT_EQ(getNextUATIFrameOffset(8, &package), 432u) << "the frame after has length 0";
  putIFrame(p, 20, 300, 15);
  package = packageOf(p);
  EXPECT_EQ(getNextUATIFrameOffset(8, &package), 20u);
  EXPECT_EQ(getUATIFrameType(20, &package), 15u);
  EXPECT_EQ(getUATIFrameLength(20, &package), 300u);

  // A frame that ends two bytes or less before the package end leaves no room for another.
  std::vector<uint8_t> small(30, 0);
  // The next header would start at 10 + length. Lengths 18 to 20 reach 28 to 30 of 30 bytes and
  // give 0; 17 reaches 27, where three bytes are left and small[27] makes a frame length of 2.
  for (unsigned length : {18u, 19u, 20u, 17u}) {
    putIFrame(small, 8, length, 0);
    small[27] = 1;
    package = packageOf(small);
    EXPECT_EQ(getNextUATIFrameOffset(8, &package), length >= 18 ? 0u : 27u) << length;
  }
  // Headers outside the package read as nothing.
  EXPECT_EQ(getUATIFrameLength(29, &package), 0u);
  EXPECT_EQ(getNextUATIFrameOffset(29, &package), 0u);
  EXPECT_EQ(getUATIFrameType(400, &package), 0u);
}

TEST(UATUplinkDecoding, UplinkHeaderFields) {
  std::vector<uint8_t> p(432, 0);
  // Latitude 135 degrees (reads as -45), longitude 270 degrees, position valid, UTC coupled,
  // application data valid, slot 21, TIS-B site 9.
  BitWriter(p, 0)
      .put(uint32_t(135.0 / 360 * (1 << 24)), 23)
      .put(uint32_t(270.0 / 360 * (1 << 24)), 24);
  // Latitude and longitude fill 23 + 24 = 47 bits, so the valid flag is the last bit of byte 5.
  p[5] |= 1;
  p[6] = 0x80 | 0x20 | 21;
  p[7] = 9 << 4;
  auto package = packageOf(p);
  const auto h = readUATUplinkHeader(&package);
  // Above 90 degrees 180 is subtracted: 135 - 180 = -45. 135 and 270 are whole numbers of steps,
  // hence the exact comparison; 100 further down is cut to a step and compared with a tolerance.
  EXPECT_DOUBLE_EQ(h.siteLatitude, -45.0);
  EXPECT_DOUBLE_EQ(h.siteLongitude, 270.0);
  EXPECT_EQ(h.positionValid, 1);
  EXPECT_EQ(h.utcCoupled, 1);
  EXPECT_EQ(h.appDataValid, 1);
  EXPECT_EQ(h.slotId, 21);
  EXPECT_EQ(h.tisbSiteId, 9);
  EXPECT_EQ(h.printText(),
            "UATUplinkHeader: \npositionValid: 1\nutcCoupled: 1\nappDataValid: 1\n"
            "sitePos: 270.000000, -45.000000\nslotId: 21\ntisbSiteId: 9\n");
  // BitWriter can't clear the old header bits.
  std::fill(p.begin(), p.begin() + 8, 0);
  BitWriter(p, 0).put(uint32_t(100.0 / 360 * (1 << 24)), 23);
  package = packageOf(p);
  EXPECT_NEAR(readUATUplinkHeader(&package).siteLatitude, -80.0, 1e-4);
  package = packageOf({1, 2, 3});
  EXPECT_EQ(readUATUplinkHeader(&package).slotId, 0);
}

TEST(UATUplinkDecoding, ApduHeaderByTimeOption) {
  struct Case {
    unsigned option, frameLength;
    bool read;
    unsigned payloadAt;
    const char* error;
  };
  // The shortest frame per option follows from the bits: 17 for flags, product and option, 11 for
  // hours and minutes, 9 for month and day, 6 for seconds. Options 0 to 3 need 28, 34, 37 and 43
  // bits, so 4, 5, 5 and 6 bytes. Length 423 ends at 10 + 423 = 433, one byte past the package.
  const std::vector<Case> cases{
      {0, 4, true, 4, ""},
      {0, 3, false, 0, ""},
      {1, 4, false, 0, ""},
      {1, 5, true, 5, ""},
      {2, 4, false, 0, ""},
      {2, 5, true, 5, ""},
      {3, 5, false, 0, ""},
      {3, 6, true, 6, ""},
      {3, 40, true, 6, ""},
      {0, 423, false, 0, "IFrame length > remaining uat uplink package length.\n"},
  };
  setTestClock(1000.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + "/" + std::to_string(c.frameLength));
    // Moves the clock a minute on, so diagnostics held back within a burst can appear again.
    advanceTestClock(60.0);
    std::vector<uint8_t> p(432, 0);
    putIFrame(p, 8, c.frameLength, 0);
    // A, P and S set; product 413; month 12, day 31, 23:59:58 as far as the option carries.
    BitWriter w(p, 10);
    w.put(1, 1).put(0, 1).put(1, 1).put(413, 11).put(1, 1).put(c.option, 2);
    if (c.option >= 2) w.put(12, 4).put(31, 5);
    w.put(23, 5).put(59, 6);
    if (c.option == 1 || c.option == 3) w.put(58, 6);
    const auto package = packageOf(p);
    UATFISBHeader h;
    testing::internal::CaptureStderr();
    EXPECT_EQ(readUATFISBHeader(h, 8, &package), c.read);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    if (!c.read) continue;
    EXPECT_EQ(h.a_flag + 2 * h.g_flag + 4 * h.p_flag + 8 * h.s_flag, 13);
    EXPECT_EQ(h.product_id, 413);
    EXPECT_EQ(h.monthday_valid, c.option >= 2);
    EXPECT_EQ(h.seconds_valid, c.option == 1 || c.option == 3);
    EXPECT_EQ(productTime(h), std::string(c.option >= 2 ? "12/31 " : "") + "23:59" +
                                  (h.seconds_valid ? ":58" : ""));
    // The payload points into the package's own bytes, so the package must outlive the header.
    EXPECT_EQ(h.payload, package.bytes.data() + 10 + c.payloadAt);
    EXPECT_EQ(h.length, c.frameLength - c.payloadAt);
  }
  advanceTestClock(60.0);
  const auto package = packageOf(std::vector<uint8_t>(20, 0));
  UATFISBHeader h;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(readUATFISBHeader(h, 19, &package));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "currentIFrameOffset at end of package.\n");
  clearTestClock();
}

TEST(UATUplinkDecoding, ProductTables) {
  // Ids at the edges of ranges and just outside them: 405 is text while 406 is unknown, and 2004
  // is proprietary between two developmental neighbours.
  const std::vector<std::pair<std::vector<unsigned>, int>> formats{
      {{0, 7, 351, 353, 402, 405}, FISB_TEXT},
      {{8, 13}, FISB_TEXT_GRAPHIC},
      {{20, 27, 411, 413}, FISB_TEXT_DLAC},
      {{51, 64, 81, 83, 101, 102, 151, 201, 202, 254, 401, 403, 404}, FISB_GRAPHIC},
      {{412}, FISB_GRAPHIC_DLAC},
      {{600, 2004}, FISB_PROPRIETARY},
      {{2000, 2003, 2005}, FISB_DEVELOPMENTAL},
      {{14, 19, 28, 50, 65, 80, 84, 406, 414, 1999, 2006, 65535}, FISB_UNKNOWN},
  };
  for (const auto& [ids, format] : formats)
    for (unsigned id : ids) EXPECT_EQ(getFISBProductFormat(uint16_t(id)), format) << id;
  EXPECT_STREQ(FISBFormatText[FISB_GRAPHIC_DLAC], "FISB_GRAPHIC_DLAC");

  const std::vector<std::pair<unsigned, const char*>> names{
      {0, "METAR and SPECI"},
      {20, "METAR and SPECI"},
      {9, "Aerodrome and Airspace \u2013 D-ATIS"},
      {10, "Aerodrome and Airspace - TWIP"},
      {63, "Global Block Representation - Regional NEXRAD, Type 4 \u2013 8 level"},
      {64, "Global Block Representation - CONUS NEXRAD, Type 4 - 8 level"},
      {411, "Generic Textual Data Product APDU Payload Format Type 1"},
      {413, "Generic Textual Data Product APDU Payload Format Type 2"},
      {600, "FISDL Products \u2013 Proprietary Encoding"},
      {2003, "FAA/FIS-B Product 4 \u2013 Developmental"},
      {2005, "WSI Developmental Products"},
      {14, "unknown"},
  };
  for (const auto& [id, name] : names) EXPECT_STREQ(getFISBProductName(uint16_t(id)), name) << id;
}

TEST(UATUplinkDecoding, DlacText) {
  struct Case {
    std::vector<uint8_t> in;
    const char* alphabet;
    std::string out;
  };
  // Codes have 6 bits, four to three bytes: 04 20 C4 splits into 1, 2, 3, 4, which is ABCD, and
  // bits left over at the end are dropped. Code 28 is a tab whose next code is a number of blanks:
  // 70 50 gives 28 and 5, five blanks. The clean alphabet puts blanks for control characters.
  const std::vector<Case> cases{
      {{0x04, 0x20, 0xC4}, dlacAlphabetClean, "ABCD"},
      {{0x04}, dlacAlphabetClean, "A"},
      {{0x04, 0x20}, dlacAlphabetClean, "AB"},
      {{0x70, 0x50}, dlacAlphabetClean, "     "},     // tab, 5
      {{0x70, 0x00}, dlacAlphabetClean, ""},          // tab, 0
      {{0x70, 0x00, 0x40}, dlacAlphabetClean, "A "},  // tab, 0, A, ETX
      {{0x01, 0xB7, 0x5F}, dlacAlphabet, "\x03\x1A\x1E|"},
      {{0x01, 0xB7, 0x5F}, dlacAlphabetClean, "   |"},
      {{0x87, 0x97, 0xB8}, dlacAlphabetClean, "!9\n8"},
      {{}, dlacAlphabetClean, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decodeDlac(c.in.data(), unsigned(c.in.size()), c.alphabet), c.out) << hexOf(c.in);

  // A payload of nothing but tabs of 63 blanks: 4 codes per 3 bytes, every second a count.
  std::vector<uint8_t> flood;
  // 73 F7 3F is 28, 63, 28, 63, so 432 bytes grow to 144 * 2 * 63 = 18144 blanks, 42 to a byte.
  for (int i = 0; i < 144; ++i) flood.insert(flood.end(), {0x73, 0xF7, 0x3F});
  const std::string blanks = decodeDlac(flood.data(), unsigned(flood.size()), dlacAlphabetClean);
  EXPECT_EQ(blanks, std::string(144 * 2 * 63, ' '));
}

TEST(UATUplinkDecoding, NexradBlocks) {
  struct Location {
    int block, south, scale;
    double latitude, longitude, latitudeSize, longitudeSize;
  };
  // A row has 450 blocks: 4505 is row 10, column 5, so its north edge is 11/15 and its west edge 5
  // * 0.8 = 4.0 degrees; with the south flag the north edge is -10/15. Scales 1 and 2 enlarge the
  // size by 5 and 9. 405001 is row 900, column 1, at 60 degrees, where blocks are 1.6 wide and the
  // odd column falls back to its even neighbour, longitude 0.
  const std::vector<Location> locations{
      {0, 0, 0, 1.0 / 15, 0, 1.0 / 15, 0.8},        {4505, 0, 0, 11.0 / 15, 4.0, 1.0 / 15, 0.8},
      {4505, 1, 3, -10.0 / 15, 4.0, 1.0 / 15, 0.8}, {4505, 0, 1, 11.0 / 15, 4.0, 1.0 / 3, 4.0},
      {4505, 0, 2, 11.0 / 15, 4.0, 0.6, 7.2},       {405001, 0, 0, 60 + 1.0 / 15, 0, 1.0 / 15, 1.6},
  };
  for (const auto& l : locations) {
    double lat, lon, latSize, lonSize;
    block_location(l.block, l.south, l.scale, &lat, &lon, &latSize, &lonSize);
    EXPECT_NEAR(lat, l.latitude, 1e-12) << l.block;
    EXPECT_NEAR(lon, l.longitude, 1e-12) << l.block;
    EXPECT_NEAR(latSize, l.latitudeSize, 1e-12) << l.block;
    EXPECT_NEAR(lonSize, l.longitudeSize, 1e-12) << l.block;
  }

  struct Case {
    const char* what;
    unsigned product;
    std::vector<uint8_t> payload;
    std::string text;
  };
  const std::string zeros(128, '0'), ones(128, '1');
  // 0x80 marks run-length data and 0x1199 is block 4505. Byte 0B is a run of 1 + 1 bins of level
  // 3, 00 one bin of level 0: 330. In a bitmap, the low four bits of the first byte count its
  // bytes, and the high four stand for the next blocks: 12 01 adds blocks 4506 and 4510 to 4505.
  // Block 0x1355 = 4949 is the last of its row, so the next one is column 0 of the same row.
  // Positions are printed in minutes: 11/15 degree is 44.
  const std::vector<Case> cases{
      {"run-length block",
       63,
       {0x80, 0x11, 0x99, 0x0B, 0x00},
       "NEXRAD Regional 04:10 0 44 240 4 48 330\n"},
      {"empty blocks",
       64,
       {0x00, 0x11, 0x99, 0x12, 0x01},
       "NEXRAD CONUS 04:10 0 44 240 4 48 " + ones + "\nNEXRAD CONUS 04:10 0 44 288 4 48 " + ones +
           "\nNEXRAD CONUS 04:10 0 44 480 4 48 " + ones + "\n"},
      {"empty blocks wrap in their row",
       63,
       {0x00, 0x13, 0x55, 0x11},
       "NEXRAD Regional 04:10 0 44 21552 4 48 " + zeros + "\nNEXRAD Regional 04:10 0 44 0 4 48 " +
           zeros + "\n"},
      {"bitmap longer than the payload",
       63,
       {0x00, 0x11, 0x99, 0x0F},
       "NEXRAD Regional 04:10 0 44 240 4 48 " + zeros + "\n"},
      {"no bitmap", 63, {0x00, 0x11, 0x99, 0x10}, ""},
      {"no block number", 63, {0x80, 0x11}, ""},
      {"no bitmap count", 63, {0x00, 0x11, 0x99}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto package = packageOf(apduPackage(c.product, c.payload));
    UATFISBHeader h;
    ASSERT_TRUE(readUATFISBHeader(h, 8, &package));
    // The payload in a block of exactly its size.
    const std::vector<uint8_t> exact(h.payload, h.payload + h.length);
    h.payload = exact.data();
    EXPECT_EQ(decode_nexrad_text(h), c.text);
  }
}

TEST(UATUplinkDecoding, UplinkDump) {
  // A text product printed by its length, a NEXRAD-shaped payload of another product without
  // NEXRAD lines, and a frame of another type.
  std::vector<uint8_t> p(432, 0xAA);
  const std::string text = "KXYZ 141200Z";
  putIFrame(p, 8, unsigned(4 + text.size()), 0);
  // The package is filled with 0xAA, so these four header bytes are cleared before bits are set in
  // them.
  std::fill(p.begin() + 10, p.begin() + 14, 0);
  BitWriter(p, 10).put(0, 3).put(0, 11).put(0, 3).put(4, 5).put(10, 6);
  std::copy(text.begin(), text.end(), p.begin() + 14);
  unsigned next = 8 + 2 + 4 + unsigned(text.size());
  putIFrame(p, next, 7, 0);
  std::fill(p.begin() + next + 2, p.begin() + next + 9, 0);
  BitWriter(p, next + 2).put(0, 3).put(8, 11).put(0, 3).put(4, 5).put(10, 6);
  p[next + 6] = 0x80;
  p[next + 7] = 0x11;
  p[next + 8] = 0x99;
  next += 9;
  putIFrame(p, next, 4, 15);
  // Ends the chain; otherwise the 0xAA bytes would read as another frame.
  putIFrame(p, next + 6, 0, 0);
  const std::string dump = uatUplinkDumpText(packageOf(p));
  EXPECT_NE(dump.find("offset: 8, frameType: 0, length: 16\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("product_id: 0 product name: METAR and SPECI format: FISB_TEXT\n"),
            std::string::npos);
  EXPECT_NE(dump.find("text: KXYZ 141200Z\n\n"), std::string::npos);
  EXPECT_NE(dump.find("offset: 26, frameType: 0, length: 7\n"), std::string::npos);
  // Product 8 is no NEXRAD product, so its payload must not be decoded as one.
  EXPECT_EQ(dump.find("NEXRAD"), std::string::npos);
  EXPECT_NE(dump.find("offset: 35, frameType: 15, length: 4\nNo parsable FISB package.\n\n"),
            std::string::npos);
  EXPECT_EQ(dump.rfind("aa aa aa aa aa aa aa aa  | ........\n", 0), 0u);

  const auto frames = readUplinkFrames(uatDataFolder() + "/dump978-sample-data.txt.gz");
  if (frames.empty()) GTEST_SKIP() << "no dump978 capture in " << uatDataFolder();
  size_t nexrad = 0, dlac = 0;
  for (const auto& frame : frames) {
    const std::string d = uatUplinkDumpText(packageOf(frame));
    for (size_t at = d.find("\nNEXRAD Regional "); at != std::string::npos;
         at = d.find("\nNEXRAD Regional ", at + 1))
      ++nexrad;
    for (size_t at = d.find("Dlac text:\n"); at != std::string::npos;
         at = d.find("Dlac text:\n", at + 1))
      ++dlac;
  }
  EXPECT_EQ(dlac, 224u);
  EXPECT_GE(nexrad, 200u);
}

TEST(UATUplinkDecoding, HostilePackagesStayInside) {
  // Random packages of every short length and full length, and chains whose lengths run past
  // the end, each in a block of exactly its size (a stray read shows under ASan).
  std::mt19937 random(27);
  // The seed is fixed, so a failure comes back on the next run. 41 * 20 + 200 + 7 = 1027 packages.
  std::vector<std::vector<uint8_t>> packages;
  for (size_t length = 0; length <= 40; ++length) {
    for (int copy = 0; copy < 20; ++copy) {
      std::vector<uint8_t> p(length);
      for (auto& b : p) b = uint8_t(random());
      packages.push_back(p);
    }
  }
  for (int copy = 0; copy < 200; ++copy) {
    std::vector<uint8_t> p(432);
    for (auto& b : p) b = uint8_t(random() % 4 == 0 ? 0xFF : random());
    packages.push_back(p);
  }
  for (unsigned offset : {8u, 100u, 420u, 428u, 429u, 430u, 431u}) {
    std::vector<uint8_t> p(432, 0);
    // The first frame ends right at offset, as 8 + 2 + offset - 10 = offset. For 8 the subtraction
    // wraps, but both bytes are then overwritten with 0xFF. There a header reads as length 511,
    // past the end; at 431 it is cut to one byte.
    putIFrame(p, 8, offset - 10, 0);
    p[offset] = 0xFF;
    if (offset + 1 < 432) p[offset + 1] = 0xFF;
    packages.push_back(p);
  }
  // The clock stands still, so the whole run is one burst for the diagnostics.
  setTestClock(1000.0);
  testing::internal::CaptureStderr();
  size_t total = 0;
  for (const auto& bytes : packages) {
    const UATUplinkPackage package = packageOf(bytes);
    total += uatUplinkDumpText(package).size();
    for (unsigned offset = UAT_FIRST_IFRAME_OFFSET; offset != 0 && offset < package.length();
         offset = getNextUATIFrameOffset(offset, &package)) {
      UATFISBHeader h;
      if (!readUATFISBHeader(h, offset, &package)) continue;
      ASSERT_LE(h.payload + h.length, package.bytes.data() + package.length());
      total += decode_nexrad_text(h).size() + decodeDlac(h.payload, h.length, dlacAlphabet).size();
    }
  }
  const std::string errors = testing::internal::GetCapturedStderr();
  clearTestClock();
  EXPECT_GT(total, 0u);
  // The diagnostics of one burst are held to a few lines.
  EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 5) << errors;
}
