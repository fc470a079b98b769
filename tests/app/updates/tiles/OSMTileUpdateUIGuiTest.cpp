/*
 * Runs the tile update dialogs on a null device against a loopback tile server.
 * dirtyCheckEtc(true) asks before it updates and dirtyCheckEtc(false) starts at once; while either
 * waits, it calls modalFrameUpdate, which counts the frame and hands control to the test's
 * onFrame, the place where buttons get clicked. A frame count of zero therefore shows that nothing
 * was waited for. The results are read from the dirty flag, the tile folder and the error box.
 */
#include "CMBox.h"
#include "GuiSearch.h"
#include "NullDevice.h"
#include "OSMTileUpdateUI.h"
#include "TestAppContext.h"
#include "TileServerFixture.h"
#include "UserInput.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace irr;

namespace {

class TileUpdateUITest : public TileServerFixture {
 protected:
  void SetUp() override {
    TileServerFixture::SetUp();
    // The folder has to exist before the flag and the list are written into it.
    std::filesystem::create_directories(images());
    setDirty();
    list("a.tl", {"10/0/1.png"});
    http.route(tileRoute("10/0/1.png"), {200, tilePng("tile")});
  }
  // Replaces the previous dialog object, so a reference from an earlier call must not be used
  // after the next one.
  OSMTileUpdateUI& make(const std::string& base) {
    OSMTileUpdateUI::Environment env;
    env.device = screen.device;
    env.appContext = &context;
    env.modalFrameUpdate = [this] {
      ++frames;
      if (onFrame) onFrame();
    };
    ui = std::make_unique<OSMTileUpdateUI>(env, tiles(), images(), base);
    return *ui;
  }
  // The text of the message box that holds the shown button `label`.
  std::wstring boxTextOf(gui::IGUIButton* button) {
    // Climbs from the button through its parents until one is a CMBox; a button outside such a box
    // gives an empty text.
    for (gui::IGUIElement* e = button; e; e = e->getParent())
      if (auto* box = dynamic_cast<CMBox*>(e)) return box->getTextElement()->getText();
    return L"";
  }

  // The device and the context are declared before ui, so they outlive it: ui holds pointers to
  // both and is destroyed first.
  NullScreen screen;
  TestAppContext context{screen.device};
  std::unique_ptr<OSMTileUpdateUI> ui;
  std::function<void()> onFrame;
  int frames = 0;
};

TEST_F(TileUpdateUITest, TheQuestionComesOnceAndOnlyYesUpdates) {
  // "No" has to come first: it leaves the flag at 1 and the tile missing, so the update is still
  // due for "Yes". After "Yes" the flag is 0, which the last check of the test builds on.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    frames = 0;
    std::vector<std::wstring> asked;
    onFrame = [&] {
      gui::IGUIButton* button = shownButton(screen.env->getRootGUIElement(), yes ? L"Yes" : L"No");
      // Frames in which the wanted button is not shown pass without a click. Each click adds one
      // entry, so a list with a single text proves that the question came once.
      if (!button) return;
      asked.push_back(boxTextOf(button));
      click(screen.device, button);
    };
    make(baseUrl()).dirtyCheckEtc(true);
    EXPECT_EQ(asked, std::vector<std::wstring>{L"OpenStreetMap tiles should be updated do you whish to update now?"});
    EXPECT_EQ(flag(), yes ? "0" : "1");
    EXPECT_EQ(readTile("10/0/1.png"), yes ? tilePng("tile") : "<missing>");
    EXPECT_EQ(ui->getErrorBox(), nullptr);
    EXPECT_EQ(shownButton(screen.env->getRootGUIElement(), L"Cancel"), nullptr) << "the progress screen is gone";
  }
  // Up to date now: no question.
  frames = 0;
  ui->dirtyCheckEtc(true);
  EXPECT_EQ(frames, 0);
}

TEST_F(TileUpdateUITest, NoQuestionWhileARunIsActiveOrWithoutAServer) {
  LoopbackHttpServer::Response stall;
  // The server takes the request but does not answer, which keeps the run active while the dialog
  // is called again.
  stall.hang = true;
  http.route(tileRoute("10/0/1.png"), stall);
  OSMTileUpdateUI& active = make(baseUrl());
  active.getUpdater().checkDirtyAndDownload();
  ASSERT_TRUE(waitUntil([&] { return http.requestCount() == 1; }));
  active.dirtyCheckEtc(true);
  active.dirtyCheckEtc(false);
  EXPECT_EQ(frames, 0);
  active.getUpdater().cancel();

  make("").dirtyCheckEtc(true);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(flag(), "1");
  // Due tiles without a server: the box says what is missing, nothing is fetched.
  ASSERT_NE(ui->getErrorBox(), nullptr);
  EXPECT_EQ(std::wstring(ui->getErrorBox()->getTextElement()->getText()),
            L"The map tiles are due for an update, but no tile server is set up: name one as "
            L"\"tileHost\" (and \"tileKey\") in desktopConfig.ini.");
  // The one request is that of the stalled run; neither the two calls during it nor the one
  // without a server added another.
  EXPECT_EQ(http.requestCount(), 1);
}

TEST_F(TileUpdateUITest, AFailedRunEndsInABoxWithItsStateText) {
  for (const int state : {OSMTileUpdater::WRITE_ERROR, OSMTileUpdater::DOWNLOAD_ERROR}) {
    SCOPED_TRACE(state);
    setDirty();
    // Also clears away the file that blocks the zoom folder in the first pass; left there, the
    // second pass could not fail by its download alone.
    std::filesystem::remove_all(tiles());
    // The write error comes first because the route from SetUp still serves the tile then, so only
    // the disk can fail. The 404 route set for the other case stays in place afterwards.
    if (state == OSMTileUpdater::WRITE_ERROR) {
      write(tiles() + "/10", "a file where the zoom folder belongs");
    } else {
      http.route(tileRoute("10/0/1.png"), {404, "not found"});
    }
    OSMTileUpdateUI& u = make(baseUrl());
    u.dirtyCheckEtc(false);
    ASSERT_NE(u.getErrorBox(), nullptr);
    EXPECT_EQ(std::wstring(u.getErrorBox()->getTextElement()->getText()), stateDescription[state]);
    // The box only informs, so it has one button to close it and none to decline.
    EXPECT_NE(u.getErrorBox()->getPositiveButton(), nullptr);
    EXPECT_EQ(u.getErrorBox()->getNegativeButton(), nullptr);
    EXPECT_EQ(flag(), "1");
    u.getErrorBox()->remove();
  }
}

}  // namespace
