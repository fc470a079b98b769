// The factories of the one-value, glider and glide-information panels with their settings,
// and the glide information's ratio dialog, on the engine's null device.
#include "GlideInfoPanel.h"
#include "GliderPanel.h"
#include "IniFile.h"
#include "OneSegmentPanel.h"
#include "PanelServicesTestContext.h"
#include "StringUtils.h"
#include "Timing.h"
#include "engine/FixedWidthFont.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"
#include "records/GroundSpeed_Data.h"
#include "records/VerticalSpeed_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using irr::video::SColor;

namespace {

// Base of the panel tests: a null screen and a context whose only listed sensor type is altitude.
struct DataPanels : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device, {ISensorData::ALTITUDE_DATA}};

  // Wraps the given key lines into a section P1, the name the tests pass to loadSetupFromIni() and
  // setup().
  IniFile section(const char* keys) {
    IniFile ini;
    ini.setFromString(std::string("[P1]\n") + keys);
    return ini;
  }
};

// Keeps the texts drawn with it, each character 6 px wide and each line 12 px high.
class RecordingFont : public FixedWidthFont {
 public:
  RecordingFont() : FixedWidthFont(6, 12) {}
  void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>&, SColor, bool, bool,
            const irr::core::rect<irr::s32>*) override {
    // Nothing is painted. The texts are kept in the order of the draw calls, and the tests pick a
    // panel's cells by that order.
    drawn.push_back(convertWStringToUtf8String(text.c_str()));
  }

  std::vector<std::string> drawn;
};

// Panels reading ground and vertical speed from the sensor manager, their texts recorded.
struct SpeedPanels : DataPanels {
  // A second context on the same device, because the base's one lists no speed sensors. Panels in
  // these tests must be built on this one to see the readings that frame() sets.
  PanelServicesTestContext fed{screen.device,
                               {ISensorData::GROUNDSPEED_DATA, ISensorData::VERTICALSPEED_DATA}};
  RecordingFont* font = new RecordingFont;

  SpeedPanels() {
    screen.env->getSkin()->setFont(font);
    // The skin holds its own reference, so this gives up the creator's one. The pointer stays
    // valid as long as the skin keeps the font.
    font->drop();
  }
  // One frame of the panel with these readings (knots, m/s; NAN: none): the texts it drew.
  std::vector<std::string> frame(IPanel& panel, double groundSpeed, double verticalSpeed) {
    // A missing reading is cleared from the sensor, not set to NAN, so the panel meets a value
    // that is absent and not one that is damaged.
    if (std::isnan(groundSpeed)) {
      fed.sensors.sensor->clear(ISensorData::GROUNDSPEED_DATA);
    } else {
      fed.set(std::make_unique<GroundSpeed_Data>(groundSpeed, 1));
    }
    if (std::isnan(verticalSpeed)) {
      fed.sensors.sensor->clear(ISensorData::VERTICALSPEED_DATA);
    } else {
      fed.set(std::make_unique<VerticalSpeed_Data>(verticalSpeed, 1));
    }
    // The manager has to take over the new readings before the panel renders. The font is emptied
    // just before the drawing, so the result holds this panel's texts alone, even when two panels
    // take turns.
    fed.sensors.manager->Update();
    font->drawn.clear();
    panel.render(irr::core::recti(0, 0, 400, 270));
    return font->drawn;
  }
};

}  // namespace

// The ratio is ground speed over sink rate: 18.52 / 0.5 is 37.04, shown as 1 : 37. An infinite
// vertical speed has to count as no reading, or it would spoil the average.
TEST_F(SpeedPanels, TheGlideComputersAveragesShowOnlyWithAVerticalSpeedReading) {
  GliderPanel panel(&fed, SColor(0xFF000000), SColor(0xFFFFFFFF), GliderPanel::KM_M_MPERSEC, 60000);

  struct Frame {
    const char* what;
    double verticalSpeed;  // m/s; NAN: no reading
    const char* verticalSpeedCell;
    const char* averageCell;
    const char* averageRatioCell;
  };
  // Always at 36 kt (18.52 m/s).
  const Frame frames[] = {
      {"gliding", -0.5, "VSpeed: -0.5", "Av. VSpeed: -0.5", "average GR: 1 : 37"},
      {"the vertical speed stops", NAN, "VSpeed: n/A", "Av. VSpeed: n/A", "average GR: n/A"},
      {"a damaged vertical speed", HUGE_VAL, "VSpeed: n/A", "Av. VSpeed: n/A", "average GR: n/A"},
  };
  for (const Frame& f : frames) {
    const std::vector<std::string> drawn = frame(panel, 36.0, f.verticalSpeed);
    // The checks below go up to index 3, so a shorter list has to end the test first.
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], f.verticalSpeedCell) << f.what;
    EXPECT_EQ(drawn[1], f.averageCell) << f.what;
    EXPECT_EQ(drawn[3], f.averageRatioCell) << f.what;
  }
}

// Either speed missing or damaged blanks both means and drops their samples. In the last frame 25
// / 2.0 is just over 12.5 and shows as 1:13, with a minus sign for climbing. A sample of -1.0 kept
// from the first frame would pull the mean below +2.0.
TEST_F(SpeedPanels, TheGlideMeansShowOnlyWhileBothSpeedsAreReadAndStartAfreshAfterALoss) {
  GlideInfoPanel panel(&fed, SColor(255, 0, 0, 128));

  struct Frame {
    const char* what;
    double groundSpeed, verticalSpeed;  // knots, m/s; NAN: no reading
    const char* measuredRatio;
    const char* averageVerticalSpeed;
  };
  // 48.6 kt is 25 m/s; without a leg both glide heights are always "n/A".
  const Frame frames[] = {
      {"gliding", 48.6, -1.0, "+1:25", "-1.0"},
      {"the feed stops", NAN, NAN, "n/A", "n/A"},
      {"no vertical speed", 48.6, NAN, "n/A", "n/A"},
      {"no ground speed", NAN, -1.0, "n/A", "n/A"},
      {"a damaged vertical speed", 48.6, HUGE_VAL, "n/A", "n/A"},
      {"the feed is back, climbing: no sample from before the loss counts", 48.6, 2.0, "-1:13",
       "+2.0"},
  };
  for (const Frame& f : frames) {
    const std::vector<std::string> drawn = frame(panel, f.groundSpeed, f.verticalSpeed);
    // The texts in drawing order: the two labels, the measured ratio, the two glide heights, the
    // mean vertical speed. Comparing the whole list also catches a text too many or too few.
    const std::vector<std::string> shown{
        "Glide Ratio / Glide Alt.:", "  Average\nVert. Speed:", f.measuredRatio, "n/A", "n/A",
        f.averageVerticalSpeed};
    EXPECT_EQ(drawn, shown) << f.what;
  }
}

// A recording played back: its jumps start both panels' averages afresh, and while it is paused
// they stay as they are (its records stand still, the program's clock goes on) and then go on.
TEST_F(SpeedPanels, AveragesStartAfreshAfterARecordingJumpsAndHoldWhileItIsPaused) {
  // A clock set by hand makes the averages depend on the frames alone and not on how fast the test
  // runs.
  setTestClock(100.0);
  SeekableStandIn recording;
  SensorManager& sensors = *fed.sensors.manager;
  sensors.registerSeekableSensor(&recording);
  GliderPanel glider(&fed, SColor(0xFF000000), SColor(0xFFFFFFFF), GliderPanel::KM_M_MPERSEC, 60000);
  GlideInfoPanel info(&fed, SColor(255, 0, 0, 128));

  enum Event { NONE, JUMP, PAUSE, PLAY };
  struct Frame {
    const char* what;
    Event event;
    double verticalSpeed;  // m/s, at 48.6 kt
    const char* gliderAverage;  // one sample a second over 60 s
    const char* infoAverage;    // time-weighted over 30 s
  };
  // The glider's column is a plain mean of samples: after the jump 2.0, then (2 + 0) / 2 = 1.0,
  // held through the pause, then (2 + 0 + 0) / 3 = 0.7. Had the two paused seconds been sampled
  // too, it would have sunk further. The other panel weighs by time, so a second of level flight
  // moves it only from +2.0 to +1.9.
  const Frame frames[] = {
      {"descending", NONE, -1.0, "Av. VSpeed: -1.0", "-1.0"},
      {"descending on", NONE, -1.0, "Av. VSpeed: -1.0", "-1.0"},
      {"a jump into a climb", JUMP, 2.0, "Av. VSpeed: 2.0", "+2.0"},
      {"level", NONE, 0.0, "Av. VSpeed: 1.0", "+2.0"},
      {"paused", PAUSE, 0.0, "Av. VSpeed: 1.0", "+2.0"},
      {"paused on", NONE, 0.0, "Av. VSpeed: 1.0", "+2.0"},
      {"playing on: a second of data later", PLAY, 0.0, "Av. VSpeed: 0.7", "+1.9"},
  };
  for (const Frame& f : frames) {
    // The clock goes on during the pause as well; that is what would age the averages if they were
    // not held.
    advanceTestClock(1.0);
    // The event comes before the frame's reading, so the first value after a jump already belongs
    // to the new average.
    if (f.event == JUMP) sensors.tellPlaybackJump();
    if (f.event == PAUSE) sensors.setPlaybackState(SensorManager::PLAYBACK_PAUSED);
    if (f.event == PLAY) sensors.setPlaybackState(SensorManager::PLAYBACK_PLAYING);
    // Both panels draw at the same clock time. frame() runs twice with the same readings, and
    // neither average may count that as more data.
    const std::vector<std::string> gliderTexts = frame(glider, 48.6, f.verticalSpeed);
    const std::vector<std::string> infoTexts = frame(info, 48.6, f.verticalSpeed);
    ASSERT_GE(gliderTexts.size(), 2u);
    ASSERT_EQ(infoTexts.size(), 6u);
    EXPECT_EQ(gliderTexts[1], f.gliderAverage) << f.what;
    EXPECT_EQ(infoTexts[5], f.infoAverage) << f.what;
  }
  // The test clock is shared by the whole program, so later tests need the real one back.
  clearTestClock();
}

// The steps build on each other: the aircraft from the second step is still there in the last one,
// where entering 0 gives up the pilot's 40 and brings back its 1:9.
TEST_F(SpeedPanels, TheRatioButtonReadsTheRatioTheGlideAltitudeIsComputedWith) {
  GlideInfoPanel panel(&fed, SColor(255, 0, 0, 128));
  struct Step {
    const char* what;
    double aircraftRatio;  // 0: no new aircraft
    const wchar_t* entered;  // null: nothing entered
    const wchar_t* button;
  };
  const Step steps[] = {
      {"no aircraft, nothing entered", 0, nullptr, L"n/A"},
      {"the aircraft's", 9, nullptr, L"1:9"},
      {"the pilot's entry", 0, L"40", L"1:40"},
      {"0 entered: the aircraft's again", 0, L"0", L"1:9"},
  };
  for (const Step& s : steps) {
    if (s.aircraftRatio > 0) fed.addAircraft(s.aircraftRatio, 50, 60);
    if (s.entered) {
      panel.getEditBox()->setText(s.entered);
      // The click goes straight to the panel, so the dialog need not be open for the entry to
      // count.
      panel.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, panel.getOkButton()));
    }
    // A frame is drawn first, so that the button is compared after the panel had a chance to
    // refresh it.
    frame(panel, 48.6, -1.0);
    EXPECT_STREQ(panel.getRatioButton()->getText(), s.button) << s.what;
  }
}

TEST_F(DataPanels, FactoriesReadColourKindAndUnitsFromTheSection) {
  OneSegmentPanelFactory one(&ctx);
  IniFile ini = section("Color.R = 300\nColor.G = 16\nType = ETA\n");
  one.loadSetupFromIni(&ini, "P1");
  // 300 is 256 + 44, so 44 is left in the low 8 bits.
  EXPECT_EQ(one.getColour(), SColor(255, 44, 16, 0)) << "cut to 8 bits; a missing key is 0";
  EXPECT_EQ(one.getKind(), OneSegmentPanel::ETA);
  // Names of kinds are matched by case, so "eta" is unknown and the ETA of the earlier load stays.
  // The colour is not kept in that way: missing keys set it to black.
  ini = section("Type = eta\n");
  one.loadSetupFromIni(&ini, "P1");
  EXPECT_EQ(one.getKind(), OneSegmentPanel::ETA) << "an unknown name keeps the kind";
  EXPECT_EQ(one.getColour(), SColor(255, 0, 0, 0)) << "no colour: black";
  std::unique_ptr<IPanel> panel(one.Create());
  // The new panel points back to its factory, and the caller owns it.
  EXPECT_EQ(panel->factory, &one);
  EXPECT_EQ(static_cast<OneSegmentPanel*>(panel.get())->getKind(), OneSegmentPanel::ETA);

  GliderPanelFactory glider(&ctx);
  struct Case {
    const char* keys;
    GliderPanel::UNITS units;
    int span;
  };
  // One factory loads all three sections in turn. The second row shows that a missing
  // averageTimeSpan becomes 0 and does not keep the 30000 before it, and that "km" alone is enough
  // for the metric units.
  const Case cases[] = {
      {"units = km|m|m/s\naverageTimeSpan = 30000\n", GliderPanel::KM_M_MPERSEC, 30000},
      {"units = km\n", GliderPanel::KM_M_MPERSEC, 0},
      {"units = NM|feet|feet/min\naverageTimeSpan = 500\n", GliderPanel::NM_FEET_FEETPERMIN, 500},
  };
  for (const Case& c : cases) {
    ini = section(c.keys);
    glider.loadSetupFromIni(&ini, "P1");
    EXPECT_EQ(glider.getUnits(), c.units) << c.keys;
    EXPECT_EQ(glider.getAverageTimeSpan(), c.span) << c.keys;
  }

  GlideInfoPanelFactory info(&ctx);
  ini = section("Color.R = 255\nColor.B = 511\n");
  info.loadSetupFromIni(&ini, "P1");
  // 511 is 255 in its low 8 bits, and the missing green is 0.
  EXPECT_EQ(info.getColour(), SColor(255, 255, 0, 255));
}

TEST_F(DataPanels, TheGliderSettingsOfferTheTwoUnitSystemsAsTwoChoices) {
  GliderPanelFactory glider(&ctx);
  std::vector<std::wstring> choices;
  // The settings dialog runs inside setup(), so the test can reach its elements only from the
  // frames it runs. A result other than 0 ends the dialog, here when there is not exactly one
  // combo box.
  ctx.frameService = [&] {
    irr::gui::IGUIElement* root = screen.env->getRootGUIElement();
    auto combos = elementsOfType(root, irr::gui::EGUIET_COMBO_BOX);
    if (combos.size() != 1) return 1;
    auto* combo = static_cast<irr::gui::IGUIComboBox*>(combos[0]);
    choices.clear();
    for (irr::u32 i = 0; i < combo->getItemCount(); ++i) choices.push_back(combo->getItem(i));
    // Picks the second entry, which is not the first unit system offered, so the value written
    // must come from the choice.
    combo->setSelected(1);
    ctx.queueClick(shownButton(root, L"Ok"));
    return 0;
  };
  IniFile ini = section("");
  ASSERT_TRUE(glider.setup(&ini, "P1"));
  EXPECT_EQ(choices, (std::vector<std::wstring>{L"NM|feet|feet/min", L"km|m|m/s"}));
  // The section was empty, so the time span written is the default of 60000 ms. Loading the result
  // back closes the circle from dialog to file to factory.
  EXPECT_EQ(ini.get("P1", "units"), "km|m|m/s");
  EXPECT_EQ(ini.get("P1", "averageTimeSpan"), "60000");
  EXPECT_EQ(ini.get("P1", "SensorCount"), "0");
  glider.loadSetupFromIni(&ini, "P1");
  EXPECT_EQ(glider.getUnits(), GliderPanel::KM_M_MPERSEC);
}

// Even a cancelled edit writes the sensor count, while the kind in the section stays as it was.
TEST_F(DataPanels, ACancelledOneValueSetupStillCountsNoSensors) {
  OneSegmentPanelFactory one(&ctx);
  ctx.frameService = [] { return 2; };  // a size change waits: the edit is cancelled
  IniFile ini = section("Type = UTC\n");
  EXPECT_FALSE(one.setup(&ini, "P1"));
  EXPECT_EQ(ini.get("P1", "SensorCount"), "0");
  EXPECT_EQ(ini.get("P1", "Type"), "UTC");
}

// Two panels share one GUI, so each must react to its own buttons alone. Their dialog elements
// therefore need different ids.
TEST_F(DataPanels, TheRatioDialogSetsTheGlideRatioOnOkOnly) {
  GlideInfoPanel first(&ctx, SColor(255, 0, 0, 128));
  GlideInfoPanel second(&ctx, SColor(255, 0, 0, 128));
  ASSERT_NE(first.getEditBox(), nullptr);
  ASSERT_NE(first.getOkButton(), nullptr);
  ASSERT_NE(first.getCancelButton(), nullptr);
  EXPECT_EQ(first.getOkButton()->getID(), GlideInfoPanel::FIRST_DIALOG_ID + 1);
  for (irr::gui::IGUIElement* mine : {second.getOkButton(), second.getCancelButton()})
    for (irr::gui::IGUIElement* other : {first.getOkButton(), first.getCancelButton()})
      EXPECT_NE(mine->getID(), other->getID()) << "the second dialog takes ids no element uses";
  // -1 is the engine's id for an element that was given none.
  EXPECT_EQ(first.getEditBox()->getID(), -1);
  EXPECT_FALSE(isShown(first.getDialog()));

  struct Step {
    irr::gui::IGUIElement* button;
    const wchar_t* typed;
    int ratio;
    bool open;
  };
  // The steps run on one another. Cancel drops the typed 60 and leaves 25, a text that is no
  // number gives 0, and the second panel's OK changes nothing in the first although 30 stands in
  // the first one's box.
  const Step steps[] = {
      {first.getRatioButton(), nullptr, 0, true},
      {first.getOkButton(), L"25", 25, false},
      {first.getRatioButton(), nullptr, 25, true},
      {first.getCancelButton(), L"60", 25, false},
      {first.getRatioButton(), nullptr, 25, true},
      {first.getOkButton(), L"many", 0, false},
      {second.getOkButton(), L"30", 0, false},
  };
  for (const Step& s : steps) {
    if (s.typed) first.getEditBox()->setText(s.typed);
    // True is expected for the panel's own buttons and for foreign ones, so that the event still
    // reaches the other receivers.
    EXPECT_TRUE(first.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, s.button)))
        << "never consumed";
    EXPECT_EQ(first.getEnteredRatio(), s.ratio);
    EXPECT_EQ(isShown(first.getDialog()), s.open);
  }
  first.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, first.getRatioButton()));
  first.OnHideGUI();
  EXPECT_TRUE(isShown(first.getDialog())) << "hiding the GUI keeps an entry going";
  first.OnPageChange();
  EXPECT_FALSE(first.getRatioButton()->isVisible());
  EXPECT_FALSE(isShown(first.getDialog()))
      << "on another page the panel no longer hears the dialog's buttons";
}

TEST_F(DataPanels, APanelGoingTakesItsButtonAndDialogWithIt) {
  irr::gui::IGUIElement* root = screen.env->getRootGUIElement();
  const std::size_t before = root->getChildren().size();
  {
    GlideInfoPanel panel(&ctx, SColor(255, 0, 0, 128));
    // Shows that the panel did add elements to the root; otherwise the equal count at the end
    // would prove nothing.
    EXPECT_GT(root->getChildren().size(), before);
  }
  EXPECT_EQ(root->getChildren().size(), before);
}
