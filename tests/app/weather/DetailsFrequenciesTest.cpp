// The frequency list of the details panel: the text of each frequency, the entries listed by
// name alone, the wrap of lines wider than nine tenths of the list, and the height returned.
#include "DetailsFrequencies.h"
#include "engine/FixedWidthFont.h"

#include <gtest/gtest.h>

#include <string>

TEST(DetailsFrequencies, KilohertzPartsAlwaysHaveThreeDigits) {
  struct Case {
    std::vector<Frequency> frequencies;
    std::wstring text;
  } cases[] = {
      {{{118, 5}}, L"118.005"},   {{{118, 50}}, L"118.050"},
      {{{118, 500}}, L"118.500"}, {{{118, 5}, {121, 500}}, L"118.005, 121.500"},
      {{{8, 0}}, L"8.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(frequencyText(c.frequencies), c.text);
}

TEST(DetailsFrequencies, EntriesWithoutARealFrequencyAreTheirNameAloneAndNotMeasured) {
  FixedWidthFont font;
  const FrequencyMap map = {{"NOFREQ", {}}, {"ZERO", {{0, 0}}}};
  const FrequencyLines lines = makeFrequencyLines(map, &font, 1000);
  EXPECT_EQ(lines.lines, (std::vector<std::wstring>{L"NOFREQ", L"ZERO"}));
  EXPECT_EQ(lines.height, 0u);
  // 0.000 beside another frequency is listed like any other.
  const FrequencyLines two = makeFrequencyLines({{"ZERO", {{0, 0}, {122, 100}}}}, &font, 1000);
  EXPECT_EQ(two.lines, (std::vector<std::wstring>{L"ZERO: 0.000, 122.100"}));
  EXPECT_EQ(two.height, 20u);
  EXPECT_TRUE(makeFrequencyLines({}, &font, 1000).lines.empty());
  EXPECT_EQ(makeFrequencyLines({}, &font, 1000).height, 0u);
}

TEST(DetailsFrequencies, LinesWiderThanNineTenthsOfTheListWrapBelowTheName) {
  FixedWidthFont font;
  // "TWR: 118.050, 118.100" is 21 characters: 210 pixels.
  const FrequencyMap map = {{"TWR", {{118, 50}, {118, 100}}}, {"ATIS", {{127, 0}}}};
  struct Case {
    int listWidth;
    std::vector<std::wstring> lines;
    unsigned height;
  } cases[] = {
      // Nine tenths of 234 is 210 (rounded down): the line fits exactly.
      {234, {L"ATIS: 127.000", L"TWR: 118.050, 118.100"}, 20},
      // Nine tenths of 233 is 209: the TWR line goes below its name, where it fits.
      {233, {L"ATIS: 127.000", L"TWR:\n118.050, 118.100"}, 40},
      // Nine tenths of 150 is 135: below the name the frequencies wrap at their blank, while
      // the ATIS line of 130 pixels stays whole.
      {150, {L"ATIS: 127.000", L"TWR:\n118.050,\n118.100"}, 60},
      // A list narrower than one frequency hyphenates it.
      {80, {L"ATIS:\n127.000", L"TWR:\n118.05-\n0,\n118.100"}, 80},
  };
  for (const Case& c : cases) {
    const FrequencyLines lines = makeFrequencyLines(map, &font, c.listWidth);
    EXPECT_EQ(lines.lines, c.lines) << "width " << c.listWidth;
    EXPECT_EQ(lines.height, c.height) << "width " << c.listWidth;
  }
}
