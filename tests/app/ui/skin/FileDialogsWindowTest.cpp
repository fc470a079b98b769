/*
 * Draws the save browser and the load/save dialog with the skin, once dark and once light, and
 * judges the captured frames by how many pixels differ from the background. Each round sets the
 * mode, builds the dialog, captures a frame, measures the rectangles of its parts, then drops the
 * image and clears the GUI so that the next round starts empty. The thresholds are shares of a
 * part's area, so they scale with the layout.
 */
#include "AggregateGUIElement.h"
#include "BeautifulGUIButton.h"
#include "Drawer2D.h"
#include "IniFile.h"
#include "ItemSelectElement.h"
#include "LoadSaveSettingsDialog.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TempFolder.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;
using video::SColor;

namespace {

// The skin's container styles: framed pane, highlighted line, invisible, plain cell.
constexpr s32 regularAggId = 3, noBorderAggId = 5, invisibleAggId = 4, defaultAggId = 0;

// Pixels that differ from the window's background: text, icons, panes.
int drawn(video::IImage* img, const core::recti& r) {
  // Pixel (1, 1) is the background sample, so nothing else may be drawn in that corner of the
  // window. The 24 below is the tolerance within which a pixel still counts as background.
  const SColor bg = img->getPixel(1, 1);
  return countPixels(img, r, [bg](SColor c) { return !colourNear(c, bg, 24); });
}

class FileDialogsWindowTest : public SkinnedWindowTest {
 protected:
  void clearGUI() { env->clear(); }
};

}  // namespace

TEST_F(FileDialogsWindowTest, TheSaveBrowserInBothSkins) {
  TempFolder tmp;
  writeFile(tmp / "route.ini", "[a]\nk=1\n");
  writeFile(tmp / "notes.txt", "x");
  writeFile(tmp / "charts/c.ini", "");
  for (Skin::Mode mode : {Skin::DARK, Skin::LIGHT}) {
    skin->setMode(mode);
    // The expression keeps route.ini and drops notes.txt, while the charts folder is listed
    // although its name does not match. The test never writes settings.ini, which is just the
    // proposed file.
    ItemSelectElement* e = createItemSelectElement(
        device, drawer.get(), tmp / "settings.ini", regularAggId, noBorderAggId, invisibleAggId,
        -1, true, [](IItemSelectCallback::Action, IItemOrganizer::Item*, const std::string&,
                     ItemSelectElement*, IItemOrganizer*) {},
        skin->getIconSource(), 0.95f, 0.95f, nullptr, true, std::regex(".*\\.ini"));
    ASSERT_EQ(e->getLineItemIndices().size(), 2u) << "the folder and route.ini";
    // The file line chosen, so its highlight shows.
    e->getFilesAggregation()->getSubElement(1)->setActive(true, true);
    video::IImage* img =
        drawFrame(mode == Skin::DARK ? "save_browser_dark.png" : "save_browser_light.png");
    ASSERT_NE(img, nullptr);
    // The casts bring the parts to one pointer type, which a braced list needs.
    for (IAggregatableGUIElement* part :
         {static_cast<IAggregatableGUIElement*>(e->getFilesAggregation()->getSubElement(0)),
          static_cast<IAggregatableGUIElement*>(e->getFilesAggregation()->getSubElement(1)),
          static_cast<IAggregatableGUIElement*>(e->getPositiveButton()),
          static_cast<IAggregatableGUIElement*>(e->getMkdirButton()),
          static_cast<IAggregatableGUIElement*>(e->getPlacesAggregation())}) {
      const core::recti r = part->getAbsolutePosition();
      EXPECT_GT(r.getArea(), 0);
      EXPECT_GT(drawn(img, r), r.getArea() / 50) << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y;
    }
    // The name field shows the proposed name.
    const core::recti name = e->getNameEdit()->getAbsolutePosition();
    EXPECT_GT(drawn(img, name), name.getArea() / 50);
    img->drop();
    clearGUI();
  }
}

TEST_F(FileDialogsWindowTest, TheLoadSaveDialogInBothSkins) {
  // Results are ignored; the dialog is merely given an owner. Both owner and ini stand outside the
  // loop and so outlive the dialogs that point to them.
  struct Owner : ILoadSaveSettingsCallback {
    void OnResult(LoadSaveSettingsDialog*, IniFile*, Action, const char*, bool) override {}
  } owner;
  IniFile ini;
  for (const char* s : {"/alps", "/trips/north", "/trips/south", "/zugspitze"}) ini.set(s, "k", "v");
  for (Skin::Mode mode : {Skin::DARK, Skin::LIGHT}) {
    skin->setMode(mode);
    LoadSaveSettingsDialog* d = new LoadSaveSettingsDialog(
        &owner, device, drawer.get(), &ini, L"Flight plans", LoadSaveSettingsDialog::OPEN_AND_SAVE,
        defaultAggId, noBorderAggId, invisibleAggId, regularAggId, skin->getIconSource(),
        "plans.ini", true, -1, -1, L"alps", nullptr);
    // Four sections make three rows, because /trips/north and /trips/south share the row of their
    // common first part.
    ASSERT_EQ(d->getList()->getSubElementCount(), 3u);
    video::IImage* img =
        drawFrame(mode == Skin::DARK ? "load_save_dialog_dark.png" : "load_save_dialog_light.png");
    ASSERT_NE(img, nullptr);
    for (u32 row = 0; row < 3; row++) {
      const core::recti r = d->getList()->getSubElement(row)->getAbsolutePosition();
      EXPECT_GT(r.getArea(), 0);
      // A row of 3000 pixels must show more than 100 that differ from the background.
      EXPECT_GT(drawn(img, r), r.getArea() / 30) << "row " << row;
    }
    for (const char* id : {"bcancel", "bsaveload", "bload", "bimport", "bexport", "bdeleteall"}) {
      const core::recti r = d->getButton(id)->getAbsolutePosition();
      EXPECT_GT(drawn(img, r), r.getArea() / 10) << id;
    }
    img->drop();
    clearGUI();
  }
}
