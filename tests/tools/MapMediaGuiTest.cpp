// The media of the 2D map and the 3D view as the build leaves them in the program directory:
// the options window definitions hold every control the panels look up, in the kind they use,
// without overlaps; every texture loads, in the proportions the panels draw it in; and the
// relief ramp holds the terrain colours where the terrain shaders read them.
#include "GUI.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "NullDevice.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using irr::gui::EGUI_ELEMENT_TYPE;

const std::string mediaDir = VELTRIN_BIN_DIR "/media/";

struct Control {
  const char* id;
  EGUI_ELEMENT_TYPE type;
};

constexpr EGUI_ELEMENT_TYPE CHECK = irr::gui::EGUIET_CHECK_BOX;
constexpr EGUI_ELEMENT_TYPE EDIT = irr::gui::EGUIET_EDIT_BOX;
constexpr EGUI_ELEMENT_TYPE BUTTON = irr::gui::EGUIET_BUTTON;
constexpr EGUI_ELEMENT_TYPE TEXT = irr::gui::EGUIET_STATIC_TEXT;
constexpr EGUI_ELEMENT_TYPE COMBO = irr::gui::EGUIET_COMBO_BOX;

const std::vector<Control> map2DControls = {
    {"cnose", CHECK},
    {"enose", EDIT},
    {"cterrain", CHECK},
    {"clowObstacles", CHECK},
    {"cchartElements", CHECK},
    {"cdescriptions", CHECK},
    {"cprivateAirports", CHECK},
    {"cheliports", CHECK},
    {"cglider", CHECK},
    {"cclosed", CHECK},
    {"ctaxiways", CHECK},
    {"chighways", CHECK},
    {"crailways", CHECK},
    {"cwater", CHECK},
    {"ccoastline", CHECK},
    {"cborder", CHECK},
    {"cpois", CHECK},
    {"ccities", CHECK},
    {"cpeaks", CHECK},
    {"csucceedingProcedures", CHECK},
    {"clowIFR", CHECK},
    {"chighIFR", CHECK},
    {"cairways", CHECK},
    {"cairspaces", CHECK},
    {"cirrelevant", CHECK},
    {"cmarks", CHECK},
    {"eairspaces", EDIT},
    {"cbackground", COMBO},
    {"tbackground", TEXT},
    {"etraffic", EDIT},
    {"ttraffic", TEXT},
    {"btextsizeminus", BUTTON},
    {"btextsizeplus", BUTTON},
    {"tcurrenttextsize", TEXT},
    {"ttextsize", TEXT},
    {"boptCancel", BUTTON},
    {"boptHelp", BUTTON},
    {"boptOk", BUTTON},
    {"bapplyall", BUTTON},
};

const std::vector<Control> map3DControls = {
    {"toptions", TEXT},
    {"cterrain", CHECK},
    {"clowObstacles", CHECK},
    {"cprivateAirports", CHECK},
    {"cheliports", CHECK},
    {"cglider", CHECK},
    {"cclosed", CHECK},
    {"clowIFR", CHECK},
    {"chighIFR", CHECK},
    {"cstandAlone", CHECK},
    {"crenderTrueMagHeading", CHECK},
    {"boptCancel", BUTTON},
    {"boptHelp", BUTTON},
    {"boptOk", BUTTON},
    {"bapplyall", BUTTON},
    {"ctrueairspeed", CHECK},
};

// The sections "E<i>" of a definition.
int elementSections(const IniFile& ini) {
  int n = 0;
  for (const auto& section : ini.data) {
    if (section.first.size() > 1 && section.first[0] == 'E') ++n;
  }
  return n;
}

TEST(MapMediaGuiTest, OptionsWindowsHoldEveryControlWithoutOverlaps) {
  const struct {
    const char* file;
    irr::u32 width, height;
    const std::vector<Control>* controls;
  } windows[] = {
      {"GUI/2dmapoptions.gui", 1280, 800, &map2DControls},
      {"GUI/2dmapoptions_portrait.gui", 800, 1280, &map2DControls},
      {"GUI/3dmapoptions.gui", 1280, 800, &map3DControls},
      {"GUI/3dmapoptions.gui", 1024, 600, &map3DControls},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(std::string(w.file) + " on " + std::to_string(w.width) + "x" +
                 std::to_string(w.height));
    NullScreen screen(w.width, w.height);
    ASSERT_NE(screen.device, nullptr);
    IniFile ini;
    readIniWithAssetSupport(screen.device->getFileSystem(), (mediaDir + w.file).c_str(), ini);
    // Every element is counted, so none is dropped silently.
    ASSERT_GT(elementSections(ini), 0);
    EXPECT_EQ(ini.get("", "EleCount"), std::to_string(elementSections(ini)));
    const irr::core::recti screenRect(0, 0, irr::s32(w.width), irr::s32(w.height));
    irr::gui::IGUIWindow* window =
        addWindowForRatio(screen.env, ini, screenRect, false, nullptr, -1);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(screenRect.isRectCollided(window->getAbsolutePosition()));
    const irr::core::recti inside(0, 0, window->getRelativePosition().getWidth(),
                                  window->getRelativePosition().getHeight());
    GUI gui(screen.env, ini, inside, window, true);

    std::vector<irr::core::recti> placed;
    for (const Control& c : *w.controls) {
      SCOPED_TRACE(c.id);
      irr::gui::IGUIElement* e = gui.getElement(c.id);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->getType(), c.type);
      // The maps apply their own check-box rules: the definition hides nothing.
      EXPECT_TRUE(e->isVisible());
      const irr::core::recti r = e->getRelativePosition();
      EXPECT_GT(r.getWidth(), 0);
      EXPECT_GT(r.getHeight(), 0);
      EXPECT_TRUE(inside.isPointInside(r.UpperLeftCorner) &&
                  inside.isPointInside(r.LowerRightCorner - irr::core::vector2di(1, 1)));
      placed.push_back(r);
    }
    for (size_t a = 0; a < placed.size(); ++a) {
      for (size_t b = a + 1; b < placed.size(); ++b) {
        irr::core::recti overlap = placed[a];
        overlap.clipAgainst(placed[b]);
        EXPECT_FALSE(overlap.getArea() > 0)
            << (*w.controls)[a].id << " overlaps " << (*w.controls)[b].id;
      }
    }
  }
}

TEST(MapMediaGuiTest, TexturesLoadInTheProportionsTheyAreDrawnIn) {
  NullScreen screen;
  ASSERT_NE(screen.device, nullptr);
  irr::video::IVideoDriver* driver = screen.device->getVideoDriver();
  // The null driver makes no textures; the image reader is the one the textures come from.
  auto size = [&](const std::string& name) {
    irr::video::IImage* image = driver->createImageFromFile((mediaDir + name).c_str());
    if (image == nullptr) return irr::core::dimension2du(0, 0);
    const irr::core::dimension2du s = image->getDimension();
    image->drop();
    return s;
  };
  // Drawn into squares, round a centre the panel places, or as nine parts whose corners are a
  // fraction of the side: any size, but square.
  const char* square[] = {
      "plane.png",           "cross.png",          "crossGreen.png",      "traffic.png",
      "compass_bg.png",      "compass_needle.png", "compass_needle2.png", "lockbutton_closed.png",
      "lockbutton_open.png", "garbage.png",        "procnob.png",         "drag.png",
      "osmLand.png",         "osmWater.png",       "osmIce.png",          "white.png",
      "whiteAA.png",         "traffic3d.png",      "fpshorizon.png",      "sky_front.png",
      "sky_top.png",         "sky_bottom.png",     "pfd_ptr.png",         "detailmap3.jpg",
      "map_preview.png",     "map3d_preview.png",  "label.png",           "trafficNoTrack.png",
  };
  for (const char* name : square) {
    SCOPED_TRACE(name);
    const irr::core::dimension2du s = size(name);
    EXPECT_GT(s.Width, 0u);
    EXPECT_EQ(s.Width, s.Height);
  }
  // Any proportions, as long as they load.
  const char* other[] = {"nose.png",
                         "nose_segment.png",
                         "nose_segment_big.png",
                         "onedir.png",
                         "course.png",
                         "entry.png",
                         "proceeding.png",
                         "line.png",
                         "zoomwidget.png",
                         "zoomwidgetpressed.png",
                         "terrainGradient.png",
                         "roundline.png",
                         "pfdSpeedBar.png",
                         "aoaPointer.png"};
  for (const char* name : other) EXPECT_GT(size(name).getArea(), 0u) << name;

  // The compass needles turn about the same point of the same square as the dial.
  EXPECT_EQ(size("compass_needle.png"), size("compass_bg.png"));
  EXPECT_EQ(size("compass_needle2.png"), size("compass_bg.png"));
  // Nose marks stand upright: the map turns them across the nose.
  EXPECT_GT(size("nose_segment.png").Height, size("nose_segment.png").Width);
  EXPECT_GT(size("nose_segment_big.png").Height, size("nose_segment.png").Height);
  // The bank scale is twice as wide as high; its pointers are a sixteenth of it wide and as
  // high, so that their pixels match the scale's.
  const irr::core::dimension2du bank = size("pfdBankBg.png");
  EXPECT_EQ(bank.Width, 2 * bank.Height);
  for (const char* arrow : {"pfdBankArrow.png", "pfdBankArrow2.png"}) {
    EXPECT_EQ(size(arrow), irr::core::dimension2du(bank.Width / 16, bank.Height)) << arrow;
  }
  // The gauge takes its aspect from the first picture only: all seven have it.
  const irr::core::dimension2du aoa = size("aoa0.png");
  EXPECT_GT(aoa.getArea(), 0u);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(size("aoa" + std::to_string(i) + ".png"), aoa) << i;
}

// The base colour of the relief at the fraction p of the height span: green to brown up to
// 0.4, brown to light grey up to 0.8, light grey above.
irr::video::SColor rampColour(double p) {
  double r, g, b;
  if (p <= 0.4) {
    const double m = p / 0.4;
    r = 79 * (1 - m) + 111 * m;
    g = 133 * (1 - m) + 75 * m;
    b = 54 * (1 - m);
  } else if (p <= 0.8) {
    const double k = (p - 0.4) / 0.4;
    r = 111 * (1 - k) + 200 * k;
    g = 75 * (1 - k) + 200 * k;
    b = 200 * k;
  } else {
    r = g = b = 200;
  }
  return irr::video::SColor(255, irr::u32(std::lround(r)), irr::u32(std::lround(g)),
                            irr::u32(std::lround(b)));
}

TEST(MapMediaGuiTest, ReliefRampHoldsTheTerrainColoursWhereTheShadersReadThem) {
  NullScreen screen;
  ASSERT_NE(screen.device, nullptr);
  irr::video::IImage* image = screen.device->getVideoDriver()->createImageFromFile(
      (mediaDir + "terrainGradient.png").c_str());
  ASSERT_NE(image, nullptr);
  const irr::u32 w = image->getDimension().Width;
  ASSERT_GE(w, 64u);
  // The shaders read (p, 0.5): texel i holds the colour of its centre p = (i + 0.5) / w, in
  // every row.
  const irr::u32 texels[] = {0,           w / 5,           (2 * w) / 5 - 1, (2 * w) / 5,
                             (3 * w) / 5, (4 * w) / 5 - 1, (4 * w) / 5 + 1, w - 1};
  for (irr::u32 i : texels) {
    const irr::video::SColor want = rampColour((i + 0.5) / w);
    for (irr::u32 y = 0; y < image->getDimension().Height; ++y) {
      const irr::video::SColor got = image->getPixel(i, y);
      EXPECT_EQ(got.getAlpha(), 255u) << i;
      EXPECT_NEAR(got.getRed(), want.getRed(), 1) << "texel " << i;
      EXPECT_NEAR(got.getGreen(), want.getGreen(), 1) << "texel " << i;
      EXPECT_NEAR(got.getBlue(), want.getBlue(), 1) << "texel " << i;
    }
  }
  image->drop();
}

}  // namespace
