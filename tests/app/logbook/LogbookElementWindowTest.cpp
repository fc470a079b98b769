// The logbook window on a real window with the program's skin and font: twelve flights, the
// list at its end, the table scrolled sideways to its end, written as logbook_start.png and
// logbook_sideways.png.
// Libraries: veltrin_test_ui
#include "LogbookElement.h"
#include "LogbookManager.h"
#include "AggregateGUIElement.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "TestFonts.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <memory>

using namespace irr;

namespace {

class LogbookWindowTest : public SkinnedWindowTest {
 protected:
  LogbookWindowTest() { windowSize = core::dimension2du(1280, 800); }
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    fonts = makeFontManager(device);
    FlexibleFont* font = loadGeneratedFont(fonts, "DejaVuSans.fnt", 24.f);
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    skin->setFont(font);
    app = std::make_unique<FolderAppContext>(device, home.path() + "/");
    std::filesystem::create_directories(home / "data");
    LogbookManager::Environment env;
    env.app = app.get();
    env.getPath = [this](const std::string& p) { return app->getPath(p); };
    manager = std::make_unique<LogbookManager>(env);
  }
  void beforeClose() override {
    manager.reset();
    app.reset();
    delete fonts;
  }

  TempFolder home;
  FlexibleFontManager* fonts = nullptr;
  std::unique_ptr<FolderAppContext> app;
  std::unique_ptr<LogbookManager> manager;
};

// Pixels that are not the skin's background: text, lines and row shading.
int drawnPixels(video::IImage* img, const core::recti& area, video::SColor background) {
  return countPixels(img, area, [&](video::SColor c) { return !colourNear(c, background, 12); });
}

TEST_F(LogbookWindowTest, TwelveFlightsScrolledSideways) {
  for (int i = 0; i < 12; i++) {
    LogbookManager::Entry e{};
    e[LogbookManager::DATE_COLUMN] = "2021-06-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
    e[LogbookManager::MODEL_COLUMN] = "C172";
    e[LogbookManager::REGISTRATION_COLUMN] = "D-EABC";
    e[LogbookManager::DEPARTURE_PLACE_COLUMN] = "EDFE\nEgelsbach";
    e[LogbookManager::DEPARTURE_TIME_COLUMN] = createTimeString(8 + i % 6, 15, 0);
    e[LogbookManager::ARRIVAL_PLACE_COLUMN] = "EDFM\nMannheim";
    e[LogbookManager::ARRIVAL_TIME_COLUMN] = createTimeString(9 + i % 6, 0, 0);
    e[LogbookManager::LANDINGS_COLUMN] = "1";
    e[LogbookManager::REMARKS_COLUMN] = i % 3 ? "" : "touch and go\nat EDFM";
    LogbookManager::recalculateTotalTime(e);
    ASSERT_TRUE(manager->addEntry(e));
  }
  LogbookElement* window = LogbookElement::open(app.get(), manager.get());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->getRowCount(), 12u);
  const core::recti table = window->getTable()->getAbsoluteClippingRect();
  ASSERT_GT(table.getArea(), 0);

  video::IImage* start = drawFrame("logbook_start.png");
  ASSERT_NE(start, nullptr);
  window->getTable()->setScrollPosition(1.f);
  video::IImage* sideways = drawFrame("logbook_sideways.png");
  ASSERT_NE(sideways, nullptr);
  // The list shows its end: the last row is inside the table; the first is out of view, so
  // no element shows it.
  ASSERT_NE(window->getRowList()->getShownRow(11), nullptr);
  const core::recti lastRow = window->getRowList()->getShownRow(11)->getAbsolutePosition();
  EXPECT_TRUE(table.isRectCollided(lastRow));
  EXPECT_LE(lastRow.LowerRightCorner.Y,
            window->getRowList()->getAbsolutePosition().LowerRightCorner.Y);
  EXPECT_EQ(window->getRowList()->getShownRow(0), nullptr);

  const video::SColor bg = skin->getBackgroundColor();
  EXPECT_GT(drawnPixels(start, table, bg), 2000);
  EXPECT_GT(drawnPixels(sideways, table, bg), 2000);
  // Scrolled to its end, the table shows other columns: the frames differ inside it.
  int differing = 0;
  for (s32 y = table.UpperLeftCorner.Y; y < table.LowerRightCorner.Y; y += 2) {
    for (s32 x = table.UpperLeftCorner.X; x < table.LowerRightCorner.X; x += 2) {
      if (!colourNear(start->getPixel(u32(x), u32(y)), sideways->getPixel(u32(x), u32(y)), 30)) differing++;
    }
  }
  EXPECT_GT(differing, 1000);
  // Odd and even rows are shaded apart (at their right end, where no text is).
  auto shade = [&](u32 row) {
    const core::recti r = window->getRowList()->getShownRow(row)->getAbsolutePosition();
    return start->getPixel(u32(table.LowerRightCorner.X - 30), u32(r.LowerRightCorner.Y - r.getHeight() / 4));
  };
  EXPECT_FALSE(colourNear(shade(10), shade(11), 8)) << rgbText(shade(10)) << " " << rgbText(shade(11));
  EXPECT_TRUE(colourNear(shade(9), shade(11), 4)) << rgbText(shade(9)) << " " << rgbText(shade(11));
  start->drop();
  sideways->drop();
}

}  // namespace
