// The general settings' field table, which the settings editor parses: its order, escapes and
// the parts built at run time (fonts, skin modes, units).
#include "menu/GeneralSetup.h"

#include <gtest/gtest.h>

// Compares the whole string, so a changed order, label, default or type shows up as well as a
// missing field.
TEST(GeneralSetup, FieldTableInItsFixedOrderWithTheFontsAndSkinModes) {
  // An entry reads key, label, values, type, with commas between the parts and a semicolon at the
  // end. Commas and semicolons inside a part carry a backslash, so the colour 0,255,0,160 stays
  // one value and LOW;MEDIUM;HIGH one list of choices.
  const std::wstring expected =
      L"terrainDetailLevel,Terrain Detail Level: ,LOW\\;MEDIUM\\;HIGH,ONE_OF;"
      L"blacklist,Irrelevant airspace blacklist: ,,STRING;"
      L"font,Font: ,DejaVu Sans\\;Mono,ONE_OF;"
      L"drawFPS,Draw Frames/Second,0,BOOLEAN;"
      L"inputColor,Color of input devices,0\\,255\\,0\\,160,COLOR_RGBA;"
      L"fontOffset,Font size (<0 smaller\\, >0 greater than default size): ,"
      L"-8\\;-7\\;-6\\;-5\\;-4\\;-3\\;-2\\;-1\\;0\\;1\\;2\\;3\\;4\\;5\\;6\\;7\\;8,ONE_OF;"
      L"useColoredButtons,Use colored menu buttons,0,BOOLEAN;"
      L"messagesDisabled,Disable general messages and warnings (not recommended),0,BOOLEAN;"
      L"preLandingReminder,Pre Landing Reminder:,,STRING;"
      L"trafficWarningAlitude,Altitude Difference for Traffic Warning [feet]:,10000,INT;"
      L"enableTrafficWarnings,Enable Traffic Warnings,1,BOOLEAN;"
      L"deriveVerticalSpeedFromPressure,Derive vertical speed from pressure sensor if "
      L"available,0,BOOLEAN;"
      L"screenMode,Screen Orientation (restart required if changed): ,"
      L"Auto\\;Landscape\\;Portrait\\;Dynamic,ONE_OF;"
      L"skinMode,Skin Mode / GUI Style: ,Dark\\;Light,ONE_OF;"
      L"DISTANCE,Distance Unit:,NM\\;m\\;ft\\;km\\;SM,ONE_OF;"
      L"ALTITUDE,Altitude Unit:,ft\\;m\\;km\\;NM\\;SM,ONE_OF;"
      L"SPEED,Speed Unit:,knots\\;m/s\\;ft/min\\;km/h\\;mph,ONE_OF;"
      L"VERTICAL_SPEED,Vertical Speed Unit:,ft/min\\;m/s\\;knots\\;km/h\\;mph,ONE_OF;"
      L"PRESSURE,Pressure Unit:,Hg\\;mbar,ONE_OF;"
      L"TEMPERATURE,Temperature Unit:,Celcius\\;Fahrenheit,ONE_OF;";
  // The two font names become the choices of the font field, and the two last arguments those of
  // skinMode, in the order given.
  EXPECT_EQ(generalSetupFieldTable({"DejaVu Sans", "Mono"}, L"Dark", L"Light"), expected);
  // Without a font list the font field offers nothing.
  EXPECT_NE(generalSetupFieldTable({}, L"Dark", L"Light").find(L"font,Font: ,,ONE_OF;"),
            std::wstring::npos);
}

TEST(GeneralSetup, ScreenModePreferenceOfTheSetting) {
  // The comparison is case-sensitive: "Landscape" gives 1, but "landscape" falls back to 0, the
  // same result as for "Auto" and the empty string.
  const struct {
    const char* value;
    int preference;
  } cases[] = {{"Landscape", 1}, {"Portrait", 2}, {"Dynamic", 3},
               {"Auto", 0},      {"", 0},         {"landscape", 0}};
  for (const auto& c : cases) EXPECT_EQ(screenModePreferenceOf(c.value), c.preference) << c.value;
}
