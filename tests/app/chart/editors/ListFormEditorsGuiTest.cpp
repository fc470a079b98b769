// The airport, airspace and ground geometry editors through their factories on the engine's
// null device, over a database in the test's own folder: the test acts in the frames of the
// modal loop and posts its clicks into the application's event queue.
#include "AirportElement.h"
#include "AirspaceElement.h"
#include "ChartElementFactories.h"
#include "ElementEditTesting.h"
#include "GroundGeometryElement.h"
#include "GuiSearch.h"
#include "IChart.h"
#include "RunProgram.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace chart_database_testing;

namespace {

class ListFormEditorsGui : public ::testing::Test {
 protected:
  ListFormEditorsGui() : context(screen.device, temp.path()), factories(&context) {
    writeFile(temp / "data/data.ini", "");
    env.context = &context;
    env.factories = factories.table();
    env.log = [](const std::string&) {};
  }
  void open() {
    testing::internal::CaptureStdout();  // the database's console lines
    chart = std::make_unique<ExtendedChart>(env, false, nullptr, 100000, 80);
    testing::internal::GetCapturedStdout();
  }
  // Runs an edit; in frame n of the loop steps[n] runs (the forms take its clicks in the
  // next pass).
  void edit(IChartElement::Type type, bool isNew, int index, ChartPosition* position,
            std::map<int, std::function<void()>> steps) {
    context.frames = 0;
    context.onFrame = [&steps](int frame) {
      auto it = steps.find(frame);
      if (it != steps.end()) it->second();
    };
    factories.table()[type]->edit(chart.get(), isNew, index, position);
    context.onFrame = nullptr;
  }
  // Ok in each of the frames 1 to n.
  std::map<int, std::function<void()>> okInFrames(int n) {
    std::map<int, std::function<void()>> steps;
    for (int frame = 1; frame <= n; ++frame) steps[frame] = [this] { press(L"Ok"); };
    return steps;
  }
  irr::gui::IGUIElement* root() const { return screen.env->getRootGUIElement(); }
  // Whether a shown element under start (a row's label too) reads this text.
  static bool shownText(irr::gui::IGUIElement* start, const std::wstring& text) {
    if (isShown(start) && start->getText() == text) return true;
    for (irr::gui::IGUIElement* child : start->getChildren()) {
      if (shownText(child, text)) return true;
    }
    return false;
  }
  void press(const wchar_t* button) {
    irr::gui::IGUIButton* shown = shownButton(root(), button);
    ASSERT_NE(shown, nullptr) << "no shown button " << convertWStringToUtf8String(button);
    context.queueClick(shown);
  }
  // The edit boxes of the form on the screen, in its order.
  std::vector<irr::gui::IGUIElement*> shownBoxes() const {
    std::vector<irr::gui::IGUIElement*> shown;
    for (irr::gui::IGUIElement* box : elementsOfType(root(), irr::gui::EGUIET_EDIT_BOX)) {
      if (isShown(box)) shown.push_back(box);
    }
    return shown;
  }
  std::string shownTexts() const {
    std::string texts;
    for (irr::gui::IGUIElement* box : shownBoxes()) {
      texts += (texts.empty() ? "" : "|") + convertWStringToUtf8String(box->getText());
    }
    return texts;
  }
  void setShownText(size_t i, const wchar_t* text) {
    const std::vector<irr::gui::IGUIElement*> shown = shownBoxes();
    ASSERT_LT(i, shown.size());
    shown[i]->setText(text);
  }
  std::string file(int index) const {
    return temp / ("customElements/e" + std::to_string(index) + ".ini");
  }
  // "section/key=value" of the stored file, for each "section/key" asked.
  static std::vector<std::string> stored(const std::string& path,
                                         const std::vector<std::string>& keys) {
    const IniFile ini(path);
    std::vector<std::string> values;
    for (const std::string& sectionKey : keys) {
      const size_t slash = sectionKey.find('/');
      values.push_back(sectionKey + "=" +
                       ini.get(sectionKey.substr(0, slash), sectionKey.substr(slash + 1)));
    }
    return values;
  }
  static std::vector<std::string> keysOf(const std::vector<std::string>& pairs) {
    std::vector<std::string> keys;
    for (const std::string& pair : pairs) keys.push_back(pair.substr(0, pair.find('=')));
    return keys;
  }

  NullScreen screen;
  TempFolder temp;
  EditContext context;
  ChartElementFactoryTable factories;
  ChartDatabaseEnvironment env;
  std::unique_ptr<ExtendedChart> chart;
};

}  // namespace

TEST_F(ListFormEditorsGui, EachKindConfirmedAsOfferedStoresItsDefaultsAndLoadsBack) {
  open();
  struct Case {
    IChartElement::Type type;
    int forms;
    std::vector<std::string> expected;  // "section/key=value"
    int points;                         // of the element read back
  };
  const Case cases[] = {
      {IChartElement::AIRPORT,
       3,
       {"/Type=AIRPORT", "/Long=8", "/Lat=49", "/Ident=XXXX", "/Ele=0", "/Fuel=100LL, JETA1",
        "/RunCnt=1", "/FreqCnt=1", "/TPAlt=1000", "Run0/Type=SOLID", "Run0/Dir=180", "Run0/TP0=1",
        "Run0/TP1=1", "Run0/Name0=", "Run0/App0Cnt=", "Freq0/Count=1", "Freq0/MHZ0="},
       1},
      {IChartElement::AIRSPACE,
       5,
       {"/Type=AIRSPACE", "/Top=0", "/Class=D", "/VCount=4", "/mslReferenceTop=1",
        "/mslReferenceBottom=1", "0/Long=8.5", "0/Lat=49.5", "0/Arc=0", "3/Long=8.5",
        "3/Arc=0", "4/Long="},
       4},
      {IChartElement::GROUNDGEOMETRY,
       3,
       {"/Type=GROUNDGEOMETRY", "/type=0", "/geotype=0", "/altitude=32767", "/width=0",
        "/name=T", "/posCount=2", "/additionalData=0", "/description=", "/maxWeight=0",
        "/maxWeightPerTire=0", "p0/Lat=49.5", "p1/Long=8.5"},
       2},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.front());
    edit(c.type, true, 0, nullptr, okInFrames(c.forms));
    EXPECT_EQ(context.frames, c.forms + 1) << "the pass that takes the last Ok ends the loop";
    --index;
    EXPECT_EQ(stored(file(index), keysOf(c.expected)), c.expected);
    EXPECT_EQ(context.chartChanges, -index);
    IChartElement* element = chart->getChartElement(index);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getType(), c.type);
    if (c.type == IChartElement::AIRPORT) {
      auto* airport = static_cast<AirportElement*>(element);
      ASSERT_EQ(airport->runways.size(), 1u);
      EXPECT_EQ(airport->runways[0].direction, 180);
      // The default form's frequency row is left empty: no frequency of 0.000 is made of it.
      EXPECT_EQ(airport->frequencies.size(), 0u);
      EXPECT_EQ(airport->elevation, 0);
    } else {
      EXPECT_EQ(element->getAreaDefiningPointCount(), c.points);
    }
    if (c.type == IChartElement::AIRSPACE) {
      EXPECT_EQ(static_cast<AirspaceElement*>(element)->topReference, AirspaceElement::MSL);
    }
  }
}

TEST_F(ListFormEditorsGui, EditingAnAirportShowsItsEntriesKeepsDroppedOnesAndTakesAPosition) {
  writeFile(file(-1),
            "Type=AIRPORT\nIdent=XXED\nName=Edited\nLong=8.25\nLat=49.25\nRunCnt=2\nFreqCnt=1\n"
            "[Run0]\nType=GRASS\nLen=2000\nWidth=60\nDir=70\n"
            "[Run1]\nType=SOLID\nLen=900\nWidth=30\nDir=160\n"
            "[Freq0]\nName=TWR\nCount=2\nMHZ0=118\nKHZ0=500\nMHZ1=121\nKHZ1=0\n");
  open();
  ASSERT_NE(chart->getChartElement(-1), nullptr);
  ChartPosition position(9.123456789012, 48.5);
  std::vector<std::string> shown;
  edit(IChartElement::AIRPORT, false, -1, &position,
       {{1,
         [&] {
           shown.push_back(shownTexts());
           setShownText(8, L"1");  // "#Runways: "
           press(L"Ok");
         }},
        {2,
         [&] {
           shown.push_back(shownTexts());
           press(L"Ok");
         }},
        {3,
         [&] {
           shown.push_back(shownTexts());
           press(L"Ok");
         }},
        {4, [&] { shown.push_back(shownTexts()); }}});
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3], "") << "no form after the third Ok";
  EXPECT_EQ(shown[0].substr(0, shown[0].find("|Edited")), "9.123456789|48.5|XXED");
  EXPECT_EQ(shown[1].substr(0, shown[1].find("|70")), "2000|60") << "the runway Run0";
  EXPECT_EQ(shown[2], "TWR|118|500");
  EXPECT_EQ(stored(file(-1), {"/Long", "/RunCnt", "Run0/Type", "Run1/Dir", "Run1/App0Cnt",
                              "Freq0/Count", "Freq0/MHZ1"}),
            (std::vector<std::string>{"/Long=9.123456789", "/RunCnt=1", "Run0/Type=GRASS",
                                      "Run1/Dir=160", "Run1/App0Cnt=0", "Freq0/Count=1",
                                      "Freq0/MHZ1=121"}));
  auto* airport = static_cast<AirportElement*>(chart->getChartElement(-1));
  ASSERT_NE(airport, nullptr);
  EXPECT_EQ(airport->runways.size(), 1u);
  EXPECT_EQ(airport->frequencies.size(), 1u);
}

// The elevation row offers 0 ft under "Elevation: " and takes whole feet. A field of unknown
// elevation shows no number when edited again, and a row left without one is stored as the
// unknown elevation that chartpkg takes, never as an empty key it refuses.
TEST_F(ListFormEditorsGui, TheElevationRowOffersZeroAndStoresWhatChartpkgTakes) {
  const std::string chartpkg = VELTRIN_BIN_DIR "/../tools/bin/chartpkg";
  const int32_t unknown = AirportElement::kUnknownElevation;
  struct Case {
    const char* name;
    const char* existing;  // the stored form edited, or null for a new airport
    const wchar_t* typed;  // into the elevation row, or null to leave it
    const char* shown;     // in the row when the form opens
    const char* stored;    // "Ele" of the stored form
    int32_t elevation;     // of the element read back
  };
  const std::string field = "Type=AIRPORT\nIdent=XXOL\nName=Outlanding\nLong=-68.25\nLat=-34.5\n"
                            "Gldr=1\nRunCnt=0\nFreqCnt=0\n";
  const std::string noEle = field, emptyEle = field + "Ele=\n", known = field + "Ele=1234\n";
  const Case cases[] = {
      {"new, as offered", nullptr, nullptr, "0", "0", 0},
      {"new, at 850 ft", nullptr, L"850", "0", "850", 850},
      {"new, row emptied", nullptr, L"", "0", "-6000", unknown},
      {"new, a minus only", nullptr, L"-", "0", "-6000", unknown},
      {"new, 12.5 is no whole number", nullptr, L"12.5", "0", "0", 0},
      {"stored without Ele", noEle.c_str(), nullptr, "", "-6000", unknown},
      {"stored with Ele empty", emptyEle.c_str(), nullptr, "", "-6000", unknown},
      {"stored unknown, now 850 ft", noEle.c_str(), L"850", "", "850", 850},
      {"stored at 1234 ft", known.c_str(), nullptr, "1234", "1234", 1234},
      {"stored at 1234 ft, now sea level", known.c_str(), L"0", "1234", "0", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart.reset();
    std::filesystem::remove_all(temp / "customElements");
    if (c.existing) writeFile(file(-1), c.existing);
    open();
    std::string shown;
    bool labelled = false;
    // A new airport brings a runway and a frequency form; the stored ones have none.
    std::map<int, std::function<void()>> steps = okInFrames(c.existing ? 1 : 3);
    steps[1] = [&] {
      labelled = shownText(root(), L"Elevation: ");
      const std::vector<irr::gui::IGUIElement*> boxes = shownBoxes();
      ASSERT_GT(boxes.size(), 5u);
      shown = convertWStringToUtf8String(boxes[5]->getText());
      if (c.typed) {
        // Typed as the engine reports it: the form takes whole numbers only.
        boxes[5]->setText(c.typed);
        context.queue.events.push_back(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, boxes[5]));
      }
      press(L"Ok");
    };
    edit(IChartElement::AIRPORT, !c.existing, -1, nullptr, steps);
    EXPECT_TRUE(labelled);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(stored(file(-1), {"/Ele"}), std::vector<std::string>{std::string("/Ele=") + c.stored});
    auto* airport = static_cast<AirportElement*>(chart->getChartElement(-1));
    ASSERT_NE(airport, nullptr);
    EXPECT_EQ(airport->elevation, c.elevation);
    // Each stored form is a description of the package below.
    writeFile(temp / ("package/" + std::to_string(++n) + ".ini"), readFile(file(-1)));
  }
  // chartpkg builds them all: it refuses the whole folder for one form without a height.
  writeFile(temp / "package/package.ini", "Vendor=Me\nAreaName=Own\nChartVersion=1\nLocation=own\n");
  const ToolRun run = runCaptured({chartpkg, "build", temp / "package", temp / "built"},
                                  temp / "chartpkg.txt");
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(ListFormEditorsGui, CancelInALaterListFormStoresNothing) {
  open();
  struct Case {
    IChartElement::Type type;
    int cancelFrame;  // the forms before it are confirmed
  };
  for (const Case& c : {Case{IChartElement::AIRPORT, 3}, Case{IChartElement::AIRSPACE, 4},
                        Case{IChartElement::GROUNDGEOMETRY, 2}}) {
    SCOPED_TRACE(int(c.type));
    std::map<int, std::function<void()>> steps = okInFrames(c.cancelFrame - 1);
    steps[c.cancelFrame] = [this] { press(L"Cancel"); };
    edit(c.type, true, 0, nullptr, steps);
    EXPECT_EQ(context.frames, c.cancelFrame + 1);
    EXPECT_EQ(chart->getCustomElementCount(), 0);
    EXPECT_FALSE(exists(file(-1)));
    EXPECT_EQ(context.chartChanges, 0);
  }
}

TEST_F(ListFormEditorsGui, EditingAGroundGeometryKeepsItsOwnKeysAndStoresALinesWidth) {
  writeFile(file(-1),
            "Type=GROUNDGEOMETRY\ntype=3\ngeotype=0\naltitude=400\nname=Taxiway A\n"
            "description=Apron side\nadditionalData=0\nmaxWeight=50\nmaxWeightPerTire=7\n"
            "posCount=2\n[p0]\nLong=8.5\nLat=49.5\n[p1]\nLong=8.51\nLat=49.5\n");
  open();
  edit(IChartElement::GROUNDGEOMETRY, false, -1, nullptr,
       {{1,
         [&] {
           setShownText(3, L"8");  // "Width (0.5m): "
           press(L"Ok");
         }},
        {2, [&] { press(L"Ok"); }},
        {3, [&] { press(L"Ok"); }}});
  EXPECT_EQ(stored(file(-1), {"/Type", "/description", "/maxWeight", "/maxWeightPerTire",
                              "/width", "/additionalData", "/name", "p1/Long"}),
            (std::vector<std::string>{"/Type=GROUNDGEOMETRY", "/description=Apron side",
                                      "/maxWeight=50", "/maxWeightPerTire=7", "/width=8",
                                      "/additionalData=40", "/name=Taxiway A",
                                      "p1/Long=8.51"}));
  auto* geometry = static_cast<GroundGeometryElement*>(chart->getChartElement(-1));
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->widthOrArea(), 40);
}
