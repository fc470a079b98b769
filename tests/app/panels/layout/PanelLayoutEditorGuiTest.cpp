// The layout editor on the engine's null device, run modally: each frame's call of the
// context's per-frame service runs one step of a script, which posts input as the device
// reports it, clicks the editor's buttons and looks at the working copy.
#include "GlideInfoPanel.h"
#include "IPanelFactory.h"
#include "IniFile.h"
#include "PanelKindStandIn.h"
#include "PanelLayoutEditor.h"
#include "PanelManager.h"
#include "TestMenu.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WindowClosing.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"
#include "engine/TestAppContext.h"
#include "engine/UserInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A kind that records what the editor asks of it; its setup answers `accept`.
class RecordingKind : public IPanelFactory {
 public:
  explicit RecordingKind(ICommonAppContext* context) : IPanelFactory(context, "") {}
  void loadSetupFromIni(IniFile*, std::string section) override { loaded.push_back(section); }
  bool setup(IniFile* ini, std::string section) override {
    setups.push_back(section);
    ini->set(section, "kindSetting", "set");
    return accept;
  }
  IPanel* Create() override { return nullptr; }
  std::string getName() override { return "Recorder"; }
  void renderPreview(irr::core::rect<int> rect) override { previews.push_back(rect); }

  bool accept = true;
  std::vector<std::string> loaded, setups;
  std::vector<irr::core::rect<int>> previews;
};

// The glide information kind with its settings accepted at once: its panels put a ratio button
// ("1:40") into the GUI, as in flight.
class GlideInfoKind : public GlideInfoPanelFactory {
 public:
  using GlideInfoPanelFactory::GlideInfoPanelFactory;
  bool setup(IniFile*, std::string) override { return true; }
};

// The glide information panel's ratio button stands on the root; it reads the ratio in use
// ("1:40"), "n/A" without one, and nothing before the panel is first drawn.
int ratioButtons(irr::gui::IGUIEnvironment* env) {
  int count = 0;
  for (irr::gui::IGUIElement* child : env->getRootGUIElement()->getChildren()) {
    if (child->getType() != irr::gui::EGUIET_BUTTON) continue;
    const std::wstring text = child->getText();
    count += text.empty() || text == L"n/A" || text.rfind(L"1:", 0) == 0;
  }
  return count;
}

// Three landscape panels on page 0 (P0 at the left half, P1 the right half, P2 the lower
// right quarter), one on page 1, one on page 3, one portrait panel on page 0. The free area is
// 0..760 of 800 (the bottom bar).
const char* const LAYOUT =
    "PanelCount=6\n"
    "[P0]\nFactoryIndex=1\nFactoryName=A\nPage=0\nViewPortSX=0\nViewPortSY=0\nViewPortTX=0.5\n"
    "ViewPortTY=1\n"
    "[P1]\nFactoryIndex=1\nFactoryName=B\nPage=0\nViewPortSX=0.5\nViewPortSY=0\nViewPortTX=1\n"
    "ViewPortTY=1\n"
    "[P2]\nFactoryIndex=1\nFactoryName=C\nPage=0\nViewPortSX=0.75\nViewPortSY=0.5\n"
    "ViewPortTX=1\nViewPortTY=1\n"
    "[P3]\nFactoryIndex=1\nFactoryName=D\nPage=1\n"
    "[P4]\nFactoryIndex=1\nFactoryName=E\nPage=3\n"
    "[P5]\nFactoryIndex=1\nFactoryName=F\nPage=0\nPortrait=1\n";

class PanelLayoutEditorTest : public ::testing::Test {
 public:
  void SetUp() override {
    setTestClock(100.0);
    ::mkdir((folder.path() + "/data").c_str(), 0755);
    writeLayout(LAYOUT);
    screen = std::make_unique<NullScreen>(1280, 800);
    context = std::make_unique<FolderAppContext>(screen->device, folder.path() + "/");
    PanelManager::Environment env;
    env.context = context.get();
    env.yieldAndUpdate = [this] { return nextStep(); };
    env.makeMenu = TestMenu::maker(screen->device, 40);
    manager = std::make_unique<PanelManager>(env);
    recorder = new RecordingKind(context.get());
    manager->addPanelFactory(recorder);
    manager->addPanelFactory(new PanelKindStandInFactory(context.get(), "2D-Map"));
    IniFile ini(configPath());
    manager->loadPanelSettingsFromIni(&ini, nullptr, true, false);
  }
  void TearDown() override {
    manager.reset();
    context.reset();
    screen.reset();
    clearTestClock();
  }

  std::string configPath() const { return folder.path() + "/data/config.ini"; }
  void writeLayout(const std::string& text) {
    IniFile ini;
    ini.setFromString(text);
    ASSERT_TRUE(ini.save(configPath()));
  }

  // One step per frame; 40 ms pass between frames. A script that runs out presses Cancel.
  int nextStep() {
    ++frames;
    if (frames > 200) return 1;  // a script that never ends the editor
    advanceTestClock(0.04);
    if (steps.empty()) {
      context->queueClick(ui().cancel);
      return 0;
    }
    const std::function<int()> step = steps.front();
    steps.pop_front();
    return step();
  }
  void then(std::function<void()> step) {
    steps.push_back([step] {
      step();
      return 0;
    });
  }
  // The editor's state after the previous frame was drawn: input posted in one step is
  // handled in the next frame and drawn (pointer rules) after that frame's step.
  const PanelLayoutEditor& editor() const { return *manager->getLayoutEditor(); }
  const PanelManager::LayoutEditorWindow& ui() const { return manager->getLayoutEditorWindow(); }
  std::wstring pageLabel() const { return ui().pageLabel->getText(); }
  std::string key(const std::string& section, const std::string& name) const {
    return editor().getCopy().get(section, name);
  }
  std::vector<std::wstring> listed() const {
    std::vector<std::wstring> rows;
    for (irr::u32 k = 0; k < ui().pagePanels->getItemCount(); ++k)
      rows.emplace_back(ui().pagePanels->getListItem(k));
    return rows;
  }
  void click(irr::gui::IGUIButton* button) { context->queueClick(button); }
  void select(int row) { ui().pagePanels->setSelected(row); }
  void post(irr::EMOUSE_INPUT_EVENT kind, int x, int y, bool down) {
    screen->device->postEventFromUser(mouseEvent(kind, x, y, down));
  }
  // A drag over two frames: press at `from`, then move to `to`; the move is applied when the
  // frame after it draws.
  void drag(irr::core::vector2d<int> from, irr::core::vector2d<int> to) {
    then([=] { post(irr::EMIE_LMOUSE_PRESSED_DOWN, from.X, from.Y, true); });
    then([=] { post(irr::EMIE_MOUSE_MOVED, to.X, to.Y, true); });
    then([] {});
  }

  TempFolder folder;
  std::unique_ptr<NullScreen> screen;
  std::unique_ptr<FolderAppContext> context;
  std::unique_ptr<PanelManager> manager;
  RecordingKind* recorder = nullptr;
  // The button the back key and Escape press now.
  irr::gui::IGUIButton* keyCloseButton() { return keyCloseButtonInFront(screen->env); }
  std::deque<std::function<int()>> steps;
  int frames = 0;
};

}  // namespace

TEST_F(PanelLayoutEditorTest, CancelLeavesTheFileUntouchedAfterEditsAndEveryExitUnlocks) {
  const std::string before = readFile(configPath());
  struct Exit {
    const char* name;
    std::function<int(PanelLayoutEditorTest&)> step;
  };
  const Exit exits[] = {
      {"Cancel", [](PanelLayoutEditorTest& t) { return t.click(t.ui().cancel), 0; }},
      {"size change", [](PanelLayoutEditorTest&) { return 2; }},
      {"window closing", [](PanelLayoutEditorTest& t) { return t.screen->device->closeDevice(), 0; }},
  };
  for (const Exit& exit : exits) {
    SCOPED_TRACE(exit.name);
    manager->setAcceptMessagesEnabled(true);
    then([this] {
      EXPECT_FALSE(manager->selectPanelSettings()) << "one editor at a time";
      EXPECT_TRUE(manager->isLocked());
      EXPECT_FALSE(manager->isAcceptMessagesEnabled());
      EXPECT_TRUE(ui().window->isVisible());
      EXPECT_EQ(keyCloseButton(), ui().cancel);
      select(0);
      click(ui().pageDown);
      click(ui().remove);
    });
    drag({900, 300}, {950, 350});
    steps.push_back([this, &exit] { return exit.step(*this); });
    EXPECT_FALSE(manager->selectPanelSettings());
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(manager->isLocked());
    EXPECT_TRUE(manager->isAcceptMessagesEnabled());
    EXPECT_FALSE(ui().window->isVisible());
    EXPECT_EQ(manager->getLayoutEditor(), nullptr);
    EXPECT_EQ(readFile(configPath()), before);
  }
}

TEST_F(PanelLayoutEditorTest, RemoveRenumbersTheLaterSectionsAndDropsAnEmptiedPage) {
  std::string layout = LAYOUT;
  layout.replace(layout.find("FactoryName=E\nPage=3"), 20, "FactoryName=E\nPage=2");
  writeLayout(layout);
  then([this] {
    EXPECT_EQ(pageLabel(), L"Page:0");
    EXPECT_EQ(editor().getSections(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ui().available->getItemCount(), 2u);
    EXPECT_EQ(std::wstring(ui().available->getListItem(1)), L"2D-Map");
    click(ui().remove);  // no row selected: nothing happens
  });
  then([this] {
    EXPECT_EQ(key("", "PanelCount"), "6");
    select(1);
    click(ui().remove);
  });
  then([this] {
    EXPECT_EQ(key("", "PanelCount"), "5");
    EXPECT_EQ(key("P1", "FactoryName"), "C");
    EXPECT_EQ(key("P3", "FactoryName"), "E");
    EXPECT_EQ(key("P4", "FactoryName"), "F");
    EXPECT_FALSE(editor().getCopy().isSectionAvailable("P5"));
    EXPECT_EQ(ui().pagePanels->getItemCount(), 2u);
    click(ui().previousPage);
  });
  then([this] {
    EXPECT_EQ(pageLabel(), L"Page:2") << "< wraps to the last page";
    select(0);
    click(ui().remove);
  });
  then([this] {
    EXPECT_EQ(editor().getPageCount(), 2);
    EXPECT_EQ(pageLabel(), L"Page:0") << "the last page's only panel went, and the page";
    click(ui().ok);
  });
  EXPECT_TRUE(manager->selectPanelSettings());
  const IniFile saved(configPath());
  EXPECT_EQ(saved.get("", "PanelCount"), "4");
  EXPECT_EQ(manager->getPageCount(), 2) << "the screen is built from the saved layout";
}

TEST_F(PanelLayoutEditorTest, AddOnPage3PutsTheNewPanelOnPage0AndSelectsIt) {
  then([this] {
    click(ui().previousPage);
    ui().available->setSelected(0);
    recorder->accept = false;
    click(ui().add);
  });
  then([this] {
    EXPECT_EQ(recorder->setups, (std::vector<std::string>{"P6"}));
    EXPECT_EQ(key("", "PanelCount"), "6") << "a cancelled kind editor adds nothing";
    EXPECT_FALSE(editor().getCopy().isSectionAvailable("P6"));
    EXPECT_EQ(pageLabel(), L"Page:3");
    EXPECT_TRUE(ui().window->isVisible());
    recorder->accept = true;
    click(ui().add);
  });
  then([this] {
    EXPECT_EQ(key("", "PanelCount"), "7");
    EXPECT_EQ(pageLabel(), L"Page:0");
    EXPECT_EQ(editor().getSections(), (std::vector<int>{0, 1, 2, 6}));
    EXPECT_EQ(ui().pagePanels->getSelected(), 3);
    EXPECT_EQ(key("P6", "Page"), "0");
    EXPECT_EQ(key("P6", "kindSetting"), "set");
    EXPECT_EQ(key("P6", "FactoryName"), "Recorder");
    EXPECT_EQ(key("P6", "FactoryIndex"), "0");
    EXPECT_EQ(key("P6", "Portrait"), "0");
    EXPECT_EQ(key("P6", "ViewPortTX"), "0.5");
    ASSERT_EQ(editor().getRects().size(), 4u);
    const PanelManager::FractionRect r = editor().getRects()[3];
    EXPECT_DOUBLE_EQ(r.right, 0.5);
    EXPECT_DOUBLE_EQ(r.bottom, 0.5 * 760 / 800) << "the upper left quarter of the free area";
    EXPECT_EQ(keyCloseButton(), ui().cancel);
  });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, APanelAddedOnPage7LandsOnPage0AndPageUpTakesItOn) {
  // A checklist on page 7 in both orientations; no section P2, as in layouts that skip numbers.
  writeLayout("PanelCount=5\n"
              "[P0]\nFactoryIndex=1\nFactoryName=A\nPage=0\n"
              "[P1]\nFactoryIndex=1\nFactoryName=CheckList\nPage=7\n"
              "[P3]\nFactoryIndex=1\nFactoryName=CheckList\nPage=7\nPortrait=1\n"
              "[P4]\nFactoryIndex=1\nFactoryName=B\nPage=3\n");
  manager->addPanelFactory(new GlideInfoKind(context.get()));
  IniFile layout(configPath());
  manager->unload(false);
  manager->loadPanelSettingsFromIni(&layout, nullptr, false, false);
  then([this] {
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"A"})) << "the missing P2 is no row";
    EXPECT_EQ(editor().getSections(), (std::vector<int>{0}));
    click(ui().previousPage);
  });
  then([this] {
    EXPECT_EQ(pageLabel(), L"Page:7");
    select(0);
    click(ui().remove);
  });
  then([this] {
    EXPECT_EQ(pageLabel(), L"Page:7") << "the upright checklist keeps the page";
    ui().available->setSelected(2);
    click(ui().add);
  });
  then([this] {
    EXPECT_EQ(key("P4", "Page"), "0");
    EXPECT_EQ(pageLabel(), L"Page:0") << "the editor shows where the new panel went";
    EXPECT_EQ(editor().getSections(), (std::vector<int>{0, 4}));
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"A", L"GlideInfoPanel"}));
    EXPECT_EQ(ui().pagePanels->getSelected(), 1);
    click(ui().pageUp);
  });
  then([this] {
    EXPECT_EQ(key("P4", "Page"), "1");
    EXPECT_EQ(pageLabel(), L"Page:1");
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"GlideInfoPanel"}));
    EXPECT_EQ(ui().pagePanels->getSelected(), 0);
    click(ui().ok);
  });
  ASSERT_TRUE(manager->selectPanelSettings());
  EXPECT_EQ(IniFile(configPath()).get("P4", "Page"), "1");
  auto glidePanels = [this] {
    std::vector<int> pages;
    for (IPanel* panel : manager->getPanels())
      if (panel->getName() == "GlideInfo") pages.push_back(manager->getPanelPage(panel));
    return pages;
  };
  EXPECT_EQ(glidePanels(), std::vector<int>{1});
  EXPECT_EQ(ratioButtons(screen->env), 1);

  then([this] { click(ui().nextPage); });
  then([this] {
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"GlideInfoPanel"}));
    select(0);
    click(ui().remove);
  });
  then([this] { click(ui().ok); });
  ASSERT_TRUE(manager->selectPanelSettings());
  const IniFile saved(configPath());
  EXPECT_EQ(saved.get("", "PanelCount"), "4");
  EXPECT_FALSE(saved.isSectionAvailable("P4"));
  EXPECT_TRUE(glidePanels().empty());
  EXPECT_EQ(ratioButtons(screen->env), 0);
}

TEST_F(PanelLayoutEditorTest, PageDownAndUpShiftPages) {
  then([this] {
    select(0);  // P0 on page 0: every section moves one page on, P0 gets page 0 alone
    click(ui().pageDown);
  });
  then([this] {
    EXPECT_EQ(pageLabel(), L"Page:0");
    EXPECT_EQ(editor().getSections(), (std::vector<int>{0}));
    EXPECT_EQ(ui().pagePanels->getSelected(), 0);
    EXPECT_EQ(key("P5", "Page"), "1") << "the other orientation moves too";
    EXPECT_EQ(key("P4", "Page"), "4");
    EXPECT_EQ(editor().getPageCount(), 5);
    click(ui().pageUp);  // back onto page 1, which the rest of the old page 0 holds
  });
  then([this] {
    EXPECT_EQ(key("P0", "Page"), "0") << "its emptied page went";
    EXPECT_EQ(pageLabel(), L"Page:0");
    EXPECT_EQ(editor().getSections(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(editor().getPageCount(), 4);
    click(ui().previousPage);
  });
  then([this] {
    select(0);  // P4, alone on the last page 3: a new last page, the emptied one goes
    click(ui().pageUp);
  });
  then([this] {
    EXPECT_EQ(key("P4", "Page"), "3");
    EXPECT_EQ(pageLabel(), L"Page:3");
    EXPECT_EQ(editor().getPageCount(), 4);
    EXPECT_EQ(ui().pagePanels->getSelected(), 0);
    click(ui().nextPage);
  });
  then([this] {
    EXPECT_EQ(pageLabel(), L"Page:0") << "> wraps";
    select(2);  // P2 to page 1 alongside P3
    click(ui().pageUp);
  });
  then([this] {
    EXPECT_EQ(pageLabel(), L"Page:1");
    EXPECT_EQ(editor().getSections(), (std::vector<int>{2, 3}));
    EXPECT_EQ(ui().pagePanels->getSelected(), 0);
    click(ui().pageDown);
  });
  then([this] {
    EXPECT_EQ(key("P2", "Page"), "0");
    EXPECT_EQ(pageLabel(), L"Page:0");
    EXPECT_EQ(editor().getPageCount(), 4);
  });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, MoveToTopDrawsThePanelLast) {
  writeLayout("PanelCount=3\n[P0]\nFactoryIndex=1\nFactoryName=A\n[P1]\nFactoryIndex=1\n"
              "FactoryName=B\n[P2]\nFactoryIndex=1\nFactoryName=C\n");
  then([this] {
    select(0);
    click(ui().moveToTop);
  });
  then([this] {
    EXPECT_EQ(key("P0", "FactoryName"), "B");
    EXPECT_EQ(key("P1", "FactoryName"), "C");
    EXPECT_EQ(key("P2", "FactoryName"), "A");
    EXPECT_EQ(ui().pagePanels->getSelected(), 2);
    EXPECT_EQ(std::wstring(ui().pagePanels->getListItem(2)), L"A");
  });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, DraggingACellMovesItsEdges) {
  // P1 is (0.5, 0, 1, 1) of the free area: pixels 639..1279 by 0..759 (the editor's pixel form
  // uses W - 1 and H - 1). Quarter lines at x 799 and 1119, y 189 and 569; centre box
  // 927..991 by 341..417. The editor window ends at x 771. Each drag moves by (+16, +40).
  struct Case {
    const char* name;
    irr::core::vector2d<int> from;
    PanelManager::FractionRect expected;  // of the whole screen
  };
  const double dx = 16.0 / 1280, dy = 40.0 / 800, bottom = 760.0 / 800;
  const Case cases[] = {
      {"upper left corner", {775, 100}, {0.5 + dx, dy, 1, bottom}},
      {"right edge", {1200, 380}, {0.5, 0, 1 + dx, bottom}},
      {"bottom edge", {900, 700}, {0.5, 0, 1, bottom + dy}},
      {"body", {850, 250}, {0.5 + dx, dy, 1 + dx, bottom + dy}},
      {"centre box", {940, 350}, {0.5, 0, 1, bottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    then([this] { select(1); });
    drag(c.from, c.from + irr::core::vector2d<int>(16, 40));
    then([this, &c] {
      const PanelManager::FractionRect r = editor().getRects()[1];
      EXPECT_NEAR(r.left, c.expected.left, 1e-9);
      EXPECT_NEAR(r.top, c.expected.top, 1e-9);
      EXPECT_NEAR(r.right, c.expected.right, 1e-9);
      EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-9);
      // Stored as fractions of the free area, six digits.
      EXPECT_NEAR(std::stod(key("P1", "ViewPortTY")), c.expected.bottom * 800 / 760, 1e-5);
    });
    steps.push_back([] { return 2; });
    EXPECT_FALSE(manager->selectPanelSettings());
  }
}

TEST_F(PanelLayoutEditorTest, MovesAreSampledEvery32Milliseconds) {
  then([this] {
    select(1);
    post(irr::EMIE_LMOUSE_PRESSED_DOWN, 780, 380, true);  // the left edge of P1
  });
  then([this] {
    // The second move comes within 32 ms of the first: not taken.
    post(irr::EMIE_MOUSE_MOVED, 790, 380, true);
    post(irr::EMIE_MOUSE_MOVED, 795, 380, true);
  });
  then([] {});
  then([this] {
    EXPECT_NEAR(editor().getRects()[1].left, 0.5 + 10.0 / 1280, 1e-9);
    post(irr::EMIE_MOUSE_MOVED, 798, 380, true);
  });
  then([] {});
  then([this] {
    EXPECT_NEAR(editor().getRects()[1].left, 0.5 + 18.0 / 1280, 1e-9)
        << "the next move covers the one left out";
  });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, DoubleClickFillsTheScreenAndReleaseSquares) {
  then([this] {
    select(1);  // P1: centre box 927..991 by 341..417
    post(irr::EMIE_LMOUSE_PRESSED_DOWN, 959, 379, true);
    post(irr::EMIE_LMOUSE_LEFT_UP, 959, 379, false);
    post(irr::EMIE_LMOUSE_PRESSED_DOWN, 959, 379, true);
    post(irr::EMIE_LMOUSE_DOUBLE_CLICK, 959, 379, true);
  });
  then([this] { post(irr::EMIE_LMOUSE_LEFT_UP, 959, 379, false); });
  then([] {});
  then([this] {
    EXPECT_EQ(key("P1", "ViewPortSX"), "0");
    EXPECT_EQ(key("P1", "ViewPortSY"), "0");
    EXPECT_EQ(key("P1", "ViewPortTX"), "1") << "the release after a double click squares nothing";
    EXPECT_EQ(key("P1", "ViewPortTY"), "1.05263") << "800 / 760: over the bottom bar";
    // P2 (0.75, 0.475, 1, 0.95 of the screen): pixels 959..1279 by 379..759, centre box
    // 1103..1135 by 550..588. A release there squares it around its centre.
    select(2);
    post(irr::EMIE_LMOUSE_PRESSED_DOWN, 1119, 569, true);
  });
  then([this] { post(irr::EMIE_LMOUSE_LEFT_UP, 1119, 569, false); });
  then([] {});
  then([this] {
    const PanelManager::FractionRect r = editor().getRects()[2];
    EXPECT_DOUBLE_EQ(r.left * 1280, 959);
    EXPECT_DOUBLE_EQ(r.right * 1280, 1279);
    EXPECT_DOUBLE_EQ(r.top * 800, 409);
    EXPECT_DOUBLE_EQ(r.bottom * 800, 729);
  });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, ADragStartingOnTheEditorWindowMovesNothing) {
  then([this] {
    select(1);
    // Pressed on the window (it ends at x 771), dragged over P1.
    post(irr::EMIE_LMOUSE_PRESSED_DOWN, 768, 300, true);
  });
  then([this] {
    EXPECT_NE(screen->env->getFocus(), nullptr);
    post(irr::EMIE_MOUSE_MOVED, 900, 300, true);
  });
  then([this] { post(irr::EMIE_MOUSE_MOVED, 950, 350, true); });
  then([this] {
    EXPECT_DOUBLE_EQ(editor().getRects()[1].left, 0.5);
    EXPECT_EQ(key("P1", "ViewPortSX"), "0.5") << "unchanged text";
  });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, SectionsWithoutAValidFactoryAreNeitherPreviewedNorEdited) {
  writeLayout("PanelCount=3\n[P0]\nFactoryIndex=0\nFactoryName=A\nViewPortTX=0.5\n"
              "ViewPortTY=0.5\n[P1]\nFactoryName=none\n[P2]\nFactoryIndex=99\nFactoryName=far\n");
  then([this] {
    EXPECT_EQ(editor().getSections(), (std::vector<int>{0, 1, 2})) << "listed, so removable";
    recorder->loaded.clear();
    recorder->previews.clear();
  });
  then([this] {
    EXPECT_EQ(recorder->loaded, (std::vector<std::string>{"P0"}));
    ASSERT_EQ(recorder->previews.size(), 1u);
    EXPECT_EQ(recorder->previews[0], irr::core::rect<int>(0, 0, 639, 379));
    for (int row : {1, 2}) {
      select(row);
      click(ui().edit);
    }
  });
  then([this] {
    EXPECT_TRUE(recorder->setups.empty());
    select(0);
    click(ui().edit);
  });
  then([this] { EXPECT_EQ(recorder->setups, (std::vector<std::string>{"P0"})); });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, HelpShowsThePageOverTheEditorUntilItsOk) {
  then([this] { click(ui().help); });
  // Inside the manual's own loop.
  steps.push_back([this] {
    EXPECT_TRUE(manager->isManualVisible());
    EXPECT_EQ(keyCloseButton(), manager->getManualOkButton());
    EXPECT_TRUE(ui().window->isVisible());
    click(manager->getManualOkButton());
    return 0;
  });
  then([this] {
    EXPECT_FALSE(manager->isManualVisible());
    EXPECT_EQ(keyCloseButton(), ui().cancel);
    EXPECT_TRUE(manager->isLocked());
  });
  EXPECT_FALSE(manager->selectPanelSettings());
}

TEST_F(PanelLayoutEditorTest, AFailedSaveShowsARedBannerAndTheScreenKeepsTheEdit) {
  then([this] {
    select(0);
    click(ui().remove);
    // The file's place is taken by a folder: the save fails.
    ASSERT_EQ(std::remove(configPath().c_str()), 0);
    ASSERT_EQ(::mkdir(configPath().c_str(), 0755), 0);
    click(ui().ok);
  });
  EXPECT_FALSE(manager->selectPanelSettings());
  EXPECT_EQ(manager->getPanels().size(), 4u) << "built from the edited copy: A went";
  const auto& messages = manager->getMessages();
  const auto it = messages.find(const_cast<void*>(PanelLayoutEditor::saveFailureOwner()));
  ASSERT_NE(it, messages.end());
  EXPECT_EQ(it->second.level, PanelManager::MC_RED);
  EXPECT_TRUE(manager->isAcceptMessagesEnabled());
  EXPECT_FALSE(manager->isLocked());
}
