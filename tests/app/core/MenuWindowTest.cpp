// The main menu of a started program in a real OpenGL window under Xvfb: both bars in the dark
// and light skins, with plain and coloured buttons, in landscape and portrait, and the main
// menu window opened from the menu button; written as Menu_*.png.
#include "Context.h"
#include "IniFile.h"
#include "PanelManager.h"
#include "Skin.h"
#include "TempFolder.h"
#include "WindowTestSupport.h"
#include "menu/Menu.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <unistd.h>

#include <string>

using namespace irr;

namespace {

struct Look {
  u32 width, height;
  const char* skinMode;
  bool coloured;
  const char* png;
};

}  // namespace

TEST(MenuWindow, BarsInBothSkinsAndOrientationsAndTheMenuWindow) {
  const Look looks[] = {{1280, 800, "Dark", false, "Menu_landscape_dark_plain.png"},
                        {1280, 800, "Light", true, "Menu_landscape_light_coloured.png"},
                        {800, 1280, "Dark", true, "Menu_portrait_dark_coloured.png"},
                        {800, 1280, "Light", false, "Menu_portrait_light_plain.png"}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.png);
    IrrlichtDevice* device = openTestWindow(look.width, look.height);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    {
      TempFolder dir;
      ASSERT_EQ(::symlink((std::string(VELTRIN_BIN_DIR) + "/media").c_str(), (dir / "media").c_str()), 0);
      writeFile(dir / "data/3.1_data_created", "");
      const std::string base = dir.path() + "/";
      writeFile(dir / "data/data.ini", "Backgrounds = " + base + "\nData = " + base + "\nLogs = " +
                                           base + "\nTerrain = " + base + "\n");
      writeFile(dir / "data/preferences.ini", "remember = 1\nsettings = 0\nstyle = 0\n");
      auto savedChooser = Context::profileChooserOverride();
      Context::profileChooserOverride() = [](IniFile*) {};
      Context context(device, (dir / "veltrin").c_str(), true);
      IniFile settings(dir / "data/config.ini");
      settings.set("", "skinMode", look.skinMode);
      settings.set("", "useColoredButtons", look.coloured ? "1" : "0");
      // An empty layout: only the menu draws.
      settings.set("", "PanelCount", "0");
      context.reloadAllSettings(settings, false);
      Context::profileChooserOverride() = savedChooser;
      auto* menu = dynamic_cast<Menu*>(context.panelManager->getMenu());
      ASSERT_NE(menu, nullptr);
      const MenuLayout& layout = menu->getLayout();
      video::IVideoDriver* driver = device->getVideoDriver();

      context.drawFrame();
      video::IImage* image = captureFrame(driver, look.png);
      driver->endScene();
      ASSERT_NE(image, nullptr);
      const video::SColor background = context.getBackgroundColor();
      auto notBackground = [&](video::SColor c) { return !colourNear(c, background, 12); };
      // Every bar button draws over the background; the free area between the bars stays empty.
      for (int b = 0; b < MenuLayout::BUTTON_COUNT; ++b) {
        core::recti r = layout.buttons[size_t(b)];
        EXPECT_GT(countPixels(image, r, notBackground), r.getArea() / 4) << "button " << b;
      }
      const core::recti free(0, menu->topBarBottom + 2, int(look.width), int(look.height) / 2);
      EXPECT_LT(countPixels(image, free, notBackground), free.getArea() / 100);
      image->drop();

      // The menu button opens the main menu window at the right, above the bottom bar.
      SEvent click{};
      click.EventType = EET_GUI_EVENT;
      click.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
      click.GUIEvent.Caller = menu->getBarButton(MenuLayout::MENU);
      menu->processEvent(click);
      ASSERT_TRUE(menu->getMenuWindow()->isVisible());
      context.drawFrame();
      const std::string open = std::string(look.png).replace(0, 4, "Menu_window");
      image = captureFrame(driver, open.c_str());
      driver->endScene();
      ASSERT_NE(image, nullptr);
      const core::recti window = layout.menuWindow;
      EXPECT_GT(countPixels(image, window, notBackground), window.getArea() / 4);
      image->drop();
    }
    device->closeDevice();
    device->run();
    device->drop();
  }
}
