// The user chart element editors on the engine's null device over a database in the test's own
// folder: the single-form editors through their factories, and the frame itself with small
// forms. The modal loop runs its frames through the context's chart edit services: the test acts
// in them frame by frame and posts its clicks into the application's event queue.
#include "ElementEditTesting.h"
#include "ChartElementFactories.h"
#include "ChartServices.h"
#include "ElementEditFrame.h"
#include "GuiSearch.h"
#include "IChart.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace chart_database_testing;

namespace {

// Drives the editors from inside their own modal loop: a test hands over steps keyed by frame
// number, and each step reads or fills the shown form and queues a click that a later pass takes.
// Member order matters, since the context is built from screen and temp, and the factories from
// the context. Being declared after them, the chart is destroyed before them.
class ElementEditorsGui : public ::testing::Test {
 protected:
  ElementEditorsGui() : context(screen.device, temp.path()), factories(&context) {
    writeFile(temp / "data/data.ini", "");
    env.context = &context;
    env.factories = factories.table();
    env.log = [this](const std::string& line) { chartLog.push_back(line); };
  }
  // Loads whatever lies in customElements at this moment, so a test writes its element files
  // before calling it.
  void open() {
    testing::internal::CaptureStdout();  // the database's console lines
    chart = std::make_unique<ExtendedChart>(env, false, nullptr, 100000, 80);
    testing::internal::GetCapturedStdout();
  }
  IChartElementFactory* factory(IChartElement::Type type) const {
    return factories.table()[type];
  }
  // User elements count down from -1, so file(-1) is customElements/e-1.ini.
  std::string file(int index) const {
    return temp / ("customElements/e" + std::to_string(index) + ".ini");
  }
  // Runs an edit (which opens the modal loop); in frame `at` of the loop, step runs.
  void inLoop(std::map<int, std::function<void()>> steps, const std::function<void()>& action) {
    // Counting restarts with every edit, so step 1 is the first frame of this loop, whatever ran
    // before.
    context.frames = 0;
    context.onFrame = [&steps](int frame) {
      // Looked up with find because operator[] would insert an empty function, and calling that
      // throws. Frames without a step just pass.
      auto it = steps.find(frame);
      if (it != steps.end()) it->second();
    };
    action();
    // The handler refers to the local steps, so it must be gone before they are.
    context.onFrame = nullptr;
  }
  void edit(IChartElement::Type type, bool isNew, int index, ChartPosition* position,
            std::map<int, std::function<void()>> steps) {
    inLoop(std::move(steps), [&] { factory(type)->edit(chart.get(), isNew, index, position); });
  }
  irr::gui::IGUIElement* root() const { return screen.env->getRootGUIElement(); }
  // Queues the click instead of delivering it, so the form reacts in a later pass, not within the
  // step. The ASSERT leaves only this function: the calling step carries on after the failure is
  // recorded.
  void press(const wchar_t* button) {
    irr::gui::IGUIButton* shown = shownButton(root(), button);
    ASSERT_NE(shown, nullptr) << "no shown button " << convertWStringToUtf8String(button);
    context.queueClick(shown);
  }
  // The button is searched for when the step runs, because its form doesn't exist yet while the
  // steps are being put together.
  std::function<void()> pressing(const wchar_t* button) {
    return [this, button] { press(button); };
  }
  // The texts of the shown edit boxes, in the form's order.
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> texts;
    for (irr::gui::IGUIElement* box : elementsOfType(root(), irr::gui::EGUIET_EDIT_BOX)) {
      if (isShown(box)) texts.push_back(convertWStringToUtf8String(box->getText()));
    }
    return texts;
  }
  // Counts shown boxes only, in the order of shownTexts(), so an index read there fits here. In
  // the NDB form 0 and 1 are the coordinates and 2 is the ident.
  void setShownText(size_t i, const wchar_t* text) {
    std::vector<irr::gui::IGUIElement*> shown;
    for (irr::gui::IGUIElement* box : elementsOfType(root(), irr::gui::EGUIET_EDIT_BOX)) {
      if (isShown(box)) shown.push_back(box);
    }
    ASSERT_LT(i, shown.size());
    shown[i]->setText(text);
  }
  // Takes the first shown combo box that has a selection; a negative index means nothing is
  // selected.
  std::string shownChoice() const {
    for (irr::gui::IGUIElement* element : elementsOfType(root(), irr::gui::EGUIET_COMBO_BOX)) {
      auto* combo = static_cast<irr::gui::IGUIComboBox*>(element);
      if (isShown(combo) && combo->getSelected() >= 0)
        return convertWStringToUtf8String(combo->getItem(irr::u32(combo->getSelected())));
    }
    return "(none)";
  }
  // Takes a shown Ok button as the sign that a form is open.
  bool anyFormShown() const { return shownButton(root(), L"Ok") != nullptr; }
  // The empty-named section of a file, "key=value" in key order.
  static std::vector<std::string> keysOf(const std::string& path) {
    const IniFile ini(path);
    std::vector<std::string> pairs;
    for (const auto& pair : ini.getSection("")) pairs.push_back(pair.first + "=" + pair.second);
    return pairs;
  }

  NullScreen screen;
  TempFolder temp;
  EditContext context;
  ChartElementFactoryTable factories;
  ChartDatabaseEnvironment env;
  std::unique_ptr<ExtendedChart> chart;
  std::vector<std::string> chartLog;
};

}  // namespace

TEST_F(ElementEditorsGui, EachKindConfirmedAsOfferedStoresItsDefaultsAndLoadsBack) {
  struct Case {
    IChartElement::Type type;
    std::vector<std::string> stored;
  };
  // Capitals sort before small letters, so Type comes ahead of accuratePosition. Keys differ by
  // case too: a POI stores both Type=POI and type=country.
  const Case cases[] = {
      {IChartElement::MARK, {"Lat=49", "Long=8", "Name=Mark", "Rem=-", "Type=MARK"}},
      {IChartElement::OBSTRUCTION,
       {"AGL=0", "Group=0", "Lat=49", "Long=8", "MSL=0", "Rem=-", "Type=OBSTRUCTION",
        "accuratePosition=0", "knownLighting=0"}},
      {IChartElement::WAYPOINT,
       {"Ident=XXX", "Lat=49", "Long=8", "Rem=-", "Type=WAYPOINT", "highAltUsage=0",
        "lowAltUsage=0", "pub=1", "rp=0", "usedByAirways=0"}},
      {IChartElement::VOR,
       {"FSS=-", "Ident=XXX", "KHZ=0", "Lat=49", "Long=8", "MHZ=0", "Name=VOR", "Rem=-",
        "Tacan=", "Type=VOR", "VORType=VORTAC", "highAltUsage=0", "lowAltUsage=0",
        "magneticVariation=0", "usedByAirways=0"}},
      {IChartElement::NDB,
       {"Freq=0", "Ident=XXX", "Lat=49", "Long=8", "Name=NDB", "Rem=-", "Type=NDB",
        "highAltUsage=0", "lowAltUsage=0", "magneticVariation=-2000", "usedByAirways=0"}},
      {IChartElement::AIRWAY_SEGMENT,
       {"Name=Airway", "Rem=-", "SD=0", "Type=AIRWAY_SEGMENT", "endLat=0", "endLong=0",
        "highAltUsage=0", "lowAltUsage=0", "maa=0", "maaAvail=0", "mea=0", "meaAvail=0",
        "moca=0", "mocaAvail=0", "startLat=0", "startLong=0"}},
      {IChartElement::POI,
       {"Alt=32767", "Lat=", "Long=", "Type=POI", "name=", "type=country"}},
  };
  open();
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(elementTypeName[c.type]);
    // New elements take the next free negative index: the first case becomes -1, the seventh -7.
    // Negated, the index is also the number of changes reported so far.
    --index;
    edit(c.type, true, 0, nullptr, {{1, pressing(L"Ok")}});
    EXPECT_EQ(keysOf(file(index)), c.stored);
    EXPECT_EQ(context.chartChanges, -index);
    EXPECT_FALSE(anyFormShown());
    IChartElement* element = chart->getChartElement(index);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getType(), c.type);
  }
  EXPECT_GE(context.locksSeen, 1) << "the editors hold the resize lock";
  // Back at zero, so every hold taken during the seven edits was released again.
  EXPECT_EQ(context.holds, 0);
  EXPECT_GE(context.sensorUpdates, 7) << "the sensors keep being updated";

  // The old database has to go first; otherwise open() would build the second one over the same
  // folder while the first still lives. What loads now comes from the stored files alone.
  chart.reset();
  open();
  ASSERT_EQ(chart->getCustomElementCount(), 7);
  for (int i = 0; i < 7; ++i) {
    // Maps i = 0 to element -1 and i = 6 to -7, the order in which the cases were stored.
    ASSERT_NE(chart->getChartElement(-1 - i), nullptr);
    EXPECT_EQ(chart->getChartElement(-1 - i)->getType(), cases[i].type);
  }
}

TEST_F(ElementEditorsGui, AGivenPositionIsPresetWithTenDigitsExceptForAnAirway) {
  open();
  // Ten significant digits turn 9.123456789012 into 9.123456789, while -48.5 is short enough to
  // stay as it is.
  ChartPosition at(9.123456789012, -48.5);
  std::vector<std::string> shown;
  edit(IChartElement::POI, true, 0, &at, {{1, [&] {
                                              shown = shownTexts();
                                              press(L"Ok");
                                            }}});
  EXPECT_EQ(shown, (std::vector<std::string>{"", "9.123456789", "-48.5", "32767"}));
  EXPECT_EQ(IniFile(file(-1)).get("", "Long"), "9.123456789");
  EXPECT_EQ(IniFile(file(-1)).get("", "Type"), "POI");

  // An airway has two ends and no single position, so the given one must neither fill startLong
  // nor leave a stray Long key.
  edit(IChartElement::AIRWAY_SEGMENT, true, 0, &at, {{1, pressing(L"Ok")}});
  EXPECT_EQ(IniFile(file(-2)).get("", "startLong"), "0");
  EXPECT_FALSE(IniFile(file(-2)).isAvailable("", "Long"));
}

TEST_F(ElementEditorsGui, EditingShowsTheStoredValuesAndTakesAGivenPosition) {
  writeFile(file(-1), ndbIni("XXU1", 8.25, 49.25));
  writeFile(file(-2), "Type=POI\ntype=peak\nname=Hill\nLong=8.5\nLat=49.5\nAlt=1200\n");
  open();
  std::vector<std::string> shown;
  ChartPosition moved(7.5, 50.125);
  edit(IChartElement::NDB, false, -1, &moved, {{1, [&] {
                                                  // Read before the ident is overwritten, so the list
                                                  // holds what the form offered.
                                                  shown = shownTexts();
                                                  setShownText(2, L"XXED");
                                                  press(L"Ok");
                                                }}});
  // Stops here if there are fewer boxes, as the range of five below would run past the end.
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 5),
            (std::vector<std::string>{"7.5", "50.125", "XXU1", "NAME XXU1", "400"}));
  const IniFile ndb(file(-1));
  EXPECT_EQ(ndb.get("", "Ident"), "XXED");
  EXPECT_EQ(ndb.get("", "Long"), "7.5");
  // The search must follow the rename at once, without reloading: the new ident finds the element
  // and the old one no longer does.
  EXPECT_EQ(chart->getMatchingChartElements("XXED", 10), std::vector<int>{-1});
  EXPECT_TRUE(chart->getMatchingChartElements("XXU1", 10).empty());
  EXPECT_EQ(context.chartChanges, 1);

  std::string kind;
  // Without a given position the stored coordinates stay. The kind sits in a combo box, so
  // shownTexts() doesn't include it.
  edit(IChartElement::POI, false, -2, nullptr, {{1, [&] {
                                                   kind = shownChoice();
                                                   shown = shownTexts();
                                                   press(L"Ok");
                                                 }}});
  EXPECT_EQ(kind, "peak");
  EXPECT_EQ(shown, (std::vector<std::string>{"Hill", "8.5", "49.5", "1200"}));
  EXPECT_EQ(IniFile(file(-2)).get("", "type"), "peak");
  EXPECT_EQ(IniFile(file(-2)).get("", "Type"), "POI");
}

TEST_F(ElementEditorsGui, TheFrameKeepsKeysNoFormShowsAndRunsItsListForms) {
  writeFile(file(-1), "Type=MARK\nName=Old\nLong=8.75\nLat=49.75\nRem=kept\n");
  open();
  // The form knows only Name; Long, Lat and Rem have to survive the edit by way of the stored
  // file.
  const ElementFormField nameOnly[] = {{"Name", "Name: ", "Mark", CommonIniEditor::STRING}};
  ElementEditorForms renaming;
  renaming.forms.push_back(makeElementForm(&context, nameOnly));
  renaming.presetKeys = [](IniFile& ini, bool isNew) {
    ini.set("", "Preset", isNew ? "new" : "edited");
  };
  // Starts as Cancelled, so Stored below can only come from the editor.
  ElementEditOutcome outcome = ElementEditOutcome::Cancelled;
  inLoop({{1, [&] {
             setShownText(0, L"New");
             press(L"Ok");
           }}},
         [&] {
           outcome = runElementEditor(&context, chart.get(), false, -1, nullptr,
                                      std::move(renaming));
         });
  EXPECT_EQ(outcome, ElementEditOutcome::Stored);
  EXPECT_EQ(keysOf(file(-1)), (std::vector<std::string>{"Lat=49.75", "Long=8.75", "Name=New",
                                                        "Preset=edited", "Rem=kept",
                                                        "Type=MARK"}));

  // An airspace of a main form and a vertex form per vertex; only the last confirmation
  // stores, and Cancel in a later vertex form stores nothing.
  const auto airspaceEditor = [this] {
    const ElementFormField main[] = {{"Type", "Type: ", "AIRSPACE", CommonIniEditor::NOT_EDITABLE},
                                     {"VCount", "#Vertices: ", "3", CommonIniEditor::INT}};
    const ElementFormField vertex[] = {{"Long", "Longitude: ", "8.5", CommonIniEditor::DOUBLE},
                                       {"Lat", "Latitude: ", "49.5", CommonIniEditor::DOUBLE}};
    ElementEditorForms editor;
    editor.forms.push_back(makeElementForm(&context, main));
    editor.forms.push_back(makeElementForm(&context, vertex));
    // Repeats form 1 as often as VCount says, writing to sections numbered from 0. With three
    // vertices, frame 1 shows the main form and frames 2 to 4 show vertices 0, 1 and 2.
    editor.lists.push_back({1, "VCount", "", 100000, nullptr});
    editor.beforeStore = [](IniFile& ini) { ini.set("", "name", "Drawn"); };
    return editor;
  };
  std::vector<std::string> shown;
  inLoop({{1, pressing(L"Ok")},
          {2, pressing(L"Ok")},
          {3, [&] {
             // Box 1 is the latitude and frame 3 is the second vertex, so the value lands in
             // section 1.
             setShownText(1, L"50.25");
             press(L"Ok");
           }},
          {4, [&] {
             shown = shownTexts();
             press(L"Ok");
           }}},
         [&] {
           outcome = runElementEditor(&context, chart.get(), true, 0, nullptr, airspaceEditor());
         });
  EXPECT_EQ(outcome, ElementEditOutcome::Stored);
  // The last vertex opens with the form's defaults, not with the 50.25 typed for the vertex before
  // it.
  EXPECT_EQ(shown, (std::vector<std::string>{"8.5", "49.5"}));
  const IniFile airspace(file(-2));
  EXPECT_EQ(airspace.get("1", "Lat"), "50.25");
  EXPECT_EQ(airspace.get("2", "Long"), "8.5");
  EXPECT_EQ(airspace.get("", "name"), "Drawn");
  // One change from the rename and one from the airspace: the four confirmed forms count as a
  // single store.
  EXPECT_EQ(context.chartChanges, 2);

  inLoop({{1, pressing(L"Ok")}, {2, pressing(L"Ok")}, {3, pressing(L"Cancel")}}, [&] {
    outcome = runElementEditor(&context, chart.get(), true, 0, nullptr, airspaceEditor());
  });
  EXPECT_EQ(outcome, ElementEditOutcome::Cancelled);
  EXPECT_FALSE(exists(file(-3)));
  EXPECT_EQ(chart->getCustomElementCount(), 2);
  EXPECT_EQ(context.chartChanges, 2);
  EXPECT_EQ(context.frames, 4) << "the loop ends in the frame that takes the Cancel";
}

TEST_F(ElementEditorsGui, AScreenChangeCancelsAndAClosingWindowEndsTheLoop) {
  open();
  // Nothing is pressed; the flag alone ends the edit, in the same frame that raises it.
  edit(IChartElement::VOR, true, 0, nullptr, {{2, [&] { context.screenChangeWaits = true; }}});
  EXPECT_EQ(context.frames, 2);
  EXPECT_FALSE(anyFormShown()) << "the form was cancelled";
  EXPECT_FALSE(exists(file(-1)));
  EXPECT_EQ(context.chartChanges, 0);
  EXPECT_EQ(context.holds, 0);
  // Left set, it would cancel the next edit as well.
  context.screenChangeWaits = false;

  edit(IChartElement::MARK, true, 0, nullptr, {{1, [&] {
                                                  // The Ok is already queued when the window closes,
                                                  // yet it must not store anything.
                                                  press(L"Ok");
                                                  screen.device->closeDevice();
                                                }}});
  EXPECT_EQ(context.frames, 1) << "no frame after the window closed";
  EXPECT_FALSE(exists(file(-1)));
  EXPECT_EQ(context.holds, 0);
}

TEST_F(ElementEditorsGui, AVanishedElementEndsTheEditAtOnce) {
  writeFile(file(-1), markIni("XXU1", 8, 49));
  open();
  // Only -1 exists: -2 is the next free index, -7 lies further off and 3 is not negative.
  for (int index : {-2, -7, 3}) {
    SCOPED_TRACE(index);
    context.logLines.clear();
    edit(IChartElement::MARK, false, index, nullptr, {{1, pressing(L"Ok")}});
    // inLoop() set the counter to zero and no frame followed, so the queued-up Ok step never ran.
    EXPECT_EQ(context.frames, 0);
    EXPECT_FALSE(anyFormShown());
    EXPECT_EQ(context.logLines, std::vector<std::string>{"User element " + std::to_string(index) +
                                                         " is gone: its edit ends without storing"});
  }
  EXPECT_EQ(chart->getCustomElementCount(), 1);
  EXPECT_EQ(readFile(file(-1)), markIni("XXU1", 8, 49));
  EXPECT_EQ(context.holds, 0);
}

// Root ignores permission bits, so the edits run in a child that drops its privileges after
// the database is loaded.
TEST_F(ElementEditorsGui, ASaveIntoAReadOnlyFolderStoresNothingAndSaysSo) {
  writeFile(file(-1), markIni("XXU1", 8, 49));
  open();
  ASSERT_EQ(::chmod((temp / "customElements").c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which skips the fixture's destructors and the rest of the test
  // run; both belong to the parent.
  if (child == 0) {
    // Expectations failing in the child would not reach the parent's results, so failures are
    // counted and returned as the exit status, 0 meaning that all checks held.
    int failures = 0;
    auto check = [&](bool ok) { failures += ok ? 0 : 1; };
    check(dropRootPrivileges());
    edit(IChartElement::WAYPOINT, true, 0, nullptr, {{1, pressing(L"Ok")}});
    edit(IChartElement::MARK, false, -1, nullptr, {{1, [&] {
                                                     setShownText(2, L"Changed");
                                                     press(L"Ok");
                                                   }}});
    const std::string banner = std::string("The chart element could not be saved. @3");
    // One message for each of the two edits, the new waypoint and the changed mark.
    check(context.messages == std::vector<std::string>{banner, banner});
    check(context.chartChanges == 0);
    check(chart->getCustomElementCount() == 1);
    ::_exit(failures);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Tells a child that crashed from one that finished with failed checks.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent looks at the files because the child's changes in memory stay in the child.
  EXPECT_FALSE(exists(file(-2)));
  EXPECT_EQ(readFile(file(-1)), markIni("XXU1", 8, 49));
}
