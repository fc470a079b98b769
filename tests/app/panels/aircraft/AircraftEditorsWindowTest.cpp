// The aircraft selection window, the checklist panel with its preview, the checklist editor
// and the profile's settings editor on a real OpenGL window in the dark skin, in landscape and
// portrait and on the small tablets' screens. Each is kept as a PNG.
#include "Aircraft.h"
#include "AircraftManager.h"
#include "BeautifulGUIText.h"
#include "CheckListEditor.h"
#include "CheckListPanel.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IrrCompat.h"
#include "PanelManager.h"
#include "Skin.h"
#include "TempFolder.h"
#include "Timing.h"
#include "IniFile.h"
#include "engine/GuiSearch.h"
#include "engine/TestAppContext.h"
#include "engine/TestFonts.h"
#include "engine/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::video::SColor;

namespace {

// Sends paths that start with "data/" into the test's temporary folder and leaves the others to
// the base class, so the aircraft file read and written here belongs to one test. The prefix is
// kept and joined without a separator, so home has to end with a slash, as SetUp passes it.
class FolderContext : public TestAppContext {
 public:
  FolderContext(irr::IrrlichtDevice* device, irr::s32 bw, irr::s32 bh, FlexibleFont* font,
                std::string home)
      : TestAppContext(device, bw, bh, font), home(std::move(home)) {}
  std::string getPath(const std::string& relPath) override {
    // rfind with position 0 can match at the start alone, so this is a prefix test: "media/data/x"
    // would go to the base class.
    if (relPath.rfind("data/", 0) == 0) return home + relPath;
    return TestAppContext::getPath(relPath);
  }
  std::string home;
};

// One screen to run every test on: the window size and the button size in pixels. The name ends up
// both in the PNG's file name and in the test's name.
struct Screen {
  irr::u32 w, h;
  irr::s32 buttonW, buttonH;
  const char* name;
};

// SetUp builds the window, font, skin, panel manager and aircraft manager for one Screen. What
// shows without a loop of its own is drawn by mainFrame. The editors block in their own loop, so
// their tests act from inside it: onFrame is called in each pass and may set capturePng, and the
// picture is then in captured once the editor has returned.
class AircraftEditorsWindowTest : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    const Screen& s = GetParam();
    device = openTestWindow(s.w, s.h);
    // The skip returns from SetUp, but TearDown still runs, which is why it tests device before it
    // touches the GUI.
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    env = device->getGUIEnvironment();
    setTestClock(10.0);
    fonts = makeFontManager(device);
    FlexibleFont* font = loadGeneratedFont(fonts, "DejaVuSans.fnt");
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    // Scaled as the panel manager scales the program's font: eight letters fill a button.
    const float scale = font->calculateOptimalScale(
        L"O_O_O_O_", irr::core::dimension2du(irr::u32(s.buttonW), irr::u32(s.buttonH)));
    font->setDefaultScale(irr::core::vector2df(scale, scale));
    // The file has to be there before the AircraftManager below is constructed on it. Profile 1 is
    // the current one, and its first checklist has the four items that the panel and editor tests
    // look for.
    writeFile(folder / "data/aircrafts.ini",
              "aircraftCount = 2\ncurrentAircraft = 1\n[A0]\nName = Cub\n"
              "[A1]\nName = Piper PA-28\nListCount = 2\nL0.Name = Engine start\n"
              "L0 = Fuel selector on|Mixture rich|Master on|Magnetos both\nL1.Name = Landing\nL1 = Flaps\n");
    context = std::make_unique<FolderContext>(device, s.buttonW, s.buttonH, font, folder.path() + "/");
    skin = new Skin(env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC), device, context->getDrawer(),
                    [](const std::string& name) { return std::string(VELTRIN_BIN_DIR) + "/" + name; },
                    Skin::DARK);
    env->setSkin(skin);
    skin->setFont(font);
    PanelManager::Environment penv;
    penv.context = context.get();
    penv.skin = skin;
    // Frames count from 1, and the hook sees the number of the pass that is starting. The result
    // is 0 for the first 20 passes and 2 from the 21st on; the tests click Cancel in pass 3, well
    // before that.
    penv.yieldAndUpdate = [this] {
      ++frames;
      if (onFrame) onFrame(frames);
      return frames > 20 ? 2 : 0;
    };
    // Called last in every frame of the editors' loops: the frame is complete here.
    penv.renderInputSystem = [this] {
      // A name set by onFrame is served at the end of the same pass and then cleared, so one
      // request gives one picture. Ask for one picture per test: captured holds a single image,
      // and TearDown drops just that one.
      if (!capturePng.empty()) captured = captureFrame(driver, capturePng.c_str());
      capturePng.clear();
    };
    panels = std::make_unique<PanelManager>(penv);
    aircraft = std::make_unique<AircraftManager>(context->getPath("data/aircrafts.ini"), context.get(),
                                                 panels.get());
  }
  // Objects go in the reverse order of their making, because the aircraft manager was given plain
  // pointers to the panels and the context, and the panels one to the context.
  void TearDown() override {
    if (captured) captured->drop();
    aircraft.reset();
    panels.reset();
    context.reset();
    if (device) {
      env->clear();
      // Setting a plain skin makes the environment let go of the dark one. The drop after it gives
      // back the test's own reference from new, and this happens while the fonts the skin was
      // given and the device still exist.
      irr::gui::IGUISkin* plain = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
      env->setSkin(plain);
      plain->drop();
      skin->drop();
      delete fonts;
      device->drop();
    }
    clearTestClock();
  }
  // For example, "selection" on the first screen gives
  // AircraftEditorsWindowTest_selection_landscape.png.
  std::string png(const char* what) const {
    return std::string("AircraftEditorsWindowTest_") + what + "_" + GetParam().name + ".png";
  }
  // A frame of the main loop with draw (the panels) under the GUI.
  irr::video::IImage* mainFrame(const std::string& file, const std::function<void()>& draw) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, skin->getBackgroundColor(),
                       1.f, 0);
    // The panels are drawn before the GUI, so GUI elements lie over them. A null draw gives a
    // frame with the GUI alone.
    if (draw) draw();
    env->drawAll();
    // Taken before endScene, since OpenGL leaves the back buffer undefined once the buffers are
    // swapped. The caller owns the image and has to drop it.
    irr::video::IImage* img = captureFrame(driver, file.c_str());
    driver->endScene();
    return img;
  }

  TempFolder folder;
  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  irr::gui::IGUIEnvironment* env = nullptr;
  FlexibleFontManager* fonts = nullptr;
  Skin* skin = nullptr;
  std::unique_ptr<FolderContext> context;
  std::unique_ptr<PanelManager> panels;
  std::unique_ptr<AircraftManager> aircraft;
  std::function<void(int)> onFrame;
  int frames = 0;
  std::string capturePng;
  irr::video::IImage* captured = nullptr;
};

// The tolerance of 12 keeps slight shade differences from being counted as something drawn.
bool differs(SColor a, SColor b) {
  return !colourNear(a, b, 12);
}

TEST_P(AircraftEditorsWindowTest, SelectionWindow) {
  aircraft->setSetupVisible();
  irr::video::IImage* img = mainFrame(png("selection"), nullptr);
  ASSERT_NE(img, nullptr);
  const recti window = aircraft->getWindow()->getAbsolutePosition();
  const SColor background = skin->getBackgroundColor();
  // Five pixels left of the window the plain background must still show, so the layout has to
  // leave at least that margin on every screen in the list.
  EXPECT_TRUE(colourNear(img->getPixel(irr::u32(window.UpperLeftCorner.X - 5), irr::u32(window.getCenter().Y)),
                         background, 4));
  EXPECT_GT(countPixels(img, window, [&](SColor c) { return differs(c, background); }),
            window.getArea() / 2)
      << "the window covers its rectangle";
  const recti ok = aircraft->getOkButton()->getAbsolutePosition();
  // Blue has to exceed red by more than 60 on over a third of the button, which leaves room for
  // the caption and the border. Cancel is tested the same way with red and blue exchanged.
  EXPECT_GT(countPixels(img, ok, [](SColor c) { return c.getBlue() > c.getRed() + 60; }), ok.getArea() / 3)
      << "OK in the confirmation style";
  const recti cancel = aircraft->getCancelButton()->getAbsolutePosition();
  EXPECT_GT(countPixels(img, cancel, [](SColor c) { return c.getRed() > c.getBlue() + 60; }),
            cancel.getArea() / 3)
      << "Cancel in the cancellation style";
  img->drop();
}

TEST_P(AircraftEditorsWindowTest, ChecklistPanelAndPreview) {
  CheckListPanelFactory factory(context.get(), aircraft.get());
  // The factory holds the preview picture, so a null here means the image was not loaded, and the
  // rest of the test would have nothing to draw.
  ASSERT_NE(factory.preview, nullptr) << "media/checkPreview.png is built from media-src";
  std::unique_ptr<IPanel> panel(factory.Create());
  const int W = int(GetParam().w), H = int(GetParam().h);
  // The panel takes the upper three quarters, and the preview is a 128 by 64 box centred 10 pixels
  // below it. At 1280 x 800 the panel ends at y 600 and the preview spans (576, 610) to (704,
  // 674).
  const recti rect(0, 0, W, H * 3 / 4);
  const recti preview(W / 2 - 64, H * 3 / 4 + 10, W / 2 + 64, H * 3 / 4 + 74);
  irr::video::IImage* img = mainFrame(png("checklistPanel"), [&] {
    panel->render(rect);
    factory.renderPreview(preview);
  });
  ASSERT_NE(img, nullptr);
  auto* list = static_cast<CheckListPanel*>(panel.get());
  const recti items = list->getItemBox()->getAbsolutePosition();
  // Four items, their text drawn over the list.
  const SColor listBack = img->getPixel(irr::u32(items.LowerRightCorner.X - 20), irr::u32(items.LowerRightCorner.Y - 5));
  // The strip starts at the top of the list and is four button heights tall. The reference colour
  // comes from near the list's lower right corner, which therefore has to stay free of text.
  EXPECT_GT(countPixels(img, recti(items.UpperLeftCorner, irr::core::dimension2di(items.getWidth(), 4 * GetParam().buttonH)),
                        [&](SColor c) { return differs(c, listBack); }),
            200);
  EXPECT_GT(countPixels(img, preview, [](SColor c) { return c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue() + 60; }), 30)
      << "the ticks of the preview";
  img->drop();
}

TEST_P(AircraftEditorsWindowTest, ChecklistEditor) {
  Aircraft* piper = aircraft->getAircraft(1);
  onFrame = [&](int frame) {
    // The picture is taken at the end of pass 2, when the editor has been through a full pass
    // already, and the click follows in pass 3 so that it cannot disturb the picture.
    if (frame == 2) capturePng = png("checklistEditor");
    if (frame == 3) context->queueClick(piper->getCheckListEditor()->getCancelButton());
  };
  // The call returns when the editor closes, so the hook above has to be set beforehand. False is
  // the answer to Cancel.
  EXPECT_FALSE(piper->editCheckList(0));
  ASSERT_NE(captured, nullptr);
  const recti box = piper->getCheckListEditor()->getItemBox()->getAbsolutePosition();
  const SColor boxBack = captured->getPixel(irr::u32(box.LowerRightCorner.X - 10), irr::u32(box.LowerRightCorner.Y - 10));
  EXPECT_GT(countPixels(captured, box, [&](SColor c) { return differs(c, boxBack); }), 300)
      << "the four items as lines";
  const recti ok = piper->getCheckListEditor()->getOkButton()->getAbsolutePosition();
  // The point lies in the middle of the button, three pixels below its top edge, to hit the
  // button's face above its caption.
  EXPECT_TRUE(differs(captured->getPixel(irr::u32(ok.getCenter().X), irr::u32(ok.UpperLeftCorner.Y + 3)), boxBack));
}

// What a label of the settings editor shows, read while the editor is open.
struct Label {
  std::wstring text;
  recti box;
  irr::core::dimension2du size;  // of the text at the font's size
  float scale;
  bool shown;
};

// Walks the element tree depth first, a parent before its children, and copies the values out, so
// the result can be checked after the editor has closed.
void collectLabels(irr::gui::IGUIElement* e, std::vector<Label>& out) {
  if (auto* text = dynamic_cast<BeautifulGUIText*>(e)) {
    out.push_back({text->getText(), text->getAbsolutePosition(), text->getTextSize(), text->getScale(),
                   isShown(text)});
  }
  for (irr::gui::IGUIElement* child : e->getChildren()) collectLabels(child, out);
}

TEST_P(AircraftEditorsWindowTest, SettingsEditorLabelsShowWholeInTheirRows) {
  Aircraft* piper = aircraft->getAircraft(1);
  IniFile ini;
  std::vector<Label> labels;
  onFrame = [&](int frame) {
    if (frame == 2) capturePng = png("settingsEditor");
    if (frame == 3) {
      // Collected before the click is queued, while the labels still exist. The boxes are compared
      // with the picture of pass 2, so the layout has to be the same in both passes.
      collectLabels(env->getRootGUIElement(), labels);
      context->queueClick(shownButton(env->getRootGUIElement(), L"Cancel"));
    }
  };
  EXPECT_FALSE(piper->edit(&ini, "A1"));
  ASSERT_NE(captured, nullptr);
  const recti screen(0, 0, irr::s32(GetParam().w), irr::s32(GetParam().h));
  const float fontScale = static_cast<FlexibleFont*>(skin->getFont())->getDefaultScale().X;
  int checked = 0;
  for (const Label& label : labels) {
    if (label.text.find(L"[knots]") == std::wstring::npos) continue;
    SCOPED_TRACE(std::string(label.text.begin(), label.text.end()));
    // The text at its scale fits the row's label cell; its glyph quads carry the distance
    // field's spread (4 font pixels) beyond the outlines on each side.
    const recti& box = label.box;
    const float k = label.scale * fontScale;
    // Example: with k = 0.5 and a cell 200 pixels wide, the text may measure up to 200 + 4 + 1 =
    // 205 pixels. The last pixel allows for rounding.
    EXPECT_LE(float(label.size.Width) * k, box.getWidth() + 8.f * k + 1.f);
    EXPECT_LE(float(label.size.Height) * k, box.getHeight() + 8.f * k + 1.f);
    // A label that is hidden or reaches beyond the screen cannot be judged from the picture, so
    // for it the size check above has to do.
    if (!label.shown || box.UpperLeftCorner.Y < 0 || box.LowerRightCorner.Y > screen.LowerRightCorner.Y) continue;
    // A text cut by its cell fills it from its top row to its bottom row; a whole one leaves
    // the top row free (the line's room above the capitals).
    const SColor back = captured->getPixel(irr::u32(box.LowerRightCorner.X - 2), irr::u32(box.UpperLeftCorner.Y));
    auto ink = [&](SColor c) { return differs(c, back); };
    int n = 0;
    const recti inked = pixelBox(captured, box, ink, &n);
    EXPECT_GT(n, 20);
    EXPECT_GT(inked.UpperLeftCorner.Y, box.UpperLeftCorner.Y);
    EXPECT_LT(inked.getHeight(), box.getHeight());
    ++checked;
  }
  // Without this the test would pass even if the loop had skipped every label.
  EXPECT_GE(checked, 2) << "labels on the screen";
}

// GoogleTest wants the generated names to be unique and made of letters, digits and underscores,
// so a new screen's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Screens, AircraftEditorsWindowTest,
                         ::testing::Values(Screen{1280, 800, 128, 50, "landscape"},
                                           Screen{800, 1280, 100, 50, "portrait"},
                                           Screen{800, 480, 100, 40, "800x480"},
                                           Screen{480, 800, 96, 40, "480x800"}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
