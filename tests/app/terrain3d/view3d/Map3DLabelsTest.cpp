// The 3D view's labels: the queue keyed by distance, fading, lift and colours.
#include "Map3DLabels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using irr::video::SColor;

// Every argument but the text, the distance and the two colours is fixed, so a test's outcome
// depends on those four alone. A null colour pointer means that the label has no colour of its
// own.
void queue(Map3DLabels& labels, const std::string& text, double distance,
           const SColor* textColour = nullptr, const SColor* background = nullptr) {
  labels.renderLabel(text, ChartPosition(9.1, 48.5), 500.0, 400.0, -10, true, textColour, true,
                     background, distance);
}

TEST(Map3DLabels, FarthestFirstAndOnePerFoot) {
  Map3DLabels labels;
  queue(labels, "near", 500.0);
  queue(labels, "first", 1000.0);
  queue(labels, "later", 1000.1);  // both round to 3281 ft: the later one stays
  queue(labels, "far", 20000.0);
  // A distance that is not a number has no place in an ordered map, so this label must be missing
  // from the order expected below.
  queue(labels, "not a number", std::nan(""));
  std::vector<std::string> order;
  for (const auto& entry : labels.getLabels()) order.push_back(entry.second.text);
  EXPECT_EQ(order, (std::vector<std::string>{"far", "later", "near"}));
  // The key is the distance in whole feet, negated: 1000 m is 3280.84 ft, rounded to 3281. The
  // map's ascending order then runs from the farthest label to the nearest.
  EXPECT_EQ(Map3DLabels::keyOf(1000.0), -3281);
  EXPECT_EQ(Map3DLabels::keyOf(0.1524), -1) << "half a foot rounds away from zero";
  // A distance too large for an int is limited before the conversion, which would otherwise be
  // undefined.
  EXPECT_EQ(Map3DLabels::keyOf(1e300), -2147483647);
  labels.clear();
  EXPECT_TRUE(labels.getLabels().empty());
}

TEST(Map3DLabels, ColoursAreCopiedOrLeftToBeDerived) {
  Map3DLabels labels;
  {
    // Both colours die at the end of this block, so the checks below hold only if renderLabel()
    // copied the values instead of keeping the pointers.
    const SColor text(0xFF102030), background(0x80405060);
    queue(labels, "given", 100.0, &text, &background);
  }
  queue(labels, "derived", 200.0);
  const SortedLabel& given = labels.getLabels().at(Map3DLabels::keyOf(100.0));
  EXPECT_TRUE(given.hasTextColour && given.hasBackgroundColour);
  EXPECT_EQ(given.textColour, SColor(0xFF102030));
  EXPECT_EQ(given.backgroundColour, SColor(0x80405060));
  EXPECT_EQ(given.offset, -10);
  const SortedLabel& derived = labels.getLabels().at(Map3DLabels::keyOf(200.0));
  EXPECT_FALSE(derived.hasTextColour || derived.hasBackgroundColour);
}

TEST(Map3DLabels, FadeOverTheLastTenthOfTheRange) {
  // The fade starts at 22500 m, nine tenths of 25000. At 23750 m half of the last 2500 m is left,
  // which gives 0.5.
  const struct {
    double distance, alpha;
  } cases[] = {{0, 1}, {22000, 1}, {22500, 1}, {23750, 0.5}, {25000, 0}, {40000, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(Map3DLabels::fade(c.distance, 25000.0), c.alpha, 1e-12) << c.distance;
  EXPECT_EQ(Map3DLabels::fade(100.0, 0.0), 1.0) << "no range: no fading, no division by 0";
}

TEST(Map3DLabels, RiseWithDistanceUpToAnEighthOfTheScreen) {
  // The full lift is an eighth of the height: 800 / 8 = 100 pixels at 25000 m, so 50 at half that
  // distance. 40000 m stays limited to 100, and a negative distance gives 0.
  const struct {
    int height;
    double distance;
    int lift;
  } cases[] = {{800, 12500, 50}, {800, 40000, 100}, {800, 0, 0}, {800, -50, 0}, {480, 25000, 60}};
  for (const auto& c : cases)
    EXPECT_EQ(Map3DLabels::lift(c.height, c.distance, 25000.0), c.lift) << c.distance;
  EXPECT_EQ(Map3DLabels::lift(800, 100.0, 0.0), 0);
}

TEST(Map3DLabels, FadedColours) {
  SortedLabel plain;
  const SColor white(0xFFFFFFFF);
  // 255 * 0.5 = 127.5 is rounded up to 128; cutting it off would give 127.
  EXPECT_EQ(Map3DLabels::textColourOf(plain, white, 0.5), SColor(128, 255, 255, 255));
  EXPECT_EQ(Map3DLabels::backgroundColourOf(plain, white, 0.5), SColor(64, 0, 0, 0))
      << "the inverse of the text, its alpha faded once more";
  SortedLabel coloured;
  coloured.hasTextColour = coloured.hasBackgroundColour = true;
  coloured.textColour = SColor(200, 10, 20, 30);
  coloured.backgroundColour = SColor(100, 1, 2, 3);
  EXPECT_EQ(Map3DLabels::textColourOf(coloured, white, 0.5), SColor(100, 10, 20, 30));
  // A background given by the caller is faded once, 100 * 0.5 = 50, unlike the derived one above,
  // whose alpha goes from 128 to 64.
  EXPECT_EQ(Map3DLabels::backgroundColourOf(coloured, white, 0.5), SColor(50, 1, 2, 3));
  EXPECT_EQ(Map3DLabels::textColourOf(coloured, white, 1.0), coloured.textColour);
}

}  // namespace
