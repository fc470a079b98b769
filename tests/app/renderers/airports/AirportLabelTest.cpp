// The airport's map label (name cuts, UTF-8 boundaries, zoom), the whole-word matcher and the
// choice of the frequency shown for an airport.
#include "AirportElement.h"
#include "AirportLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kZoomedIn = 0.2;
constexpr double kZoomedOut = 0.21;

}  // namespace

TEST(AirportLabel, NameCutsAndZoom) {
  struct Case {
    std::string name, ident;
    double ratio;
    std::string label;
  } cases[] = {
      {"Springfield Valley Regional", "XXSV", kZoomedIn, "Springfield..\nXXSV"},
      {"ABCDEFGHIJKLMNOPQRS", "XXSV", kZoomedIn, "ABCDE..\nXXSV"},
      {"ABCD EFGHIJKLMNOPQ", "XXSV", kZoomedIn, "ABCD..\nXXSV"},
      {"AB CDEFGHIJKLMNOPQ", "XXSV", kZoomedIn, "AB CD..\nXXSV"},
      {"ABCDEFGHIJKLMNO", "XXSV", kZoomedIn, "ABCDEFGHIJKLMNO\nXXSV"},  // 15 bytes: whole
      {"Hillside", "", kZoomedIn, "Hillside"},
      {"Hillside", "", kZoomedOut, ""},
      {"Springfield Valley Regional", "XXSV", kZoomedOut, "XXSV"},
      // "ö" is two bytes; a cut after 5 bytes would split the one at bytes 4-5.
      {"ABCD\xc3\xb6"
       "FGHIJKLMNOPQ",
       "XX", kZoomedIn, "ABCD..\nXX"},
      {"ABC\xc3\xb6"
       "EFGHIJKLMNOPQ",
       "XX", kZoomedIn, "ABC\xc3\xb6..\nXX"},
  };
  for (const Case& c : cases) {
    AirportElement airport;
    airport.name = c.name;
    airport.ident = c.ident;
    EXPECT_EQ(createAirportLabel(&airport, c.ratio), c.label) << c.name << " at " << c.ratio;
  }
}

TEST(AirportLabel, WholeWords) {
  struct Case {
    const char* text;
    const char* word;
    bool inside;
  } cases[] = {
      {"VALLEY TWR", "TWR", true},
      {"TWR2", "TWR", false},
      {"A/G-TWR", "TWR", true},
      {"XTWR", "TWR", false},
      {"TWR", "TWR", true},
      {"TOWER(WEST)", "WEST", true},
      {"", "", true},
      {"", "TWR", false},
      {"TW", "TWR", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isWordInside(c.text, c.word), c.inside) << c.text << " / " << c.word;
  }
}

TEST(AirportLabel, BestFrequency) {
  struct Case {
    std::string name, ident;
    std::vector<std::string> keys;
    std::string best;
  } cases[] = {
      {"", "XXAA", {"APP", "TOWER", "TWR"}, "TWR"},    // rank 0 first
      {"", "XXAA", {"TOWER WEST", "TOWER"}, "TOWER"},  // same rank: shorter
      {"", "XXAA", {"INFO", "UNICOM"}, "INFO"},
      {"Hillside", "", {"HILLSIDE RADIO", "RADIO"}, "HILLSIDE RADIO"},  // own name, rank 5
      {"", "XXAA", {"ATIS", "GND"}, "ATIS"},          // nothing matches: first key
      {"", "XXAA", {"App", "Tower"}, "Tower"},        // keys are compared upper-cased
      {"Hillside", "XXHS", {"GND", "XXHS"}, "XXHS"},  // the identifier counts as the name
  };
  for (const Case& c : cases) {
    AirportElement airport;
    airport.name = c.name;
    airport.ident = c.ident;
    for (const std::string& key : c.keys) airport.frequencies[key] = {Frequency{118, 50}};
    const FrequencyMap::const_iterator best = findBestFrequencyForIndication(&airport);
    ASSERT_NE(best, airport.frequencies.end());
    EXPECT_EQ(best->first, c.best) << c.keys.front();
  }
}
