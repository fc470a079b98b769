/*
 * Checks the program's skin on the null driver: sizes, mode and named colours, registered
 * extensions, button styles, textures and the answers its drawing calls give. The Installed
 * fixture builds device, drawer, classic engine skin and Skin in that order, so a test using it
 * starts from a fresh skin. The Skin writes its colours into the classic skin beneath it, which is
 * why the fixture records the untouched colours first. A button's id is its style index, and
 * drawing a pane can leave a text colour waiting for the next query, so the order of draw and
 * query calls matters.
 */
#include "AggregateSkinExtension.h"
#include "BeautifulGUIText.h"
#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "IItemSelectIconSource.h"
#include "RectangularAggregation.h"
#include "ScrollBarImageSkinExtension.h"
#include "Skin.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

using namespace irr;
using video::SColor;

namespace {

std::string programPath(const std::string& name) { return std::string(VELTRIN_BIN_DIR) + "/" + name; }

// Sees the registry the skin keeps.
class SkinProbe : public Skin {
 public:
  using Skin::Skin;
  // Returns the live map, not a copy, so a test that compares states across a mode switch must
  // copy it first.
  const std::map<u32, ISkinExtension*>& registered() {
    return extensions[aggregatableSkinExtensionName];
  }
};

// A skin installed as it is at start-up, over the classic engine skin.
struct Installed {
  explicit Installed(u32 w = 800, u32 h = 480, Skin::Mode mode = Skin::DARK)
      : device(createDevice(video::EDT_NULL, core::dimension2du(w, h))) {
    env = device->getGUIEnvironment();
    Drawer2D::initStaticVars();
    drawer = std::make_unique<Drawer2D>(device);
    plain = env->createSkin(gui::EGST_WINDOWS_CLASSIC);
    // Saved before the Skin exists, since the Skin overwrites colours in plain.
    // TransparencyAndBrightness compares against these originals.
    for (s32 i = 0; i < gui::EGDC_COUNT; i++) before[i] = plain->getColor(gui::EGUI_DEFAULT_COLOR(i));
    skin = new SkinProbe(plain, device, drawer.get(), programPath, mode);
    env->setSkin(skin);
    skin->setGUITransparency(255);
  }
  // The replacement makes the environment let go of the skin before this object's own reference is
  // dropped. The drawer goes after the skin, which was given a raw pointer to it, and the device
  // goes last, because the environment belongs to it.
  ~Installed() {
    gui::IGUISkin* replacement = env->createSkin(gui::EGST_WINDOWS_CLASSIC);
    env->setSkin(replacement);
    replacement->drop();
    skin->drop();
    drawer.reset();
    device->drop();
  }
  IrrlichtDevice* device;
  gui::IGUIEnvironment* env;
  std::unique_ptr<Drawer2D> drawer;
  gui::IGUISkin* plain;
  SColor before[gui::EGDC_COUNT];
  SkinProbe* skin;
};

}  // namespace

TEST(Skin, EngineSizesFollowTheScreen) {
  struct Case {
    u32 w, h;
    s32 buttonWidth, buttonHeight, checkBox, tick;
  } cases[] = {{800, 480, 78, 31, 18, 23}, {1280, 800, 128, 50, 30, 39},
               {1920, 1080, 182, 71, 42, 53}};
  for (const Case& c : cases) {
    // The sizes come from the screen the device was created with, so each case builds its own
    // device and skin.
    Installed i(c.w, c.h);
    EXPECT_EQ(i.skin->getSize(gui::EGDS_BUTTON_WIDTH), c.buttonWidth);
    EXPECT_EQ(i.skin->getSize(gui::EGDS_BUTTON_HEIGHT), c.buttonHeight);
    EXPECT_EQ(i.skin->getSize(gui::EGDS_CHECK_BOX_WIDTH), c.checkBox);
    EXPECT_EQ(i.skin->getSizes().tickSize, c.tick);
    EXPECT_EQ(i.skin->getSize(gui::EGDS_MESSAGE_BOX_GAP_SPACE), 10);
    // On 1280 x 800 the text may be 160 to 640 wide and 100 to 400 high, while the gap above stays
    // 10 on all three screens.
    EXPECT_EQ(i.skin->getSize(gui::EGDS_MESSAGE_BOX_MIN_TEXT_WIDTH), s32(c.w / 8));
    EXPECT_EQ(i.skin->getSize(gui::EGDS_MESSAGE_BOX_MAX_TEXT_WIDTH), s32(c.w / 2));
    EXPECT_EQ(i.skin->getSize(gui::EGDS_MESSAGE_BOX_MIN_TEXT_HEIGHT), s32(c.h / 8));
    EXPECT_EQ(i.skin->getSize(gui::EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT), s32(c.h / 2));
  }
}

TEST(Skin, ModesSetColoursAndNamesSelectThem) {
  Installed i;
  EXPECT_EQ(i.skin->getMode(), Skin::DARK);
  EXPECT_EQ(i.skin->getColor(gui::EGDC_BUTTON_TEXT), SColor(0xffffffff));
  EXPECT_EQ(i.skin->getColor("bg"), SColor(0xff40465b));
  // A name without a colour of its own gets the mode's fallback: 0xff545c78 when dark, 0xfff5f5ff
  // when light.
  EXPECT_EQ(i.skin->getColor("nothing"), SColor(0xff545c78));
  EXPECT_EQ(i.skin->getColor(gui::EGDC_GRAY_TEXT), SColor(0xff808080));
  EXPECT_EQ(i.skin->getColor(gui::EGDC_HIGH_LIGHT), SColor(0xff0092d1));

  i.skin->setMode("Light");
  EXPECT_EQ(i.skin->getMode(), Skin::LIGHT);
  EXPECT_EQ(i.skin->getColor(gui::EGDC_BUTTON_TEXT), SColor(0xff000000));
  EXPECT_EQ(i.skin->getColor(gui::EGDC_EDITABLE), SColor(0xffa8ae94));
  EXPECT_EQ(i.skin->getColor(gui::EGDC_FOCUSED_EDITABLE), SColor(0xffdfe7ff));
  EXPECT_EQ(i.skin->getColor(gui::EGDC_SCROLLBAR), SColor(0xff9a9ba8));
  EXPECT_EQ(i.skin->getColor("bg"), SColor(0xffd5d6dd));
  EXPECT_EQ(i.skin->getColor("nothing"), SColor(0xfff5f5ff));
  EXPECT_EQ(i.skin->getBackgroundColor(), SColor(0xffd5d6dd));
  // The engine skin underneath holds the colours the GUI draws with.
  EXPECT_EQ(i.plain->getColor(gui::EGDC_BUTTON_TEXT), SColor(0xff000000));

  // Matching is exact, so even "light" selects the dark mode. Each round goes to Light first, so
  // that a name which was merely ignored would show.
  for (const char* name : {"light", "", "LIGHT", "Dark"}) {
    i.skin->setMode("Light");
    i.skin->setMode(name);
    EXPECT_EQ(i.skin->getMode(), Skin::DARK) << name;
  }
  i.skin->setMode(Skin::Mode(7));
  EXPECT_EQ(i.skin->getMode(), Skin::DARK);
  EXPECT_EQ(Skin::getModeName(Skin::LIGHT), L"Light");
  EXPECT_EQ(Skin::getModeName(Skin::DARK), L"Dark");
}

TEST(Skin, ModeSwitchRecoloursTheLabelsOfStandardColourOnly) {
  Installed i;
  // This constructor takes no colour, so the label follows EGDC_BUTTON_TEXT; the one below is
  // given red and keeps it.
  BeautifulGUIText* standard = new BeautifulGUIText(L"a", 0.f, nullptr, false, false, i.env, 1.f);
  BeautifulGUIText* red =
      new BeautifulGUIText(L"b", SColor(0xffff0000), 0.f, nullptr, false, false, i.env, 1.f);
  EXPECT_EQ(standard->getColor(), SColor(0xffffffff));
  i.skin->setMode(Skin::LIGHT);
  EXPECT_EQ(standard->getColor(), SColor(0xff000000));
  EXPECT_EQ(red->getColor(), SColor(0xffff0000));
  i.skin->setColor(gui::EGDC_BUTTON_TEXT, SColor(0xff00ff00));
  EXPECT_EQ(standard->getColor(), SColor(0xff00ff00));
  // Transparency changes the engine colours only.
  i.skin->setGUITransparency(128);
  EXPECT_EQ(standard->getColor(), SColor(0xff00ff00));
  i.skin->setColor(gui::EGDC_WINDOW, SColor(0xff0000ff));
  EXPECT_EQ(standard->getColor(), SColor(0xff00ff00));
}

TEST(Skin, NamedColourLastsUntilTheNextModeSwitch) {
  Installed i;
  // A mode brings its own bg but no route, so applying one resets the first and keeps the second.
  // getBackgroundColor returns the mode's value, not the changed name.
  i.skin->setColor("bg", SColor(0xff123456));
  i.skin->setColor("route", SColor(0xffff00ff));
  EXPECT_EQ(i.skin->getColor("bg"), SColor(0xff123456));
  EXPECT_EQ(i.skin->getBackgroundColor(), SColor(0xff40465b));
  // Setting the mode that is already active still reapplies its colours.
  i.skin->setMode(Skin::DARK);
  EXPECT_EQ(i.skin->getColor("bg"), SColor(0xff40465b));
  EXPECT_EQ(i.skin->getColor("route"), SColor(0xffff00ff));
}

TEST(Skin, TransparencyAndBrightness) {
  Installed i;
  SColor now[gui::EGDC_COUNT];
  for (s32 c = 0; c < gui::EGDC_COUNT; c++) now[c] = i.skin->getColor(gui::EGUI_DEFAULT_COLOR(c));
  // Transparency replaces the alpha byte, 128 giving 0x80, and leaves the other 24 bits as the
  // mode set them.
  i.skin->setGUITransparency(128);
  for (s32 c = 0; c < gui::EGDC_COUNT; c++) {
    const SColor s = i.skin->getColor(gui::EGUI_DEFAULT_COLOR(c));
    EXPECT_EQ(s.getAlpha(), 0x80u) << c;
    EXPECT_EQ(s.color & 0xffffff, now[c].color & 0xffffff) << c;
  }
  // Brightness scales the classic skin's original colours, not the current ones, so a factor of 1
  // brings those back and drops the mode's colours. The alpha set before survives.
  i.skin->setGUIBrightness(1.f);
  for (s32 c = 0; c < gui::EGDC_COUNT; c++) {
    const SColor s = i.skin->getColor(gui::EGUI_DEFAULT_COLOR(c));
    EXPECT_EQ(s.getAlpha(), 0x80u) << c;
    EXPECT_EQ(s.color & 0xffffff, i.before[c].color & 0xffffff) << c;
  }
  i.skin->setGUITransparency(255);
  // Halving starts from the originals again, so factors do not pile up. The result is cut to an
  // integer: 255 becomes 127.
  i.skin->setGUIBrightness(0.5f);
  for (s32 c = 0; c < gui::EGDC_COUNT; c++) {
    const SColor s = i.skin->getColor(gui::EGUI_DEFAULT_COLOR(c));
    EXPECT_EQ(s.getAlpha(), 0xffu) << c;
    EXPECT_EQ(s.getRed(), i.before[c].getRed() / 2) << c;
    EXPECT_EQ(s.getGreen(), i.before[c].getGreen() / 2) << c;
    EXPECT_EQ(s.getBlue(), i.before[c].getBlue() / 2) << c;
  }
  i.skin->setGUIBrightness(3.f);  // limited: no channel wraps
  const SColor white = i.before[gui::EGDC_3D_HIGH_LIGHT];
  // 255 * 3 = 765 is held at 255, and a channel of 0 stays 0.
  EXPECT_EQ(i.skin->getColor(gui::EGDC_3D_HIGH_LIGHT).getRed(), white.getRed() ? 255u : 0u);
}

TEST(Skin, StyleIdsHoldOneExtensionEachAcrossModeSwitches) {
  Installed i;
  ASSERT_EQ(i.skin->registered().size(), 12u);
  // This is a copy, because registered() hands out a reference whose contents change with the
  // switches below.
  const auto first = i.skin->registered();
  i.skin->setMode(Skin::LIGHT);
  // The second call repeats the active mode, which must replace extensions without adding ids.
  i.skin->setMode(Skin::LIGHT);
  // The mode's extensions were replaced (and the replaced ones deleted by the registry);
  // the others stay.
  const auto now = i.skin->registered();
  ASSERT_EQ(now.size(), 12u);
  // These ids must keep the same objects, so their addresses are compared. Ids 2 to 7 and 10 get
  // new objects, and a new object may land at a freed address, so testing them for inequality
  // would prove nothing.
  for (u32 id : {0u, 1u, 8u, 9u, 11u}) EXPECT_EQ(now.at(id), first.at(id)) << id;
  for (u32 id = 0; id < 12; id++) {
    ASSERT_NE(now.at(id), nullptr) << id;
    EXPECT_EQ(i.skin->getExtension("AggregatableSkin", id), now.at(id));
  }
  EXPECT_EQ(i.skin->getExtension("AggregatableSkin", 12), nullptr);
  EXPECT_NE(dynamic_cast<RectangularAggregation*>(now.at(8)), nullptr);
  EXPECT_NE(dynamic_cast<ScrollBarImageSkinExtension*>(now.at(11)), nullptr);
  EXPECT_EQ(dynamic_cast<AggregateSkinExtension*>(now.at(1)), nullptr);
  for (u32 id = 2; id <= 9; id++) {
    EXPECT_NE(dynamic_cast<AggregateSkinExtension*>(now.at(id)), nullptr) << id;
  }
  auto* bar = dynamic_cast<ScrollBarImageSkinExtension*>(now.at(10));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getColor(ScrollBarSkinExtension::SCROLL_HANDLE), SColor(0xffffffff));
  i.skin->setMode(Skin::DARK);
  // Looked up again, because the switch deleted the object the old pointer named.
  bar = dynamic_cast<ScrollBarImageSkinExtension*>(i.skin->getExtension("AggregatableSkin", 10));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getColor(ScrollBarSkinExtension::SCROLL_HANDLE), SColor(0xff606060));
  EXPECT_FLOAT_EQ(bar->getRecommendedHandleSize(), 0.09f);
}

TEST(Skin, StylesAndTexturesByName) {
  Installed i;
  EXPECT_EQ(i.skin->getButtonStyleCount(), 57);
  EXPECT_EQ(i.skin->getButtonStyle("stdNormal"), 26);
  EXPECT_EQ(i.skin->getDefaultStyle(), 26);
  EXPECT_EQ(i.skin->getButtonStyle("yellowVis"), 15);
  EXPECT_EQ(i.skin->getButtonStyle(3).colors[0], SColor(0xff388fff));
  i.skin->setMode(Skin::LIGHT);
  // The index stays the same across modes while the colours behind it change; -1 falls back to the
  // default style.
  EXPECT_EQ(i.skin->getButtonStyle(3).colors[0], SColor(0xff7ab4ff));
  EXPECT_EQ(i.skin->getButtonStyle(-1).colors[0], SColor(0xffffffff));  // stdNormal, light
  // The 57 built-in styles take 0 to 56, so the next one is 57.
  EXPECT_EQ(i.skin->addButtonStyle("mine", ButtonStyle()), 57);
  EXPECT_EQ(i.skin->getButtonStyle("mine"), 57);
  EXPECT_NE(i.skin->getButtonStyle(28).texture, nullptr);  // the gear icon

  for (const char* name : {"bNormal", "bPressed", "sunkenPane", "guiRectangle", "sunkenPaneFlat",
                           "windowBg", "windowBgBright", "windowShadow", "pfdRect", "pfdLabel",
                           "pfdLabel2", "labelBg", "label3DBg", "drawing"}) {
    ButtonTexture* t = i.skin->getButtonTexture(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_NE(t->getTexture(), nullptr) << name;
  }
  EXPECT_FLOAT_EQ(i.skin->getButtonTexture("label3DBg")->getUVCornerSize(), 0.1f);
  EXPECT_FLOAT_EQ(i.skin->getButtonTexture("windowBg")->getScreenCornerSize(), 0.1f);
  // Lookup respects case: pfdLabel2 exists, pfdlabel2 gives null.
  EXPECT_EQ(i.skin->getButtonTexture("pfdlabel2"), nullptr);

  IItemSelectIconSource* icons = i.skin->getIconSource();
  ASSERT_NE(icons, nullptr);
  EXPECT_NE(icons->getFolderIcon(), nullptr);
  EXPECT_NE(icons->getFolderIcon(), icons->getItemIcon(IItemOrganizer::Item()));
}

TEST(Skin, EveryImageItNamesIsInTheProgramDirectory) {
  Installed i;
  i.skin->setMode(Skin::LIGHT);
  const std::set<std::string>& names = i.skin->getMediaNames();
  EXPECT_EQ(names.size(), 49u);
  for (const std::string& name : names) {
    struct stat st;
    EXPECT_EQ(stat(programPath(name).c_str(), &st), 0) << name;
  }
}

TEST(Skin, ButtonsDrawTheirStyleByEngineId) {
  Installed i;
  gui::IGUIButton* b = i.env->addButton(core::rect<s32>(0, 0, 100, 50), nullptr, 3, L"Ok");
  EXPECT_EQ(i.skin->styleIndexOf(b), 3);
  // Valid indices run from 0 to 56. Engine ids outside them, like a null button, fall back to the
  // default style 26.
  for (s32 id : {-1, 57, 1000}) {
    b->setID(id);
    EXPECT_EQ(i.skin->styleIndexOf(b), 26) << id;
  }
  EXPECT_EQ(i.skin->styleIndexOf(nullptr), 26);

  SColor c[4];
  Skin::paneColors(i.skin->getButtonStyle(3), false, c);
  // With false each channel of this style is halved and cut: 0x38, 0x8f, 0xff become 0x1c, 0x47,
  // 0x7f. With true the colour passes unchanged.
  EXPECT_EQ(c[0], SColor(0xff1c477f));
  Skin::paneColors(i.skin->getButtonStyle(3), true, c);
  EXPECT_EQ(c[3], SColor(0xff388fff));
  Skin::paneColors(ButtonStyle(), false, c);
  EXPECT_EQ(c[0], SColor(0xff808080));

  const core::dimension2du square(128, 128);
  // The square icon is 42 pixels on a 50 pixel high button, 4 from top and bottom; (100 - 42) / 2
  // = 29 centres it across. Passing true moves it one pixel right and down.
  EXPECT_EQ(Skin::iconRect(core::rect<s32>(0, 0, 100, 50), square, false),
            core::rect<s32>(29, 4, 71, 46));
  EXPECT_EQ(Skin::iconRect(core::rect<s32>(0, 0, 100, 50), square, true),
            core::rect<s32>(30, 5, 72, 47));
  // 400 x 300 on 800 x 480: corner 48, shadow offset 48 / 0.4 * 0.063477 = 7.6 -> 7.
  EXPECT_EQ(Skin::windowShadowRect(core::dimension2du(800, 480), core::rect<s32>(10, 20, 410, 320)),
            core::rect<s32>(10, 20, 417, 327));
}

TEST(Skin, AStyleTextColourReachesTheLabelOfItsButtonOnly) {
  Installed i;
  const SColor white(0xffffffff);
  gui::IGUIButton* yellow = i.env->addButton(core::rect<s32>(0, 0, 100, 50), nullptr,
                                             i.skin->getButtonStyle("yellowVis"), L"Vis");
  i.skin->draw3DButtonPaneStandard(yellow, yellow->getAbsolutePosition());
  // Drawing the pane leaves the style's black waiting, and the next query for the button text
  // colour takes it. The second query gets the skin's white again, so a query between pane and
  // label would use the colour up.
  EXPECT_EQ(i.skin->getColor(gui::EGDC_BUTTON_TEXT), SColor(0xff000000));
  EXPECT_EQ(i.skin->getColor(gui::EGDC_BUTTON_TEXT), white);

  // Without a label nothing is waiting for it.
  yellow->setText(L"");
  // A colour left waiting here would end up on whatever button text is drawn next.
  i.skin->draw3DButtonPanePressed(yellow, yellow->getAbsolutePosition());
  EXPECT_EQ(i.skin->getColor(gui::EGDC_BUTTON_TEXT), white);

  // A style without text colour leaves the skin's.
  gui::IGUIButton* plain =
      i.env->addButton(core::rect<s32>(0, 0, 100, 50), nullptr, 26, L"Std");
  i.skin->draw3DButtonPaneStandard(plain, plain->getAbsolutePosition());
  EXPECT_EQ(i.skin->getColor(gui::EGDC_BUTTON_TEXT), white);

  // Drawn through the environment, the button consumes its colour itself.
  yellow->setText(L"Vis");
  i.device->getVideoDriver()->beginScene(true, true, SColor(0));
  i.env->drawAll();
  i.device->getVideoDriver()->endScene();
  EXPECT_EQ(i.skin->getColor(gui::EGDC_BUTTON_TEXT), white);
}

TEST(Skin, WindowBackgroundWithAndWithoutTitleBar) {
  Installed i;
  const core::rect<s32> r(10, 20, 410, 320);
  core::rect<s32> client(1, 2, 3, 4);
  // Without a title bar the skin returns an empty rectangle and gives the full window as client
  // area.
  EXPECT_EQ(i.skin->draw3DWindowBackground(nullptr, false, SColor(0), r, nullptr, &client),
            core::rect<s32>(0, 0, 0, 0));
  EXPECT_EQ(client, r);
  core::rect<s32> engineClient, skinClient;
  const core::rect<s32> engine =
      i.plain->draw3DWindowBackground(nullptr, true, SColor(0xff0000ff), r, nullptr, &engineClient);
  EXPECT_EQ(i.skin->draw3DWindowBackground(nullptr, true, SColor(0xff0000ff), r, nullptr, &skinClient),
            engine);
  EXPECT_EQ(skinClient, engineClient);
}

TEST(Skin, MediaNamesResolveThroughTheGivenResolver) {
  namespace fs = std::filesystem;
  TempFolder folder;
  const fs::path home(folder.path());
  // The link offers the same images under another root, so a loaded texture shows that its name
  // went through the resolver.
  fs::create_directory_symlink(fs::path(VELTRIN_BIN_DIR) / "media", home / "media");
  {
    // The working directory has no media: only resolved names are found.
    const Skin::PathResolver inProgram = [&home](const std::string& name) {
      return (home / name).string();
    };
    IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(800, 480));
    {
      Drawer2D::initStaticVars();
      Drawer2D drawer(device);
      gui::IGUIEnvironment* env = device->getGUIEnvironment();
      Skin* skin = new Skin(env->createSkin(gui::EGST_WINDOWS_CLASSIC), device, &drawer, inProgram,
                            Skin::DARK);
      ASSERT_NE(skin->getButtonTexture("windowShadow"), nullptr);
      EXPECT_NE(skin->getButtonTexture("windowShadow")->getTexture(), nullptr);
      EXPECT_NE(skin->getButtonStyle(skin->getButtonStyle("helpNormal")).texture, nullptr);
      // This skin was never installed in the environment, so one drop releases it, while drawer
      // and device still exist.
      skin->drop();
    }
    device->drop();
  }
}
