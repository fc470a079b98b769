// The station symbol's summary of a METAR: the chosen cloud layer, wind, day or night and the
// weather flags, from report texts as a FIS-B uplink or a typed line brings them.
#include "Metar.h"
#include "ReportText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Metar> metarOf(const std::string& text) {
  ReportText parsed = parseReportText(text);
  auto* metar = dynamic_cast<Metar*>(parsed.report.get());
  if (!metar) return nullptr;
  parsed.report.release();
  return std::unique_ptr<Metar>(metar);
}

// Every field in one line, so that a failing case shows all it got.
std::string describe(const SkyCondition& s) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "cover %d ceiling %d wind %.0f/%.1f", int(s.cover),
                int(s.ceiling), double(s.windDirection), double(s.windSpeed));
  std::string text = buffer;
  if (s.night) text += " night";
  if (s.reducedVisibility) text += " reduced";
  if (s.intense) text += " intense";
  if (s.freezing) text += " freezing";
  if (s.rain) text += " rain";
  if (s.snow) text += " snow";
  if (s.thunderstorm) text += " thunderstorm";
  return text;
}

std::string skyOf(const std::string& text, double longitude = 0.0) {
  std::unique_ptr<Metar> metar = metarOf(text);
  if (!metar) return "no METAR";
  return describe(metar->getSkyCondition(longitude));
}

struct Case {
  const char* text;
  double longitude;
  const char* expected;
};

void checkCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(skyOf(c->text, c->longitude), c->expected) << c->text;
}

}  // namespace

TEST(SkyCondition, TheLowestCeilingLayerWinsElseTheLowestLayer) {
  const Case cases[] = {
      {"METAR XXAA 121720Z 27015KT 9999 BKN008 OVC015 12/08 Q1013", 0,
       "cover 3 ceiling 800 wind 270/15.0"},
      {"METAR XXAA 121720Z 27015KT 9999 FEW020 BKN040 12/08 Q1013", 0,
       "cover 3 ceiling 4000 wind 270/15.0"},
      // No ceiling layer: the lowest layer of any kind.
      {"METAR XXAA 121720Z 27015KT 9999 SCT015 FEW008 12/08 Q1013", 0,
       "cover 1 ceiling 800 wind 270/15.0"},
      // Above 19999 ft an overcast layer is no ceiling, but still the lowest layer.
      {"METAR XXAA 121720Z 27015KT 9999 OVC250 12/08 Q1013", 0,
       "cover 4 ceiling 25000 wind 270/15.0"},
      // A ceiling layer is not given up for a lower layer that is none.
      {"METAR XXAA 121720Z 27015KT 9999 OVC012 FEW005 12/08 Q1013", 0,
       "cover 4 ceiling 1200 wind 270/15.0"},
      // CAVOK clears the cover and leaves no layer; NSC and CLR are clear sky at -1.
      {"METAR XXAA 121720Z 27015KT CAVOK 12/08 Q1013", 0, "cover 0 ceiling 1000000000 wind 270/15.0"},
      {"METAR XXAA 121720Z 27015KT 9999 NSC 12/08 Q1013", 0, "cover 0 ceiling -1 wind 270/15.0"},
      {"METAR KXAA 121753Z 27015KT 10SM CLR 12/08 A2992", 0, "cover 0 ceiling -1 wind 270/15.0"},
      // No cloud group at all: the initial values.
      {"METAR XXAA 121720Z 27015KT 9999 12/08 Q1013", 0, "cover 0 ceiling 1000000000 wind 270/15.0"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(SkyCondition, WindIsTheLastDirectedGroupOfTheReport) {
  const Case cases[] = {
      {"METAR XXAA 121720Z 24005MPS 9999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 240/9.7"},
      // Variable and calm winds.
      {"METAR XXAA 121720Z VRB03KT 9999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 0/0.0"},
      {"METAR XXAA 121720Z 00000KT 9999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 0/0.0"},
      // A trend's wind replaces the observed one, a variable one does not.
      {"METAR XXAA 121720Z 27015KT 180V240 9999 FEW040 12/08 Q1013 TEMPO 31025G35KT", 0,
       "cover 1 ceiling 4000 wind 310/25.0"},
      {"METAR XXAA 121720Z 27015KT 9999 FEW040 12/08 Q1013 BECMG VRB05KT", 0,
       "cover 1 ceiling 4000 wind 270/15.0"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(SkyCondition, NightIsTheLocalSolarTimeOutsideEightToTwenty) {
  const Case cases[] = {
      // 21:30 UTC at 15 E is 22:30 local.
      {"METAR XXAA 122130Z 27005KT 9999 FEW040 12/08 Q1013", 15, "cover 1 ceiling 4000 wind 270/5.0 night"},
      {"METAR XXAA 122130Z 27005KT 9999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0 night"},
      {"METAR XXAA 120700Z 27005KT 9999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0 night"},
      // Exactly 20:00 and 08:00 are day.
      {"METAR XXAA 122000Z 27005KT 9999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0"},
      {"METAR XXAA 120800Z 27005KT 9999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0"},
      // West of Greenwich the local time wraps back past midnight: 03:00 UTC at 120 W is 19:00.
      {"METAR XXAA 120300Z 27005KT 9999 FEW040 12/08 Q1013", -120, "cover 1 ceiling 4000 wind 270/5.0"},
      {"METAR XXAA 121200Z 27005KT 9999 FEW040 12/08 Q1013", -120, "cover 1 ceiling 4000 wind 270/5.0 night"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(SkyCondition, WeatherGroupsSetTheirSymbols) {
  const Case cases[] = {
      // The shower comes after the light intensity: intense.
      {"METAR XXAA 121720Z 27005KT 9999 -SHRA BKN030 12/08 Q1013", 0,
       "cover 3 ceiling 3000 wind 270/5.0 intense rain"},
      // A later light intensity clears an earlier heavy one; the thunderstorm stays.
      {"METAR XXAA 121720Z 27005KT 9999 +TSRA BKN030CB 12/08 Q1013 TEMPO -RA", 0,
       "cover 3 ceiling 3000 wind 270/5.0 rain thunderstorm"},
      {"METAR XXAA 121720Z 27005KT 9999 FZRA OVC010 M01/M02 Q1013", 0,
       "cover 4 ceiling 1000 wind 270/5.0 freezing rain"},
      {"METAR XXAA 121720Z 27005KT 9999 -SN GR OVC010 M01/M02 Q1013", 0,
       "cover 4 ceiling 1000 wind 270/5.0 snow"},
      {"METAR XXAA 121720Z 27005KT 9999 UP OVC010 M01/M02 Q1013", 0, "cover 4 ceiling 1000 wind 270/5.0"},
      // Visibility: 4999 m is reduced, 5 km is not; fog is, mist is not.
      {"METAR XXAA 121720Z 27005KT 4999 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0 reduced"},
      {"METAR XXAA 121720Z 27005KT 5000 FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0"},
      {"METAR XXAA 121720Z 27005KT 6000 BR FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0"},
      {"METAR XXAA 121720Z 27005KT 0200 FG VV001 12/12 Q1013", 0,
       "cover 0 ceiling 1000000000 wind 270/5.0 reduced"},
      {"METAR KXAA 121753Z 27005KT 1 1/2SM HZ FEW040 12/08 A2992", 0,
       "cover 1 ceiling 4000 wind 270/5.0 reduced"},
      {"METAR XXAA 121720Z 27005KT 9999 FU FEW040 12/08 Q1013", 0, "cover 1 ceiling 4000 wind 270/5.0 reduced"},
      // Less than a quarter of a mile, and more than six miles.
      {"METAR KXAA 121753Z 27005KT M1/4SM BR VV001 12/12 A2992", 0,
       "cover 0 ceiling 1000000000 wind 270/5.0 reduced"},
      {"METAR KXAA 121753Z 27005KT P6SM FEW040 12/08 A2992", 0,
       "cover 1 ceiling 4000 wind 270/5.0"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(SkyCondition, RemarksAndHostileTokensGiveNoSymbol) {
  const Case cases[] = {
      // Nothing after RMK counts: no peak wind, no fog, no low layer.
      {"METAR KXAA 121753Z 27005KT 10SM FEW040 12/08 A2992 RMK PK WND 28045/1955 FG BKN005 +TSRA", 0,
       "cover 1 ceiling 4000 wind 270/5.0"},
      {"METAR XXAA = 1/0SM M999999/1 12345678901 1/0SM 99999999SM ==", 0,
       "cover 0 ceiling 1000000000 wind 0/0.0"},
      {"METAR XXAA 121720Z 0000000000 NSW R24 1/0SM 9999", 0,
       "cover 0 ceiling 1000000000 wind 0/0.0"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(SkyCondition, IsComputedOnceAndCopiedWithTheReport) {
  std::unique_ptr<Metar> metar = metarOf("METAR XXAA 122130Z 27005KT 9999 FEW040 12/08 Q1013");
  ASSERT_NE(metar, nullptr);
  EXPECT_TRUE(metar->getSkyCondition(15.0).night);
  // A later call with another longitude keeps the first answer, and so does a copy.
  EXPECT_TRUE(metar->getSkyCondition(-100.0).night);
  std::unique_ptr<IChartElementReport> copy = metar->newCopy();
  EXPECT_TRUE(static_cast<Metar&>(*copy).getSkyCondition(-100.0).night);
  // A copy made before the first call computes its own.
  std::unique_ptr<Metar> fresh = metarOf("METAR XXAA 122130Z 27005KT 9999 FEW040 12/08 Q1013");
  std::unique_ptr<IChartElementReport> early = fresh->newCopy();
  EXPECT_FALSE(static_cast<Metar&>(*early).getSkyCondition(-100.0).night);
}
