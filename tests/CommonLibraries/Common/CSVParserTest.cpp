/*
 * Exercises a CSV parser that takes one character at a time and answers true when a data line is
 * complete, at which point the caller must fetch the fields. Without a slot count the first line
 * is a header that is not returned and sets the number of slots, one more than its fields. Short
 * lines are padded with empty strings and fields beyond the slots are dropped. Text after the last
 * line feed comes out only through finish().
 */
#include "CSVParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Feeds the text and collects every returned line; with `finish`, also the last line
// that has no line feed.
Rows parseAll(CSVParser& p, const std::string& text, bool finish = false) {
  Rows rows;
  for (char c : text)
    if (p.parse(c)) rows.push_back(p.getCurrentCSVLine());
  if (finish && p.finish()) rows.push_back(p.getCurrentCSVLine());
  return rows;
}

Rows parseAll(const std::string& text, bool finish = false) {
  CSVParser p(',');
  return parseAll(p, text, finish);
}

std::string readFixture(const std::string& name) {
  // Binary mode keeps the CR LF pairs that some fixtures have inside quoted fields. A file that
  // cannot be opened gives an empty string.
  std::ifstream in(std::string(VELTRIN_FIXTURES_DIR) + "/csv/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(CSVParser, LinesAndFields) {
  const struct {
    const char* name;
    std::string text;
    Rows expected;
  } cases[] = {
      {"one slot more than the header", "a,b,c\n1,2,3\n", {{"1", "2", "3", ""}}},
      {"doubled quotes", "a,b\n1,\"he said \"\"hi\"\"\"\n", {{"1", "he said \"hi\"", ""}}},
      {"delimiter and line feed inside quotes", "a,b\n\"x,\ny\",2\n", {{"x,\ny", "2", ""}}},
      {"quoted header delimiter not counted", "\"a,b\",c\n1,2,3\n", {{"1", "2", "3"}}},
      {"empty fields", "a,b,c\n1,,3\n,,\n", {{"1", "", "3", ""}, {"", "", "", ""}}},
      {"CR LF line ends", "a,b\r\n1,2\r\n\"q\"\r\n", {{"1", "2", ""}, {"q", "", ""}}},
      {"CR inside quotes kept", "a\n\"x\ry\"\n", {{"x\ry", ""}}},
      {"quoted part inside a field", "a\nab\"c,d\"e\n", {{"abc,de", ""}}},
      {"short line leaves no stale values", "a,b,c\n1,2,3\n4\n", {{"1", "2", "3", ""}, {"4", "", "", ""}}},
      {"no final line feed", "a,b\n1,2\n3,4", {{"1", "2", ""}}},
      {"header alone", "a,b,c\n", {}},
      {"empty input", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseAll(c.text), c.expected) << c.name;
}

TEST(CSVParser, WithoutAHeaderEveryLineIsDataAndDroppedTextIsTold) {
  const struct {
    const char* name;
    std::string text;
    Rows expected;
    std::vector<bool> dropped;
  } cases[] = {
      {"first line is data", "a,b\n1\n", {{"a", "b"}, {"1", ""}}, {false, false}},
      {"text beyond the slots", "1,2,3\n", {{"1", "2"}}, {true}},
      {"empty fields beyond, then text", "1,2,,,x\n1,2,,\"\"\n", {{"1", "2"}, {"1", "2"}},
       {true, false}},
      {"a blank line", "\n\r\n", {{"", ""}, {"", ""}}, {false, false}},
  };
  for (const auto& c : cases) {
    // The second argument fixes two slots, so no line is used up as a header.
    CSVParser p(',', 2);
    Rows rows;
    std::vector<bool> dropped;
    for (char ch : c.text) {
      if (!p.parse(ch)) continue;
      rows.push_back(p.getCurrentCSVLine());
      // The flag belongs to the line just completed, so it is read before the next character. Only
      // lost text sets it: in 1,2,,"" the surplus fields are empty and it stays false.
      dropped.push_back(p.droppedText());
    }
    EXPECT_EQ(rows, c.expected) << c.name;
    EXPECT_EQ(dropped, c.dropped) << c.name;
  }
}

TEST(CSVParser, TooManyFieldsAreDroppedAndReported) {
  CSVParser p(',');
  const Rows rows = parseAll(p, "a,b,c\n1,2,3,4,5\n");
  EXPECT_EQ(rows, (Rows{{"1", "2", "3", "4"}}));
  // The count includes the dropped field: the three-field header gives four slots, yet the line
  // reports 5.
  EXPECT_EQ(p.getCurrentFieldCount(), 5);
  // Nothing of the dropped field reaches the next line.
  EXPECT_EQ(parseAll(p, "6\n"), (Rows{{"6", "", "", ""}}));
  EXPECT_EQ(p.getCurrentFieldCount(), 1);

  // The header gives two slots, so the quoted third field is dropped, but its quotes must still be
  // followed: the line feed between x and y does not end the line, and z starts the next one.
  const Rows quoted = parseAll("a\n1,2,\"x\ny\"\nz\n");
  EXPECT_EQ(quoted, (Rows{{"1", "2"}, {"z", ""}}));
}

TEST(CSVParser, HeaderTellsOnlyTheLineEndThatEndsIt) {
  CSVParser p(';');
  for (char c : std::string("a;b\n")) EXPECT_FALSE(p.parse(c));
  for (char c : std::string("1;2")) EXPECT_FALSE(p.parse(c));
  EXPECT_TRUE(p.parse('\n'));
  EXPECT_EQ(p.getCurrentCSVLine(), (std::vector<std::string>{"1", "2", ""}));

  // clear() starts a new header; the slots stay until it ends.
  p.clear();
  EXPECT_FALSE(p.parse('x'));
  EXPECT_EQ(p.getCurrentCSVLine().size(), 3u);
  EXPECT_EQ(parseAll(p, "\n7\n"), (Rows{{"7", ""}}));
  EXPECT_FALSE(p.finish());
}

TEST(CSVParser, HugeHeaderDoesNotAllocateWithoutBound) {
  CSVParser p(',');
  // A million delimiters would ask for over a million slots; the size must stay at or below 65536.
  for (int i = 0; i < 1000000; ++i) p.parse(',');
  p.parse('\n');
  EXPECT_LE(p.getCurrentCSVLine().size(), 65536u);
}

TEST(CSVParser, CommonEdgeCaseFiles) {
  const struct {
    const char* file;
    Rows expected;  // with the last line completed by finish()
  } files[] = {
      {"simple.csv", {{"1", "2", "3", ""}}},
      {"comma_in_quotes.csv", {{"John", "Doe", "120 any st.", "Anytown, WW", "08123", ""}}},
      {"empty_crlf.csv", {{"1", "", "", ""}, {"2", "3", "4", ""}}},
      {"escaped_quotes.csv", {{"1", "ha \"ha\" ha", ""}, {"3", "4", ""}}},
      {"json.csv", {{"1", "{\"type\": \"Point\", \"coordinates\": [102.0, 0.5]}", ""}}},
      {"newlines.csv", {{"1", "2", "3", ""}, {"Once upon \na time", "5", "6", ""}, {"7", "8", "9", ""}}},
      {"newlines_crlf.csv",
       {{"1", "2", "3", ""}, {"Once upon \r\na time", "5", "6", ""}, {"7", "8", "9", ""}}},
      {"quotes_and_newlines.csv", {{"1", "ha \n\"ha\" \nha", ""}, {"3", "4", ""}}},
      {"utf8.csv", {{"1", "2", "3", ""}, {"4", "5", "\xca\xa4", ""}}},
  };
  for (const auto& f : files) {
    const std::string text = readFixture(f.file);
    // Stops on a missing fixture, and also guards text.back() below, which needs at least one
    // character.
    ASSERT_FALSE(text.empty()) << f.file;
    EXPECT_EQ(parseAll(text, true), f.expected) << f.file;
    // Without finish() a last line with no line feed is not returned.
    const Rows plain = parseAll(text);
    // A fixture whose last character is not a line feed loses exactly one row without finish():
    // three expected rows would become two.
    const size_t withoutLast = f.expected.size() - (text.back() == '\n' ? 0 : 1);
    EXPECT_EQ(plain.size(), withoutLast) << f.file;
  }
}
