// Reads every file of JSONTestSuite (shared test data) and states what the reader does with it:
// the invalid files it refuses and the implementation-defined files it accepts are pinned by
// name in tests/fixtures/json-testsuite, so a reader that starts accepting more fails here.

#include "JSONParser.h"
#include "JSONWriter.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string suite = std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/json-testsuite";
const std::string folder = suite + "/test_parsing";

std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      const bool json = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
      if (json && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One name a line.
std::set<std::string> nameList(const std::string& fixture) {
  std::ifstream in(std::string(VELTRIN_FIXTURES_DIR) + "/json-testsuite/" + fixture);
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) names.insert(line);
  }
  return names;
}

// "accepted", "ERROR at byte N" (1-based) or "incomplete", as the clients see a body: the first
// ERROR ends the value.
std::string outcome(const std::string& name) {
  const std::string text = bytesOf(folder + "/" + name);
  JSONParser p;
  IJSONParser::State s = IJSONParser::PARSING;
  for (size_t i = 0; i < text.size(); ++i) {
    s = p.parse(text[i], i + 1 < text.size() ? text[i + 1] : '\0');
    if (s == IJSONParser::ERROR) return "ERROR at byte " + std::to_string(i + 1);
  }
  if (s != IJSONParser::SUCCESS) return "incomplete";
  std::unique_ptr<IRPCValue> v(p.stealResult());
  return v ? "accepted" : "accepted without a value";
}

// What a client's loop reads from a body (reset after each value and each error), one line per
// event: "value <text> at <end>" or "error at <end>", <end> being the bytes read so far.
// `chunk` 0 feeds a character at a time; otherwise runs of at most `chunk` characters.
std::string clientEvents(const std::string& text, size_t chunk) {
  JSONParser p;
  std::string events;
  auto event = [&](IJSONParser::State s, size_t end) {
    if (s == IJSONParser::SUCCESS) {
      std::unique_ptr<IRPCValue> v(p.stealResult());
      events += "value " + (v ? convertRPCValueToJSONString(*v, true) : "(none)");
      events += " at " + std::to_string(end) + "\n";
      p.reset();
    } else if (s == IJSONParser::ERROR) {
      events += "error at " + std::to_string(end) + "\n";
      p.reset();
    }
  };
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (chunk == 0) {
    for (const char* c = begin; c < end; ++c) event(p.parse(*c, c + 1 < end ? c[1] : '\0'), size_t(c + 1 - begin));
    return events;
  }
  for (const char* next = begin; next < end;) {
    const char* stop = std::min(end, next + chunk);
    while (next < stop) {
      const IJSONParser::State s = p.parseRun(next, stop, stop < end ? *stop : '\0');
      event(s, size_t(next - begin));
    }
  }
  return events;
}

}  // namespace

class JSONTestSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    if (filesStartingWith(folder, "y_").empty()) GTEST_SKIP() << "no JSONTestSuite at " << suite;
  }
};

TEST_F(JSONTestSuite, EveryValidFileIsReadExceptRepeatedKeys) {
  for (const std::string& name : filesStartingWith(folder, "y_")) {
    SCOPED_TRACE(name);
    const bool repeatedKey = name.rfind("y_object_duplicated_key", 0) == 0;
    if (repeatedKey) {
      EXPECT_NE(outcome(name), "accepted");
    } else {
      EXPECT_EQ(outcome(name), "accepted");
    }
  }
}

TEST_F(JSONTestSuite, ExactlyThePinnedInvalidFilesAreRefused) {
  const std::set<std::string> pinned = nameList("n_refused.txt");
  ASSERT_FALSE(pinned.empty()) << "no list of refused files";
  std::set<std::string> refused;
  for (const std::string& name : filesStartingWith(folder, "n_")) {
    if (outcome(name) != "accepted") refused.insert(name);
  }
  std::vector<std::string> newlyAccepted, newlyRefused;
  std::set_difference(pinned.begin(), pinned.end(), refused.begin(), refused.end(),
                      std::back_inserter(newlyAccepted));
  std::set_difference(refused.begin(), refused.end(), pinned.begin(), pinned.end(),
                      std::back_inserter(newlyRefused));
  EXPECT_EQ(newlyAccepted, std::vector<std::string>()) << "invalid files the reader now accepts";
  EXPECT_EQ(newlyRefused, std::vector<std::string>()) << "refused now: update the list";
}

TEST_F(JSONTestSuite, ExactlyThePinnedImplementationDefinedFilesAreAccepted) {
  const std::set<std::string> pinned = nameList("i_accepted.txt");
  ASSERT_FALSE(pinned.empty()) << "no list of accepted files";
  std::set<std::string> accepted;
  for (const std::string& name : filesStartingWith(folder, "i_")) {
    if (outcome(name) == "accepted") accepted.insert(name);
  }
  EXPECT_EQ(accepted, pinned);
  // The two it refuses begin with a byte-order mark.
  EXPECT_EQ(outcome("i_string_UTF-16LE_with_BOM.json"), "ERROR at byte 1");
  EXPECT_EQ(outcome("i_structure_UTF-8_BOM_empty_object.json"), "ERROR at byte 1");
}

TEST_F(JSONTestSuite, DeepNestingStopsAtTheCap) {
  struct Case {
    const char* name;
    size_t errorAt;
  };
  // "[{\"\":" opens two levels in five bytes: the 513th level opens at byte 5 * 256 + 1.
  const Case cases[] = {{"n_structure_100000_opening_arrays.json", 513},
                        {"n_structure_open_array_object.json", 1281}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(c.name), "ERROR at byte " + std::to_string(c.errorAt));
    const std::string text = bytesOf(folder + "/" + c.name);
    JSONParser p;
    const char* next = text.data();
    EXPECT_EQ(p.parseRun(next, text.data() + text.size(), '\0'), IJSONParser::ERROR);
    EXPECT_EQ(size_t(next - text.data()), c.errorAt);
  }
}

// Reading runs of text must give what reading a character at a time gives, wherever the runs
// end: inside a string, an escape, a number or a word.
TEST_F(JSONTestSuite, RunsReadAsSingleCharactersDo) {
  std::vector<std::string> paths;
  for (const std::string& name : filesStartingWith(folder, "")) paths.push_back(folder + "/" + name);
  for (const std::string& name : filesStartingWith(suite + "/test_transform", ""))
    paths.push_back(suite + "/test_transform/" + name);
  ASSERT_GT(paths.size(), 300u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string text = bytesOf(path);
    // Read a character at a time, the two deep files cost a call per level for every byte
    // (seconds); the test above reads them both ways.
    if (text.size() > 16384) continue;
    const std::string expected = clientEvents(text, 0);
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), text.size() + 1}) {
      ASSERT_EQ(clientEvents(text, chunk), expected) << "runs of " << chunk;
    }
  }
}
