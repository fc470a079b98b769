// Libraries: veltrin_test_panels
// The details panel on the engine's null device at 1280 x 800 (buttons 100 x 40, dialog width
// 384): its layout in a page and in the panel manager's full-screen view, the go-to button only
// where procedures are possible, which events it consumes, following the flight plan's
// destination, the search window's Ok and Cancel, the maps button, and the panel manager's
// modal details view.
#include "CHyperTextElement.h"
#include "DetailsPanel.h"
#include "DetailsPanelFactory.h"
#include "DirectProcedureFactory.h"
#include "FISDataManager.h"
#include "GuiSearch.h"
#include "IChart.h"
#include "LocationApp.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "ReportText.h"
#include "ScriptedLeg.h"
#include "Timing.h"
#include "WeatherServices.h"
#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using irr::core::recti;

namespace {

// Puts chart elements, flight plan legs, weather reports and hand-made GUI events into a
// DetailsPanel and reads back its rectangles, captions and pages. The fixture loads a chart
// holding an airport with a runway and frequencies and a mark with neither, and links a procedure
// manager to the context that the panels share. Where a test holds its own panel, it names an
// element, calls render and then checks, since the layout is worked out for the rectangle given to
// render. Two tests let the panel manager make the panel instead and steer its modal loop through
// the context's frameService.
const char* const kAirport =
    "Type=AIRPORT\nIdent=XXCR\nName=Kreuzfeld\nLong=10.0\nLat=47.8\nEle=1450\nRunCnt=1\n"
    "FreqCnt=2\n"
    "[Run0]\nType=SOLID\nLen=6000\nWidth=30\nDir=90\nName0=09\nName1=27\nLong0=9.99\n"
    "Lat0=47.8\nLong1=10.01\nLat1=47.8\nApp0Cnt=1\nApp0[0].Name=ILS\nApp0[0].MHZ=110\n"
    "App0[0].KHZ=300\nApp1Cnt=0\n"
    "[Freq0]\nName=TWR\nCount=1\nMHZ0=118\nKHZ0=50\n"
    "[Freq1]\nName=ATIS\nCount=1\nMHZ0=127\nKHZ0=0\n";
// Nothing offers legs to a mark.
const char* const kMark = "Type=MARK\nName=XX Mark\nLong=10.1\nLat=47.9\n";

// The context is the LocationApp as well, so a jump to the maps ends in a list the tests can read,
// and no other app is opened.
struct DetailsContext : PanelServicesTestContext, LocationApp {
  using PanelServicesTestContext::PanelServicesTestContext;
  void gotoLocationApp(ChartPosition pos) override { opened.push_back(pos); }
  std::vector<ChartPosition> opened;
};

// The event goes straight to processEvent, so no mouse position or hit test is involved.
irr::SEvent click(irr::gui::IGUIElement* button) {
  return guiEvent(irr::gui::EGET_BUTTON_CLICKED, button);
}

// Members are built in the order screen, ctx, plan and destroyed in reverse. The plan keeps to a
// context that is still alive, but the context outlives the plan, which is why TearDown has to cut
// that link.
class DetailsPanelGui : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plan and its factories are in place before the chart loads, so whatever loading creates
    // already finds them.
    ctx.procedureManager = &plan;
    plan.addProcedureFactory(new NullProcedureFactory);
    plan.addProcedureFactory(new DirectProcedureFactory(&ctx));
    ctx.loadChart();
    airport = ctx.addChartElement(kAirport);
    mark = ctx.addChartElement(kMark);
    // Fatal checks: with an index that does not resolve, the tests would only see the panel's
    // "nothing selected" state.
    ASSERT_NE(ctx.panels->getChart()->getChartElement(airport), nullptr);
    ASSERT_NE(ctx.panels->getChart()->getChartElement(mark), nullptr);
  }
  void TearDown() override {
    // Panels go before the plan they read.
    ctx.panels->unload(false);
    // The context is destroyed after the plan and must not keep a pointer to it.
    ctx.procedureManager = nullptr;
  }
  // Returns a copy, so a caption stays comparable after a later render has changed the button's
  // text.
  std::wstring caption(DetailsPanel& panel) { return panel.getSelectButton()->getText(); }
  // The label as it would read on one line: line feeds become blanks. Widening char by char is
  // right only for ASCII, which the names in these tests are.
  std::wstring longLabel(int index) {
    std::string label =
        ctx.panels->getChart()->getChartElement(index)->getIndicatedLabel(true, &ctx.units);
    for (char& c : label)
      if (c == '\n') c = ' ';
    return std::wstring(label.begin(), label.end());
  }
  // A leg to the element with that index.
  void addLeg(int index) {
    auto* leg = new ScriptedLeg("to " + std::to_string(index));
    leg->locationType = 2;
    leg->locationChartIndex = index;
    plan.addProcedure(leg);
  }

  NullScreen screen{1280, 800};
  // The empty list means a context without sensors; the lambda gives the panel manager its
  // WeatherServices.
  DetailsContext ctx{screen.device, {}, "", [](PanelManager& panels) {
                       return std::make_unique<WeatherServices>(panels);
                     }};
  ProcedureManager plan{&ctx};
  int airport = 0, mark = 0;
};

}  // namespace

// The expected numbers follow from the page's corner (100, 60) and its size. The caption ends 220
// short of the right edge, 1100 - 220 = 880. The lower boxes start at 60 + 50 + 640 / 2 = 430, and
// the list above them ends 5 earlier, at 425. The columns meet at 100 + 1000 / 2 = 600.
TEST_F(DetailsPanelGui, APageInstanceLaysOutItsRectangle) {
  DetailsPanel panel(&ctx, false);
  EXPECT_EQ(panel.getGotoButton(), nullptr);
  EXPECT_EQ(panel.getOkButton(), nullptr);
  // The first argument is true for a choice made in the page; the modal tests pass false.
  panel.setChartElement(true, nullptr, airport);
  // W 1000, H 640.
  panel.render(recti(100, 60, 1100, 700));
  const struct {
    irr::gui::IGUIElement* element;
    recti rect;
  } places[] = {
      {panel.getSelectButton(), recti(105, 65, 880, 105)},
      {panel.getMapsButton(), recti(885, 65, 990, 105)},
      {panel.getHelpButton(), recti(995, 65, 1095, 105)},
      {panel.getFrequencyList(), recti(100, 110, 600, 425)},
      {panel.getDescriptionText(), recti(100, 430, 600, 695)},
      {panel.getWeatherText(), recti(600, 430, 1100, 695)},
  };
  // The pointer check is fatal because the next lines dereference it.
  for (const auto& place : places) {
    ASSERT_NE(place.element, nullptr);
    EXPECT_EQ(place.element->getAbsolutePosition(), place.rect);
    EXPECT_TRUE(place.element->isVisible());
  }
  // The sketch is an area the panel draws itself and no GUI element, so it is checked apart from
  // the table.
  EXPECT_EQ(panel.getSketchArea(), recti(600, 110, 1100, 425));
  // The search window is centred on the screen and stays hidden.
  EXPECT_EQ(panel.getSearchWindow()->getAbsolutePosition(), recti(438, 220, 842, 580));
  EXPECT_FALSE(panel.getSearchWindow()->isVisible());
}

// Runs the same checks on a fresh panel for each element, as the help button's place depends on
// whether go-to is shown. The lower boxes end at 750 here, which leaves the bottom row to Ok: 384
// wide and centred, 640 - 192 = 448 to 832.
TEST_F(DetailsPanelGui, TheModalInstanceHasOkAndGoToAtTheTopRightOnlyWhereProceduresArePossible) {
  struct Case {
    const char* what;
    int* index;
    bool proceduresPossible;
  } cases[] = {{"airport", &airport, true}, {"mark", &mark, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DetailsPanel panel(&ctx, true);
    panel.setChartElement(false, nullptr, *c.index);
    panel.render(recti(0, 0, 1280, 800));
    EXPECT_EQ(panel.areProceduresPossible(), c.proceduresPossible);
    EXPECT_EQ(panel.getOkButton()->getAbsolutePosition(), recti(448, 755, 832, 795));
    EXPECT_EQ(panel.getDescriptionText()->getAbsolutePosition(), recti(0, 450, 640, 750));
    EXPECT_EQ(panel.getWeatherText()->getAbsolutePosition(), recti(640, 450, 1280, 750));
    EXPECT_EQ(panel.getSelectButton()->getAbsolutePosition(), recti(5, 5, 1060, 45));
    EXPECT_EQ(panel.getGotoButton()->isVisible(), c.proceduresPossible);
    // Go-to takes the top right corner and pushes help to the bottom left; without go-to, help has
    // that corner itself.
    if (c.proceduresPossible) {
      EXPECT_EQ(panel.getGotoButton()->getAbsolutePosition(), recti(1175, 5, 1275, 45));
      EXPECT_EQ(panel.getHelpButton()->getAbsolutePosition(), recti(0, 755, 110, 795));
    } else {
      EXPECT_EQ(panel.getHelpButton()->getAbsolutePosition(), recti(1175, 5, 1275, 45));
    }
  }
}

// processEvent returns false for an event it consumes and true for one it lets pass. The maps,
// Cancel and Ok clicks take effect and still return true, so the return value does not tell
// whether a click was handled.
TEST_F(DetailsPanelGui, OnlyAClickOnTheCaptionIsConsumed) {
  DetailsPanel panel(&ctx, true);
  panel.setChartElement(false, nullptr, airport);
  panel.render(recti(0, 0, 1280, 800));
  EXPECT_FALSE(panel.getBackPressedState());

  irr::SEvent mouse{};
  mouse.EventType = irr::EET_MOUSE_INPUT_EVENT;
  mouse.MouseInput.Event = irr::EMIE_LMOUSE_PRESSED_DOWN;
  // The point (20, 20) lies on the caption button, (5, 5)-(1060, 45): a raw mouse press there
  // still passes, as only the button's click event counts.
  mouse.MouseInput.X = 20;
  mouse.MouseInput.Y = 20;
  irr::SEvent key{};
  key.EventType = irr::EET_KEY_INPUT_EVENT;
  key.KeyInput.Key = irr::KEY_KEY_A;
  key.KeyInput.PressedDown = true;
  EXPECT_TRUE(panel.processEvent(mouse));
  EXPECT_TRUE(panel.processEvent(key));
  EXPECT_TRUE(
      panel.processEvent(guiEvent(irr::gui::EGET_ELEMENT_HOVERED, panel.getSelectButton())));

  EXPECT_FALSE(panel.processEvent(click(panel.getSelectButton())));
  EXPECT_TRUE(panel.getSearchWindow()->isVisible());
  // While the search window is open, the close key belongs to its Cancel button.
  EXPECT_EQ(ctx.keyCloseButton(), panel.getCancelButton());
  // "current destination" starts off in a view of a chosen element: the search shows.
  EXPECT_FALSE(panel.getCurrentDestinationBox()->isChecked());
  EXPECT_TRUE(panel.getSearchEdit()->isVisible());
  EXPECT_TRUE(panel.processEvent(click(panel.getCancelButton())));
  EXPECT_FALSE(panel.getSearchWindow()->isVisible());

  EXPECT_TRUE(panel.processEvent(click(panel.getMapsButton())));
  ASSERT_EQ(ctx.opened.size(), 1u);
  // The position is the element's own, Long and Lat of kAirport.
  EXPECT_DOUBLE_EQ(ctx.opened[0].longitude, 10.0);
  EXPECT_DOUBLE_EQ(ctx.opened[0].latitude, 47.8);
  // Messages are kept by panel; the fatal count comes first because at() throws for a missing key.
  ASSERT_EQ(ctx.panels->getMessages().count(&panel), 1u);
  EXPECT_EQ(ctx.panels->getMessages().at(&panel).text, L"Going to maps...");
  EXPECT_EQ(ctx.panels->getMessages().at(&panel).level, PanelManager::MC_GREY);

  EXPECT_FALSE(panel.getBackPressedState());
  EXPECT_TRUE(panel.processEvent(click(panel.getOkButton())));
  EXPECT_TRUE(panel.getBackPressedState());
}

// The button is hidden without an element, so the test calls gotoMaps directly: the message still
// appears, but no position is handed on.
TEST_F(DetailsPanelGui, AWithoutAnElementTheMapsButtonOnlyAnnounces) {
  DetailsPanel panel(&ctx, false);
  panel.render(recti(0, 0, 1280, 800));
  EXPECT_FALSE(panel.getMapsButton()->isVisible());
  panel.gotoMaps();
  EXPECT_TRUE(ctx.opened.empty());
  EXPECT_EQ(ctx.panels->getMessages().count(&panel), 1u);
}

TEST_F(DetailsPanelGui, APageInstanceFollowsTheFlightPlansDestinationUntilAnElementIsChosen) {
  DetailsPanel panel(&ctx, false);
  panel.render(recti(0, 0, 1280, 800));
  // With an empty plan and no choice there is nothing to show: placeholder caption, empty hidden
  // list, no maps button, empty sketch area.
  EXPECT_EQ(caption(panel), L"Select ChartElement");
  EXPECT_EQ(panel.getFrequencyList()->getItemCount(), 0u);
  EXPECT_FALSE(panel.getFrequencyList()->isVisible());
  EXPECT_FALSE(panel.getMapsButton()->isVisible());
  EXPECT_EQ(panel.getWeatherPage(), DetailsPanel::htiString2);
  EXPECT_EQ(panel.getSketchArea(), recti());

  // A leg to the mark, then the active leg, then a leg to the airport: the mark's leg lies
  // before the active one and does not count.
  addLeg(mark);
  // This leg has no chart element set. It becomes the active one, index 1, between the mark's leg
  // at 0 and the airport's at 2, so the search for a destination has to go on past it.
  plan.addProcedure(new ScriptedLeg("free"));
  addLeg(airport);
  plan.setCurrentProcedure(1);
  panel.OnProcedureChanged();
  panel.render(recti(0, 0, 1280, 800));
  EXPECT_EQ(panel.getShownIndex(), airport);
  EXPECT_EQ(caption(panel), longLabel(airport));
  EXPECT_TRUE(panel.getMapsButton()->isVisible());
  // COM and NAV sections, names in byte order.
  const std::vector<std::wstring> lines = {
      L"COM FREQUENCIES ----------------------------------------------------------------",
      L"ATIS: 127.000", L"TWR: 118.050",
      L"NAV FREQUENCIES ----------------------------------------------------------------",
      L"RWY 09 ILS: 110.300"};
  // Fatal, so that the loop never asks for an item past the end of the list.
  ASSERT_EQ(panel.getFrequencyList()->getItemCount(), lines.size());
  for (irr::u32 i = 0; i < lines.size(); ++i)
    EXPECT_EQ(std::wstring(panel.getFrequencyList()->getListItem(i)), lines[i]) << i;
  EXPECT_TRUE(panel.getFrequencyList()->isVisible());

  // An element chosen in the page wins over the plan until the chart changes.
  panel.setChartElement(true, nullptr, mark);
  EXPECT_EQ(panel.getShownIndex(), mark);
  EXPECT_FALSE(panel.isUsingCurrentDestination());
  panel.render(recti(0, 0, 1280, 800));
  // A mark has no frequencies: the list hides and the sketch takes the whole width.
  EXPECT_FALSE(panel.getFrequencyList()->isVisible());
  EXPECT_EQ(panel.getSketchArea(), recti(0, 50, 1280, 445));
  panel.OnChartChanged();
  // The chart change drops the choice, and the panel is back at the plan's destination without a
  // new OnProcedureChanged.
  EXPECT_TRUE(panel.isUsingCurrentDestination());
  EXPECT_EQ(panel.getChosenIndex(), DetailsPanel::NO_ELEMENT);
  EXPECT_EQ(panel.getShownIndex(), airport);

  // An index the database cannot resolve shows nothing.
  panel.setChartElement(true, nullptr, 123456);
  panel.render(recti(0, 0, 1280, 800));
  // An unresolved index still counts as a choice: the panel shows the placeholder and does not
  // fall back to the airport the plan leads to.
  EXPECT_EQ(caption(panel), L"Select ChartElement");
  EXPECT_FALSE(panel.getMapsButton()->isVisible());
  EXPECT_EQ(panel.getSketchArea(), recti());
}

// The name is one unbroken word too wide for the caption, so wrapping has to split it and the
// first line ends in a hyphen.
TEST_F(DetailsPanelGui, ALongLabelShowsItsFirstWrappedLine) {
  const int index = ctx.addChartElement(
      "Type=MARK\nName=Averyveryverylongnamethatcannotfitintoanarrowbutton of a mark\n"
      "Long=10.2\nLat=47.9\n");
  DetailsPanel panel(&ctx, false);
  panel.setChartElement(true, nullptr, index);
  // The caption button is 75 pixels wide.
  panel.render(recti(0, 0, 300, 400));
  const std::wstring shown = caption(panel);
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown.find(L'\n'), std::wstring::npos);
  EXPECT_LT(shown.size(), longLabel(index).size());
  EXPECT_EQ(shown.back(), L'-');
}

// Covers both ways through the search window's Ok: refused while nothing is picked, accepted once
// the destination is followed.
TEST_F(DetailsPanelGui, SearchOkWithoutAChoiceComplainsUnlessTheDestinationIsFollowed) {
  DetailsPanel panel(&ctx, false);
  panel.setChartElement(true, nullptr, airport);
  panel.render(recti(0, 0, 1280, 800));
  panel.processEvent(click(panel.getSelectButton()));
  ASSERT_FALSE(panel.getCurrentDestinationBox()->isChecked());
  // Clears out earlier message boxes, so that the next call returns only what Ok brings up. The
  // empty result expected further down relies on the same emptying.
  takeMessageBoxTexts(screen.device->getGUIEnvironment());
  panel.processEvent(click(panel.getSearchOkButton()));
  EXPECT_EQ(takeMessageBoxTexts(screen.device->getGUIEnvironment()),
            (std::vector<std::wstring>{L"Error: No ChartElement selected."}));
  EXPECT_TRUE(panel.getSearchWindow()->isVisible());
  // The airport chosen at the start is gone by now: the refused Ok leaves the panel without a
  // choice and the window open.
  EXPECT_EQ(panel.getChosenIndex(), DetailsPanel::NO_ELEMENT);

  // Checking "current destination" hides the search; Ok then always closes the window.
  panel.getCurrentDestinationBox()->setChecked(true);
  // setChecked alone is not relied on to notify the panel; the change event is passed in by hand.
  panel.processEvent(guiEvent(irr::gui::EGET_CHECKBOX_CHANGED, panel.getCurrentDestinationBox()));
  EXPECT_FALSE(panel.getSearchEdit()->isVisible());
  EXPECT_FALSE(panel.getSearchList()->isVisible());
  panel.processEvent(click(panel.getSearchOkButton()));
  EXPECT_TRUE(takeMessageBoxTexts(screen.device->getGUIEnvironment()).empty());
  EXPECT_FALSE(panel.getSearchWindow()->isVisible());
  EXPECT_TRUE(panel.isUsingCurrentDestination());
}

TEST_F(DetailsPanelGui, TheKindDetailsMakesPageInstances) {
  DetailsPanelFactory factory(&ctx);
  EXPECT_EQ(factory.getName(), "Details");
  std::unique_ptr<IPanel> panel(factory.Create());
  EXPECT_EQ(panel->factory, &factory);
  auto* details = dynamic_cast<DetailsPanel*>(panel.get());
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->getOkButton(), nullptr);
  // A page instance reports true from the start, whereas a modal one reports false until Ok is
  // clicked.
  EXPECT_TRUE(details->getBackPressedState());
}

// showDetails returns only when the view has ended, so everything about the running view is
// recorded inside frameService, which is called once per frame.
TEST_F(DetailsPanelGui, ThePanelManagersDetailsViewRunsUntilOk) {
  ctx.makeDetailsPanel = [this] { return new DetailsPanel(&ctx, true); };
  // SetUp loaded the chart before makeDetailsPanel was set; loading again gives the panel manager
  // a DetailsPanel made by it.
  ctx.loadChart();
  auto* details = dynamic_cast<DetailsPanel*>(ctx.panels->getDetailsPanel());
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(ctx.panels->isDetailsViewRunning());
  int frames = 0;
  bool runningMeanwhile = false, overlaysMeanwhile = false;
  ctx.frameService = [&] {
    // Both flags are overwritten in each frame, so the checks below see the values of the last
    // one.
    ++frames;
    runningMeanwhile = ctx.panels->isDetailsViewRunning();
    // Attitude and heading stay in sight over the page.
    overlaysMeanwhile =
        ctx.panels->isAttitudeIndicatorOverlayOn() && ctx.panels->isCompassOverlayOn();
    // The view's elements are shown from the first frame on.
    if (frames == 2) ctx.queueClick(details->getOkButton());
    // Zero lets the view go on; the second run below returns 1 to report a size change.
    return 0;
  };
  ctx.panels->showDetails(airport);
  // The click queued in frame 2 ends the view before a third frame.
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(runningMeanwhile);
  EXPECT_TRUE(overlaysMeanwhile);
  EXPECT_EQ(details->getShownIndex(), airport);
  EXPECT_EQ(ctx.procedureUpdates, 3);
  EXPECT_FALSE(ctx.panels->isDetailsViewRunning());
  // Leaving the view hides its elements and takes both overlays away again.
  EXPECT_FALSE(details->getSelectButton()->isVisible());
  EXPECT_FALSE(ctx.panels->isAttitudeIndicatorOverlayOn());
  EXPECT_FALSE(ctx.panels->isCompassOverlayOn());
  EXPECT_EQ(ctx.resizeHolds, 0);

  // A size change ends the view at once.
  frames = 0;
  // Returns 1 in the first frame. No click is queued, so the size change alone has to end the
  // view.
  ctx.frameService = [&] { return ++frames == 1 ? 1 : 0; };
  ctx.panels->showDetails(mark);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(ctx.resizeHolds, 0);
  // The layout's panels get events again.
  EXPECT_FALSE(ctx.panels->isDetailsViewRunning());
}

// Follows a report from the cache to the page: adding it changes nothing, OnFISDataChanged marks
// the page as out of date, and the next render builds it anew.
TEST_F(DetailsPanelGui, NewWeatherRebuildsTheWeatherPageAtTheNextRender) {
  DetailsPanel panel(&ctx, false);
  panel.setChartElement(true, nullptr, airport);
  panel.render(recti(0, 0, 1280, 800));
  EXPECT_EQ(panel.getWeatherPage(), DetailsPanel::htiString2);
  const ReportText metar = parseReportText("METAR XXCR 151950Z 27012KT 9999 FEW035 12/04 Q1018");
  // Fatal, as the report is dereferenced in the next line.
  ASSERT_NE(metar.report, nullptr);
  getFISDataManager(ctx.panels.get())->addReport(airport, *metar.report, getSecs());
  panel.render(recti(0, 0, 1280, 800));
  EXPECT_EQ(panel.getWeatherPage(), DetailsPanel::htiString2) << "no notification yet";
  panel.OnFISDataChanged(false);
  panel.render(recti(0, 0, 1280, 800));
  const std::string page = panel.getWeatherPage();
  // Searching backwards from position 0 can match only there, so this tests how the page begins.
  // The markup is a literal backslash and letter, not a control character.
  EXPECT_EQ(page.rfind("\\R", 0), 0u) << page;
  EXPECT_EQ(page.substr(page.size() - 2), "\\n");
  EXPECT_NE(page.find("XXCR"), std::string::npos) << page;
  // Another element has no weather.
  panel.setChartElement(true, nullptr, mark);
  panel.render(recti(0, 0, 1280, 800));
  EXPECT_EQ(panel.getWeatherPage(), DetailsPanel::htiString2);
}

// Shows an element with weather, one without and an index that does not exist, all in the panel
// manager's one instance, so each view must also replace what the last one left.
TEST_F(DetailsPanelGui, TheWeatherTextHasTheWholeBoxAndAMissingElementIsNothingSelected) {
  ctx.makeDetailsPanel = [this] { return new DetailsPanel(&ctx, true); };
  ctx.loadChart();
  auto* details = dynamic_cast<DetailsPanel*>(ctx.panels->getDetailsPanel());
  ASSERT_NE(details, nullptr);
  const ReportText metar = parseReportText("METAR XXCR 151950Z 27012KT 9999 FEW035 12/04 Q1018");
  ASSERT_NE(metar.report, nullptr);
  getFISDataManager(ctx.panels.get())->addReport(airport, *metar.report, getSecs());
  struct Case {
    int index;
    std::string description;  // empty: the element's own page
  } cases[] = {{airport, ""}, {mark, ""}, {-777, DetailsPanel::htiNothingSelected}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    recti text;
    int frames = 0;
    // The lambda refers to this turn's text and frames, so it is set anew before each showDetails.
    // The rectangle is taken in frame 2, while the view is up; without that frame it stays empty
    // and the check fails.
    ctx.frameService = [&] {
      if (++frames == 2) {
        text = details->getWeatherText()->getAbsolutePosition();
        ctx.queueClick(details->getOkButton());
      }
      return 0;
    };
    ctx.panels->showDetails(c.index);
    // The weather box (640, 450)-(1280, 750) is the text's alone, weather or not.
    EXPECT_EQ(text, recti(640, 450, 1280, 750));
    if (!c.description.empty()) {
      EXPECT_EQ(details->getDescriptionPage(), c.description);
      EXPECT_EQ(caption(*details), L"Select ChartElement");
    }
  }
}
