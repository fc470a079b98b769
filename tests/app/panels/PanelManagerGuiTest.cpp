// The panel manager on the engine's null device: the layout in the settings file, the loader,
// pages, coverage, the message banner on the test clock and the event dispatch.
#include "IChart.h"
#include "IPanelFactory.h"
#include "IProgressCallback.h"
#include "IniFile.h"
#include "TestMenu.h"
#include "PanelKindStandIn.h"
#include "PanelManager.h"
#include "Timing.h"
#include "engine/NullDevice.h"
#include "engine/TestAppContext.h"
#include "engine/UserInput.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A panel kind that records what reaches its panels; its panels answer `answer` to events.
struct Journal {
  // Entries read "kind:label" in the order of the calls, so comparing the whole vector checks the
  // order and that nothing else was called.
  std::vector<std::string> calls;
};

// Does not own its journal. The fixture holds it and destroys the manager, and the panels with it,
// first.
class RecordingPanel : public IPanel {
 public:
  RecordingPanel(Journal* journal, std::string name, bool answer)
      : journal(journal), name(std::move(name)), answer(answer) {}
  void OnPageChange() override { journal->calls.push_back("page:" + name); }
  void render(irr::core::rect<int>) override { journal->calls.push_back("render:" + name); }
  // Follows the dispatcher's convention: true passes the event on, false ends its way.
  bool processEvent(irr::SEvent) override {
    journal->calls.push_back("event:" + name);
    return answer;
  }
  std::string getName() override { return name; }
  // Leaves the panel's label in the section, so a test can see in the saved file which sections
  // had a built panel behind them.
  void applyCurrentConfiguration(IniFile* ini, const std::string& section) override {
    ini->set(section, "written", name);
  }

  Journal* journal;
  std::string name;
  bool answer;
};

// Keeps the values of the section read last and hands them to the next panel, so loadSetupFromIni
// has to run before Create for every panel.
class RecordingFactory : public IPanelFactory {
 public:
  RecordingFactory(ICommonAppContext* context, Journal* journal, std::string name)
      : IPanelFactory(context, ""), journal(journal), name(std::move(name)) {}
  void loadSetupFromIni(IniFile* ini, std::string section) override {
    // Without a label the panel carries the name of its section, such as P0.
    label = ini->get(section, "label", section);
    // Only "0" makes the panel stop events; a missing key counts as "1" and lets them pass.
    answer = ini->get(section, "answer", "1") != "0";
  }
  bool setup(IniFile*, std::string) override { return true; }
  IPanel* Create() override {
    auto* panel = new RecordingPanel(journal, label, answer);
    // The manager's tests compare this pointer with the factory list, so it must be set on each
    // panel made here.
    panel->factory = this;
    return panel;
  }
  std::string getName() override { return name; }

  Journal* journal;
  std::string name;
  std::string label;
  bool answer = true;
};

// Holds one panel manager with its screen, context and settings folder. Tests call open for
// another screen size and load for another layout; the callbacks given to the manager write into
// the fields below, so a test can read what the manager asked for.
class PanelManagerTest : public ::testing::Test {
 protected:
  void open(irr::u32 width, irr::u32 height) {
    // Torn down in the reverse order of making: the manager uses the context, and the context uses
    // the screen's device.
    manager.reset();
    context.reset();
    screen.reset();
    screen = std::make_unique<NullScreen>(width, height);
    context = std::make_unique<FolderAppContext>(screen->device, folder.path() + "/");
    PanelManager::Environment env;
    env.context = context.get();
    // A null box means that no area is reserved for the banner, so the flag is false then.
    env.setNoMouseEventBox = [this](const irr::core::rect<irr::s32>* box) { noMouseBox = box != nullptr; };
    // The menu gets bars 40 high. On 800 lines the bottom bar starts at 760; a top bar, down to
    // 40, exists in portrait only.
    env.makeMenu = [this, width, height](PanelManager&, bool coloured) -> IMenu* {
      menusMade.push_back(coloured);
      return lastMenu = new TestMenu(int(height), 40, height > width, coloured);
    };
    env.log = [this](const std::string& line) { logged.push_back(line); };
    env.chart.log = [this](const std::string& line) { chartLog.push_back(line); };
    manager = std::make_unique<PanelManager>(env);
    // The order of adding gives the FactoryIndex used in the layouts: 0 builds a recording panel,
    // 1 a 2D-Map.
    manager->addPanelFactory(new RecordingFactory(context.get(), &journal, "Recorder"));
    manager->addPanelFactory(new PanelKindStandInFactory(context.get(), "2D-Map"));
  }
  void SetUp() override {
    // The clock is fixed before the manager exists, so times it takes while being made are on the
    // test clock too.
    setTestClock(1000.0);
    open(1280, 800);
  }
  void TearDown() override {
    manager.reset();
    context.reset();
    screen.reset();
    clearTestClock();
  }
  // Replaces the layout but keeps a chart database that is already there, since unload gets false.
  // The journal is emptied last, so that tests see only the calls made after the load.
  void load(const std::string& text) {
    ini.setFromString(text);
    manager->unload(false);
    manager->loadPanelSettingsFromIni(&ini, nullptr, false, false);
    journal.calls.clear();
  }

  // Declared before the other members and so destroyed after them: the context works in this
  // folder.
  TempFolder folder;
  std::unique_ptr<NullScreen> screen;
  std::unique_ptr<FolderAppContext> context;
  std::unique_ptr<PanelManager> manager;
  Journal journal;
  IniFile ini;
  // Whether the manager currently reserves the banner's area against the mouse.
  bool noMouseBox = false;
  // useColoredButtons of every menu made, and the last one.
  std::vector<bool> menusMade;
  // Not owned here, and valid until the manager drops that menu.
  TestMenu* lastMenu = nullptr;
  std::vector<std::string> logged;
  std::vector<std::string> chartLog;
};

// Counts the steps of a load.
struct StepCounter : IProgressCallback {
  void nextStep() override { ++steps; }
  int steps = 0;
};

}  // namespace

// --- The layout in the settings file

TEST_F(PanelManagerTest, PageCountAndCleaningPagesCountBothOrientations) {
  // The screen is landscape and P1 is a portrait panel, yet its page 3 counts: pages 0 to 3 make
  // four.
  ini.setFromString("PanelCount=2\n[P0]\nPage=0\n[P1]\nPage=3\nPortrait=1\n");
  EXPECT_EQ(manager->calcPageCountFromIni(&ini), 4);
  // Page 1 is empty, so it is taken out and P1 moves down from 3 to 2. The next call finds page 1
  // empty again and moves P1 to 1.
  EXPECT_TRUE(manager->cleanPage(&ini, 1));
  EXPECT_EQ(ini.get("P1", "Page"), "2");
  EXPECT_TRUE(manager->cleanPage(&ini, 1));
  EXPECT_EQ(ini.get("P1", "Page"), "1");
  EXPECT_FALSE(manager->cleanPage(&ini, 1)) << "a page that only the portrait panel holds stays";
  EXPECT_EQ(ini.get("P1", "Page"), "1");

  IniFile empty;
  // A file without panels still has its page 0, and cleaning that page succeeds.
  EXPECT_EQ(manager->calcPageCountFromIni(&empty), 1);
  EXPECT_TRUE(manager->cleanPage(&empty, 0));
}

TEST_F(PanelManagerTest, PagePanelsAreThoseOfTheCurrentOrientation) {
  ini.setFromString("PanelCount=3\n[P0]\nPage=1\nFactoryName=A\n[P1]\nPage=1\nPortrait=1\n"
                    "FactoryName=B\n[P2]\nPage=1\nFactoryName=C\n");
  // The result holds section numbers, not positions in a list: P1 is portrait and is left out,
  // which gives 0 and 2.
  EXPECT_EQ(manager->settings_readCurrentPagePanels(&ini, 1), (std::vector<int>{0, 2}));
  // Takes no page of its own: it names the panels found by the latest
  // settings_readCurrentPagePanels. The order of the two calls matters, as the empty page 5 shows
  // next.
  EXPECT_EQ(manager->getEditorPagePanels(), (std::vector<std::wstring>{L"A", L"C"}));
  EXPECT_TRUE(manager->settings_readCurrentPagePanels(&ini, 5).empty());
  EXPECT_TRUE(manager->getEditorPagePanels().empty());
}

TEST_F(PanelManagerTest, PagePanelsAreTheSectionsThereAndEachHasAName) {
  // P1 is missing; P2 names no kind but has one, P3 has neither.
  ini.setFromString("PanelCount=4\n[P0]\nFactoryName=A\n[P2]\nFactoryIndex=1\n"
                    "[P3]\nFactoryIndex=7\n");
  // A section without a Page key is on page 0, while P1 is skipped although PanelCount covers it.
  EXPECT_EQ(manager->settings_readCurrentPagePanels(&ini, 0), (std::vector<int>{0, 2, 3}));
  // A FactoryName is used as it stands, index 1 finds the second factory, and index 7 lies beyond
  // the two that were added.
  EXPECT_EQ(manager->getEditorPagePanels(),
            (std::vector<std::wstring>{L"A", L"2D-Map", L"(unknown kind)"}));
  ini.set("P0", "Page", "1");
  EXPECT_FALSE(manager->cleanPage(&ini, 0)) << "P2 and P3 hold page 0";
  ini.set("P2", "Page", "1");
  ini.set("P3", "Page", "1");
  EXPECT_TRUE(manager->cleanPage(&ini, 0)) << "a missing section holds no page";
  // With page 0 empty, the panels of page 1 have moved down by one.
  EXPECT_EQ(ini.get("P0", "Page"), "0");
}

// In the file, vertical values are fractions of the area between the bars; the rectangles read
// back are fractions of the whole screen. At 1280 x 800 the area is 0 to 760, so 0.3 is written as
// 240 / 760 = 0.315789. At 480 x 800 it is 40 to 760, so 0.3 becomes (240 - 40) / 720 = 0.277778,
// and reading gives (0.277778 * 720 + 40) / 800, about 0.3 again.
TEST_F(PanelManagerTest, RectanglesRoundTripThroughTheFreeAreaInBothOrientations) {
  for (const auto& size : {std::make_pair(1280u, 800u), std::make_pair(480u, 800u)}) {
    SCOPED_TRACE(size.first);
    open(size.first, size.second);
    load("PanelCount=0\n");
    const double H = size.second;
    const double T = manager->getTopBarBottom(), B = manager->getBottomBarTop();
    // Written the way the layout editor writes: the inverse, with six significant digits.
    const double sy = 0.3, ty = 0.8;
    // A stream prints six significant digits by default. That rounding is why the vertical values
    // are compared within 1e-5 below.
    auto six = [](double v) {
      std::ostringstream out;
      out << v;
      return out.str();
    };
    IniFile layout;
    // Horizontal values are not changed by the bars, and 0.25 and 0.75 are exact in binary, so
    // they must come back unchanged.
    layout.set("P0", "ViewPortSX", "0.25");
    layout.set("P0", "ViewPortSY", six((sy * H - T) / (B - T)));
    layout.set("P0", "ViewPortTX", "0.75");
    layout.set("P0", "ViewPortTY", six((ty * H - T) / (B - T)));
    const auto rects = manager->settings_readCurrentRectangles(&layout, {0});
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].left, 0.25);
    EXPECT_NEAR(rects[0].top, sy, 1e-5);
    EXPECT_DOUBLE_EQ(rects[0].right, 0.75);
    EXPECT_NEAR(rects[0].bottom, ty, 1e-5);
  }
}

TEST_F(PanelManagerTest, ApplyToConfigurationMatchesPairsAndLetsBuiltPanelsWrite) {
  IniFile file;
  // On the landscape screen only P1 can be built. P0 has no FactoryName, and P2 has one that
  // differs from P1's.
  file.setFromString("PanelCount=3\n[P0]\nFactoryIndex=0\nPortrait=1\nlabel=portrait\n"
                     "[P1]\nFactoryIndex=0\nFactoryName=2D-Map\nlabel=landscape\n"
                     "[P2]\nFactoryIndex=1\nFactoryName=3D-Map\nPortrait=1\n");
  // Saving fails while the data folder is missing. In that case the folder is made and the file
  // saved a second time.
  ASSERT_TRUE(file.save(folder.path() + "/data/config.ini") ||
              (std::system(("mkdir -p " + folder.path() + "/data").c_str()) == 0 &&
               file.save(folder.path() + "/data/config.ini")));
  load(file.toString());

  std::vector<std::string> reached;
  // The pairs choose the sections: P1 alone has this FactoryName. The callback may change the
  // section, and the change ends up in the file on disk.
  manager->applyToConfiguration({{"FactoryName", "2D-Map"}},
                                [&](IniFile* f, const std::string& section) {
                                  reached.push_back(section);
                                  f->set(section, "zoom", "2");
                                },
                                false);
  EXPECT_EQ(reached, (std::vector<std::string>{"P1"}));
  reached.clear();
  manager->applyToConfiguration({{"FactoryName", ""}},
                                [&](IniFile*, const std::string& section) {
                                  reached.push_back(section);
                                },
                                false);
  // The unnamed section at the head of the file, which holds PanelCount, is matched as well and
  // comes before P0. P1 and P2 have names and are left out.
  EXPECT_EQ(reached, (std::vector<std::string>{"", "P0"})) << "an empty value matches a missing key";

  // Read again from disk, so the checks below see what was saved and not a copy in memory.
  const IniFile saved(folder.path() + "/data/config.ini");
  EXPECT_EQ(saved.get("P1", "zoom"), "2");
  EXPECT_EQ(saved.get("P1", "written"), "landscape") << "the one built panel writes its section";
  EXPECT_FALSE(saved.isAvailable("P0", "written")) << "the portrait section is not touched";
}

// --- The loader

TEST_F(PanelManagerTest, LoaderBuildsTheSectionsOfTheCurrentOrientationOnly) {
  load("blacklist=E\n");
  EXPECT_TRUE(manager->getPanels().empty()) << "no PanelCount, no panels";
  EXPECT_EQ(manager->getPageCount(), 1);
  EXPECT_NE(manager->getMenu(), nullptr);

  load("PanelCount=5\n[P0]\nFactoryIndex=0\nPortrait=1\nPage=2\n"
       "[P1]\nFactoryIndex=0\nPage=0\nlabel=one\n"
       "[P2]\nPage=4\n"                       // no factory: nothing built, its page counts
       "[P3]\nFactoryIndex=18\nPage=1\n"      // outside the list
       "[P4]\nFactoryIndex=-1\nPage=1\n");
  ASSERT_EQ(manager->getPanels().size(), 1u);
  IPanel* panel = manager->getPanels()[0];
  EXPECT_EQ(panel->getName(), "one");
  // The panel stands first in the list but keeps the number of its section, P1.
  EXPECT_EQ(manager->getPanelSection(panel), 1);
  EXPECT_EQ(panel->factory, manager->getPanelFactories()[0]);
  // The highest page is the 4 of P2, so there are five pages although its panel was not built.
  EXPECT_EQ(manager->getPageCount(), 5);
}

TEST_F(PanelManagerTest, TheFirstLoadMakesTheChartDatabaseAndOnlyAnUnloadThatDeletesItAnother) {
  // Each database logs the start of its load once.
  auto databasesMade = [this] {
    return std::count_if(chartLog.begin(), chartLog.end(),
                         [](const std::string& line) { return line.rfind("loadSCIs", 0) == 0; });
  };
  EXPECT_EQ(manager->getChart(), nullptr);
  EXPECT_EQ(manager->getTerrainManager(), nullptr);
  // With this layout a load steps the bar three times by itself, and a new database adds three: 6
  // for the first load, 3 when the database is kept. The third round deletes it first, so it takes
  // 6 again and the count of databases goes to 2.
  const struct {
    bool deleteChart;
    int steps;  // the database's loading steps the bar three times
    long made;
  } cases[] = {{false, 6, 1}, {false, 3, 1}, {true, 6, 2}, {false, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "made " << c.made << ", steps " << c.steps);
    manager->unload(c.deleteChart);
    if (c.deleteChart) {
      EXPECT_EQ(manager->getChart(), nullptr);
    }
    // A fresh counter for each load, since the expected steps are not added up over the rounds.
    StepCounter counter;
    ini.setFromString("PanelCount=1\n[P0]\nFactoryIndex=0\n");
    manager->loadPanelSettingsFromIni(&ini, &counter, true, false);
    EXPECT_EQ(counter.steps, c.steps);
    ASSERT_NE(manager->getChart(), nullptr);
    EXPECT_EQ(manager->getTerrainManager(), nullptr) << "no maker, no terrain service";
    EXPECT_EQ(databasesMade(), c.made);
  }
  EXPECT_TRUE(logged.empty()) << "the database's lines go to its own log";
}

TEST_F(PanelManagerTest, HugePanelCountsAndPagesAreCappedWithALogLine) {
  // Once a loop of 2^31 sections before the first frame, and a page number that overflowed.
  load("PanelCount=2147483647\n[P0]\nFactoryIndex=0\nPage=2147483647\nlabel=far\n"
       "[P1]\nFactoryIndex=0\nlabel=near\n");
  // The capped count still covers 1000 sections, but only the two that exist give panels.
  ASSERT_EQ(manager->getPanels().size(), 2u);
  // Pages run from 0 to 999, so the capped page brings the page count to 1000.
  EXPECT_EQ(manager->getPanelPage(manager->getPanels()[0]), 999);
  EXPECT_EQ(manager->getPageCount(), 1000);
  // One line for the panel count and one for the page of P0. P1 has no page to cap and adds none.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], "data/config.ini: \"PanelCount\" = 2147483647 is more than 1000; 1000 is used");
  EXPECT_EQ(logged[1].rfind("data/config.ini: [P0] \"Page\" = 2147483647 is more than 999", 0), 0u)
      << logged[1];
  // The editor's helpers read the same limits.
  EXPECT_EQ(manager->calcPageCountFromIni(&ini), 1000);
  // The huge page of P0 is read as 999 here too, so that page is held and cannot be removed.
  EXPECT_FALSE(manager->cleanPage(&ini, 999));
}

TEST_F(PanelManagerTest, PortraitFreeAreaLiesBetweenTheTwoBars) {
  open(480, 800);
  load("PanelCount=1\n[P0]\nFactoryIndex=1\nPortrait=1\nViewPortSX=0\nViewPortSY=0\n"
       "ViewPortTX=1\nViewPortTY=1\n");
  ASSERT_EQ(manager->getPanelRects().size(), 1u);
  // Both bars are 40 high, so the full height runs from 40 to 800 - 40 = 760.
  EXPECT_EQ(manager->getPanelRects()[0], irr::core::rect<int>(0, 40, 480, 760));
}

TEST_F(PanelManagerTest, OverlapListsHoldLaterPanelsOfTheSamePageWithArea) {
  // Free area 0..760 of 1280: P0 left half; P1 right half shares an edge; P2 covers the middle
  // of P0 later; P3 on another page covers everything.
  load("PanelCount=4\n"
       "[P0]\nFactoryIndex=0\nlabel=a\nViewPortTX=0.5\nViewPortTY=1\n"
       "[P1]\nFactoryIndex=0\nlabel=b\nViewPortSX=0.5\nViewPortTX=1\nViewPortTY=1\n"
       "[P2]\nFactoryIndex=0\nlabel=c\nViewPortSX=0.1\nViewPortSY=0.25\nViewPortTX=0.2\n"
       "ViewPortTY=0.5\n"
       "[P3]\nFactoryIndex=0\nlabel=d\nPage=1\nViewPortTX=1\nViewPortTY=1\n");
  const auto& panels = manager->getPanels();
  ASSERT_EQ(panels.size(), 4u);
  // In pixels P0 is 0 to 640 wide and P2 lies inside it, 128 to 256 across and 190 to 380 down. P1
  // starts at 640, where P0 ends, and P3 is on page 1.
  EXPECT_EQ(manager->getOverlappingRects(panels[0]),
            (std::vector<irr::core::rect<int>>{manager->getPanelRects()[2]}));
  EXPECT_TRUE(manager->getOverlappingRects(panels[1]).empty()) << "a shared edge is no overlap";
  EXPECT_TRUE(manager->getOverlappingRects(panels[2]).empty()) << "only later panels count";
  EXPECT_TRUE(manager->getOverlappingRects(panels[3]).empty());

  // Column 200 of P0 (0..380) is covered from 190 to 380: the part above (190) loses to the
  // part below (380), ties keep the part below.
  int top = 0, bottom = 0;
  manager->getYOverlapFreeBoundaries(top, bottom, panels[0], 200);
  EXPECT_EQ(top, 380);
  EXPECT_EQ(bottom, 760);
  // Column 600 is still inside P0 but to the right of P2, which ends at 256.
  manager->getYOverlapFreeBoundaries(top, bottom, panels[0], 600);
  EXPECT_EQ(top, 0) << "an uncovered column keeps the whole height";
  EXPECT_EQ(bottom, 760);
}

TEST_F(PanelManagerTest, BlacklistItemsAreTrimmedAndPrintedAsGiven) {
  // Capturing starts before the load because the loader prints the items while it reads them.
  testing::internal::CaptureStdout();
  load("blacklist=CTA, CTA ,E\nterrainDetailLevel=MEDIUM\ndrawFPS=1\n");
  const std::string out = testing::internal::GetCapturedStdout();
  // The second item is printed with its two spaces, although it is stored without them.
  EXPECT_EQ(out, "irrelevantAirspaces: CTA\nirrelevantAirspaces:  CTA \nirrelevantAirspaces: E\n");
  EXPECT_TRUE(manager->isIrrelevantAirspace("CTA"));
  EXPECT_TRUE(manager->isIrrelevantAirspace("E"));
  EXPECT_FALSE(manager->isIrrelevantAirspace("cta")) << "exact and case-sensitive";
  // Only the items of the file are trimmed. The name asked for is compared as it is, so spaces
  // around it prevent a match.
  EXPECT_FALSE(manager->isIrrelevantAirspace(" CTA "));
  EXPECT_EQ(manager->getTerrainDetailLevel(), 1);
  EXPECT_TRUE(manager->isShowFrameRate());
}

// --- Pages

TEST_F(PanelManagerTest, PagesWrapAndEveryPanelHearsOfTheChange) {
  load("PanelCount=3\n[P0]\nFactoryIndex=0\nlabel=a\n[P1]\nFactoryIndex=0\nlabel=b\nPage=1\n"
       "[P2]\nFactoryIndex=0\nlabel=c\nPage=2\n");
  // Going back from page 0 leads to the last page, 2. All three panels are told, not just the one
  // that becomes visible.
  manager->previousPage();
  EXPECT_EQ(manager->getCurrentPage(), 2);
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"page:a", "page:b", "page:c"}));
  manager->nextPage();
  EXPECT_EQ(manager->getCurrentPage(), 0);

  load("PanelCount=1\n[P0]\nFactoryIndex=0\nlabel=a\n");
  // With a single page the number stays 0 both times, but the panel is still told of each call.
  manager->nextPage();
  manager->previousPage();
  EXPECT_EQ(manager->getCurrentPage(), 0);
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"page:a", "page:a"}));
}

TEST_F(PanelManagerTest, RenderDrawsTheCurrentPageOrTheFullScreenPanelOnly) {
  load("PanelCount=3\n[P0]\nFactoryIndex=0\nlabel=a\n[P1]\nFactoryIndex=0\nlabel=b\n"
       "[P2]\nFactoryIndex=0\nlabel=c\nPage=1\n");
  manager->Render();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"render:a", "render:b"}));
  journal.calls.clear();
  // Panel b is on the current page, so it alone is drawn and a is left out.
  manager->setFullScreenPanel(manager->getPanels()[1]);
  manager->Render();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"render:b"}));
  journal.calls.clear();
  // Panel c is on page 1 while page 0 is shown. Being the full-screen panel does not switch the
  // page.
  manager->setFullScreenPanel(manager->getPanels()[2]);
  manager->Render();
  EXPECT_TRUE(journal.calls.empty()) << "a full-screen panel of another page leaves no panel";
}

// --- Banner

TEST_F(PanelManagerTest, BannerJoinsMessagesInOwnerOrderWithTheMostSevereColour) {
  load("PanelCount=0\n");
  int a = 0, b = 0;
  // Messages are ordered by the owner's address, and the order of two locals on the stack is not
  // fixed, so the lower one is found first.
  void* first = &a < &b ? static_cast<void*>(&a) : static_cast<void*>(&b);
  void* second = first == &a ? static_cast<void*>(&b) : static_cast<void*>(&a);
  // The higher address is set first. An order by time of setting would give red before grey and
  // fail the check below.
  manager->setMessage(second, std::wstring(L"red"), PanelManager::MC_RED, -1);
  manager->setMessage(first, std::wstring(L"grey"), PanelManager::MC_GREY, 5000);
  manager->RenderAfterGUI();
  EXPECT_TRUE(manager->isBannerVisible());
  EXPECT_EQ(manager->getBannerText(), L"grey\nred");
  // Red outranks grey whatever the order of the lines. The top byte, 0xc8, is the opacity of a
  // banner that is not fading.
  EXPECT_EQ(manager->getBannerBackground(), irr::video::SColor(0xc8ff0000));
  EXPECT_TRUE(noMouseBox);

  // A second message from the same owner replaces its text and keeps its place.
  manager->setMessage(first, std::wstring(L"again"), PanelManager::MC_GREEN, 5000);
  manager->RenderAfterGUI();
  EXPECT_EQ(manager->getBannerText(), L"again\nred") << "one line per owner";

  manager->removeMessage(second);
  manager->removeMessage(first);
  // The last frame that had messages was at 1000.0 s. At 1000.5 the banner is fading, and 0.6 s
  // later, 1.1 s after that frame, it is gone.
  advanceTestClock(0.5);
  manager->RenderAfterGUI();
  EXPECT_TRUE(manager->isBannerVisible()) << "the banner stays for its last second";
  EXPECT_LT(manager->getBannerBackground().getAlpha(), 0xc8u) << "and fades";
  advanceTestClock(0.6);
  manager->RenderAfterGUI();
  EXPECT_FALSE(manager->isBannerVisible());
  EXPECT_FALSE(noMouseBox);
}

TEST_F(PanelManagerTest, MessageDurationsAndAcceptance) {
  load("PanelCount=0\n");
  int owner = 0, lasting = 0;
  // Durations are in milliseconds. Zero keeps the message for frames at the same clock time and
  // drops it one millisecond later.
  manager->setMessage(&owner, std::wstring(L"brief"), PanelManager::MC_GREY, 0);
  // The narrow string is read as UTF-8: the two bytes c3 a4 become the single character U+00E4.
  manager->setMessage(&lasting, std::string("lasting \xc3\xa4"), PanelManager::MC_GREY, -1);
  manager->RenderAfterGUI();
  EXPECT_EQ(manager->getMessages().size(), 2u) << "no millisecond has passed yet";
  advanceTestClock(0.001);
  manager->RenderAfterGUI();
  EXPECT_EQ(manager->getMessages().size(), 1u);
  EXPECT_EQ(manager->getBannerText(), L"lasting \u00e4");
  advanceTestClock(3600.0);
  manager->RenderAfterGUI();
  EXPECT_EQ(manager->getMessages().size(), 1u) << "a negative duration lasts until removed";

  // Turning acceptance off drops new messages at the call but leaves the list as it is.
  manager->setAcceptMessagesEnabled(false);
  manager->setMessage(&owner, std::wstring(L"ignored"), PanelManager::MC_RED, -1);
  EXPECT_EQ(manager->getMessages().size(), 1u);
  manager->RenderAfterGUI();
  EXPECT_TRUE(manager->isBannerVisible()) << "messages already there still show";
}

TEST_F(PanelManagerTest, BannerPlacement) {
  load("PanelCount=0\n");
  int owner = 0;
  manager->setMessage(&owner, std::wstring(L"Text"), PanelManager::MC_GREY, -1);
  manager->RenderAfterGUI();
  const irr::core::rect<int> landscape = manager->getBannerTextRect();
  // The bottom bar takes 40 and a margin 5, so the text ends at 755. The background reaches 5
  // further, to the bar at 760.
  EXPECT_EQ(landscape.LowerRightCorner.Y, 800 - 40 - 5);
  EXPECT_EQ(manager->getBannerRect().LowerRightCorner.Y, landscape.LowerRightCorner.Y + 5);

  // A band kept free of messages that the text would overlap moves the banner above it.
  manager->updateNonMessageYArea(700, 790);
  manager->RenderAfterGUI();
  EXPECT_EQ(manager->getBannerRect().LowerRightCorner.Y, 700);
  EXPECT_EQ(manager->getBannerTextRect().LowerRightCorner.Y, 695);
  manager->clearNonMessageYArea();

  // Text wider than 90 % of the screen is wrapped.
  manager->setMessage(&owner, std::wstring(1000, L'x'), PanelManager::MC_GREY, -1);
  manager->RenderAfterGUI();
  EXPECT_NE(manager->getBannerText().find(L'\n'), std::wstring::npos);
  EXPECT_LE(manager->getBannerTextRect().getWidth(), int(0.9 * 1280));

  open(480, 800);
  load("PanelCount=0\n");
  manager->setMessage(&owner, std::wstring(L"Text"), PanelManager::MC_GREY, -1);
  manager->RenderAfterGUI();
  // That is 715, against 755 in landscape on the same height.
  EXPECT_EQ(manager->getBannerTextRect().LowerRightCorner.Y, 800 - 40 - 40 - 5)
      << "one button height higher in portrait";
}

// A banner never hides a button of the window in front: it moves to the nearest clear place
// between the bars, or goes under the GUI where there is none. Buttons of a window behind
// another do not move it.
TEST_F(PanelManagerTest, TheBannerHidesNoButtonOfTheWindowInFront) {
  load("PanelCount=0\n");
  irr::gui::IGUIEnvironment* gui = screen->device->getGUIEnvironment();
  int owner = 0;
  manager->setMessage(&owner, std::wstring(L"Traffic"), PanelManager::MC_RED, -1);
  manager->RenderAfterGUI();
  const irr::core::rect<int> base = manager->getBannerRect();
  // The cases below are worked out from a banner that stands directly on the bottom bar.
  ASSERT_EQ(base.LowerRightCorner.Y, 760);
  // Buttons are given relative to their window. The first is at 150 + 560 = 710 to 760 on the
  // screen, so the banner moves up and ends at 708. The second is at 650 to 700 and leaves the
  // usual place clear. The third fills everything down to the bar, so no clear place is left and
  // the banner goes under the GUI.
  const struct {
    const char* name;
    irr::core::rect<int> window, button;  // the button inside the window
    bool behind;                          // another window lies in front of it
    int bottom;                           // the banner's
    bool under;
  } cases[] = {
      {"a button where the banner stands", {200, 150, 900, 760}, {50, 560, 650, 610}, false, 708, false},
      {"a button clear of it", {200, 150, 900, 760}, {50, 500, 650, 550}, false, 760, false},
      {"buttons from bar to bar", {0, 0, 1280, 760}, {0, 0, 1280, 760}, false, 760, true},
      {"a window behind another", {200, 150, 900, 760}, {50, 560, 650, 610}, true, 760, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    irr::gui::IGUIWindow* window = gui->addWindow(c.window);
    irr::gui::IGUIButton* button = gui->addButton(c.button, window, -1, L"Exit");
    // Added after the first window, so it lies in front. It has no button in the banner's way.
    irr::gui::IGUIWindow* front = c.behind ? gui->addWindow({1000, 100, 1200, 200}) : nullptr;
    manager->RenderAfterGUI();
    const irr::core::rect<int> banner = manager->getBannerRect();
    EXPECT_EQ(banner.getHeight(), base.getHeight());
    EXPECT_EQ(manager->isBannerUnderGUI(), c.under);
    // Left out where the banner goes under the GUI or the button's window is behind another,
    // because overlapping is allowed there.
    if (!c.under && !c.behind) EXPECT_FALSE(banner.isRectCollided(button->getAbsolutePosition()));
    // With no clear place, only the under flag and the offset of the text are checked.
    if (!c.under) EXPECT_EQ(banner.LowerRightCorner.Y, c.bottom);
    EXPECT_EQ(manager->getBannerTextRect().LowerRightCorner.Y, banner.LowerRightCorner.Y - 5);
    // Both windows are removed, or the next case would be measured against them too.
    if (front) front->remove();
    window->remove();
  }
  manager->RenderAfterGUI();
  EXPECT_EQ(manager->getBannerRect(), base) << "back in its place once the window went";
  EXPECT_FALSE(manager->isBannerUnderGUI());
}

// --- Dispatch

TEST_F(PanelManagerTest, BannerTapsHideItAndDeleteEveryMessage) {
  load("PanelCount=1\n[P0]\nFactoryIndex=0\nlabel=a\nViewPortTX=1\nViewPortTY=1\n");
  int owner = 0;
  manager->setMessage(&owner, std::wstring(L"Tap me"), PanelManager::MC_RED, -1);
  manager->RenderAfterGUI();
  // Taken after a frame, because RenderAfterGUI is what places the banner.
  const irr::core::rect<int> r = manager->getBannerRect();
  const irr::core::vector2d<int> in = r.getCenter();
  // A point 20 pixels up and to the left, outside the banner but on the panel, which fills the
  // free area.
  const int outX = r.UpperLeftCorner.X - 20, outY = r.UpperLeftCorner.Y - 20;

  // Press inside, release outside: the banner stays, the release goes nowhere.
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, in.X, in.Y, true)));
  // The press began on the banner, so the move and the release belong to it even out here and do
  // not reach the panel.
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, outX, outY, true)));
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, outX, outY, false)));
  EXPECT_TRUE(manager->isBannerVisible());
  EXPECT_EQ(manager->getMessages().size(), 1u);
  EXPECT_TRUE(journal.calls.empty());

  // A press outside goes on to the panels; a tap inside (edges count) hides and deletes.
  EXPECT_TRUE(manager->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, outX, outY, true)));
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"event:a"}));
  // The opposite corners are used for press and release to show that the rectangle includes its
  // edges.
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN,
                                                r.UpperLeftCorner.X, r.UpperLeftCorner.Y, true)));
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, r.LowerRightCorner.X,
                                                r.LowerRightCorner.Y, false)));
  EXPECT_FALSE(manager->isBannerVisible());
  EXPECT_TRUE(manager->getMessages().empty());
  // The reserved area is given up by the tap itself, without waiting for a frame.
  EXPECT_FALSE(noMouseBox);
}

TEST_F(PanelManagerTest, PanelsAreAskedFromTheLastToTheFirstOfTheVisiblePage) {
  load("PanelCount=4\n[P0]\nFactoryIndex=0\nlabel=a\n[P1]\nFactoryIndex=0\nlabel=b\nanswer=0\n"
       "[P2]\nFactoryIndex=0\nlabel=c\n[P3]\nFactoryIndex=0\nlabel=d\nPage=1\n");
  // Panel c answers true and passes the key on, b answers false and ends it, so a is not asked.
  // Panel d is on page 1. The manager returns the false of b.
  EXPECT_FALSE(manager->processEvent(keyEvent(irr::KEY_KEY_A, true)));
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"event:c", "event:b"}))
      << "the later panel first; one that consumes stops the event";
}

TEST_F(PanelManagerTest, LockAndTheGuiHitTestStopPointerEventsButNeverKeys) {
  load("PanelCount=1\n[P0]\nFactoryIndex=0\nlabel=a\nViewPortTX=1\nViewPortTY=1\n");
  // A child of the GUI's root, lying over the panel, so that the hit test finds it before the
  // panel is asked.
  irr::gui::IGUIButton* button =
      screen->env->addButton(irr::core::rect<int>(100, 100, 200, 150), nullptr, -1, L"B");

  // The first event at a new position over a visible element never reaches the panels; the
  // next one there reuses the test, even after the element went.
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 150, 120, false)));
  button->setVisible(false);
  // Same position as before, so the earlier result still holds and the event is stopped although
  // the button is hidden now.
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 150, 120, true)));
  EXPECT_TRUE(journal.calls.empty());
  // One pixel further the test is made again, finds no visible element and lets the event through
  // to the panel.
  EXPECT_TRUE(manager->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 151, 120, false)));
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"event:a"}));
  button->setVisible(true);
  EXPECT_TRUE(manager->processEvent(keyEvent(irr::KEY_KEY_A, true))) << "keys pass the GUI";

  journal.calls.clear();
  manager->setLock(true);
  // The point is clear of the button, so the lock alone is what stops this event.
  EXPECT_FALSE(manager->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 600, 600, false)));
  EXPECT_TRUE(journal.calls.empty());
  EXPECT_TRUE(manager->processEvent(keyEvent(irr::KEY_KEY_A, true))) << "keys pass the lock";
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"event:a"}));
  button->remove();
}

TEST_F(PanelManagerTest, EveryLoadMakesTheMenuFirstAndLaysThePanelsBetweenItsBars) {
  struct Case {
    irr::u32 width, height;
    const char* coloured;
    bool expectColoured;
    irr::core::rect<int> panel;  // a panel of the whole screen: between the bars
  };
  const Case cases[] = {{1280, 800, "", false, {0, 0, 1280, 760}},
                        {1280, 800, "useColoredButtons=1\n", true, {0, 0, 1280, 760}},
                        {800, 1280, "useColoredButtons=0\n", false, {0, 40, 800, 1240}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.coloured);
    open(c.width, c.height);
    // Emptied so that the list holds just the menus of the load below; earlier rounds left theirs
    // in it.
    menusMade.clear();
    // Portrait has to agree with the screen, or the loader would build no panel to measure.
    load(std::string(c.coloured) + "PanelCount=1\n[P0]\nFactoryIndex=0\nPortrait=" +
         (c.height > c.width ? "1" : "0") + "\nViewPortSX=0\nViewPortSY=0\nViewPortTX=1\nViewPortTY=1\n");
    // Exactly one menu for the load. A missing useColoredButtons means false.
    ASSERT_EQ(menusMade, std::vector<bool>{c.expectColoured});
    EXPECT_EQ(manager->getMenu(), lastMenu);
    EXPECT_EQ(manager->getTopBarBottom(), lastMenu->topBarBottom);
    EXPECT_EQ(manager->getBottomBarTop(), lastMenu->bottomBarTop);
    ASSERT_EQ(manager->getPanels().size(), 1u);
    ASSERT_EQ(manager->getPanelRects().size(), 1u);
    EXPECT_EQ(manager->getPanelRects()[0], c.panel);
    // The instrument screen tells the menu of sensor changes.
    manager->OnSensorChanged();
    // The menu was made by this load, so one change must give a count of one.
    EXPECT_EQ(lastMenu->sensorChanges, 1);
  }
}

TEST_F(PanelManagerTest, ScreenChangeKeepsThePage) {
  ini.setFromString("PanelCount=2\n[P0]\nFactoryIndex=0\n[P1]\nFactoryIndex=0\nPage=1\n");
  manager->loadPanelSettingsFromIni(&ini, nullptr, true, false);
  manager->nextPage();
  // Rebuilds the panels from the given settings. Page 1 is still among the two pages, so it stays
  // current.
  manager->OnScreenChanged(&ini);
  EXPECT_EQ(manager->getCurrentPage(), 1);
  EXPECT_EQ(manager->getPanels().size(), 2u);
  ini.setFromString("PanelCount=1\n[P0]\nFactoryIndex=0\n");
  // Now there is one page, and keeping page 1 would show a page without panels.
  manager->OnScreenChanged(&ini);
  EXPECT_EQ(manager->getCurrentPage(), 0) << "a page the new layout lacks is not kept";
}

TEST_F(PanelManagerTest, AMLHelpPagesAreOpenedByBareNamesOnly) {
  irr::gui::IGUIElement* root = screen->env->getRootGUIElement();
  // A help page opens as one more child of the GUI's root, so counting the children shows whether
  // a name was accepted.
  const std::size_t before = root->getChildren().size();
  testing::internal::CaptureStderr();
  // Refused are names with a path in them, another ending, nothing before the ending, nothing at
  // all, or a dot in front.
  for (const char* name : {"../secret.aml", "sub/page.aml", "page.txt", ".aml", "", ".hidden.aml"})
    manager->gotoAMLManualPage(name);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(root->getChildren().size(), before);

  testing::internal::CaptureStdout();
  manager->gotoAMLManualPage("worldmap.aml");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "goto aml: worldmap.aml\n");
  ASSERT_EQ(root->getChildren().size(), before + 1);
  // New children are appended, so the box just opened is the last one.
  irr::gui::IGUIElement* box = *root->getChildren().getLast();
  EXPECT_TRUE(box->isNotClipped());
  // Closed before the device goes: the box's page textures belong to its driver.
  box->remove();
}

TEST_F(PanelManagerTest, AMessageSetBeforeTheFirstFrameRunsFromItsFirstShowing) {
  // A damaged file found at start, then a minute of start-up dialogs: the pilot still sees it.
  load("PanelCount=0\n");
  int owner = 0;
  // The 20 s begin with the first frame, at 1060 s on the test clock, and not at the call. The
  // message is still there at 1079 and gone at 1080.1.
  manager->setMessage(&owner, std::wstring(L"damaged"), PanelManager::MC_RED, 20000);
  advanceTestClock(60.0);
  manager->RenderAfterGUI();
  EXPECT_TRUE(manager->isBannerVisible());
  EXPECT_EQ(manager->getBannerText(), L"damaged");
  advanceTestClock(19.0);
  manager->RenderAfterGUI();
  EXPECT_EQ(manager->getMessages().size(), 1u);
  advanceTestClock(1.1);
  manager->RenderAfterGUI();
  EXPECT_TRUE(manager->getMessages().empty());
}

TEST_F(PanelManagerTest, ABannerSetAfterTheFrameReadTheClockStillShows) {
  // The composition reads the clock before it renews the banner: a tick in between must not
  // look like a banner that ran out long ago.
  load("PanelCount=0\n");
  // This form takes no owner and gets its background and text colours directly.
  manager->setMessage(std::wstring(L"Later"), PanelManager::messageBackground(1),
                      irr::video::SColor(0xff000000), 1000);
  // Two milliseconds before the time of the message, so the time passed is negative. It must count
  // as not yet run out.
  setTestClock(1000.0 - 0.002);
  manager->RenderAfterGUI();
  EXPECT_TRUE(manager->isBannerVisible());
  // Full opacity shows that the fading has not begun either.
  EXPECT_EQ(manager->getBannerBackground().getAlpha(), 0xc8u);
}
