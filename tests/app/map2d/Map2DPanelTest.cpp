// The 2D map panel's settings as its factory reads and offers them, the layout of its buttons
// and the pan of a "gotoPos" event: the parts without an engine.
#include "IniFile.h"
#include "Map2D.h"
#include "Map2DFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises static functions of Map2DFactory and Map2D with plain inputs and compares the results
// with values worked out by hand, so no device, panel or chart is built. Settings travel from ini
// text through IniFile into readSettings, which fills a DisplaySettings for the switches and a
// Map2DOptions for the rest. The editor's field table, the button rectangles and the pan offset
// are each checked as a direct result. The tests share no state and may run in any order; ReadCase
// holds one section text with the values expected from it.
struct ReadCase {
  const char* section;  // the keys of section "M"
  IArea::BgType bgType;
  bool drawNose;
  int noseLength;
  // Rows are filled by position, so these four follow the order terrainEnable, cities, peaks,
  // coastlines; two swapped flags in a row would still compile.
  bool terrainEnable, cities, peaks, coastlines;
  int airspacesBelow;
  float textSize;
};

}  // namespace

// Keys and background names are case-sensitive: "Auto" and the key "bgtype" both end at VFR, the
// result for an unknown or absent background. A missing key and an unreadable value can differ:
// without its key peaks reads true, but "peaks = no" has no leading digits and reads false.
TEST(Map2DFactorySettings, ASectionReadsAsItsTextsSayWhateverTheyHold) {
  const ReadCase cases[] = {
      // Only the background: every switch off but cities and peaks, text 100 %, numbers 0.
      {"bgType = low ifr\n", IArea::IFR, false, 0, false, true, true, false, 0, 1.0f},
      {"bgType = ifrh\n", IArea::IFRH, false, 0, false, true, true, false, 0, 1.0f},
      {"bgType = high ifr\n", IArea::IFRH, false, 0, false, true, true, false, 0, 1.0f},
      {"bgType = ifr\n", IArea::IFR, false, 0, false, true, true, false, 0, 1.0f},
      {"bgType = Auto\n", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
      {"bgType = auto\n", IArea::AUTO, false, 0, false, true, true, false, 0, 1.0f},
      {"bgType = none\n", IArea::NONE, false, 0, false, true, true, false, 0, 1.0f},
      {"bgtype = none\n", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
      {"", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
      // Numbers from their leading digits; flags true for any number but 0.
      {"drawNose = 5\nnoseLength = 12abc\ntextSize = 1.5\nterrainEnable = 2\n", IArea::VFR,
       true, 12, true, true, true, false, 0, 1.5f},
      {"drawNose = true\ncities = 0\npeaks = no\ncoastlines = 1\nairspacesBelow = 4500ft\n",
       IArea::VFR, false, 0, false, false, false, true, 4500, 1.0f},
      // A nose beyond 100 units would draw a mark per unit; a text size that is no positive
      // number reads as 100 %.
      {"noseLength = 100000000\ntextSize = 0\n", IArea::VFR, false, 100, false, true, true,
       false, 0, 1.0f},
      {"noseLength = -5\ntextSize = -2\n", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
      {"textSize = nan\n", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
      {"textSize = inf\n", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
      {"textSize = 1e300\n", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
      {"textSize = abc\n", IArea::VFR, false, 0, false, true, true, false, 0, 1.0f},
  };
  for (const ReadCase& c : cases) {
    // New objects in each round keep a value read for one row from passing the checks of the next.
    IniFile ini;
    ini.setFromString(std::string("[M]\n") + c.section);
    DisplaySettings d;
    Map2DOptions o;
    Map2DFactory::readSettings(ini, "M", d, o);
    EXPECT_EQ(o.bgType, c.bgType) << c.section;
    EXPECT_EQ(o.drawNose, c.drawNose) << c.section;
    EXPECT_EQ(o.noseLength, c.noseLength) << c.section;
    EXPECT_EQ(d.terrainEnable, c.terrainEnable) << c.section;
    EXPECT_EQ(d.cities, c.cities) << c.section;
    EXPECT_EQ(d.peaks, c.peaks) << c.section;
    EXPECT_EQ(d.coastlines, c.coastlines) << c.section;
    // No row names these four switches, so they have to stay off whatever else the section holds.
    EXPECT_FALSE(d.chartElements || d.airspaces || d.lowIFR || d.descriptions) << c.section;
    EXPECT_EQ(o.airspacesBelow, c.airspacesBelow) << c.section;
    EXPECT_EQ(o.trafficFilterAlt, 0) << c.section;
    EXPECT_FLOAT_EQ(o.textSize, c.textSize) << c.section;
  }
}

TEST(Map2DFactorySettings, EverySwitchReadsFromItsOwnKey) {
  // Each key alone switches exactly its own member: a crossed pair would show in the map.
  const char* const keys[24] = {"terrainEnable", "lowObstacles", "chartElements", "descriptions",
                                "privateAirports", "heliports", "glider", "closed",
                                "succeedingProcedures", "lowIFR", "highIFR", "airspaces",
                                "irrelevant", "marks", "airways", "taxiways", "highways",
                                "railways", "water", "coastlines", "countryborders", "pois",
                                "cities", "peaks"};
  // cities and peaks read true when absent, so both are first set to 0. For k = 22 the section
  // holds "cities = 0" and later "cities = 1", and the check passes only if the later line wins.
  for (int k = 0; k < 24; ++k) {
    IniFile ini;
    ini.setFromString(std::string("[M]\ncities = 0\npeaks = 0\n") + keys[k] + " = 1\n");
    DisplaySettings d;
    Map2DOptions o;
    Map2DFactory::readSettings(ini, "M", d, o);
    // Views the settings as a row of 24 bools, which ties the order of keys to the member order of
    // DisplaySettings: moving or inserting a switch there means changing the list here too.
    const bool* block = reinterpret_cast<const bool*>(&d);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(block[i], i == k) << keys[k] << " at " << i;
  }
}

// A row is key, label, default and type, except that ONE_OF carries its choices in the third
// column. The defaults are what the editor offers, not what a missing key reads as: noseLength is
// offered as 10 but reads 0 when absent.
TEST(Map2DFactorySettings, TheEditorTableListsTheThirtyFieldsInOrder) {
  const std::vector<std::string> rows = {
      "bgType,Background Map: ,none\\;vfr\\;low ifr\\;high ifr\\;auto,ONE_OF",
      "drawNose,Draw distance indicating nose,1,BOOLEAN",
      "noseLength,Nose length: ,10,INT",
      "terrainEnable,Terrain & Obstacles,1,BOOLEAN",
      "lowObstacles,Low Obstacles,0,BOOLEAN",
      "privateAirports,Private Airports,0,BOOLEAN",
      "heliports,Heliports,0,BOOLEAN",
      "succeedingProcedures,Succeeding Procedures,1,BOOLEAN",
      "lowIFR,Low IFR Fixes/Airways,1,BOOLEAN",
      "highIFR,High IFR Fixes/Airways,0,BOOLEAN",
      "airspaces,Airspaces,1,BOOLEAN",
      "marks,Marks (Flags),0,BOOLEAN",
      "chartElements,Chart Elements,1,BOOLEAN",
      "descriptions,Descriptions,1,BOOLEAN",
      "airspacesBelow,Render only airspaces below [ft]: ,9999,INT",
      "closed,Render closed airports,0,BOOLEAN",
      "glider,Render UL/Gliderports,0,BOOLEAN",
      "irrelevant,Render irrelevant (blacklisted) airspaces,0,BOOLEAN",
      "airways,Render Airways,0,BOOLEAN",
      "taxiways,Render Taxiways etc,1,BOOLEAN",
      "highways,Render Highways,1,BOOLEAN",
      "railways,Render Railways,1,BOOLEAN",
      "water,Render Water,1,BOOLEAN",
      "coastlines,Render Coastlines,0,BOOLEAN",
      "countryborders,Render Country Borders,1,BOOLEAN",
      "pois,Render Points of Interest,1,BOOLEAN",
      "cities,Render Cities/Villages/...,1,BOOLEAN",
      "peaks,Render Peaks,1,BOOLEAN",
      "trafficFilterAlt,Max. traffic altitude diff. [ft]:,0,INT",
      "textSize,Text Size 1=100%: ,1,DOUBLE"};
  std::string expected;
  // The semicolon ends every row, the last one included, which is why those between the bgType
  // choices are escaped with a backslash.
  for (const std::string& row : rows) expected += row + ";";
  EXPECT_EQ(Map2DFactory::fieldTable(), expected);
}

TEST(Map2DButtons, TheColumnStandsAtThePanelsRightEdge) {
  // 1024 x 600 landscape, button width 100, a panel of 400 x 500 at (100, 50):
  // bw = min(125, 120, 102.4) = 102.4, bh = min(62.5, 102.4) = 62.5.
  const std::vector<irr::core::recti> rects = Map2D::buttonLayout(100, 50, 400, 500, 1024, 100, false);
  // Stops the test on a wrong count, since the lines below index into the vector.
  ASSERT_EQ(rects.size(), std::size_t(Map2D::BTN_COUNT));
  // Coordinates are cut to whole pixels only at the end: 500 - 102.4 = 397.6 gives 397, and 50 +
  // 62.5 = 112.5 gives 112.
  EXPECT_EQ(rects[0], irr::core::recti(397, 50, 500, 112));
  // Each edge comes from the unrounded height, 3 * 62.5 = 187.5, so rounding does not add up down
  // the column and the eighth button ends exactly at the panel's bottom, 550.
  EXPECT_EQ(rects[3], irr::core::recti(397, 50 + 187, 500, 50 + 250));
  EXPECT_EQ(rects[7], irr::core::recti(397, 50 + 437, 500, 50 + 500));
  // This one stands left of the column in the top row, 128 wide: 397.6 - 128 = 269.6, cut to 269.
  EXPECT_EQ(rects[Map2D::BTN_NEXT], irr::core::recti(269, 50, 397, 112));
  // Portrait: the screen share rises to 0.15 (153.6), so the panel's 0.3 (120) decides.
  const std::vector<irr::core::recti> tall = Map2D::buttonLayout(0, 0, 400, 500, 1024, 100, true);
  // The left edge is 400 - 120 = 280; the second row runs from 62.5, cut to 62, down to 125.
  EXPECT_EQ(tall[1], irr::core::recti(280, 62, 400, 125));
}

TEST(Map2DButtons, GotoPosCentresThePositionWithTheLongitudeWrapped) {
  double pan[2] = {7, 7};
  Map2D::panOffsetTo(ChartPosition(10.5, 47.25), ChartPosition(11.0, 48.0), pan);
  EXPECT_DOUBLE_EQ(pan[0], 359.5);
  EXPECT_DOUBLE_EQ(pan[1], -0.75);
  Map2D::panOffsetTo(ChartPosition(-179.5, 0), ChartPosition(179.5, 0), pan);
  EXPECT_DOUBLE_EQ(pan[0], 1.0);
}
