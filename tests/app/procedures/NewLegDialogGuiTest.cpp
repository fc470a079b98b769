// Libraries: veltrin_test_panels
// The new-leg dialog on the engine's null device with a real procedure manager, chart database
// and sensors, run modally: each frame's call of the panel manager's frame service runs one step
// of a script, which clicks and types as the device reports it. Also the window's definitions
// and the element search the dialog lists with.
#include "ChartServices.h"
#include "DirectProcedure.h"
#include "DirectProcedureFactory.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "GeneralProcedureFactory.h"
#include "IChart.h"
#include "IChartElementRenderer.h"
#include "IniFile.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "ProcedureWindow.h"
#include "ScreenGeometry.h"
#include "SearchBoxHandler.h"
#include "engine/GuiSearch.h"
#include "engine/NullDevice.h"
#include "engine/TestFonts.h"
#include "engine/UserInput.h"
#include "records/Altitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A direct-to factory that counts the screen changes it is told of.
class CountingDirectFactory : public DirectProcedureFactory {
 public:
  using DirectProcedureFactory::DirectProcedureFactory;
  void OnScreenChanged() override { ++screenChanges; }
  int screenChanges = 0;
};

// A renderer that records the sketches it is asked for.
class SketchRecorder : public IChartElementRenderer {
 public:
  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override {
    sketches.emplace_back(element, rect);
  }
  void render3D(IChartElement*, Map3D*, int) override {}
  void render2D(IChartElement*, Map2D*, int, bool, bool) override {}
  bool isMouseOver2D(Map2D*, IChartElement*, int, const irr::core::vector2d<irr::s32>&) override {
    return false;
  }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return false; }
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return false; }
  std::vector<std::pair<IChartElement*, irr::core::rect<irr::s32>>> sketches;
};

// The test context with the window definitions replaced where a test says so, and a renderer
// table whose VOR renderer records.
class NewLegContext : public PanelServicesTestContext, public ChartServices {
 public:
  using PanelServicesTestContext::PanelServicesTestContext;
  std::string getPath(const std::string& relPath) override {
    const auto it = replaced.find(relPath);
    return it != replaced.end() ? it->second : PanelServicesTestContext::getPath(relPath);
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}

  std::map<std::string, std::string> replaced;
  SketchRecorder vor;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vor};
};

std::vector<std::wstring> rows(const irr::gui::IGUIListBox* list) {
  std::vector<std::wstring> texts;
  for (irr::u32 i = 0; list && i < list->getItemCount(); ++i)
    texts.emplace_back(list->getListItem(i));
  return texts;
}

class NewLegDialog : public ::testing::Test {
 public:
  NullScreen screen{1280, 800};
  NewLegContext ctx{screen.device,
                    {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                     ISensorData::GROUNDSPEED_DATA, ISensorData::HEADING_DATA}};
  std::unique_ptr<ProcedureManager> manager;
  CountingDirectFactory* direct = nullptr;
  std::deque<std::function<void()>> steps;
  int frames = 0;
  int ab = 0, cd = 0, xyz = 0;

  void SetUp() override {
    std::filesystem::create_directories(ctx.getPath("data/"));
    ASSERT_NE(ctx.loadChart(), nullptr);
    ctx.set(std::make_unique<Position_Data>(9.0, 49.0, 1));
    ctx.set(std::make_unique<Altitude_Data>(600.0, 1));
    ctx.set(std::make_unique<GroundSpeed_Data>(100.0, 1));
    ctx.set(std::make_unique<Heading_Data>(90.0, 1));
    ctx.sensors.manager->Update();
    ab = addVOR("ABA", 9.2, 49.0);
    cd = addVOR("CDA", 9.6, 49.0);
    xyz = addVOR("XYZ", 9.4, 49.1);
    makeManager();
    ctx.frameService = [this] { return nextStep(); };
  }
  void TearDown() override { ctx.procedureManager = nullptr; }
  void makeManager() {
    ctx.procedureManager = nullptr;
    manager = std::make_unique<ProcedureManager>(&ctx);
    manager->addProcedureFactory(new NullProcedureFactory());
    direct = new CountingDirectFactory(&ctx);
    manager->addProcedureFactory(direct);
    ctx.procedureManager = manager.get();
  }
  int addVOR(const std::string& ident, double lon, double lat) {
    return ctx.addChartElement("Type = VOR\nIdent = " + ident + "\nName = " + ident +
                               "\nLong = " + std::to_string(lon) +
                               "\nLat = " + std::to_string(lat) + "\n");
  }
  // The plan A (active), B: direct-to legs to ABA and CDA.
  void planAB() {
    IChart* chart = ctx.panels->getChart();
    manager->addProcedure(new DirectProcedure(chart, ab, direct));
    manager->addProcedure(new DirectProcedure(chart, cd, direct));
    manager->setCurrentProcedure(0);
    manager->calculateCourseList(false, false);
  }

  // One step per frame; a script that runs out presses Cancel, one that never ends the dialog
  // is ended by a screen change (and, for a dialog that lives through one, by the window
  // closing). A step sets `frameAnswer` to answer as the frame service does after processing
  // a screen change (1).
  int nextStep() {
    if (++frames > 100) {
      screen.device->closeDevice();
      return 1;
    }
    if (steps.empty()) {
      if (manager->isProcedureWindowVisible()) click(screen.device, w().bcancel);
      return 0;
    }
    const std::function<void()> step = steps.front();
    steps.pop_front();
    step();
    return std::exchange(frameAnswer, 0);
  }
  int frameAnswer = 0;
  void then(std::function<void()> step) { steps.push_back(std::move(step)); }

  ProcedureWindow& w() { return *manager->getProcedureWindow(); }
  PanelManager& panels() { return *ctx.panels; }
  void type(const std::wstring& text) {
    for (wchar_t ch : text) {
      const auto key = irr::EKEY_CODE(irr::KEY_KEY_A + (std::towupper(ch) - L'A'));
      screen.device->postEventFromUser(keyEvent(key, true, ch));
      screen.device->postEventFromUser(keyEvent(key, false, ch));
    }
  }
  // A click on row `row` of the list, as the list box places its rows.
  void clickRow(irr::gui::IGUIListBox* list, int row) {
    const irr::core::rect<irr::s32> r = list->getAbsolutePosition();
    clickAt(screen.device, {r.getCenter().X, r.UpperLeftCorner.Y + 1 + row * 40 + 20});
  }
  // What is true while the dialog shows.
  void expectShown() {
    EXPECT_TRUE(manager->isProcedureWindowVisible());
    EXPECT_TRUE(panels().isAttitudeIndicatorOverlayOn());
    EXPECT_TRUE(panels().isCompassOverlayOn());
    EXPECT_FALSE(panels().isAcceptMessagesEnabled());
    EXPECT_EQ(ctx.keyCloseButton(), w().bcancel);
  }
  // What is true once the dialog has ended, whichever way.
  void expectRestored(bool accepting) {
    EXPECT_FALSE(manager->isProcedureWindowVisible());
    EXPECT_FALSE(panels().isAttitudeIndicatorOverlayOn());
    EXPECT_FALSE(panels().isCompassOverlayOn());
    EXPECT_EQ(panels().isAcceptMessagesEnabled(), accepting);
    EXPECT_EQ(ctx.keyCloseButton(), nullptr) << "nothing in front";
    EXPECT_EQ(ctx.resizeHolds, 0);
  }
};

// A chart whose name search answers what a test says and records what it was asked; one
// index does not load, the others are the real chart's.
class ScriptedChart : public IChart {
 public:
  explicit ScriptedChart(IChart* real) : real(real) {}
  IChartElement* getChartElement(int index) override {
    return index == UNLOADABLE ? nullptr : real->getChartElement(index);
  }
  IArea* getArea(int) override { return nullptr; }
  std::vector<int> getMatchingChartElements(const std::string& name, int limit) override {
    asked.emplace_back(name, limit);
    return answer;
  }
  void OnMustFreeMemory() override {}
  ITerrainManager* getTerrainManager() override { return nullptr; }
  void deleteCustomChartElement(int) override {}
  IChartElementFactory* getChartElementFactory(IChartElement::Type) override { return nullptr; }
  int getStaticElementCount() override { return 0; }
  int getCustomElementCount() override { return 0; }
  std::string getName() override { return "scripted"; }
  irr::video::ITexture* getTexture(IArea::BgType, int) override { return nullptr; }
  irr::video::ITexture* getTileTexture(const OSMTileIndex&) override { return nullptr; }
  void deleteCache() override {}
  int addCustomChartElement(IChartElement*) override { return 0; }
  int addCustomChartElementFromIni(IniFile*) override { return 0; }
  bool setCustomChartElementFromIni(IniFile*, int) override { return false; }
  int Sync() override { return 0; }
  bool doesAreaTreeContainCustomElements() override { return false; }
  int getVendorCount() override { return 0; }
  std::string getVendorName(int) override { return ""; }
  void setCurrentVendor(int) override {}
  int getCurrentVendor() override { return -1; }
  std::string getCurrentVendorName() override { return "n/A"; }
  void dirtyCheckAndSync(bool) override {}
  void loadBackgrounds(const std::string&) override {}
  void deleteBackgrounds() override {}
  int getElementCacheMissCount() override { return 0; }

  static constexpr int UNLOADABLE = 77;
  IChart* real;
  std::vector<int> answer;
  std::vector<std::pair<std::string, int>> asked;
};

}  // namespace

TEST_F(NewLegDialog, NextWithTheDirectOfferInsertsItAfterTheActiveLegAndRecomputes) {
  planAB();
  const unsigned revision = manager->getRevision();
  then([this] {
    expectShown();
    // The active leg's destination to start from; the overlays in the upper right corner.
    EXPECT_STREQ(w().edest->getText(), L"ABA");
    EXPECT_EQ(panels().getAttitudeOverlayRect(), irr::core::rect<int>(1062, 10, 1275, 223));
    EXPECT_EQ(panels().getCompassOverlayRect(), irr::core::rect<int>(849, 10, 1062, 223));
    // The marked text goes: lower case finds the upper-case ident.
    type(L"xyz");
  });
  then([this] {
    EXPECT_EQ(rows(w().ldest), std::vector<std::wstring>{L"XYZ - XYZ - VOR"});
    EXPECT_EQ(rows(w().lprocedures), std::vector<std::wstring>{L"Direct"});
    // Direct is preselected; Next without a selected offer does nothing.
    ASSERT_NE(manager->getSearchBox()->getSelectedProcedure(), nullptr);
    w().lprocedures->setSelected(-1);
    EXPECT_EQ(manager->getSearchBox()->getSelectedProcedure(), nullptr);
    click(screen.device, w().bnext);
  });
  then([this] {
    EXPECT_TRUE(manager->isProcedureWindowVisible());
    clickRow(w().lprocedures, 0);
  });
  then([this] {
    const IndicatedProcedure* offer = manager->getSearchBox()->getSelectedProcedure();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->chartIndex, xyz);
    // The frame drew the offer's preview: its element's sketch in the definition's box.
    ASSERT_FALSE(ctx.vor.sketches.empty());
    EXPECT_EQ(ctx.vor.sketches.back().first, panels().getChart()->getChartElement(xyz));
    EXPECT_EQ(ctx.vor.sketches.back().second, w().previewBox);
    EXPECT_EQ(w().previewBox, irr::core::rect<irr::s32>(844, 512, 1254, 672));
    // The check box switches the search and the preview off.
    click(screen.device, w().cpos);
  });
  then([this] {
    EXPECT_TRUE(w().cpos->isChecked());
    EXPECT_FALSE(w().edest->isEnabled());
    ctx.vor.sketches.clear();
  });
  then([this] {
    EXPECT_TRUE(ctx.vor.sketches.empty());
    click(screen.device, w().cpos);
  });
  then([this] {
    EXPECT_TRUE(w().edest->isEnabled());
    click(screen.device, w().bnext);
  });
  manager->newProcedure(nullptr, 0, false);

  ASSERT_EQ(manager->getProcedureCount(), 3u);
  std::vector<int> targets;
  for (const IProcedure* leg : manager->getProcedures()) targets.push_back(leg->getLocationChartIndex());
  EXPECT_EQ(targets, (std::vector<int>{ab, xyz, cd}));
  EXPECT_EQ(manager->getCurrentProcedure()->getLocationChartIndex(), xyz);
  // Recomputed: the new leg has its course, and the leg after it starts at its end.
  EXPECT_FALSE(manager->getCurrentProcedure()->getCourseList().empty());
  EXPECT_GT(manager->getRevision(), revision);
  EXPECT_TRUE(steps.empty());
  expectRestored(true);
}

TEST_F(NewLegDialog, CancelLeavesThePlanAndRestoresWhatTheDialogChanged) {
  planAB();
  // Messages were off before: off they stay.
  panels().setAcceptMessagesEnabled(false);
  IChart* chart = panels().getChart();
  then([this] {
    expectShown();
    // The map's element: its name, its row and its offers.
    EXPECT_STREQ(w().edest->getText(), L"XYZ");
    EXPECT_EQ(manager->getSearchBox()->getSelectedChartElement(), xyz);
    EXPECT_EQ(rows(w().lprocedures), std::vector<std::wstring>{L"Direct"});
    // GeodSolve -i -e 6371000.785 0 from 49 N 9 E: 31199.6 m, 68.97 degrees.
    EXPECT_STREQ(w().tdistbearing->getText(), L"Distance [NM]: 16.8\nBearing [\u00b0]: 69");
    click(screen.device, w().bcancel);
  });
  manager->newProcedure(chart->getChartElement(xyz), xyz, true);
  EXPECT_EQ(manager->getProcedureCount(), 2u);
  EXPECT_EQ(manager->getCurrentProcedure()->getLocationChartIndex(), ab);
  EXPECT_TRUE(steps.empty());
  expectRestored(false);
}

TEST_F(NewLegDialog, DirectButtonsPutADirectToIntoThePlanAndEndTheDialog) {
  // After the active leg (CDA), or where the plan grows least (XYZ lies between ABA and CDA);
  // the new leg is active either way.
  for (const bool afterCurrent : {true, false}) {
    SCOPED_TRACE(afterCurrent);
    manager->deleteAllProcedures();
    planAB();
    manager->setCurrentProcedure(1);
    then([this, afterCurrent] {
      type(L"xyz");
      steps.push_front([this, afterCurrent] {
        click(screen.device, afterCurrent ? w().bdirect : w().bintermediate);
      });
    });
    manager->newProcedure(nullptr, 0, false);
    std::vector<int> targets;
    for (const IProcedure* leg : manager->getProcedures())
      targets.push_back(leg->getLocationChartIndex());
    EXPECT_EQ(targets, afterCurrent ? (std::vector<int>{ab, cd, xyz})
                                    : (std::vector<int>{ab, xyz, cd}));
    EXPECT_EQ(manager->getCurrentProcedure()->getLocationChartIndex(), xyz);
    EXPECT_FALSE(manager->getCurrentProcedure()->getCourseList().empty());
    EXPECT_TRUE(steps.empty());
    expectRestored(true);
  }
}

TEST_F(NewLegDialog, HelpShowsItsPageAndReturnsToTheDialog) {
  then([this] { click(screen.device, w().bhelp); });
  // Inside the manual's own loop.
  then([this] {
    EXPECT_TRUE(panels().isManualVisible());
    EXPECT_EQ(ctx.keyCloseButton(), panels().getManualOkButton());
    click(screen.device, panels().getManualOkButton());
  });
  then([this] {
    EXPECT_FALSE(panels().isManualVisible());
    expectShown();
  });
  manager->newProcedure(nullptr, 0, false);
  EXPECT_TRUE(steps.empty());
  expectRestored(true);
  EXPECT_EQ(manager->getProcedureCount(), 0u);
}

TEST_F(NewLegDialog, AScreenChangeRebuildsTheWindowFromThePortraitFileAndTheSearchFollows) {
  then([this] {
    EXPECT_EQ(w().getDefinitionFile(), ProcedureWindow::LANDSCAPE_FILE);
    screen.device->getVideoDriver()->OnResize({800, 1280});
    ctx.portrait = true;
    manager->OnScreenChanged();
    EXPECT_EQ(w().getDefinitionFile(), ProcedureWindow::PORTRAIT_FILE);
    EXPECT_TRUE(w().getMissingIds().empty());
    EXPECT_EQ(w().getWidth(), 800);
    EXPECT_TRUE(manager->isProcedureWindowVisible());
    // Bound at once, before anything draws: the typing goes on in the new box.
    EXPECT_EQ(screen.env->getFocus(), w().edest);
    EXPECT_EQ(direct->screenChanges, 1);
  });
  then([this] {
    expectShown();
    EXPECT_EQ(panels().getAttitudeOverlayRect(), irr::core::rect<int>(662, 10, 795, 143));
    type(L"xyz");
  });
  then([this] { EXPECT_EQ(rows(w().ldest), std::vector<std::wstring>{L"XYZ - XYZ - VOR"}); });
  manager->newProcedure(nullptr, 0, false);
  EXPECT_TRUE(steps.empty());
  expectRestored(true);

  // Hidden, it stays hidden; the factories are told all the same.
  ctx.portrait = false;
  screen.device->getVideoDriver()->OnResize({1280, 800});
  manager->OnScreenChanged();
  EXPECT_EQ(w().getDefinitionFile(), ProcedureWindow::LANDSCAPE_FILE);
  EXPECT_FALSE(manager->isProcedureWindowVisible());
  EXPECT_EQ(direct->screenChanges, 2);
}

// The screen change as the context's frame service makes it while the dialog runs: the windows
// are rebuilt at the new size, and the dialog goes on in its new window with what was typed.
TEST_F(NewLegDialog, TheDialogLivesThroughAScreenChangeOfItsLoopWithWhatWasTyped) {
  then([this] { type(L"xyz"); });
  then([this] {
    ASSERT_EQ(rows(w().ldest), std::vector<std::wstring>{L"XYZ - XYZ - VOR"});
    screen.device->getVideoDriver()->OnResize({800, 1280});
    ctx.portrait = true;
    manager->OnScreenChanged();
    frameAnswer = 1;
  });
  then([this] {
    EXPECT_EQ(w().getDefinitionFile(), ProcedureWindow::PORTRAIT_FILE);
    expectShown();
    EXPECT_EQ(std::wstring(w().edest->getText()), L"xyz");
    EXPECT_EQ(rows(w().ldest), std::vector<std::wstring>{L"XYZ - XYZ - VOR"});
    EXPECT_EQ(w().ldest->getSelected(), 0);
    EXPECT_GT(w().lprocedures->getItemCount(), 0u);
  });
  manager->newProcedure(nullptr, 0, false);
  EXPECT_TRUE(steps.empty()) << "the dialog ended at the screen change";
  EXPECT_LT(frames, 100);
  expectRestored(true);
}

// Distance and bearing are two lines: at every screen size both are whole in the program's
// font, scaled as the panel manager scales it for that screen, below the list.
TEST_F(NewLegDialog, DistanceAndBearingHaveRoomForTwoLines) {
  FlexibleFontManager* fonts = makeFontManager(screen.device);
  FlexibleFont* font = loadGeneratedFont(fonts, "Roboto.fnt");
  ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
  irr::gui::IGUISkin* skin = screen.env->getSkin();
  irr::gui::IGUIFont* before = skin->getFont();
  before->grab();
  skin->setFont(font);
  for (const irr::core::dimension2du size : {irr::core::dimension2du(1280, 800),
                                             irr::core::dimension2du(800, 480),
                                             irr::core::dimension2du(480, 800)}) {
    SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
    const ButtonSize button = recommendedButtonSize(size.Width, size.Height);
    const float scale = font->calculateOptimalScale(
        L"O_O_O_O_", irr::core::dimension2du(irr::u32(button.width), irr::u32(button.height)));
    font->setDefaultScale(irr::core::vector2df(scale, scale));
    const irr::s32 line = irr::s32(font->getDimension(L"Ag").Height);
    ASSERT_GT(line, 0);
    screen.device->getVideoDriver()->OnResize(size);
    ctx.portrait = size.Height > size.Width;
    manager->initScreenRelated();
    ASSERT_TRUE(w().getMissingIds().empty());
    const irr::core::rect<irr::s32> text = w().tdistbearing->getRelativePosition();
    EXPECT_GE(text.getHeight(), 2 * line);
    EXPECT_LE(w().ldest->getRelativePosition().LowerRightCorner.Y, text.UpperLeftCorner.Y);
    EXPECT_GT(w().ldest->getRelativePosition().getHeight(), 2 * line) << "the list keeps rows";
  }
  // The window goes before the font it was laid out with.
  ctx.procedureManager = nullptr;
  manager.reset();
  skin->setFont(before);
  before->drop();
  delete fonts;
}

TEST_F(NewLegDialog, ADefinitionWithoutAWidgetTheDialogNeedsEndsItWithAMessage) {
  // Each table row: a landscape definition lacking "bnext", or naming a text "bnext".
  IniFile good;
  good.setFromString(
      [] {
        std::ifstream in(std::string(VELTRIN_SOURCE_DIR) + "/media/GUI/procedures.gui");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }());
  ASSERT_EQ(good.get("E13", "Id"), "bnext");
  for (const std::string& broken : {std::string("Id"), std::string("Type")}) {
    SCOPED_TRACE(broken);
    IniFile definition = good;
    definition.set("E13", broken, broken == "Id" ? "bother" : "Text");
    const std::string path = ctx.storage / ("procedures-" + broken + ".gui");
    ASSERT_TRUE(definition.save(path));
    ctx.replaced[ProcedureWindow::LANDSCAPE_FILE] = path;
    manager->initScreenRelated();
    EXPECT_EQ(w().getMissingIds(), std::vector<std::string>{"bnext"});

    manager->newProcedure(nullptr, 0, false);
    EXPECT_EQ(frames, 0) << "no dialog ran";
    const std::vector<std::wstring> texts = takeMessageBoxTexts(screen.env);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(L"lacks the element \"bnext\""), std::wstring::npos);
    expectRestored(true);
  }
}

TEST(ElementSearch, ListsUpperCasedMatchesAscendingOnceAndOnlyThoseThatLoad) {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device, {}};
  IChart* chart = ctx.loadChart();
  ASSERT_NE(chart, nullptr);
  const int b = ctx.addChartElement("Type = VOR\nIdent = ABB\nName = ABB\nLong = 9\nLat = 48\n");
  const int a = ctx.addChartElement("Type = VOR\nIdent = ABA\nName = ABA\nLong = 9\nLat = 48\n");
  // User elements count down from -1: ABA's index is below ABB's.
  ASSERT_LT(a, b);
  irr::gui::IGUIListBox* list = screen.env->addListBox({10, 10, 300, 400});
  std::vector<int> indices = {42};

  // Through the factory over the manager's chart: lower case typed.
  DirectProcedureFactory factory(&ctx);
  irr::gui::IGUIEditBox* edit = screen.env->addEditBox(L"ab", {10, 420, 300, 460});
  factory.findMatchingElements(edit, list, indices);
  EXPECT_EQ(indices, (std::vector<int>{a, b}));
  EXPECT_EQ(rows(list), (std::vector<std::wstring>{L"ABA - ABA - VOR", L"ABB - ABB - VOR"}));

  // A chart that answers out of order, twice, and an index whose element does not load.
  ScriptedChart scripted(chart);
  scripted.answer = {b, ScriptedChart::UNLOADABLE, a, b};
  GeneralProcedureFactory::findMatchingElements(&scripted, ctx.units, L"aB", 10, list, indices);
  EXPECT_EQ(scripted.asked, (std::vector<std::pair<std::string, int>>{{"AB", 10}}));
  EXPECT_EQ(indices, (std::vector<int>{a, b})) << "rows and indices stay aligned";
  EXPECT_EQ(rows(list), (std::vector<std::wstring>{L"ABA - ABA - VOR", L"ABB - ABB - VOR"}));

  // Nothing typed, or no chart: no rows, nothing asked.
  GeneralProcedureFactory::findMatchingElements(&scripted, ctx.units, L"", 10, list, indices);
  GeneralProcedureFactory::findMatchingElements(nullptr, ctx.units, L"ab", 10, list, indices);
  EXPECT_EQ(scripted.asked.size(), 1u);
  EXPECT_TRUE(indices.empty());
  EXPECT_TRUE(rows(list).empty());
}
