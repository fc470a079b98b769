// Points of interest: which kind shows at which zoom with which switches, how long names wrap
// and how peaks carry their height.
#include "Map2DSettings.h"
#include "POIElement.h"
#include "POIRenderer.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

DisplaySettings switches(bool pois, bool cities, bool peaks) {
  DisplaySettings s;
  s.pois = pois;
  s.cities = cities;
  s.peaks = peaks;
  return s;
}

POIElement poi(int kind, const std::string& name, int16_t altitude) {
  POIElement p;
  p.kind = kind;
  p.name = name;
  p.altitude = altitude;
  return p;
}

}  // namespace

TEST(POIRenderer, ShownByKindSwitchesAndZoom) {
  const DisplaySettings all = switches(true, true, true);
  const double huge = std::numeric_limits<double>::max();
  struct Case {
    int kind;
    DisplaySettings settings;
    double ratio;
    bool shown;
  } cases[] = {
      // Countries, continents, seas and oceans at every zoom; states up to 63.
      {POIElement::COUNTRY, all, huge, true},
      {POIElement::CONTINENT, all, 1e12, true},
      {POIElement::OCEAN, all, 1e12, true},
      {POIElement::STATE, all, 63.0, true},
      {POIElement::STATE, all, 63.0001, false},
      // Regions to counties only at a ratio of 0, which no real view has.
      {POIElement::REGION, all, 0.0, true},
      {POIElement::COUNTY, all, 1e-9, false},
      {POIElement::CITY, all, 0.87, true},
      {POIElement::CITY, all, 0.8701, false},
      {POIElement::HAMLET, all, 0.0038, true},
      {POIElement::HAMLET, all, 0.0039, false},
      {POIElement::PEAK, all, 0.5, true},
      {POIElement::VOLCANO, all, 0.5001, false},
      {POIElement::LAKE_10, all, 1.1, true},
      {POIElement::SMALL_LAKE, all, 0.0081, false},
      // Without "cities" towns go, islands and lakes stay; without "peaks" peaks go.
      {POIElement::TOWN, switches(true, false, true), 0.1, false},
      {POIElement::ISLAND, switches(true, false, true), 0.1, true},
      {POIElement::LAKE_400, switches(true, false, true), 0.1, true},
      {POIElement::PEAK, switches(true, true, false), 0.1, false},
      {POIElement::TOWN, switches(true, true, false), 0.1, true},
      // Without "pois" nothing.
      {POIElement::COUNTRY, switches(false, true, true), 0.1, false},
      // Kinds outside the tables never show.
      {POIElement::UNKNOWN_KIND, all, 0.0, false},
      {255, all, 0.0, false},
      {-1, all, 0.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(POIRenderer::isShown(c.kind, c.settings, c.ratio), c.shown)
        << "kind " << c.kind << " at " << c.ratio;
}

TEST(POIRenderer, LabelsOfPeaksOnlyCloserIn) {
  struct Case {
    int kind;
    double ratio;
    bool labelled;
  } cases[] = {{POIElement::PEAK, 0.095, true},   {POIElement::PEAK, 0.0951, false},
               {POIElement::VOLCANO, 0.2, false}, {POIElement::TOWN, 0.2, true},
               {POIElement::SEA, 1e300, true},    {POIElement::UNKNOWN_KIND, 0.0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(POIRenderer::isLabelShown(c.kind, c.ratio), c.labelled) << c.kind;
}

TEST(POIRenderer, WrapsLongNames) {
  struct Case {
    std::wstring name;
    std::wstring wrapped;
  } cases[] = {
      {L"Abcdefghijklm", L"Abcdefghijklm"},
      {L"Abcdefg hijklm", L"Abcdefg\nhijklm"},
      // A blank at 13 itself breaks there.
      {L"Abcdefghijklm nopq", L"Abcdefghijklm\nnopq"},
      // 25 characters, blanks at 10 and 16: 10 is searched first.
      {L"Abcdefghij klmno pqrstuvw", L"Abcdefghij\nklmno pqrstuvw"},
      {L"Abcdefghijklmnop-qrstu", L"Abcdefghijklmnop\nqrstu"},
      {L"Abcdefghijklm_nopqrstu", L"Abcdefghijklm\nnopqrstu"},
      {L"Abc\tdefghijklmnopqrstu", L"Abc\ndefghijklmnopqrstu"},
      // 14 to 20 characters without a break stay on one line; 21 and more are cut to 20.
      {L"Abcdefghijklmnopqrst", L"Abcdefghijklmnopqrst"},
      {L"Abcdefghijklmnopqrstu", L"Abcdefghijklmnopqr.."},
      // 40 without a break: the first 18 and two dots.
      {L"Abcdefghijklmnopqrstuvwxyzabcdefghijklmn", L"Abcdefghijklmnopqr.."},
      // Over 30 with a break: first cut to 30 (two dots), then broken.
      {L"Abcdefghijklmnopqrst uvwxyzabcdefghijkl", L"Abcdefghijklmnopqrst\nuvwxyza.."},
      // Non-ASCII names count characters, not bytes.
      {L"M\u00fcnchen-\u00dcberlingen", L"M\u00fcnchen\n\u00dcberlingen"},
  };
  for (const Case& c : cases) EXPECT_EQ(POIRenderer::wrapName(c.name), c.wrapped);
}

TEST(POIRenderer, PeaksCarryTheirHeightInThePilotsUnit) {
  const units::UnitConverter metric(false), imperial(true);
  struct Case {
    POIElement poi;
    const units::UnitConverter* units;
    std::wstring label;
    bool height;
  } cases[] = {
      {poi(POIElement::PEAK, "XX Kopf", 1893), &metric, L"XX Kopf\n577", true},
      {poi(POIElement::PEAK, "XX Kopf", 1893), &imperial, L"XX Kopf\n1893", true},
      {poi(POIElement::VOLCANO, "XX Feuerberg Nord", -3), &metric, L"XX Feuerberg\nNord\n-1", true},
      {poi(POIElement::PEAK, "XX Kopf", POIElement::kNoAltitude), &metric, L"XX Kopf", false},
      {poi(POIElement::TOWN, "XX Dorf", 1893), &metric, L"XX Dorf", false},
      {poi(200, "XX Irgendwas", 1893), &metric, L"XX Irgendwas", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(POIRenderer::mapLabel(c.poi, c.units), c.label) << c.poi.name;
    EXPECT_EQ(POIRenderer::labelHasHeight(c.poi), c.height) << c.poi.name;
  }
}
