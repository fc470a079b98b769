// The data-package window and the region screen on a real window with the program's skin and
// font, in landscape (1280 x 800) and portrait (600 x 800): the catalogue with one ticked entry,
// then the regions the catalogue allows. Written as updates_<layout>.png and
// regions_<layout>.png.
// Libraries: veltrin_test_ui
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "GUI.h"
#include "GuiSearch.h"
#include "JSONParser.h"
#include "PackageStorageFixture.h"
#include "Skin.h"
#include "SkinnedWindowTest.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "TestFonts.h"
#include "UpdateManager.h"
#include "UserInput.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <deque>
#include <functional>
#include <memory>

using namespace irr;

namespace {

// Europe's five data packages, its terrain and tiles, and one package of no region.
const char kCatalogue[] =
    R"([{"name": "POI-All", "version": 1, "spaceReq": 20000000}, {"name": "Data-Europe", "version": 1, "spaceReq": 50000000},)"
    R"( {"name": "OSM-Europe", "version": 1, "spaceReq": 300000000}, {"name": "Data-Rest", "version": 1, "spaceReq": 1000000},)"
    R"( {"name": "OSM-Rest", "version": 1, "spaceReq": 2000000}, {"name": "Terrain-Europe", "version": 1, "spaceReq": 900000000},)"
    R"( {"name": "Tiles-Europe", "version": 1, "spaceReq": 4000000000}, {"name": "Image-Alps", "version": 1, "spaceReq": 70000}])";

IRPCValue* parsed(const std::string& text) {
  JSONParser parser;
  for (size_t i = 0; i < text.size(); ++i)
    if (parser.parse(text[i], i + 1 < text.size() ? text[i + 1] : '\0') == IJSONParser::SUCCESS)
      return parser.stealResult();
  return nullptr;
}

class UpdatesWindowWindowTest : public SkinnedWindowTest,
                                public testing::WithParamInterface<bool>,
                                protected PackageStorageFixture {
 protected:
  UpdatesWindowWindowTest() {
    windowSize = GetParam() ? core::dimension2du(600, 800) : core::dimension2du(1280, 800);
  }
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    fonts = makeFontManager(device);
    FlexibleFont* font = loadGeneratedFont(fonts, "DejaVuSans.fnt", 22.f);
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    skin->setFont(font);
    app = std::make_unique<TestAppContext>(device, 200, 48, font);
    // An account: the login window stays shut.
    writeFile(path("data/data.ini"), "SubId=pilot@example.org\n");
    UpdateManager::Environment e;
    e.device = device;
    e.getPath = [this](const std::string& rel) {
      return rel.rfind("media/", 0) == 0 ? std::string(VELTRIN_BIN_DIR) + "/" + rel : path(rel);
    };
    e.storage = storage();
    e.log = log();
    e.buttonHeight = [] { return 48; };
    e.downloaderIdleWaitMs = 10;
    e.lanCachePort = -1;
    e.appContext = app.get();
    e.buttonStyle = [this](const std::string& style) { return int(skin->getButtonStyle(style)); };
    e.isPortrait = [] { return GetParam(); };
    e.yieldAndUpdate = [this] {
      if (!script.empty()) {
        const auto step = script.front();
        script.pop_front();
        step();
      } else if (gui::IGUIElement* close = manager->getWindowGUI()->getElement("Close")) {
        click(device, close);  // the script is over
      }
      return 0;
    };
    manager = std::make_unique<UpdateManager>(e);
  }
  void TearDown() override {
    // Its windows go while the GUI still holds them.
    manager.reset();
    SkinnedWindowTest::TearDown();
  }
  void beforeClose() override {
    app.reset();
    delete fonts;
  }
  const char* layout() const { return GetParam() ? "portrait" : "landscape"; }
  gui::IGUIElement* element(const char* id) { return manager->getWindowGUI()->getElement(id); }
  // Elements of the skin's background colour in the area count as not drawn.
  int drawn(video::IImage* img, const core::recti& area) {
    return countPixels(
        img, area, [](video::SColor c) { return !colourNear(c, video::SColor(0xff808080), 10); });
  }

  FlexibleFontManager* fonts = nullptr;
  std::unique_ptr<TestAppContext> app;
  std::unique_ptr<UpdateManager> manager;
  std::deque<std::function<void()>> script;
};

}  // namespace

TEST_P(UpdatesWindowWindowTest, CatalogueWithATickAndTheRegionScreen) {
  ASSERT_TRUE(manager->isWindowAvailable()) << (logLines.empty() ? "" : logLines.back());
  manager->OnProcedureResult(parsed(kCatalogue), 2);
  gui::IGUIListBox* list = static_cast<gui::IGUIListBox*>(element("UpAvailList"));
  ASSERT_EQ(list->getItemCount(),
            18u);  // four headings with their lines, eight entries, "Other packages:"
  const core::recti listRect = list->getAbsolutePosition();
  std::string firstPng = std::string("updates_") + layout() + ".png";
  std::string secondPng = std::string("regions_") + layout() + ".png";
  int listDrawn = 0;
  int buttonsDrawn = 0;
  int regionRows = 0;
  core::recti regionButton;
  // Frame 1: tick "Data-Europe" (below its heading and line); frame 3: the window as shown.
  script.push_back([&] {
    clickAt(device, {listRect.UpperLeftCorner.X + 30, listRect.UpperLeftCorner.Y + 2 * 48 + 24});
  });
  script.push_back([] {});
  script.push_back([&] {
    video::IImage* img = drawFrame(firstPng.c_str());
    ASSERT_NE(img, nullptr);
    listDrawn = drawn(img, listRect);
    buttonsDrawn = drawn(img, element("Download")->getAbsolutePosition());
    img->drop();
    // The region screen opens over the window once a catalogue arrives while nothing is installed.
    manager->OnProcedureResult(parsed(kCatalogue), 2);
  });
  script.push_back([&] {
    gui::IGUIElement* root = env->getRootGUIElement();
    gui::IGUIButton* europe = nullptr;
    for (gui::IGUIElement* b : elementsOfType(root, gui::EGUIET_BUTTON)) {
      const std::wstring text = static_cast<gui::IGUIButton*>(b)->getText();
      if (text.rfind(L"Europe (", 0) == 0) europe = static_cast<gui::IGUIButton*>(b);
      if (text.find(L" - ") != std::wstring::npos) ++regionRows;
    }
    ASSERT_NE(europe, nullptr);
    video::IImage* img = drawFrame(secondPng.c_str());
    ASSERT_NE(img, nullptr);
    // Laid out by the first drawing.
    regionButton = europe->getAbsolutePosition();
    EXPECT_GT(drawn(img, regionButton), regionButton.getArea() / 4);
    img->drop();
    click(device, europe);
  });
  // Europe asks for its terrain, then for its tiles: No to both ticks its five data packages.
  int questions = 0;
  for (int answer = 0; answer < 2; ++answer)
    script.push_back([&] {
      gui::IGUIButton* no = shownButton(env->getRootGUIElement(), L"No");
      ASSERT_NE(no, nullptr);
      ++questions;
      click(device, no);
    });
  manager->startGUI();
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(regionRows, 1);  // only Europe has all of its data packages
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(
      manager->getCatalogue().tickedNames(),
      (std::vector<std::string>{"Data-Europe", "Data-Rest", "OSM-Europe", "OSM-Rest", "POI-All"}));
  EXPECT_GT(listDrawn, listRect.getArea() / 50);
  EXPECT_GT(buttonsDrawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UpdatesWindowWindowTest, testing::Bool());
