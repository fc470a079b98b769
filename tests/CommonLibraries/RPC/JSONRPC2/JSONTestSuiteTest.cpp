// Reads every file of JSONTestSuite's test_parsing (shared test data) and states what the reader
// does with it. The outcomes of the n_ files it accepts and of the i_ files are printed.

#include "JSONParser.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string folder = std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/json-testsuite/test_parsing";

std::vector<std::string> filesStartingWith(const std::string& prefix) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "accepted", "ERROR at byte N" (1-based) or "incomplete", as the clients see a body: the first
// ERROR ends the value.
std::string outcome(const std::string& name) {
  std::ifstream in(folder + "/" + name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

}  // namespace

class JSONTestSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    if (filesStartingWith("y_").empty()) GTEST_SKIP() << "no JSONTestSuite at " << folder;
  }
};

TEST_F(JSONTestSuite, EveryValidFileIsReadExceptRepeatedKeys) {
  for (const std::string& name : filesStartingWith("y_")) {
    SCOPED_TRACE(name);
    const bool repeatedKey = name.rfind("y_object_duplicated_key", 0) == 0;
    if (repeatedKey) {
      EXPECT_NE(outcome(name), "accepted");
    } else {
      EXPECT_EQ(outcome(name), "accepted");
    }
  }
}

TEST_F(JSONTestSuite, InvalidFilesEndAndDeepNestingStopsAtTheCap) {
  int refused = 0;
  std::vector<std::string> accepted;
  const std::vector<std::string> names = filesStartingWith("n_");
  for (const std::string& name : names) {
    const std::string o = outcome(name);
    if (o == "accepted") {
      accepted.push_back(name);
    } else {
      ++refused;
    }
  }
  std::printf("n_ files refused: %d of %zu; accepted:\n", refused, names.size());
  for (const std::string& name : accepted) std::printf("  %s\n", name.c_str());
  EXPECT_EQ(outcome("n_structure_100000_opening_arrays.json"), "ERROR at byte 513");
  // "[{\"\":" opens two levels in five bytes: the 513th level opens at byte 5 * 256 + 1.
  EXPECT_EQ(outcome("n_structure_open_array_object.json"), "ERROR at byte 1281");
}

TEST_F(JSONTestSuite, ImplementationDefinedOutcomes) {
  for (const std::string& name : filesStartingWith("i_")) {
    std::printf("  %-50s %s\n", name.c_str(), outcome(name).c_str());
  }
}
