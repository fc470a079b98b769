#include "BeautifulGUIImage.h"
#include "Context.h"
#include "IMultiEventReceiver.h"
#include "IniFile.h"
#include "PanelManager.h"
#include "Skin.h"
#include "TempFolder.h"
#include "WindowTestSupport.h"
#include "dialogs/PreferenceDialog.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <string>

using namespace irr;

// The preferences dialog as the program shows it, in a real OpenGL window under Xvfb: the
// stored choice checked with its preview, a tap on a description, OK storing and applying the
// choice; written as PreferenceDialog_*.png.

namespace {

// A program directory that has started before; `media` links the program's media unless a
// folder of the test's own is asked for.
struct Program {
  explicit Program(bool ownMedia = false) {
    if (ownMedia) {
      writeFile(dir / "media/GUI/optimized_new.gui", "");
    } else {
      EXPECT_EQ(::symlink((std::string(VELTRIN_BIN_DIR) + "/media").c_str(), (dir / "media").c_str()), 0);
    }
    writeFile(dir / "data/3.1_data_created", "");
    const std::string base = dir.path() + "/";
    writeFile(dir / "data/data.ini", "Backgrounds = " + base + "\nData = " + base +
                                         "\nLogs = " + base + "\nTerrain = " + base + "\n");
  }
  TempFolder dir;
};

void post(IrrlichtDevice* device, EMOUSE_INPUT_EVENT kind, core::vector2di at) {
  SEvent event{};
  event.EventType = EET_MOUSE_INPUT_EVENT;
  event.MouseInput.Event = kind;
  event.MouseInput.X = at.X;
  event.MouseInput.Y = at.Y;
  event.MouseInput.ButtonStates = kind == EMIE_LMOUSE_PRESSED_DOWN ? EMBSM_LEFT : 0;
  device->postEventFromUser(event);
}

// What the dialog's loop does with the queued events.
void handleQueued(Context& context, PreferenceDialog& dialog) {
  IMultiEventReceiver* events = context.getEventReceiver();
  while (events->isEventAvailable()) dialog.onEvent(events->popEvent());
}

void tap(Context& context, PreferenceDialog& dialog, core::vector2di at) {
  post(context.getIrrlichtDevice(), EMIE_LMOUSE_PRESSED_DOWN, at);
  post(context.getIrrlichtDevice(), EMIE_LMOUSE_LEFT_UP, at);
  handleQueued(context, dialog);
}

video::IImage* frame(Context& context, PreferenceDialog& dialog, const char* png) {
  dialog.drawFrame();
  video::IVideoDriver* driver = context.getIrrlichtDevice()->getVideoDriver();
  video::IImage* image = captureFrame(driver, png);
  driver->endScene();
  return image;
}

}  // namespace

TEST(PreferenceDialogWindow, ShowsTheStoredChoiceTakesTapsAndStoresOK) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  {
    Program program;
    writeFile(program.dir / "data/preferences.ini", "language = de\nremember = 1\nsettings = 1\nstyle = 1\n");
    Context context(device, (program.dir / "veltrin").c_str(), false);
    PreferenceDialog dialog(context);
    std::string problem;
    ASSERT_TRUE(dialog.build(readPreferences(IniFile(program.dir / "data/preferences.ini")), &problem))
        << problem;

    // Glider, light and remember checked; the light glider picture in the preview.
    for (const char* id : {"cglider", "clight", "cremember"}) EXPECT_TRUE(dialog.getBox(id)->isChecked()) << id;
    for (const char* id : {"cdefault", "cvfr", "cifr", "cifrhigh", "cdark", "clighttiles"})
      EXPECT_FALSE(dialog.getBox(id)->isChecked()) << id;
    ASSERT_NE(dialog.getPreview()->getTexture(), nullptr);
    EXPECT_NE(std::string(dialog.getPreview()->getTexture()->getName().getPath().c_str()).find("screen9.png"),
              std::string::npos);
    video::IImage* shown = frame(context, dialog, "PreferenceDialog_glider_light.png");
    ASSERT_NE(shown, nullptr);
    const core::recti picture =
        dialog.getPreview()->targetRect(dialog.getPreview()->getAbsolutePosition());
    const video::SColor bg = context.skin->getColor(std::string("bg"));
    EXPECT_GT(countPixels(shown, picture, [&](video::SColor p) { return !colourNear(p, bg, 12); }),
              picture.getArea() * 3 / 4)
        << "the preview covers its place";
    // The widgets show (the boxes' rules hide no other element): OK is drawn.
    const core::recti okArea = dialog.getOkButton()->getAbsolutePosition();
    EXPECT_GT(countPixels(shown, okArea, [&](video::SColor p) { return !colourNear(p, bg, 12); }),
              okArea.getArea() / 2);
    // The descriptions are drawn beside the boxes.
    const core::recti vfrText = dialog.getDescriptionRect(2);
    EXPECT_GT(countPixels(shown, vfrText, [&](video::SColor p) { return !colourNear(p, bg, 40); }), 100);
    shown->drop();

    // A tap on the VFR text works as a click on its box: VFR checked, glider no longer; the
    // preview follows. A tap outside the texts changes nothing.
    tap(context, dialog, vfrText.getCenter());
    EXPECT_TRUE(dialog.getBox("cvfr")->isChecked());
    EXPECT_FALSE(dialog.getBox("cglider")->isChecked());
    ASSERT_NE(dialog.getPreview()->getTexture(), nullptr);
    EXPECT_NE(std::string(dialog.getPreview()->getTexture()->getName().getPath().c_str()).find("screen10.png"),
              std::string::npos);
    tap(context, dialog, core::vector2di(dialog.getDescriptionRect(4).LowerRightCorner.X + 2,
                                         dialog.getDescriptionRect(4).LowerRightCorner.Y + 2));
    EXPECT_TRUE(dialog.getBox("cvfr")->isChecked());
    video::IImage* tapped = frame(context, dialog, "PreferenceDialog_vfr_light.png");
    if (tapped) tapped->drop();

    // OK stores the choice, keeps the other keys and applies the style.
    tap(context, dialog, dialog.getOkButton()->getAbsolutePosition().getCenter());
    EXPECT_TRUE(dialog.isConfirmed());
    IniFile stored(program.dir / "data/preferences.ini");
    EXPECT_EQ(stored.get("", "settings"), "2");
    EXPECT_EQ(stored.get("", "style"), "1");
    EXPECT_EQ(stored.get("", "remember"), "1");
    EXPECT_EQ(stored.get("", "language"), "de");
    EXPECT_EQ(context.getStyle2D(), 1);
  }
  device->closeDevice();
  device->run();
  device->drop();
}

TEST(PreferenceDialogWindow, NothingCheckedRefusesOKAndAnIncompleteDefinitionBuildsNothing) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  {
    Program program;
    Context context(device, (program.dir / "veltrin").c_str(), false);
    PreferenceDialog dialog(context);
    // No file: nothing checked, no preview.
    ASSERT_TRUE(dialog.build(readPreferences(IniFile(program.dir / "data/preferences.ini"))));
    for (const char* id : {"cdefault", "cglider", "cvfr", "cifr", "cifrhigh", "cdark", "clight",
                           "clighttiles", "cremember"})
      EXPECT_FALSE(dialog.getBox(id)->isChecked()) << id;
    EXPECT_EQ(dialog.getPreview()->getTexture(), nullptr);
    tap(context, dialog, dialog.getOkButton()->getAbsolutePosition().getCenter());
    EXPECT_FALSE(dialog.isConfirmed());
    video::IImage* refused = frame(context, dialog, "PreferenceDialog_no_profile.png");
    if (refused) refused->drop();
    EXPECT_FALSE(exists(program.dir / "data/preferences.ini"));
    // A settings 0 without a style: default and light with map tiles are checked.
    dialog.build(readPreferences([] {
      IniFile f;
      f.set("", "settings", "0");
      return f;
    }()));
    EXPECT_TRUE(dialog.getBox("cdefault")->isChecked());
    EXPECT_TRUE(dialog.getBox("clighttiles")->isChecked());
    EXPECT_EQ(dialog.getPreview()->getTexture(), nullptr);
    // Any other profile checks high IFR, any other style light with map tiles, and remember
    // is checked when it is not 0; no picture stands for such a pair.
    dialog.build(readPreferences([] {
      IniFile f;
      f.set("", "settings", "-7");
      f.set("", "style", "9");
      f.set("", "remember", "2");
      return f;
    }()));
    for (const char* id : {"cdefault", "cglider", "cvfr", "cifr", "cifrhigh", "cdark", "clight",
                           "clighttiles", "cremember"}) {
      const std::string box = id;
      EXPECT_EQ(dialog.getBox(id)->isChecked(),
                box == "cifrhigh" || box == "clighttiles" || box == "cremember")
          << id;
    }
    EXPECT_EQ(dialog.getPreview()->getTexture(), nullptr);
  }
  {
    // A definition without OK (here: an empty one, then one lacking "bok") builds nothing.
    Program program(true);
    Context context(device, (program.dir / "veltrin").c_str(), false);
    PreferenceDialog dialog(context);
    std::string problem;
    EXPECT_FALSE(dialog.build(StoredPreferences(), &problem));
    EXPECT_NE(problem.find("media/GUI/optimized_new.gui"), std::string::npos) << problem;
    writeFile(program.dir / "media/GUI/optimized_new.gui",
              "EleCount = 1\nRatio = 1.6\n[E0]\nId = cdefault\nRect = 0,0,0.5,0.5\nType = CheckBox\n");
    EXPECT_FALSE(dialog.build(StoredPreferences(), &problem));
    EXPECT_NE(problem.find("lacks the Id"), std::string::npos) << problem;
    EXPECT_EQ(dialog.getWindow(), nullptr);
    // The build's own definition with Ids taken away: the first box asked for is named, and a
    // missing OK outweighs the boxes.
    const std::string own = readFile(std::string(VELTRIN_BIN_DIR) + "/media/GUI/optimized_new.gui");
    ASSERT_FALSE(own.empty());
    auto without = [](std::string text, std::initializer_list<const char*> ids) {
      for (const char* id : ids) {
        const std::string line = std::string("Id = ") + id + "\n";
        const size_t at = text.find(line);
        if (at != std::string::npos) text.replace(at, line.size(), "Id = gone\n");
      }
      return text;
    };
    const struct {
      std::initializer_list<const char*> taken;
      const char* named;
    } cases[] = {{{"cremember", "cglider"}, "cglider"}, {{"cglider", "bok"}, "bok"}};
    for (const auto& c : cases) {
      writeFile(program.dir / "media/GUI/optimized_new.gui", without(own, c.taken));
      EXPECT_FALSE(dialog.build(StoredPreferences(), &problem));
      const std::string told = std::string(" lacks the Id ") + c.named;
      EXPECT_EQ(problem.substr(problem.size() - std::min(problem.size(), told.size())), told);
      EXPECT_EQ(dialog.getWindow(), nullptr);
    }
  }
  device->closeDevice();
  device->run();
  device->drop();
}

TEST(PreferenceDialogWindow, ADamagedFileGetsARedBannerAndAGoodOneNone) {
  IrrlichtDevice* device = openTestWindow(800, 480);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  {
    Program program;
    const std::string path = program.dir / "data/preferences.ini";
    Context context(device, (program.dir / "veltrin").c_str(), false);
    ASSERT_NE(context.getPanelManager(), nullptr);
    const auto& messages = context.getPanelManager()->getMessages();

    writeFile(path, "settings = 1\nstyle = 0\nremember = 1\n");
    EXPECT_FALSE(reportPreferencesDamage(context, path));
    EXPECT_TRUE(messages.empty());

    writeFile(path, std::string("\x89\x01\0garbage\xff", 12));
    EXPECT_TRUE(reportPreferencesDamage(context, path));
    ASSERT_EQ(messages.size(), 1u);
    const PanelManager::MessageContent& banner = messages.begin()->second;
    EXPECT_EQ(banner.level, PanelManager::MC_RED);
    EXPECT_NE(banner.text.find(L"data/preferences.ini"), std::wstring::npos);
    EXPECT_NE(banner.text.find(L"kept as data/preferences.ini.bak"), std::wstring::npos);
    EXPECT_EQ(readFile(path + ".bak"), std::string("\x89\x01\0garbage\xff", 12));
    // Found again (a later layout load) it stays one banner and one backup.
    EXPECT_TRUE(reportPreferencesDamage(context, path));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(exists(path + ".1.bak"));

    // A number outside the list is a choice the dialog shows, not damage: no backup.
    writeFile(path, "settings = -7\nstyle = 9\nremember = 2\n");
    EXPECT_FALSE(reportPreferencesDamage(context, path));
    EXPECT_FALSE(exists(path + ".1.bak"));
  }
  device->closeDevice();
  device->run();
  device->drop();
}
