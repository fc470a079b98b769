// The rules of the menu's radios, altimeter setting and playback windows, without an engine:
// receiver settings, frequency texts, altimeter texts, replay speeds and positions.
#include "menu/AltimeterWindow.h"
#include "menu/PlaybackWindow.h"
#include "menu/RadiosWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = IRadioManager::ReceiverCapability;

// Receivers that take every setting at once and record what they were asked.
class FakeRadios : public IRadioManager {
 public:
  // Equality covers both fields, so a receiver with the right capability but the wrong frequency
  // still fails a vector comparison.
  struct Setting {
    C capability;
    uint64_t frequency;
    bool operator==(const Setting& o) const {
      return capability == o.capability && frequency == o.frequency;
    }
  };
  // The vector's length is also the radio count the code under test sees, so three entries stand
  // for three receivers.
  explicit FakeRadios(std::vector<Setting> present) : used(std::move(present)) {}
  uint32_t getRadioCount() override { return uint32_t(used.size()); }
  uint64_t getReceiverCapabilities(uint32_t) override { return 0; }
  void setUsedReceiverCapability(uint32_t radio, C capability, uint64_t frequency) override {
    ++calls;
    // A radio index beyond the count makes at() throw, which fails the test instead of writing
    // outside the vector.
    used.at(radio) = {capability, frequency};
  }
  C getUsedCapability(uint32_t radio) override { return used.at(radio).capability; }
  uint64_t getUsedFrequency(uint32_t radio) override { return used.at(radio).frequency; }
  uint32_t getReceiverDataTypeCount(uint32_t) override { return 0; }
  ISensorData* getReceiverData(uint32_t, uint32_t) override { return nullptr; }
  void Update() override {}

  std::vector<Setting> used;
  // Counts requests, not changes: setting NONE at 0 Hz on a receiver that is already off leaves
  // used equal but still counts here.
  int calls = 0;
};

// Starting state of every receiver in the apply cases, and an idle receiver in the present cases.
const FakeRadios::Setting OFF{IRadioManager::NONE, 0};

}  // namespace

TEST(RadiosWindowRules, AppliesAUsageLineOrRefusesItBeforeAnyReceiverChanges) {
  const std::wstring notEnough = L"Error: Probably not enough radios available.";
  const std::wstring invalid = L"Error: Invalid localizer frequency.";
  const std::wstring wait = L" ...\nThis may take a few seconds ...";
  struct Case {
    size_t radios;
    int line;
    std::wstring mhz;
    std::vector<FakeRadios::Setting> expected;  // empty: unchanged
    std::wstring banner;
    std::wstring error;
  } cases[] = {
      {2, 3, L"110.3",
       {{IRadioManager::LOCALIZER, 110300000}, {IRadioManager::GLIDESLOPE, 335000000}},
       L"Switching to ILS (LOC+GS)" + wait, L""},
      {3, 1, L"110.3",
       {{IRadioManager::ADSB_1090, 1090000000}, {IRadioManager::UAT_978, 978000000},
        {IRadioManager::NONE, 110300000}},
       L"Switching to ADS-B 1090 + 978 Mhz" + wait, L""},
      {2, 4, L"109.5",
       {{IRadioManager::ADSB_1090, 1090000000}, {IRadioManager::LOCALIZER, 109500000}},
       L"Switching to ADS-B 1090 Mhz + LOC" + wait, L""},
      {2, 0, L"", {{IRadioManager::NONE, 0}, {IRadioManager::NONE, 0}},
       L"Turning off Radios" + wait, L""},
      {1, 5, L"108.1", {{IRadioManager::LOCALIZER, 108100000}}, L"Switching to LOC" + wait, L""},
      // Not enough radios, no line, no usable localizer frequency: nothing reaches the receivers.
      {1, 1, L"110.3", {}, L"", notEnough},
      {1, 3, L"110.3", {}, L"", notEnough},
      {2, -1, L"110.3", {}, L"", notEnough},
      {2, 3, L"110.2", {}, L"", invalid},
      {2, 5, L"-0.5", {}, L"", invalid},
      {2, 4, L"abc", {}, L"", invalid},
      {0, 2, L"110.3", {}, L"", L"Error: No radio available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radios << " radios, line " << c.line);
    FakeRadios radios(std::vector<FakeRadios::Setting>(c.radios, OFF));
    const RadiosWindow::Outcome out =
        RadiosWindow::apply(&radios, c.line, RadiosWindow::parseMegahertz(c.mhz));
    EXPECT_EQ(out.banner, c.banner);
    EXPECT_EQ(out.error, c.error);
    // A refusal has to come before the first request, so the call count is checked here. For
    // accepted lines the whole vector is compared, including receivers the line does not need.
    if (c.expected.empty()) {
      EXPECT_EQ(radios.calls, 0);
    } else {
      EXPECT_EQ(radios.used, c.expected);
    }
  }
  // Having no manager at all gives the same error as a manager with zero receivers.
  EXPECT_EQ(RadiosWindow::apply(nullptr, 2, 0).error, L"Error: No radio available.");
}

TEST(RadiosWindowRules, OpeningShowsTheReceiversPresentUse) {
  const FakeRadios::Setting adsb{IRadioManager::ADSB_1090, 1090000000};
  struct Case {
    std::vector<FakeRadios::Setting> used;
    int line;
    std::wstring shown;  // empty: the box is left as it is
  } cases[] = {
      {{{IRadioManager::LOCALIZER, 109300000}, {IRadioManager::GLIDESLOPE, 333800000}}, 3,
       L"109.300"},
      {{adsb, {IRadioManager::UAT_978, 978000000}}, 1, L""},
      {{adsb, {IRadioManager::LOCALIZER, 110100000}}, 4, L"110.100"},
      {{adsb, OFF}, 2, L""},
      {{{IRadioManager::LOCALIZER, 111950000}, OFF}, 5, L"111.950"},
      {{{IRadioManager::LOCALIZER, 108100000}}, 5, L"108.100"},
      {{OFF, OFF}, 0, L""},
  };
  for (const Case& c : cases) {
    FakeRadios radios(c.used);
    const RadiosWindow::Present p = RadiosWindow::present(radios);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.showsFrequency ? RadiosWindow::formatMegahertz(p.frequency) : L"", c.shown);
  }
}

TEST(RadiosWindowRules, FrequencyTextsReadAndStepInWholeHertz) {
  // 110.30 reads as 110300000 Hz, and adding 50000 gives 110350000, shown with three decimals.
  EXPECT_EQ(RadiosWindow::formatMegahertz(RadiosWindow::parseMegahertz(L"110.30") + 50000),
            L"110.350");
  // 500000 - 1000000 is -500000, so the value must be signed, and the minus sign must survive
  // although the whole megahertz part is 0.
  EXPECT_EQ(RadiosWindow::formatMegahertz(RadiosWindow::parseMegahertz(L"0.5") - 1000000), L"-0.500");
  // Text that is no frequency reads 0 rather than a value the receivers cannot take.
  for (const wchar_t* text : {L"", L"abc", L"1e300", L"nan", L"-1e30"}) {
    // 1e300, nan and -1e30 do parse as floating point numbers, but converting them to an integer
    // is undefined in C++, so they have to be caught before the conversion.
    EXPECT_EQ(RadiosWindow::parseMegahertz(text), 0) << text;
  }
}

TEST(AltimeterWindowRules, TextsInMillibarsAndInchesOfMercury) {
  // Both figures come from the unrounded setting: 1015.6 hPa is 29.99 inches, whereas the rounded
  // 1016 would give 30.00.
  EXPECT_EQ(AltimeterWindow::resultingSettingText(1015.6),
            L"=> resulting QNH/Altimeter setting: 1016 mbars, 29.99 Hg");
  EXPECT_EQ(AltimeterWindow::millibarsText(1013.25), L"1013 mbars");
  EXPECT_EQ(AltimeterWindow::inchesText(1013.25), L"29.92 Hg");
  // One hundredth of an inch is about 0.34 hPa, so 1013.25 becomes about 1013.59: the millibars
  // round up to 1014 while the inches move by exactly one step.
  const double oneHundredthInch = 0.01 / AltimeterWindow::INCHES_PER_HPA;
  EXPECT_EQ(AltimeterWindow::millibarsText(1013.25 + oneHundredthInch), L"1014 mbars");
  EXPECT_EQ(AltimeterWindow::inchesText(1013.25 + oneHundredthInch), L"29.93 Hg");
}

// Slower halves the distance to 0.2: 1 is 0.8 above it, 0.6 is 0.4 above, 0.4 is 0.2 above, so the
// speed never gets to 0.2 or to a standstill.
TEST(PlaybackWindowRules, SpeedsStepTowardsAFifthAndWholeFactorsAbove) {
  std::vector<std::wstring> slower;
  float speed = 1.0f;
  // The unrounded speed is fed back into the next step; the label is rounded for display only.
  for (int i = 0; i < 5; ++i) slower.push_back(PlaybackWindow::speedLabel(speed = PlaybackWindow::slower(speed)));
  EXPECT_EQ(slower, (std::vector<std::wstring>{L"0.6", L"0.4", L"0.3", L"0.25", L"0.22"}));
  std::vector<std::wstring> faster;
  // Faster doubles, but a result above 1 becomes a whole factor, so 0.6 goes to 1 and not to 1.2.
  speed = 0.6f;
  for (int i = 0; i < 4; ++i) faster.push_back(PlaybackWindow::speedLabel(speed = PlaybackWindow::faster(speed)));
  EXPECT_EQ(faster, (std::vector<std::wstring>{L"1", L"2", L"4", L"8"}));
  // The steps are not inverses: slower takes 0.6 to 0.4, yet faster takes 0.4 to 0.8, since
  // doubling stays below 1 here.
  EXPECT_EQ(PlaybackWindow::speedLabel(PlaybackWindow::faster(0.4f)), L"0.8");
}

// The replace flag tells the caller that the text differs from the value used and has to be
// rewritten. 5000 is clamped to 1000, but a number too large for an int counts as unreadable and
// gives 1, like "x".
TEST(PlaybackWindowRules, PositionsReadClampedAndShownOneToAThousand) {
  struct Case {
    std::wstring text;
    int value;
    bool replace;
  } cases[] = {{L"0", 1, true},      {L"x", 1, true},   {L"", 1, true},
               {L"5000", 1000, true}, {L"-3", 1, true},  {L"37", 37, false},
               {L"1000", 1000, false}, {L"99999999999999", 1, true}};
  for (const Case& c : cases) {
    bool replace = false;
    EXPECT_EQ(PlaybackWindow::readPosition(c.text, replace), c.value) << c.text;
    EXPECT_EQ(replace, c.replace) << c.text;
  }
  // With 0.0 at 1 and 1.0 at 1000 the middle lies at 500.5, which is shown as 501.
  EXPECT_EQ(PlaybackWindow::positionValue(0.5f), 501);
  EXPECT_EQ(PlaybackWindow::positionValue(0.0f), 1);
  EXPECT_EQ(PlaybackWindow::positionValue(1.0f), 1000);
  // NaN fails every ordered comparison, so an ordinary clamp could let it through to the integer
  // conversion.
  EXPECT_EQ(PlaybackWindow::positionValue(std::nanf("")), 1);
  // The scale starts at 1, so 1 and not 0 has to map back to the very beginning.
  EXPECT_FLOAT_EQ(PlaybackWindow::positionOf(1), 0.0f);
  EXPECT_FLOAT_EQ(PlaybackWindow::positionOf(1000), 1.0f);
}
