// The one-value, glider and glide-information panels drawn on a real OpenGL window, fed by a
// scripted sensor through the real sensor manager. Each frame is kept as a PNG.
#include "records/Altitude_Data.h"
#include "FlexibleFont.h"
#include "GlideInfoPanel.h"
#include "GliderPanel.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "OneSegmentPanel.h"
#include "PanelServicesTestContext.h"
#include "records/Position_Data.h"
#include "records/VerticalSpeed_Data.h"
#include "engine/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using irr::core::recti;
using irr::video::SColor;

namespace {

// The tint of most panels here. Inverted it gives the label colour 255, 255, 127 that the pixel
// checks look for.
const SColor NAVY(255, 0, 0, 128);

// Opens a real window for each test and builds the context on it. Tests set readings, draw with
// frame() and probe pixels of the picture it returns.
class DataPanelsWindowTest : public ::testing::Test {
 protected:
  // Asked for in SetUp() and not in a constructor, so that a derived fixture's size takes effect.
  virtual irr::core::dimension2du screenSize() const { return {800, 480}; }
  void SetUp() override {
    device = openTestWindow(screenSize().Width, screenSize().Height);
    // Skipping leaves SetUp() at once with device and context still null. TearDown() runs all the
    // same and has to cope with that.
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    ctx = std::make_unique<PanelServicesTestContext>(
        device,
        std::vector<ISensorData::Type>{ISensorData::HEADING_DATA, ISensorData::POSITION_DATA,
                                       ISensorData::ALTITUDE_DATA, ISensorData::GROUNDSPEED_DATA,
                                       ISensorData::VERTICALSPEED_DATA},
        "DejaVuSans.fnt");
    ASSERT_NE(ctx->panels->getFlexibleFont(), nullptr);
  }
  void TearDown() override {
    // The context uses the device, so it has to go before the device is dropped.
    ctx.reset();
    if (device) device->drop();
  }
  // One frame with the panels drawn into their rectangles and the GUI over them.
  irr::video::IImage* frame(const char* png, std::initializer_list<std::pair<IPanel*, recti>> panels) {
    ctx->sensors.manager->Update();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
    for (const auto& p : panels) p.first->render(p.second);
    device->getGUIEnvironment()->drawAll();
    // Captured before endScene(), which presents the frame; after that the back buffer's content
    // can no longer be relied on.
    irr::video::IImage* img = captureFrame(driver, png);
    driver->endScene();
    return img;
  }
  // Counts the pixels of an area near a colour. Text edges are blended with the background, so the
  // tolerance decides how much of a letter counts.
  static int count(irr::video::IImage* img, const recti& area, SColor colour, int tol) {
    return countPixels(img, area, [&](SColor c) { return colourNear(c, colour, tol); });
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<PanelServicesTestContext> ctx;
};

}  // namespace

TEST_F(DataPanelsWindowTest, OneValueFieldShowsLabelAndValueOnItsTintedPlate) {
  ctx->set(std::make_unique<Heading_Data>(359.6, 1));
  OneSegmentPanel heading(ctx.get(), NAVY, OneSegmentPanel::HEADING);
  const recti rect(100, 100, 340, 220);
  irr::video::IImage* img = frame("onesegment_heading.png", {{&heading, rect}});
  ASSERT_NE(img, nullptr);
  // The plate's face, tinted navy, beside the texts.
  const SColor face = img->getPixel(108, 160);
  EXPECT_TRUE(face.getBlue() > 80 && face.getRed() < 30 && face.getGreen() < 30) << rgbText(face);
  EXPECT_TRUE(colourNear(img->getPixel(90, 160), SColor(255, 0, 0, 0), 8)) << "nothing outside";
  // The label in the inverted colour above, the value in white below.
  EXPECT_GT(count(img, recti(100, 100, 340, 160), SColor(255, 255, 255, 127), 40), 30);
  // The label must end above the middle, and the area starts 2 px below it. White and the label
  // colour are 128 apart in blue, so with tolerances of 40 and 30 neither text is counted as the
  // other.
  EXPECT_EQ(count(img, recti(100, 162, 340, 220), SColor(255, 255, 255, 127), 40), 0);
  EXPECT_GT(count(img, recti(100, 160, 340, 220), SColor(255, 255, 255, 255), 30), 30);
  img->drop();
}

TEST_F(DataPanelsWindowTest, OnePanelGoingLeavesTheSharedPlateToTheOthers) {
  auto first = std::make_unique<OneSegmentPanel>(ctx.get(), NAVY, OneSegmentPanel::UTC);
  GlideInfoPanel info(ctx.get(), NAVY);
  // Destroyed before anything is drawn, while the second panel still needs the plate's resources.
  // If the first panel took them along, the face would stay dark or the log would get an entry.
  first.reset();
  irr::video::IImage* img = frame("onesegment_shared.png", {{&info, recti(100, 100, 400, 250)}});
  ASSERT_NE(img, nullptr);
  const SColor face = img->getPixel(108, 175);
  EXPECT_GT(face.getBlue(), 80u) << "the plate is still drawn: " << rgbText(face);
  // The message is built only when the check fails, and then the log has a first entry to show.
  EXPECT_TRUE(ctx->log.empty()) << ctx->log.front();
  img->drop();
}

TEST_F(DataPanelsWindowTest, GliderTableInItsCellColours) {
  ctx->set(std::make_unique<Altitude_Data>(1500.0, 1));
  ctx->set(std::make_unique<GroundSpeed_Data>(36.0, 1));
  ctx->set(std::make_unique<VerticalSpeed_Data>(-0.5, 1));
  ActiveLeg& leg = ctx->activeLeg.emplace();
  leg.length = 10.0;
  leg.locationType = 1;
  GliderPanel glider(ctx.get(), SColor(0xFF000000), SColor(0xFFFFFFFF), GliderPanel::KM_M_MPERSEC,
                     60000);
  // 720 x 414 px make four columns of 180 and nine rows of 46.
  const recti rect(40, 30, 760, 444);  // cells of 180 x 46
  irr::video::IImage* img = frame("glider_table.png", {{&glider, rect}});
  ASSERT_NE(img, nullptr);
  struct Probe {
    int row, column;
    SColor background;
  };
  // Green grows by 16 a row: 48 in row 3, 80 in row 5, 128 in row 8. Blue falls by a third of 128
  // a column: 128, 85, 42, 0. A wide cell keeps the colour of its left column, so column 3 of row
  // 0 has 42 and not 0, and row 3 has 128 throughout.
  const Probe probes[] = {
      {0, 0, SColor(255, 0, 0, 128)}, {0, 3, SColor(255, 0, 0, 42)},  // right half of a wide cell
      {3, 2, SColor(255, 0, 48, 128)},                                  // one cell across the row
      {5, 1, SColor(255, 0, 80, 85)}, {8, 3, SColor(255, 0, 128, 0)},
  };
  for (const Probe& p : probes) {
    // 3 px inside the cell's upper left corner, clear of the border and the text. Row 5, column 1
    // gives 223, 263.
    const irr::core::vector2di at(40 + p.column * 180 + 3, 30 + p.row * 46 + 3);
    EXPECT_TRUE(colourNear(img->getPixel(at.X, at.Y), p.background, 4))
        << "row " << p.row << " column " << p.column << ": " << rgbText(img->getPixel(at.X, at.Y));
  }
  EXPECT_TRUE(colourNear(img->getPixel(400, 30 + 3 * 46), SColor(255, 0, 0, 0), 4))
      << "the line over the destination row";
  // Text in the cells' own colour: red with the background's green and blue inverted.
  EXPECT_GT(count(img, recti(40, 30 + 5 * 46, 220, 30 + 6 * 46), SColor(255, 255, 175, 127), 40), 10);
  ctx->activeLeg.reset();
  img->drop();
}

TEST_F(DataPanelsWindowTest, GlideInformationPlacesItsRatioButtonAndDivider) {
  ctx->set(std::make_unique<Altitude_Data>(1000.0, 1));
  ctx->set(std::make_unique<Position_Data>(8.0, 47.0, 1));
  ctx->set(std::make_unique<GroundSpeed_Data>(48.6, 1));
  ctx->set(std::make_unique<VerticalSpeed_Data>(-1.0, 1));
  ActiveLeg& leg = ctx->activeLeg.emplace();
  leg.locationType = 1;
  // 0.18 degrees north of the aircraft, which is 10.8 NM or about 20 km; at the ratio of 40 the
  // glide there costs some 500 m.
  leg.locationPosition = ChartPosition(8.0, 47.18);
  ctx->addAircraft(40.0, -1, -1);
  GlideInfoPanel info(ctx.get(), NAVY);
  const recti rect(100, 100, 500, 300);
  irr::video::IImage* img = frame("glide_info.png", {{&info, rect}});
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(info.getRatioButton()->isVisible());
  // The panel is 400 x 200 px at 100, 100. The button takes 5 to 35 % of its width and 35 to 65 %
  // of its height: 120 to 240 and 170 to 230.
  EXPECT_EQ(info.getRatioButton()->getRelativePosition(), recti(120, 170, 240, 230));
  // The divider in the label colour (navy inverted).
  EXPECT_TRUE(colourNear(img->getPixel(365, 200), SColor(255, 255, 255, 127), 40))
      << rgbText(img->getPixel(365, 200));
  EXPECT_GT(count(img, recti(120, 230, 240, 290), SColor(255, 255, 255, 127), 40), 10)
      << "the glide altitude with the set ratio";
  img->drop();
  info.OnHideGUI();
  // The button is an element of the GUI and not part of the panel's drawing, so it has to be
  // hidden separately.
  EXPECT_FALSE(info.getRatioButton()->isVisible());
  ctx->activeLeg.reset();
}

TEST_F(DataPanelsWindowTest, LayoutEditorPreviewsOfTheThreeKinds) {
  OneSegmentPanelFactory one(ctx.get());
  GliderPanelFactory glider(ctx.get());
  GlideInfoPanelFactory info(ctx.get());
  IniFile ini;
  ini.setFromString("[P1]\nColor.R = 128\nType = ALTITUDE_AGL\n");
  one.loadSetupFromIni(&ini, "P1");
  info.loadSetupFromIni(&ini, "P1");
  // The previews draw without frame(): no panel is created, no reading is taken over and no GUI is
  // drawn over them.
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 0, 0, 0), 1.f, 0);
  one.renderPreview(recti(20, 20, 220, 140));
  glider.renderPreview(recti(260, 20, 460, 220));
  info.renderPreview(recti(500, 20, 700, 140));
  irr::video::IImage* img = captureFrame(driver, "data_panel_previews.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  // 10 px inside the left edges of the one-value and the glide-information preview, both at half
  // height and both tinted from the same section.
  for (int x : {30, 510}) {
    const SColor face = img->getPixel(x, 80);
    EXPECT_TRUE(face.getRed() > 80 && face.getGreen() < 30 && face.getBlue() < 30)
        << "tinted plate at " << x << ": " << rgbText(face);
  }
  // The red tint of 128, 0, 0 inverted is 127, 255, 255.
  EXPECT_GT(count(img, recti(20, 20, 220, 80), SColor(255, 127, 255, 255), 40), 10)
      << "the kind's label in the inverted colour";
  EXPECT_TRUE(colourNear(img->getPixel(263, 23), SColor(255, 0, 0, 128), 8))
      << "the glider picture's first cell: " << rgbText(img->getPixel(263, 23));
  img->drop();
}

namespace {

// One screen size with the panel's rectangle on it and the name of the picture to keep.
struct GlideScreen {
  irr::u32 w, h;
  recti panel;
  const char* png;
};

// The test's name carries the screen size, not the struct's bytes (a pointer differs per run).
void PrintTo(const GlideScreen& s, std::ostream* os) { *os << s.w << "x" << s.h; }

// Runs the fixture above once per screen; the size has to come from the parameter because the
// window is opened in the base's SetUp().
class GlideInfoSmallScreensWindowTest : public DataPanelsWindowTest,
                                        public ::testing::WithParamInterface<GlideScreen> {
 protected:
  irr::core::dimension2du screenSize() const override { return {GetParam().w, GetParam().h}; }
};

}  // namespace

TEST_P(GlideInfoSmallScreensWindowTest, LabelsAndValuesShowWholeOnASmallPanel) {
  // The GUI font as the program sizes it: eight letters fill a button of 100 x 40.
  FlexibleFont* font = ctx->panels->getFlexibleFont();
  // The scale belongs to a font others use as well, so it is kept here and put back at the end.
  const irr::core::vector2df saved = font->getDefaultScale();
  const float scale = font->calculateOptimalScale(L"OOOOOOOO", irr::core::dimension2du(100, 40));
  font->setDefaultScale(irr::core::vector2df(scale, scale));
  irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
  skin->setFont(font);
  ctx->set(std::make_unique<Altitude_Data>(1000.0, 1));
  ctx->set(std::make_unique<Position_Data>(8.0, 47.0, 1));
  ctx->set(std::make_unique<GroundSpeed_Data>(48.6, 1));
  ctx->set(std::make_unique<VerticalSpeed_Data>(-1.0, 1));
  ActiveLeg& leg = ctx->activeLeg.emplace();
  leg.locationType = 1;
  leg.locationPosition = ChartPosition(8.0, 47.18);
  ctx->addAircraft(40.0, -1, -1);
  {
    GlideInfoPanel info(ctx.get(), NAVY);
    const recti& p = GetParam().panel;
    irr::video::IImage* img = frame(GetParam().png, {{&info, p}});
    ASSERT_NE(img, nullptr);
    // Turns fractions of the panel into pixels of the screen. On the panel 266 px wide that starts
    // at 10, the fractions 0.05 to 0.65 become x = 23 to 182.
    auto at = [&](double x0, double y0, double x1, double y1) {
      return recti(int(p.UpperLeftCorner.X + x0 * p.getWidth()), int(p.UpperLeftCorner.Y + y0 * p.getHeight()),
                   int(p.UpperLeftCorner.X + x1 * p.getWidth()), int(p.UpperLeftCorner.Y + y1 * p.getHeight()));
    };
    // Text in the label colour (navy inverted).
    auto ink = [](SColor c) { return c.getRed() > 190 && c.getGreen() > 190 && c.getBlue() < 200; };
    // One pixel wide: the right and lower sides of a rectangle do not belong to it.
    auto column = [](const recti& b, int x) { return recti(x, b.UpperLeftCorner.Y, x + 1, b.LowerRightCorner.Y); };
    const struct {
      recti box;
      bool label;
      const char* what;
    } texts[] = {{at(0.05, 0.05, 0.65, 0.35), true, "Glide Ratio / Glide Alt.:"},
                 {at(0.675, 0.05, 0.95, 0.65), true, "Average Vert. Speed:"},
                 {at(0.35, 0.35, 0.65, 0.65), false, "measured ratio"},
                 {at(0.05, 0.65, 0.35, 0.95), false, "glide altitude"},
                 {at(0.65, 0.65, 0.95, 0.95), false, "vertical speed"}};
    for (const auto& t : texts) {
      SCOPED_TRACE(t.what);
      // Drawn, and nothing cut at the box's sides (nor, for a label, at its bottom).
      EXPECT_GT(countPixels(img, t.box, ink), 5);
      // Ink in the first or last column of a box means that a text touches its side and was
      // probably cut there. The count before it makes sure that an empty box does not pass.
      EXPECT_EQ(countPixels(img, column(t.box, t.box.UpperLeftCorner.X), ink), 0);
      EXPECT_EQ(countPixels(img, column(t.box, t.box.LowerRightCorner.X - 1), ink), 0);
      if (t.label) {
        const recti bottom(t.box.UpperLeftCorner.X, t.box.LowerRightCorner.Y - 1, t.box.LowerRightCorner.X,
                           t.box.LowerRightCorner.Y);
        EXPECT_EQ(countPixels(img, bottom, ink), 0);
      }
    }
    img->drop();
  }
  ctx->activeLeg.reset();
  // The skin lets go of the program's font before the context is torn down, and the built-in one
  // takes its place.
  skin->setFont(device->getGUIEnvironment()->getBuiltInFont());
  font->setDefaultScale(saved);
}

// A landscape and a portrait screen, with panels of 266 x 160 and 240 x 150 px.
INSTANTIATE_TEST_SUITE_P(Screens, GlideInfoSmallScreensWindowTest,
                         ::testing::Values(GlideScreen{800, 480, recti(10, 10, 276, 170), "glide_info_800x480.png"},
                                           GlideScreen{480, 800, recti(10, 10, 250, 160), "glide_info_480x800.png"}),
                         [](const ::testing::TestParamInfo<GlideScreen>& info) {
                           // Test names may hold letters, digits and underscores only, so the
                           // sizes are joined by an x, as in 800x480.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });
