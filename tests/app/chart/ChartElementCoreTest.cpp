/*
 * Checks the low-level pieces chart elements are built on: binary record fields, ini number
 * formatting, type names and the default info page. The record tests feed hand-written
 * little-endian bytes to the readers and look at the value, the position and the failure state
 * together, since callers pass the position by reference and depend on it after a refusal.
 */
#include "ChartIni.h"
#include "ChartRecord.h"
#include "IChartElement.h"
#include "IniFile.h"

#include "ChartRecordTesting.h"

#include <gtest/gtest.h>

using namespace chart_testing;

TEST(ChartRecord, StringFieldsReadAtAnyAlignmentAndNeverPastTheRecord) {
  const std::string abc = bytesFromHex("03 00 00 00 61 62 63");
  // Odd offsets put the 32-bit count on unaligned addresses; the end position is the offset plus 4
  // count bytes and 3 letters.
  for (unsigned int offset : {0u, 1u, 3u, 7u}) {
    std::string buffer(offset, 'x');
    buffer += abc;
    unsigned int position = offset;
    std::string text = "old";
    ASSERT_TRUE(readUnalignedString(text, buffer.data(), position, unsigned(buffer.size())));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(position, offset + 7);
  }

  // A zero count is a valid field: it replaces the old text with an empty one and still consumes
  // its 4 bytes.
  unsigned int position = 0;
  std::string text = "old";
  ASSERT_TRUE(readUnalignedString(text, "\0\0\0\0", position, 4));
  EXPECT_EQ(text, "");
  EXPECT_EQ(position, 4u);

  // A cut count, a cut text and a count of 4 GiB leave text and position alone.
  for (const std::string& damaged :
       {std::string("\x03\x00\x00", 3), abc.substr(0, 6), bytesFromHex("ff ff ff ff 61")}) {
    // Both are reset each round so that a change made by one damaged input can't hide in the next.
    // For the last input, 4 + 0xFFFFFFFF wraps to 3 in 32 bits, so a bounds check by plain
    // addition would accept it.
    position = 0;
    text = "old";
    EXPECT_FALSE(readUnalignedString(text, damaged.data(), position, unsigned(damaged.size())));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(position, 0u);
  }
  // Here the unsigned difference 7 - 9 would wrap to a huge remaining length.
  position = 9;  // already beyond the record
  EXPECT_FALSE(readUnalignedString(text, abc.data(), position, unsigned(abc.size())));
}

TEST(ChartRecord, ReaderFailsForGoodOnceAFieldRunsPastTheEnd) {
  const std::string record = bytesFromHex("01 00 00 00 02 00 00 00 ff ff ff ff");
  unsigned int position = 0;
  RecordReader reader(record.data(), position, unsigned(record.size()));
  int32_t a = 0;
  uint32_t count = 0;
  EXPECT_TRUE(reader.read(a));
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(reader.readCount(count, 2));  // two entries of 2 bytes fit into the 4 left
  EXPECT_EQ(count, 2u);
  EXPECT_FALSE(reader.readCount(count, 1));  // 0xFFFFFFFF entries do not fit into 0 bytes
  // The refused count is zeroed, so a loop over it runs no rounds.
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(reader.read(a));
  EXPECT_FALSE(reader.ok());
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_EQ(position, 0u);  // a refused record leaves the position where the record started

  std::ostringstream out;
  writeUnaligned<int32_t>(out, -2);
  writeUnalignedString(out, "abc");
  EXPECT_EQ(hexOf(out.str()), "fe ff ff ff 03 00 00 00 61 62 63");
}

TEST(ChartElementInterface, TypeNamesAndFrequencyText) {
  EXPECT_STREQ(elementTypeName[IChartElement::AIRSPACE], "AIRSPACE");
  EXPECT_STREQ(elementTypeName[IChartElement::GROUNDGEOMETRY], "GROUNDGEOMETRY");
  EXPECT_STREQ(elementTypeName[IChartElement::POI], "POI");
  EXPECT_STREQ(elementTypeName[IChartElement::INVALID], "INVALID");
  EXPECT_EQ((Frequency{123, 450}).toString(), "123.450");
  // The fraction is padded to three digits; unpadded, 118.5 would read as 118.500.
  EXPECT_EQ((Frequency{118, 5}).toString(), "118.005");
  EXPECT_EQ(std::string(IChartElement::kDefaultHTI), "\\S0\\0\\0\\0\\1\\\\T\"n/A\"\\n\\n");
  // The backslashes are literal characters, so "\0" is two characters and doesn't end the string
  // early.
  EXPECT_EQ(std::string(IChartElement::kDefaultHTI).size(), 23u);
}

TEST(ChartIni, CoordinatesKeepTenDigitsOtherDoublesSix) {
  IniFile ini;
  setIniCoordinate(ini, "", "Long", 123.4567891234);
  setIniDouble(ini, "", "Dir", 123.4567891234);
  EXPECT_EQ(ini.get("", "Long"), "123.4567891");
  EXPECT_EQ(ini.get("", "Dir"), "123.457");
  EXPECT_DOUBLE_EQ(getIniDouble(ini, "", "Long"), 123.4567891);
  EXPECT_EQ(getIniDouble(ini, "", "missing"), 0.0);
  ini.set("", "bad", "east");
  // Unreadable text gives 0.0 just like a missing key, so the result alone can't tell either from
  // a stored zero.
  EXPECT_EQ(getIniDouble(ini, "", "bad"), 0.0);
}

#include "ChartPageTesting.h"

TEST(ChartElementInterface, DefaultPageIsACentredNotAvailable) {
  const ParsedPage page = parsePage(IChartElement::kDefaultHTI);
  ASSERT_TRUE(page.parsed) << page.error;
  EXPECT_NE(page.dump.find("n/A"), std::string::npos) << page.dump;
}
