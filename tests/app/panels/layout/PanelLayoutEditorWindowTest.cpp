// The layout editor on a real OpenGL window, in landscape and in portrait: its window over the
// left part of the screen, the previews of the shown page's panels and the blinking handles
// of the selected one. Each frame is kept as a PNG.
#include "IniFile.h"
#include "IrrCompat.h"
#include "PanelKindStandIn.h"
#include "PanelLayoutEditor.h"
#include "PanelManager.h"
#include "TestMenu.h"
#include "TempFolder.h"
#include "Timing.h"
#include "engine/TestAppContext.h"
#include "engine/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sys/stat.h>

using irr::video::SColor;

namespace {

const SColor BOX_FILL(255, 40, 48, 56);  // the stand-in kinds' preview

struct Screen {
  irr::u32 width, height;
  const char* png;
  irr::core::vector2d<int> handle;   // on a quarter line of the selected panel
  irr::core::vector2d<int> preview;  // inside a preview, off the lines
  irr::core::vector2d<int> window;   // on the editor window's list of kinds
};

// The picture's name, not the bytes of the case (they hold a pointer), names the case in ctest.
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.png; }

class PanelLayoutEditorWindowTest : public ::testing::TestWithParam<Screen> {};

}  // namespace

// Landscape: P1 is the right half (pixels 639..1279 by 0..759), its quarter line at x 799.
// Portrait (bars of 40 at top and bottom): P3 is the lower half of the free area (pixels
// 0..479 by 399..759), its three-quarter line at x 359; the editor window ends at x 291.
INSTANTIATE_TEST_SUITE_P(
    Orientations, PanelLayoutEditorWindowTest,
    ::testing::Values(Screen{1280, 800, "PanelLayoutEditor1280x800.png", {799, 100}, {1000, 100},
                             {200, 300}},
                      Screen{480, 800, "PanelLayoutEditorPortrait.png", {359, 700}, {400, 450},
                             {100, 300}}));

TEST_P(PanelLayoutEditorWindowTest, PreviewsUnderTheWindowAndHandlesOnTheSelectedPanel) {
  const Screen s = GetParam();
  irr::IrrlichtDevice* device = openTestWindow(s.width, s.height);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  TempFolder folder;
  ::mkdir((folder.path() + "/data").c_str(), 0755);
  IniFile layout;
  layout.setFromString(
      "PanelCount=4\n"
      "[P0]\nFactoryIndex=0\nFactoryName=2D-Map\nViewPortTX=0.5\nViewPortTY=1\n"
      "[P1]\nFactoryIndex=1\nFactoryName=3D-Map\nViewPortSX=0.5\nViewPortTX=1\nViewPortTY=1\n"
      "[P2]\nFactoryIndex=0\nFactoryName=2D-Map\nPortrait=1\nViewPortTX=1\nViewPortTY=0.5\n"
      "[P3]\nFactoryIndex=1\nFactoryName=3D-Map\nPortrait=1\nViewPortSY=0.5\nViewPortTX=1\n"
      "ViewPortTY=1\n");
  ASSERT_TRUE(layout.save(folder.path() + "/data/config.ini"));
  // A moment at which the handles blink at their brightest.
  setTestClock(101.25);
  {
    FolderAppContext context(device, folder.path() + "/");
    PanelManager::Environment env;
    env.context = &context;
    env.makeMenu = TestMenu::maker(device, 40);
    PanelManager manager(env);
    manager.addPanelFactory(new PanelKindStandInFactory(&context, "2D-Map"));
    manager.addPanelFactory(new PanelKindStandInFactory(&context, "3D-Map"));
    manager.loadPanelSettingsFromIni(&layout, nullptr, false, false);

    PanelLayoutEditor editor(manager);
    editor.open();
    ASSERT_EQ(editor.getSections().size(), 2u);
    manager.getLayoutEditorWindow().pagePanels->setSelected(1);
    const SColor bg(255, 0, 0, 0);
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, bg, 1.f, 0);
    editor.drawContent();
    irr::video::IImage* img = captureFrame(driver, s.png);
    driver->endScene();
    ASSERT_NE(img, nullptr);
    auto at = [&](irr::core::vector2d<int> p) { return img->getPixel(irr::u32(p.X), irr::u32(p.Y)); };
    EXPECT_TRUE(colourNear(at(s.handle), SColor(255, 254, 254, 254), 3)) << rgbText(at(s.handle));
    EXPECT_TRUE(colourNear(at(s.preview), BOX_FILL, 3)) << rgbText(at(s.preview));
    EXPECT_FALSE(colourNear(at(s.window), BOX_FILL, 8)) << "the window covers the previews";
    EXPECT_FALSE(colourNear(at(s.window), bg, 8)) << rgbText(at(s.window));
    img->drop();
    editor.close();
    EXPECT_FALSE(manager.getLayoutEditorWindow().window->isVisible());
  }
  device->drop();
  clearTestClock();
}
