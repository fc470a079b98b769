// Libraries: veltrin_test_ui
// The sync window with the program's skin and its definition from the program directory
// (VELTRIN_BIN_DIR), then its choice dialog about the local data; written as SyncWindow.png and
// SyncWindow_choice.png.
#include "Drawer2D.h"
#include "PackageStorageFixture.h"
#include "SkinnedWindowTest.h"
#include "SyncManager.h"
#include "TestAppContext.h"
#include "UpdateManager.h"
#include "WindowTestSupport.h"

#include <fstream>

namespace {

using irr::core::recti;
using irr::video::SColor;

bool red(SColor p) { return p.getRed() > 180 && p.getGreen() < 110 && p.getBlue() < 110; }

class SyncWindowTest : public SkinnedWindowTest, protected PackageStorageFixture {
 protected:
  void beforeClose() override {
    if (sync) {
      sync->remove();
      sync->drop();
    }
    updates.reset();
  }
  SyncManager* sync = nullptr;
  std::unique_ptr<UpdateManager> updates;
};

}  // namespace

TEST_F(SyncWindowTest, TheWindowAndItsChoiceDialog) {
  std::ofstream(path("data/data.ini")) << "SubId=pilot@example.org\n";
  UpdateManager::Environment u;
  u.getPath = [this](const std::string& rel) { return path(rel); };
  u.storage = storage();
  u.log = log();
  u.downloaderIdleWaitMs = 10;
  u.lanCachePort = -1;
  updates = std::make_unique<UpdateManager>(u);

  SyncManager::Environment env;
  env.device = device;
  env.drawer = drawer.get();
  env.skin = skin;
  env.getPath = [](const std::string& rel) { return std::string(VELTRIN_BIN_DIR) + "/" + rel; };
  env.rowHeight = [] { return 30; };
  env.updates = updates.get();
  sync = new SyncManager(env);
  sync->getList()->setSelected(SyncManager::LOGBOOK);

  // 640 x 400: the eighths (80 .. 560, 50 .. 350) hold the 3:2 window, 450 x 300 from x 95.
  const recti window(95, 50, 545, 350);
  const recti close(378, 311, 536, 344);
  irr::video::IImage* frame = drawFrame("SyncWindow.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_GT(countPixels(frame, close, red), close.getArea() / 2) << "the red Close button";
  const recti left(0, 0, window.UpperLeftCorner.X - 4, 400);
  const SColor background = frame->getPixel(2, 200);
  EXPECT_EQ(countPixels(frame, left, [&](SColor p) { return colourNear(p, background, 4); }),
            left.getArea())
      << "nothing left of the window";
  frame->drop();

  sync->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, sync->getElementById("bimport")));
  ASSERT_NE(sync->getChoiceDialog(), nullptr);
  ASSERT_EQ(sync->getChoiceButtons().size(), 3u);
  frame = drawFrame("SyncWindow_choice.png");
  ASSERT_NE(frame, nullptr);
  // "Cancel", the dialog's last button, in the cancelling style over the middle of the window.
  const recti cancel = sync->getChoiceButtons()[2]->getAbsolutePosition();
  EXPECT_TRUE(window.isRectCollided(cancel));
  EXPECT_GT(countPixels(frame, cancel, red), cancel.getArea() / 2) << "the red Cancel";
  const recti deleteAll = sync->getChoiceButtons()[0]->getAbsolutePosition();
  EXPECT_EQ(countPixels(frame, deleteAll, red), 0) << "Delete all is not red";
  frame->drop();
}
