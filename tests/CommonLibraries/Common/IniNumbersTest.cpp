/*
 * Checks how numbers are read from an IniFile and how long texts are shortened for the log. The
 * number cases go through a small INI text, so the readers get their values as a config file would
 * give them. A bad value ends in a usable number: a count becomes 0 or its limit, a 64-bit number
 * the given default plus a flag.
 */
#include "IniFile.h"
#include "IniNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

IniFile iniOf(const std::string& text) {
  IniFile ini;
  ini.setFromString(text);
  return ini;
}

}  // namespace

TEST(IniCount, ACountAboveItsLimitIsCappedAndSaidOnceNamingFileAndKey) {
  struct Case {
    const char* value;
    int count;
    bool said;
  } cases[] = {
      {"12", 12, false},
      {"1000", 1000, false},  // the limit itself is fine
      {"1001", 1000, true},
      {"2147483647", 1000, true},
      {"99999999999999999999999", 1000, true},
      {"-5", 0, false},
      {"", 0, false},
      {"many", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const IniFile ini = iniOf(std::string("[P3]\nCount = ") + c.value + "\n");
    std::vector<std::string> lines;
    const int count = getIniCount(ini, "P3", "Count", 1000, "data/config.ini",
                                  [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(count, c.count);
    // Stops the test on a mismatch, because lines[0] is read next.
    ASSERT_EQ(lines.size(), c.said ? 1u : 0u);
    if (c.said) {
      // rfind with position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(lines[0].rfind("data/config.ini: [P3] \"Count\" = ", 0), 0u) << lines[0];
      EXPECT_NE(lines[0].find("more than 1000"), std::string::npos) << lines[0];
    }
  }
}

TEST(IniInt64, OnlyAWholeNumberInRangeIsValid) {
  struct Case {
    const char* value;
    bool valid;
    int64_t number;
  } cases[] = {
      {"1700000000", true, 1700000000},
      {"-42", true, -42},
      {"9223372036854775807", true, INT64_MAX},
      // Beyond 64 bits: strtoll would clamp, and the difference with "now" overflowed.
      {"-99999999999999999999", false, 7},
      {"99999999999999999999", false, 7},
      {"12days", false, 7},
      {"", false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const IniFile ini = iniOf(std::string("t = ") + c.value + "\n");
    // Starts as the opposite of the expected answer, so a call that leaves the flag alone fails
    // the test.
    bool valid = !c.valid;
    EXPECT_EQ(getIniInt64(ini, "", "t", 7, &valid), c.number);
    EXPECT_EQ(valid, c.valid);
  }
}

TEST(TextForLog, LongTextsAreCutToAReadableLineWithinUtf8) {
  EXPECT_EQ(textForLog("Roboto"), "Roboto");
  const std::string huge(10u * 1024u * 1024u, 'F');
  const std::string cut = textForLog(huge);
  EXPECT_LT(cut.size(), 120u);
  EXPECT_NE(cut.find("(10485760 bytes)"), std::string::npos) << cut;
  // "é" is two bytes: a cut at 4 bytes would split the second one, so the text ends before it.
  EXPECT_EQ(textForLog("aé" "é" "é", 4), "aé... (7 bytes)");
}
