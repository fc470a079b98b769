// Libraries: veltrin_test_panels
// The intercept setup dialog on the engine's null device with a real chart database: the
// airways connected to the element, the checks of what the pilot typed, the defaults of every
// new setup, "General", a change of the screen size and damaged definitions. The dialog is
// driven from the frame service of its modal loop, one step per frame.
#include "GUIUtils.h"
#include "Geodesy.h"
#include "GuiSearch.h"
#include "IChart.h"
#include "IniFile.h"
#include "InterceptProcedure.h"
#include "InterceptProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "UserInput.h"
#include "engine/NullDevice.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// Inside one 0.5-degree leaf of the area tree, 20 km around it too.
const ChartPosition VOR_AT(8.2, 50.2);

// Offsets are metres in a local frame at origin: x points east, z points north and the height y
// stays 0, so at(VOR_AT, 0, -50) lies 50 m south of the VOR.
ChartPosition at(const ChartPosition& origin, double east, double north) {
  return Vector3df642ChartPosition(origin, core::vector3d<double>(east, 0.0, north));
}

// A test context whose intercept definitions can be replaced by a file of the test.
struct Context : PanelServicesTestContext {
  using PanelServicesTestContext::PanelServicesTestContext;
  // The rfind call with position 0 is a prefix test, so one replacement file serves whichever path
  // starts with "media/GUI/intercept". Other paths, and these too while definition is empty, go to
  // the base context.
  std::string getPath(const std::string& relPath) override {
    if (!definition.empty() && relPath.rfind("media/GUI/intercept", 0) == 0) return definition;
    return PanelServicesTestContext::getPath(relPath);
  }
  // Must be set before the factory is told to reload through OnScreenChanged; left empty, the
  // regular definitions are used.
  std::string definition;
};

// setup() blocks in the modal loop of the dialog, so a test cannot act on it from outside. It
// hands its actions to run(), and the frame service executes one of them per frame until a button
// closes the dialog. The lambdas may capture locals of the test by reference, because they finish
// before run() returns.
struct InterceptDialog : ::testing::Test {
  NullScreen screen{1280, 800};
  Context ctx{screen.device, {ISensorData::POSITION_DATA}};
  std::unique_ptr<InterceptProcedureFactory> factory;
  int vor = 0;
  // What each frame of the dialog does, in order; a dialog still open after the last step is
  // cancelled as by a change of the screen size, and the test fails.
  std::vector<std::function<void()>> steps;
  // Index of the step that the next frame executes; run() sets it back to 0.
  size_t step = 0;

  // The order matters: the data directory exists before the chart is loaded, the chart is loaded
  // before the VOR is added, and the context is complete before the factory is built on it.
  void SetUp() override {
    std::filesystem::create_directories(ctx.getPath("data/"));
    ASSERT_NE(ctx.loadChart(), nullptr);
    // The return value steers the modal loop: 0 lets it go on, while 1 and 2 report a change of
    // the screen size and make the setup return 0.
    ctx.frameService = [this] {
      if (step >= steps.size()) {
        ADD_FAILURE() << "the dialog is still open after " << steps.size() << " frames";
        return 2;
      }
      // The index is advanced before the step's body runs, so a step is not repeated in the next
      // frame, even when one of its expectations has failed.
      steps[step++]();
      return 0;
    };
    vor = addVOR("VOR", VOR_AT);
    ASSERT_NE(vor, 0);
    factory = std::make_unique<InterceptProcedureFactory>(&ctx);
    // The new-leg dialog, made after the factory, stays open behind the setup: the clicks
    // must reach the setup all the same.
    screen.env->addWindow(core::recti(0, 0, 1280, 800), false, L"new leg");
  }
  // The factory was built with a pointer to ctx, so it goes first, while the context and the
  // screen still exist.
  void TearDown() override { factory.reset(); }

  // Returns the chart index of the new element, with 0 treated as failure by the tests.
  // std::to_string keeps six decimals, which places the VOR to within about 0.1 m, far finer than
  // the 50 to 150 m distances that matter here.
  int addVOR(const std::string& ident, const ChartPosition& p) {
    return ctx.addChartElement("Type = VOR\nIdent = " + ident + "\nName = " + ident +
                               "\nLong = " + std::to_string(p.longitude) +
                               "\nLat = " + std::to_string(p.latitude) + "\n");
  }
  // The order of from and to becomes the start and end of the segment, which lets a test store the
  // same airway in either direction. snprintf cuts the text at 255 characters, so a very long name
  // would cost the end coordinates.
  int addAirway(const std::string& name, const ChartPosition& from, const ChartPosition& to) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Type = AIRWAY_SEGMENT\nName = %s\nstartLong = %.9f\nstartLat = %.9f\n"
                  "endLong = %.9f\nendLat = %.9f\n",
                  name.c_str(), from.longitude, from.latitude, to.longitude, to.latitude);
    return ctx.addChartElement(text);
  }
  // Returns the result of the setup: 0 after "back" or a cancel, 1 after "next", 2 after
  // "binsert". Steps left over when the dialog closes are simply not executed, which lets a test
  // append a step that matters only if the dialog stays open.
  int run(int chartIndex, std::vector<std::function<void()>> frames) {
    steps = std::move(frames);
    step = 0;
    IndicatedProcedure offer;
    offer.chartIndex = chartIndex;
    offer.factory = factory.get();
    return factory->setup(offer, ctx.panels->getChart()->getChartElement(chartIndex));
  }

  gui::IGUIElement* element(const char* id) { return factory->getElement(id); }
  // The cast is unchecked, so it relies on the definition declaring "lbox" as a list box; the same
  // holds for the check boxes in checked().
  gui::IGUIListBox* list() { return static_cast<gui::IGUIListBox*>(element("lbox")); }
  bool checked(const char* id) {
    return static_cast<gui::IGUICheckBox*>(element(id))->isChecked();
  }
  std::vector<std::wstring> rows() {
    std::vector<std::wstring> texts;
    for (u32 i = 0; i < list()->getItemCount(); ++i) texts.push_back(list()->getListItem(i));
    return texts;
  }
  // Serves the check boxes, while buttons are pressed through ctx.queueClick. A failed ASSERT_TRUE
  // leaves just this helper: the click is skipped, but the calling step carries on.
  void clickOn(const char* id) {
    ASSERT_TRUE(isShown(element(id))) << id;
    click(screen.device, element(id));
  }
  // Sets the text directly without focus or key events, so it also fills a field that is hidden at
  // the moment.
  void type(const char* id, const wchar_t* text) { element(id)->setText(text); }
  // What every setup opens with, whatever the one before left.
  void expectDefaults() {
    EXPECT_TRUE(checked("cairway"));
    EXPECT_FALSE(checked("cradial"));
    EXPECT_TRUE(checked("cawyto") && checked("cradto"));
    EXPECT_FALSE(checked("cawyfrom") || checked("cradfrom"));
    EXPECT_EQ(std::wstring(element("eawyintoff")->getText()), L"45");
    EXPECT_EQ(std::wstring(element("eradintoff")->getText()), L"45");
    EXPECT_EQ(std::wstring(element("eradial")->getText()), L"0");
    // With "cairway" ticked the airway line shows its controls and the radial line hides its own;
    // these two elements stand for their lines.
    EXPECT_TRUE(isShown(element("lbox")));
    EXPECT_FALSE(isShown(element("eradial")));
    for (const char* id : {"cairway", "cradial", "back", "help", "bgeneral", "binsert", "next"})
      EXPECT_TRUE(isShown(element(id)) && element(id)->isEnabled()) << id;
  }
  // Counts exact matches of whole log entries, so the line must include its trailing newline.
  int logged(const std::string& line) {
    return int(std::count(ctx.log.begin(), ctx.log.end(), line));
  }
};

}  // namespace

// Ends 50 m and 90 m from the VOR count as connected, an end 150 m away does not. The second A1
// segment runs from 50 m south of the VOR to a point 20 km east, about 89.9 degrees, which is
// shown as 90 and therefore gives the same text as the first.
TEST_F(InterceptDialog, ListsTheAirwaysEndingAtTheElementOncePerText) {
  const int a1 = addAirway("A1", at(VOR_AT, 0, 90), at(VOR_AT, 20000, 90));
  // The same airway and outbound course from its other end, 50 m from the VOR: one row.
  const int a1again = addAirway("A1", at(VOR_AT, 20000, 0), at(VOR_AT, 0, -50));
  addAirway("B2", at(VOR_AT, 0, 150), at(VOR_AT, 0, 20000));
  const int c3 = addAirway("C3", at(VOR_AT, 0, 0), at(VOR_AT, 0, -20000));
  ASSERT_TRUE(a1 && a1again && c3);

  const int result = run(vor, {[&] {
                                 expectDefaults();
                                 EXPECT_EQ(rows(), (std::vector<std::wstring>{
                                                       L"A1 (Course 90)", L"C3 (Course 180)"}));
                                 // The row indices run parallel to the list texts. The merged A1
                                 // row stands for the segment added later, whose end is also the
                                 // nearer one.
                                 EXPECT_EQ(factory->getAirwayRows(),
                                           (std::vector<int>{a1again, c3}));
                                 EXPECT_EQ(list()->getSelected(), 0);
                                 // While the dialog is open, the panels draw the attitude and
                                 // compass overlays in the rectangles that its definition
                                 // reserves.
                                 EXPECT_EQ(ctx.panels->getAttitudeOverlayRect(),
                                           factory->getAttitudeRect());
                                 EXPECT_EQ(ctx.panels->getCompassOverlayRect(),
                                           factory->getCompassRect());
                                 // Row 1 is C3, so the expectations after the setup also prove
                                 // that the chosen row is used and not the preselected row 0.
                                 list()->setSelected(1);
                                 clickOn("cawyfrom");
                                 type("eawyintoff", L"30");
                                 ctx.queueClick(element("binsert"));
                               }});
  EXPECT_EQ(result, 2);
  // Both A1 segments are logged although they share a row: the log counts connected segments, the
  // list counts distinct texts.
  EXPECT_EQ(logged("Connected airway A1 found.\n"), 2);
  EXPECT_EQ(logged("Connected airway C3 found.\n"), 1);
  EXPECT_EQ(logged("Connected airway B2 found.\n"), 0) << "its nearer end lies 150 m away";
  EXPECT_FALSE(isShown(factory->getWindow()));
  // C3 runs south from the VOR: flown towards the VOR it is the course 360, "from" away on 180.
  EXPECT_NEAR(std::remainder(factory->getCourseToElement(), 360.0), 0.0, 0.1);
  EXPECT_EQ(factory->getInterceptOffset(), 30.0);
  EXPECT_FALSE(factory->isTo());
  // Create() hands over a raw pointer that the caller owns, hence the unique_ptr.
  std::unique_ptr<IProcedure> leg(factory->Create());
  ASSERT_NE(leg, nullptr);
  // The name shows the radial, the reverse of the course to the element: 360 turned by 180 gives
  // 180.
  EXPECT_EQ(leg->getName(), "Intercept: VOR 180 (from)");
  EXPECT_EQ(leg->getLocationChartIndex(), vor);
}

TEST_F(InterceptDialog, RefusesAnglesOutside25To90AndUnreadableRadials) {
  // Four degrees of longitude east of the other VOR, and without an airway. The default airway
  // line thus has nothing to select, and its valid angle of 45 leaves the missing airway as the
  // reason for the refusal.
  const int lonely = addVOR("FAR", ChartPosition(12.2, 50.2));
  struct Case {
    int element;
    bool radial, from;
    const wchar_t* angle;
    const wchar_t* typedRadial;
    const wchar_t* message;  // null: accepted with "Add Directly"
    // Compared for accepted cases only; the refused ones carry a 0 that is not read.
    double courseToElement;
  };
  // Both limits are inclusive: 24.9 and 91 are refused, 25 and 90 pass. Unreadable or overflowing
  // angles get the message of the lower limit. A radial is normalised and reversed: -90 means 270,
  // so the course to the element is 90, and radial 90 gives 270.
  const Case cases[] = {
      {lonely, false, false, L"45", L"0", L"You need to specify an airway.", 0},
      {vor, true, false, L"24.9", L"90", L"The interception course offset must be >= 25°.", 0},
      {vor, true, false, L"abc", L"90", L"The interception course offset must be >= 25°.", 0},
      {vor, true, false, L"1e999", L"90", L"The interception course offset must be >= 25°.", 0},
      {vor, true, false, L"91", L"90", L"The interception course offset must be <= 90°.", 0},
      {vor, true, false, L"45", L"abc", L"The radial must be a number of degrees.", 0},
      {vor, true, false, L"25", L"-90", nullptr, 90.0},
      {vor, true, true, L"90", L"90", nullptr, 270.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.angle) + L" / " + c.typedRadial);
    std::vector<std::wstring> messages;
    const int result = run(
        c.element, {[&] {
                      expectDefaults();
                      if (c.radial) clickOn("cradial");
                    },
                    [&] {
                      // Done one frame after "cradial" was clicked, because clickOn demands a
                      // visible control and the radial line starts hidden.
                      if (c.from) clickOn(c.radial ? "cradfrom" : "cawyfrom");
                      type(c.radial ? "eradintoff" : "eawyintoff", c.angle);
                      type("eradial", c.typedRadial);
                      ctx.queueClick(element("next"));
                    },
                    [&] {
                      // Reached only when "next" was refused. An accepted case has already closed
                      // the dialog, so messages stays empty and the result is 1.
                      messages = takeMessageBoxTexts(screen.env);
                      EXPECT_TRUE(isShown(factory->getWindow())) << "a refusal keeps the dialog";
                      ctx.queueClick(element("back"));
                    }});
    if (c.message) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(messages, std::vector<std::wstring>{c.message});
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(factory->getCourseToElement(), c.courseToElement);
    EXPECT_EQ(factory->isTo(), !c.from);
    std::unique_ptr<IProcedure> leg(factory->Create());
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(static_cast<InterceptProcedure*>(leg.get())->getInterceptOffset(),
              std::stod(std::wstring(c.angle)));
  }
}

// Each click is checked in the following frame, after the dialog has had the chance to react to
// it. The last step returns to the airway line to show that the switch works both ways.
TEST_F(InterceptDialog, TheRadioPairsShowTheControlsOfTheChosenLineOnly) {
  const int result = run(vor, {[&] { clickOn("cradial"); },
                               [&] {
                                 EXPECT_TRUE(checked("cradial"));
                                 EXPECT_FALSE(checked("cairway"));
                                 EXPECT_FALSE(isShown(element("lbox")));
                                 EXPECT_TRUE(isShown(element("eradial")));
                                 clickOn("cradto");  // clicking the ticked one keeps it
                               },
                               [&] {
                                 EXPECT_TRUE(checked("cradto"));
                                 EXPECT_FALSE(checked("cradfrom"));
                                 clickOn("cradfrom");
                               },
                               [&] {
                                 EXPECT_FALSE(checked("cradto"));
                                 EXPECT_TRUE(checked("cradfrom"));
                                 clickOn("cairway");
                               },
                               [&] {
                                 EXPECT_TRUE(isShown(element("lbox")));
                                 EXPECT_FALSE(isShown(element("eradial")));
                                 ctx.queueClick(element("back"));
                               }});
  EXPECT_EQ(result, 0);
}

TEST_F(InterceptDialog, GeneralOpensTheGeneralValuesAndComesBack) {
  int frames = 0;
  bool backAfterGeneral = false;
  // Replaces the scripted steps, since the number of frames spent in the general values is not
  // fixed. Each frame decides from what is visible: a hidden setup window means the other dialog
  // is open, a visible one after frame 1 means it has returned.
  ctx.frameService = [&] {
    if (++frames > 20) return 2;  // hang guard
    if (frames == 1) {
      ctx.queueClick(element("bgeneral"));
    } else if (!isShown(factory->getWindow())) {
      // The general values' own dialog: back from it.
      ctx.queueClick(shownButton(screen.env->getRootGUIElement(), L"Back"));
    } else {
      backAfterGeneral = true;
      EXPECT_EQ(ctx.panels->getAttitudeOverlayRect(), factory->getAttitudeRect());
      EXPECT_EQ(ctx.panels->getCompassOverlayRect(), factory->getCompassRect());
      ctx.queueClick(element("back"));
    }
    return 0;
  };
  IndicatedProcedure offer;
  offer.chartIndex = vor;
  EXPECT_EQ(factory->setup(offer, nullptr), 0);
  EXPECT_TRUE(backAfterGeneral);
  // The guard cancels with the same result 0 as "back", so the frame count is what tells a hang
  // from a proper return.
  EXPECT_LE(frames, 20);
}

TEST_F(InterceptDialog, AChangeOfTheScreenSizeCancels) {
  for (int service : {2, 1}) {  // pending, processed
    steps = {};
    ctx.frameService = [&] {
      // Here step merely counts frames: the input is made in the first one, and each frame, that
      // one included, reports the change of size.
      if (step++ == 0) {
        type("eradintoff", L"30");
        ctx.queueClick(element("next"));  // seen after the frame: too late
      }
      return service;
    };
    step = 0;
    IndicatedProcedure offer;
    offer.chartIndex = vor;
    EXPECT_EQ(factory->setup(offer, nullptr), 0) << service;
    EXPECT_FALSE(isShown(factory->getWindow()));
    // The queued "next" was never consumed; left in place, it would reach the dialog of the second
    // round.
    ctx.receiver.events.clear();
  }
}

TEST_F(InterceptDialog, BothDefinitionsHoldEveryControlAndADamagedOneIsRefused) {
  const char* const ids[] = {"cairway", "tconnawy", "lbox",   "cawyto",     "cawyfrom",
                             "tawyintoff", "eawyintoff", "cradial", "tradial", "eradial",
                             "cradto", "cradfrom", "tradintoff", "eradintoff", "back",
                             "help", "next", "binsert", "bgeneral"};
  for (bool portrait : {false, true}) {
    // The flag has to change before OnScreenChanged(), which rebuilds the dialog from the
    // definition for the current orientation.
    ctx.portrait = portrait;
    factory->OnScreenChanged();
    for (const char* id : ids) EXPECT_NE(element(id), nullptr) << id << (portrait ? " portrait" : "");
    const core::recti att = factory->getAttitudeRect(), comp = factory->getCompassRect();
    EXPECT_GT(att.getArea(), 10000) << portrait;
    EXPECT_GT(comp.getArea(), 10000) << portrait;
    // The overlays are drawn into these areas, so they must not cover each other, and no control
    // may lie under the attitude display.
    EXPECT_FALSE(att.isRectCollided(comp));
    for (const char* id : ids)
      EXPECT_FALSE(element(id)->getAbsolutePosition().isRectCollided(att)) << id;
  }

  // Without "bgeneral", and without a file: a message, no dialog, no leg.
  const std::string damaged = ctx.getPath("data/damaged.gui");
  IniFile definition;
  // ctx.definition is still empty here, so this reads the regular definition as the base for the
  // damaged copy.
  readIniWithAssetSupport(screen.device->getFileSystem(),
                          ctx.getPath("media/GUI/intercept.gui").c_str(), definition);
  // Without this check an unreadable source would yield an empty copy, and the test would no
  // longer be about a single missing control.
  ASSERT_FALSE(definition.data.empty());
  // count() comes first because operator[] would insert an empty "Id" into sections that have
  // none. Renaming the Id leaves the control in the file but makes it impossible to find as
  // "bgeneral".
  for (auto& section : definition.data)
    if (section.second.count("Id") && section.second["Id"] == "bgeneral") section.second["Id"] = "x";
  ASSERT_TRUE(definition.save(damaged));
  for (const std::string& file : {damaged, ctx.getPath("data/none.gui")}) {
    ctx.definition = file;
    factory->OnScreenChanged();
    // The empty step list makes the frame service report a failure on its very first call, so this
    // also proves that the modal loop is not entered.
    EXPECT_EQ(run(vor, {}), 0) << file;
    // Exactly one message is expected per file, so neither the reload nor the round before may
    // leave another one behind.
    EXPECT_EQ(takeMessageBoxTexts(screen.env),
              std::vector<std::wstring>{
                  L"The intercept dialog is damaged: its definition lacks a control."});
  }
}
