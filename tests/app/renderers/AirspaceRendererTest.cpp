// The airspace renderer's rules that need no engine: the class styles of the three 2D styles,
// drawing and selection priorities, which airspaces the map shows (loaded, and from the static
// bytes before loading), the map label and the tap rule, with outlines no airspace should have.
#include "AirspaceElement.h"
#include "AirspaceRenderer.h"
#include "RemarksEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using irr::core::vector2df;
using Style = AirspaceRenderer::Style;

namespace {

// The top is fixed at 9500 and the altitude references keep their defaults, so the cases differ in
// class, bottom and name alone.
AirspaceElement airspace(const std::string& cls, int bottom, const std::string& name = "") {
  AirspaceElement el;
  el.airspaceClass = cls;
  el.bottom = bottom;
  el.top = 9500;
  el.name = name;
  return el;
}

// Distinct stand-ins for the ten textures: the tables only store them.
struct FakeTextures {
  // Only the addresses of these bytes count, so they need no values. The pointers must not be
  // dereferenced as textures, and they last as long as this object.
  char tags[10];
  AirspaceRenderer::Textures get() {
    auto tex = [this](int i) { return reinterpret_cast<irr::video::ITexture*>(&tags[i]); };
    AirspaceRenderer::Textures t;
    t.dashed = tex(0), t.dashedStrong = tex(1), t.white = tex(2), t.line = tex(3);
    t.icaoCD = tex(4), t.lineDashed = tex(5), t.noShadeDashed = tex(6), t.icaoRA = tex(7);
    t.icaoTMZ = tex(8), t.glow = tex(9);
    return t;
  }
};

class AirspaceStyles : public ::testing::Test {
 protected:
  // The 4.f is the base line width that the table tests rely on: CTR is expected at 4, D at twice
  // that, and NSA at 2.14 times.
  void SetUp() override { AirspaceRenderer::buildStyles(styles, fake.get(), 4.f); }
  FakeTextures fake;
  Style styles[3];
};

// The filter keeps a pointer to the caller's set, not a copy, so the set must outlive it. Without
// a set, isIrrelevant is left as the Filter constructor made it.
AirspaceRenderer::Filter filter(int below, double ratio = 1.0,
                                const std::set<std::string>* irrelevant = nullptr) {
  AirspaceRenderer::Filter f;
  f.airspacesBelow = below;
  f.ratio = ratio;
  if (irrelevant)
    f.isIrrelevant = [irrelevant](const std::string& n) { return irrelevant->count(n) != 0; };
  return f;
}

std::string withExtensions(const RemarksExtensions& pairs) {
  return addExtensionsToRemark("", pairs);
}

}  // namespace

TEST_F(AirspaceStyles, LookupFollowsClassNameAndStyle) {
  const struct {
    int style;
    const char* cls;
    int bottom;
    const char* name;
    // The entry that must be found. A D airspace from the surface, or with an unlimited bottom,
    // becomes CTR in styles 1 and 2; the same one starting at 1500 ft stays D, and so does a
    // surface one in style 0. For class F the third letter of the name decides: "CYR" leads to RA,
    // "CYA" and "CYD" to WA, and "CY" alone stays F.
    const char* key;
  } cases[] = {
      // Control zones of B, C and D are drawn as CTR in the ICAO styles only.
      {1, "D", 0, "", "CTR"},
      {2, "D", AirspaceElement::kUnlimited, "", "CTR"},
      {1, "D", 1500, "", "D"},
      {0, "D", 0, "", "D"},
      {1, "E", 0, "", "E"},
      // Canadian class F names.
      {0, "F", 1000, "CYR 123", "RA"},
      {0, "F", 1000, "CYA 210", "WA"},
      {0, "F", 1000, "CYD 301", "WA"},
      {0, "F", 1000, "CY 12", "F"},
      {0, "F", 1000, "CYR", "RA"},
      {0, "F", 1000, "CY", "F"},
      // The local type at the end of a RAS name picks its entry when there is one.
      {0, "RAS", 0, "ZONE 5 TMZ", "TMZ"},
      {0, "RAS", 0, "ZONE 5 XYZ", "RAS"},
      {0, "RAS", 0, "", "RAS"},
      {0, "XYZ", 0, "", "Default"},
      {0, "", 0, "", "Default"},
      {1, "MRT", 0, "", "MRT"},
      {0, "MRT", 0, "", "Default"},
  };
  for (const auto& c : cases) {
    // Sizes are taken before the lookup because indexing a std::map or std::unordered_map with an
    // absent key would insert an entry. An unknown class such as "XYZ" must end at "Default"
    // without doing that.
    const size_t sizes[3] = {styles[0].classStyles.size(), styles[1].classStyles.size(),
                             styles[2].classStyles.size()};
    const AirspaceElement el = airspace(c.cls, c.bottom, c.name);
    const Style::ClassStyle& got = AirspaceRenderer::lookupStyle(styles[c.style], c.style, el);
    // Compares addresses, not contents: the result must be the entry inside this style's own
    // table. An equal entry of another style, or a copy, would fail.
    EXPECT_EQ(&got, &styles[c.style].classStyles.at(c.key))
        << c.style << " " << c.cls << " " << c.name;
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(styles[s].classStyles.size(), sizes[s]) << "a lookup adds no entry";
  }
}

TEST_F(AirspaceStyles, TablesHoldTheirEntries) {
  // Style 1 has the 39 entries of style 0 plus MRT, which is why the lookup of "MRT" above finds
  // its own entry in style 1 and falls to "Default" in style 0.
  EXPECT_EQ(styles[0].classStyles.size(), 39u);
  EXPECT_EQ(styles[1].classStyles.size(), 40u) << "MRT is the one light entry added";
  const Style::ClassStyle& ctr = styles[1].classStyles.at("CTR");
  // Irrlicht packs a colour as alpha, red, green, blue. This line colour is opaque (ff), while the
  // fills below start with 80, about half transparent.
  EXPECT_EQ(ctr.lineColor.color, 0xff122484u);
  EXPECT_FALSE(ctr.weldedVertices);
  EXPECT_TRUE(ctr.fillAtSurface);
  EXPECT_FLOAT_EQ(ctr.lineWidth, 4.f);
  const Style::ClassStyle& d = styles[1].classStyles.at("D");
  EXPECT_FLOAT_EQ(d.lineWidth, 8.f);
  EXPECT_EQ(styles[0].classStyles.at("D").lineColor.color, 0xff8ac6ffu);
  EXPECT_FLOAT_EQ(styles[0].classStyles.at("NSA").lineWidth, 2.14f * 4.f);
  EXPECT_EQ(styles[0].classStyles.at("RMZ").fillColor.color, 0x80b1cfffu);
  EXPECT_EQ(styles[0].classStyles.at("CTR").fillColor.color, 0x80ff6b3du);
  // Style 2 is a copy of style 1, not the same table.
  EXPECT_EQ(styles[2].classStyles.at("RA").lineColor.color, 0xffff003au);
  // Equal keys must sit at different addresses, so that a change to one style's entry cannot alter
  // the other.
  EXPECT_NE(&styles[2].classStyles.at("RA"), &styles[1].classStyles.at("RA"));
}

TEST(AirspaceRules, DrawingPriorities) {
  const struct {
    const char* cls;
    int priority;
  } cases[] = {{"A", 433},  {"CTR", 430},    {"D", 429},       {"TMA", 425}, {"RAS", 415},
               {"TP", 407}, {"Border", 402}, {"OTHER", 401},   {"XYZ", 437}, {"", 434},
               {"Z", 435},  {"a", 434},      {"\xc3\x84", 434}};
  // The classes in the table that have no entry of their own rank above class A at 433. Their
  // first letter still counts: "XYZ" gets 437 and "Z" 435, while an empty name, a lower-case
  // letter or a non-ASCII first byte gets 434.
  for (const auto& c : cases)
    EXPECT_EQ(AirspaceRenderer::drawingPriority(c.cls), c.priority) << c.cls;
  // Thirty-three entries, as many as there are values from 401 (OTHER) to 433 (A). A new class
  // changes this count and may shift the numbers above.
  EXPECT_EQ(AirspaceRenderer::classPriorityMap().size(), 33u);
}

TEST(AirspaceRules, SmallerAirspacesWinThePick) {
  const struct {
    const char* cls;
    int bottom;
    // Area of the bounding box in square metres, so 1e6 is 1 km².
    double area;
    int priority;
  } cases[] = {
      {"A", 0, 1e6, 1500 + 99000},    // 1 km²: the full bonus
      {"A", 0, 1e10, 1500},           // 10,000 km²: none
      {"A", 0, 4e10, 1500},           // larger: none
      {"CTR", 0, 1e6, 1300 + 99000},  // letter C
      {"D", 4000, 1e6, 1200 - 10 + 99000},
      {"TMA", 50000, 1e10, 500 - 100},  // bottom counted up to 40000 ft
      {"", AirspaceElement::kUnlimited, 1e10, 500},
      {"A", 0, std::numeric_limits<double>::quiet_NaN(), 1500},
  };
  // The class gives the base value, the bottom takes a little off, and a small area adds a large
  // bonus. For D at 4000 ft and 1 km²: 1200 - 10 + 99000. The bottom costs 1 per 400 ft, so 50000
  // ft, counted as 40000, costs 100. An unlimited bottom costs nothing, and an area that is not a
  // number earns no bonus instead of spoiling the integer result.
  for (const auto& c : cases) {
    AirspaceElement el = airspace(c.cls, c.bottom);
    // Set by hand because these elements have no outline from which an area could come.
    el.bbArea = c.area;
    EXPECT_EQ(AirspaceRenderer::selectionPriority(el), c.priority) << c.cls << " " << c.area;
  }
}

TEST(AirspaceRules, Visibility) {
  // The empty string is in the list on purpose: an airspace without a class must still be shown.
  const std::set<std::string> list = {"E", "CTA", "TMZ", ""};
  const int u = AirspaceElement::kUnlimited;
  const struct {
    const char* cls;
    int bottom;
    const char* name;
    int below;
    double ratio;
    // The first two are options of the filter, the third is the expected answer. Both limits are
    // inclusive: a bottom of 5000 passes a limit of 5000 and 5001 does not, and a pattern shows at
    // ratio 0.3 but not at 0.31. The irrelevant option brings back a listed class such as E, yet a
    // RAS whose local type is listed, like "ZONE TMZ", stays hidden with it set.
    bool airspaces, irrelevant, shown;
  } cases[] = {
      // Traffic patterns follow the zoom alone, whatever the bottom limit says.
      {"TP", 0, "", 9999, 0.3, true, false, true},
      {"TP", 0, "", 9999, 0.31, true, false, false},
      {"TP", 20000, "", 0, 0.3, true, false, true},
      {"TP", 0, "", 9999, 0.3, false, false, false},
      {"D", 5000, "", 5000, 1, true, false, true},
      {"D", 5001, "", 5000, 1, true, false, false},
      {"D", u, "", -5000, 1, true, false, true},
      {"D", 0, "", 9999, 1, false, false, false},
      // The user's list of irrelevant classes, and the option that shows them anyway.
      {"E", 0, "", 9999, 1, true, false, false},
      {"E", 0, "", 9999, 1, true, true, true},
      {"", 0, "", 9999, 1, true, false, true},
      {"RAS", 0, "ZONE TMZ", 9999, 1, true, true, false},
      {"RAS", 0, "ZONE RMZ", 9999, 1, true, false, true},
  };
  for (const auto& c : cases) {
    AirspaceRenderer::Filter f = filter(c.below, c.ratio, &list);
    f.airspaces = c.airspaces;
    f.irrelevant = c.irrelevant;
    EXPECT_EQ(AirspaceRenderer::isShown(airspace(c.cls, c.bottom, c.name), f), c.shown)
        << c.cls << " " << c.bottom << " " << c.name << " below " << c.below << " at " << c.ratio;
  }
}

// Every static word an airspace can write, with the extreme bottoms of its 12-bit code, under
// every option: what the loaded rule shows the static rule never rejects, and a bottom two
// code steps above the limit is rejected before loading.
TEST(AirspaceRules, StaticFilterNeverRejectsWhatTheLoadedRuleShows) {
  // The second list names classes that the static bytes treat in different ways: ordinary ones,
  // RAS, TP, the empty class, and "XYZ", which has no index of its own.
  const std::set<std::string> none, listed = {"E", "CTA", "RAS", "TP", "", "XYZ"};
  long rejectedBeyondResolution = 0;
  for (unsigned word = 0; word < 65536; ++word) {
    // The upper four bits of the word hold the class index and the lower twelve the code of the
    // bottom altitude.
    const int cls = int(word >> 12);
    if (cls >= AirspaceElement::kStaticClassCount) continue;  // no airspace writes index 15
    const unsigned code = word & 0xfff;
    // The lowest and the highest whole feet that encode to this code.
    const long mid = std::lround(decode12BitAltitude(uint16_t(code)) / 0.3048);
    // Altitude codes are made from metres, the airspace's bottom is in feet, hence the factor
    // 0.3048.
    auto encodes = [code](long feet) { return encode12BitAltitude(feet * 0.3048) == code; };
    // Both ends start at the decoded value and move outwards one foot at a time while the code
    // stays the same. The bound of 20 ft ends the search at codes 0 and 4095, which also take in
    // bottoms far outside the range.
    long lo = mid, hi = mid;
    while (encodes(lo - 1) && lo > mid - 20) --lo;
    while (encodes(hi + 1) && hi < mid + 20) ++hi;
    std::vector<long> bottoms = {lo, hi};
    // Code 0 is also written for an unlimited bottom and for one far below sea level, so these
    // must pass the same checks.
    if (code == 0) bottoms = {AirspaceElement::kUnlimited, -5000, hi};
    if (code == 4095) bottoms.push_back(45000);
    std::vector<std::string> classes = {AirspaceElement::staticAirspaceClassNames[cls]};
    // Index 0 is shared with classes the static table does not know. The bytes cannot tell "XYZ"
    // from the class listed there, so the static rule has to hold for both.
    if (cls == 0) classes.push_back("XYZ");
    for (const std::string& c : classes) {
      for (long bottom : bottoms) {
        // Rounding to whole feet can leave a bottom that encodes to a neighbouring code; it
        // belongs to another word and is skipped. At codes 0 and 4095 the special bottoms go on to
        // the check of the written word below.
        if (!encodes(bottom) && code != 0 && code != 4095) continue;
        AirspaceElement el = airspace(c, int(bottom));
        unsigned char bytes[3] = {0, 0, 0};
        el.writeStaticData(bytes);
        // Confirms that the element really writes the word under test. The first byte is not part
        // of it.
        ASSERT_EQ(unsigned(bytes[1] | (bytes[2] << 8)), word) << c << " " << bottom;
        // Limits just below, at and just above the code's range, then two far ones. The limit lo -
        // 17 is the one that lies more than 16 ft under the lowest bottom.
        for (long below : {lo - 17, lo - 1, lo, hi, hi + 1, 9999L, -999999L}) {
          for (const std::set<std::string>* list : {&none, &listed}) {
            for (int options = 0; options < 8; ++options) {
              // The eight option values are three bits: 1 turns airspaces on, 2 shows irrelevant
              // classes, 4 picks the ratio at which traffic patterns are visible. Option 5, for
              // instance, is airspaces on at ratio 0.3.
              AirspaceRenderer::Filter f = filter(int(below), options & 4 ? 0.3 : 0.31, list);
              f.airspaces = options & 1;
              f.irrelevant = options & 2;
              const bool shown = AirspaceRenderer::isShown(el, f);
              const bool may = AirspaceRenderer::mayBeShown(bytes, f);
              // The rule runs one way. The static check may let through an airspace that is hidden
              // once loaded, which costs a load; rejecting one that should be shown would keep it
              // off the map.
              ASSERT_TRUE(!shown || may) << "word " << word << " class " << c << " bottom "
                                         << bottom << " below " << below << " options " << options;
              // Traffic patterns are left out because they ignore the limit, and codes 0 and 4095
              // because they stand for open-ended ranges. With bottom = lo and below = lo - 17,
              // the bottom is 17 ft above the limit and must be rejected from the bytes alone.
              if (f.airspaces && c != "TP" && code != 0 && code != 4095 && bottom > below + 16) {
                EXPECT_FALSE(may) << word << " " << below;
                ++rejectedBeyondResolution;
              }
            }
          }
        }
      }
    }
  }
  // Makes sure that the rejection branch ran often; a condition that no longer matched would
  // otherwise pass unnoticed.
  EXPECT_GT(rejectedBeyondResolution, 100000);
}

TEST(AirspaceRules, MapLabel) {
  const struct {
    const char* cls;
    const char* name;
    RemarksExtensions pairs;
    // Compared to the last character, line breaks included: a code alone has no break at its end,
    // while a monitor frequency does. A station name without a frequency gives no label.
    const char* text;
  } cases[] = {
      {"RAS", "ZONE TMZ", {{"t", "7000"}, {"m", "123.450"}}, "Code: 7000\nMonitor: 123.450\n"},
      {"RAS", "ZONE TMZ", {{"m", "123.450"}}, "Monitor: 123.450\n"},
      {"RAS", "ZONE TMZ", {{"t", "7000"}}, "Code: 7000"},
      {"D", "", {{"fr", "123.450"}}, "123.450"},
      {"D", "", {{"fn", "Langen Information"}}, ""},
      {"D", "", {{"fn", "Langen Information"}, {"fr", "123.450"}}, "Langen Information:\n123.450"},
      {"D", "", {}, ""},
  };
  for (const auto& c : cases) {
    AirspaceElement el = airspace(c.cls, 0, c.name);
    el.remarks = withExtensions(c.pairs);
    EXPECT_EQ(AirspaceRenderer::labelText(el), c.text) << c.name;
  }
}

TEST(AirspaceRules, SketchLabels) {
  EXPECT_EQ(AirspaceRenderer::sketchLabel(airspace("TP", 0)), L"Traffic Pattern");
  EXPECT_EQ(AirspaceRenderer::sketchLabel(airspace("C", 0)), L"Class: C");
  // The sketch keeps the class and adds the local type in brackets, even for a name of two words.
  EXPECT_EQ(AirspaceRenderer::sketchLabel(airspace("RAS", 0, "ZONE FIS")), L"Class: RAS (FIS)");
}

// The panel is 100 x 80 pixels.
TEST(AirspaceRules, TapRule) {
  using P = std::vector<vector2df>;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // An empty polygon gets a box at the origin. A coordinate that is not a number fails every
  // comparison in std::min and std::max, so it leaves the box as it was, provided it is not in the
  // first point.
  auto box = [](const P& p) {
    vector2df nw = p.empty() ? vector2df() : p[0], se = nw;
    for (const vector2df& v : p) {
      nw.X = std::min(nw.X, v.X), nw.Y = std::min(nw.Y, v.Y);
      se.X = std::max(se.X, v.X), se.Y = std::max(se.Y, v.Y);
    }
    return std::make_pair(nw, se);
  };
  const struct {
    const char* what;
    P polygon;
    vector2df mouse;
    // Being inside the outline is not enough: when no part of the border is visible, as in the
    // first row, the tap does not count. A vertex in the panel or an edge running through it is
    // sufficient, and the point must then lie inside.
    bool hit;
  } cases[] = {
      {"covers the panel", {{-50, -50}, {200, -50}, {200, 200}, {-50, 200}}, {50, 40}, false},
      {"vertex in the panel", {{-50, -50}, {60, -50}, {60, 60}, {-50, 60}}, {30, 30}, true},
      {"outside the outline", {{-50, -50}, {60, -50}, {60, 60}, {-50, 60}}, {80, 70}, false},
      // No vertex inside, but the right edge runs down through the panel.
      {"edge across a border", {{-50, -50}, {60, -50}, {60, 200}, {-50, 200}}, {30, 30}, true},
      {"triangle", {{10, 10}, {90, 10}, {50, 70}}, {50, 30}, true},
      {"no points", {}, {50, 40}, false},
      {"one point", {{50, 40}}, {50, 40}, false},
      {"two points", {{10, 10}, {90, 70}}, {50, 40}, false},
      {"a point that is no number", {{10, 10}, {90, 10}, {nan, 70}}, {50, 30}, false},
  };
  // In the last row the box is still (10, 10) to (90, 70) and contains the tap, so the refusal has
  // to come from the outline itself.
  for (const auto& c : cases) {
    const auto [nw, se] = box(c.polygon);
    EXPECT_EQ(AirspaceRenderer::isHit(c.polygon, c.mouse, nw, se, 100, 80), c.hit) << c.what;
  }
  // A hundred thousand vertices: the vote of three rays answers.
  P circle;
  // A circle of radius 30 about (50, 40), which gives the box (20, 10) to (80, 70) passed below.
  for (int i = 0; i < 100000; ++i) {
    const double a = i * 6.283185307179586 / 100000;
    circle.emplace_back(float(50 + 30 * std::cos(a)), float(40 + 30 * std::sin(a)));
  }
  EXPECT_TRUE(AirspaceRenderer::isHit(circle, {50, 40}, {20, 10}, {80, 70}, 100, 80));
  // This point is inside the box but about 39.6 from the centre, outside the circle, so the box
  // alone cannot give the right answer.
  EXPECT_FALSE(AirspaceRenderer::isHit(circle, {22, 12}, {20, 10}, {80, 70}, 100, 80));
}
