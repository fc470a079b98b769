// The destination search on the engine's null device over a real chart database with user
// elements and a flight plan with the factories of the new-leg dialog: the location dialog's
// binding (edit box, list, recent button) and the new-leg dialog's (all nine widgets).
// Libraries: veltrin_test_panels
#include "SearchBoxHandler.h"

#include "DirectProcedure.h"
#include "DirectProcedureFactory.h"
#include "FileUtils.h"
#include "HoldingProcedureFactory.h"
#include "ApproachProcedureFactory.h"
#include "IChart.h"
#include "NullProcedureFactory.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "StringUtils.h"
#include "engine/NullDevice.h"
#include "engine/UserInput.h"
#include "records/Position_Data.h"
#include "records/Altitude_Data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int NO = SearchBoxHandler::NO_ELEMENT;

std::string num(double v) {
  return std::to_string(v);
}

struct Search : ::testing::Test {
  NullScreen screen{1280, 800};
  PanelServicesTestContext ctx{screen.device,
                               {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA}};
  std::unique_ptr<ProcedureManager> manager;
  DirectProcedureFactory* direct = nullptr;
  irr::gui::IGUIEnvironment* env = screen.env;
  irr::gui::IGUIEditBox* edit = env->addEditBox(L"", {10, 10, 300, 50});
  irr::gui::IGUIListBox* list = env->addListBox({10, 60, 300, 400});
  irr::gui::IGUIStaticText* info = env->addStaticText(L"", {310, 10, 600, 60});
  irr::gui::IGUICheckBox* position = env->addCheckBox(false, {310, 70, 600, 100});
  irr::gui::IGUIButton* recent = env->addButton({310, 110, 400, 150});
  irr::gui::IGUIButton* nearest = env->addButton({410, 110, 500, 150});
  irr::gui::IGUIButton* afterCurrent = env->addButton({510, 110, 600, 150});
  irr::gui::IGUIListBox* offers = env->addListBox({610, 10, 900, 400});
  irr::gui::IGUIButton* shortest = env->addButton({610, 410, 700, 450});
  int abc = 0, ghi = 0, field = 0, unknown = 0;

  void SetUp() override {
    std::filesystem::create_directories(ctx.getPath("data/"));
    ASSERT_NE(ctx.loadChart(), nullptr);
    ctx.set(std::make_unique<Position_Data>(9.0, 49.0, 1));
    ctx.set(std::make_unique<Altitude_Data>(600.0, 1));
    ctx.sensors.manager->Update();
    manager = std::make_unique<ProcedureManager>(&ctx);
    manager->addProcedureFactory(new NullProcedureFactory());
    direct = new DirectProcedureFactory(&ctx);
    manager->addProcedureFactory(direct);
    manager->addProcedureFactory(new HoldingProcedureFactory(&ctx));
    manager->addProcedureFactory(new ApproachProcedureFactory(&ctx));
    ctx.procedureManager = manager.get();
    abc = vor("ABC", 9.2, 49.0);
    ghi = vor("GHI", 9.4, 49.0);
    // Two runways whose ends sort "09" < "15" < "27" < "33" by bytes, stored in other orders.
    field = ctx.addChartElement(
        "Type = AIRPORT\nIdent = EDRW\nName = Runways\nLong = 9.1\nLat = 49.1\nEle = 500\n"
        "RunCnt = 2\n[Run0]\nDir = 270\nLen = 3000\nName0 = 27\nName1 = 09\n"
        "[Run1]\nDir = 330\nLen = 2000\nName0 = 33\nName1 = 15\n");
    unknown = ctx.addChartElement(
        "Type = AIRPORT\nIdent = EDUE\nName = Unknown\nLong = 9.3\nLat = 49.1\nEle = -6000\n");
    ASSERT_TRUE(abc && ghi && field && unknown);
  }
  void TearDown() override { ctx.procedureManager = nullptr; }

  int vor(const std::string& ident, double lon, double lat) {
    return ctx.addChartElement("Type = VOR\nIdent = " + ident + "\nName = " + ident +
                               "\nLong = " + num(lon) + "\nLat = " + num(lat) + "\n");
  }
  void bindAll(SearchBoxHandler& handler, IChartElement* element, int index, bool keep) {
    handler.init(element, index, edit, list, info, position, recent, nearest, afterCurrent, offers,
                 shortest, keep);
  }
  void type(SearchBoxHandler& handler, const wchar_t* text) {
    edit->setText(text);
    EXPECT_FALSE(handler.processEvent(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, edit)));
  }
  static std::vector<std::wstring> rows(const irr::gui::IGUIListBox* box) {
    std::vector<std::wstring> texts;
    for (irr::u32 i = 0; i < box->getItemCount(); ++i) texts.emplace_back(box->getListItem(i));
    return texts;
  }
  IChartElement* element(int index) { return ctx.panels->getChart()->getChartElement(index); }
};

}  // namespace

TEST_F(Search, TheLocationBindingSearchesTypedNamesAndRemembersTheChoice) {
  SearchBoxHandler handler(&ctx);
  ctx.receiver.passed.clear();
  handler.init(nullptr, 0, edit, list, nullptr, nullptr, recent, nullptr, nullptr, nullptr, nullptr,
               true);
  // The hint, marked whole (End, then Ctrl+A, posted to the focused box), searched for nothing.
  EXPECT_STREQ(edit->getText(), SearchBoxHandler::HINT);
  EXPECT_EQ(edit->getID(), SearchBoxHandler::SEARCH_BOX_ID);
  EXPECT_EQ(env->getFocus(), edit);
  std::vector<std::pair<int, bool>> keys;
  for (const auto& key : ctx.receiver.keysPassed())
    keys.emplace_back(int(key.Key) | (key.Control ? 0x1000 : 0), key.PressedDown);
  EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{irr::KEY_END, true},
                                                       {irr::KEY_END, false},
                                                       {irr::KEY_KEY_A | 0x1000, true},
                                                       {irr::KEY_KEY_A | 0x1000, false}}));
  screen.device->postEventFromUser(keyEvent(irr::KEY_KEY_G, true, L'g'));
  EXPECT_STREQ(edit->getText(), L"g") << "the first key replaces the hint";
  EXPECT_TRUE(rows(list).empty());

  // Lower case finds what upper case finds; nearest first from 9 E 49 N.
  type(handler, L"g");
  EXPECT_EQ(rows(list), std::vector<std::wstring>{L"GHI - GHI - VOR"});
  type(handler, L"");
  EXPECT_EQ(rows(list).size(), 1u) << "an empty text keeps the rows";
  type(handler, L"ed");
  EXPECT_EQ(rows(list), (std::vector<std::wstring>{L"EDRW - Runways - Airport",
                                                    L"EDUE - Unknown - Airport"}));
  EXPECT_EQ(handler.getSelectedChartElement(), field) << "row 0 is selected";
  type(handler, L"zz");
  EXPECT_TRUE(rows(list).empty());
  EXPECT_EQ(handler.getSelectedChartElement(), NO);
  // Nothing chosen: nothing recorded, no file.
  handler.finish();
  EXPECT_FALSE(std::filesystem::exists(ctx.getPath("data/recent")));

  // Choosing EDUE, then GHI: the file holds GHI first; Recent lists both, newest first.
  type(handler, L"edue");
  handler.finish();
  type(handler, L"ghi");
  handler.finish();
  const std::string bytes = readFile(ctx.getPath("data/recent"));
  ASSERT_EQ(bytes.size(), 60u);
  EXPECT_EQ(int32_t(uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
                    uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24),
            ghi);
  EXPECT_FALSE(handler.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, recent)));
  EXPECT_STREQ(edit->getText(), SearchBoxHandler::RECENT);
  EXPECT_EQ(rows(list), (std::vector<std::wstring>{L"GHI - GHI - VOR", L"EDUE - Unknown - Airport"}));
  // Another handler (the next start) reads the same ring from the file.
  SearchBoxHandler next(&ctx);
  next.init(nullptr, 0, edit, list, nullptr, nullptr, recent, nullptr, nullptr, nullptr, nullptr,
            true);
  type(next, L"---recent---");
  EXPECT_EQ(next.getResults(), (std::vector<int>{ghi, unknown}));
  // Events of other elements are left alone.
  type(next, L"ABC");
  EXPECT_FALSE(next.processEvent(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, list)));
  EXPECT_EQ(next.getResults(), (std::vector<int>{abc}));
}

TEST_F(Search, AnAirportIsOfferedItsApproachesInByteOrderAndDirectLastRememberingTheChoice) {
  SearchBoxHandler handler(&ctx);
  bindAll(handler, element(field), field, false);
  EXPECT_STREQ(edit->getText(), L"EDRW");
  EXPECT_EQ(handler.getResults(), std::vector<int>{field}) << "the given element alone";
  EXPECT_EQ(rows(offers), (std::vector<std::wstring>{L"RWY 09 Approach", L"RWY 15 Approach",
                                                      L"RWY 27 Approach", L"RWY 33 Approach",
                                                      L"Direct"}));
  ASSERT_NE(handler.getSelectedProcedure(), nullptr);
  EXPECT_EQ(handler.getSelectedProcedure()->label, "Direct");
  EXPECT_EQ(handler.getSelectedProcedure()->factory, direct);
  // GeodSolve -i -e 6371000.785 0 from 49 N 9 E to 49.1 N 9.1 E: 13,424 m, 32.9 degrees.
  EXPECT_STREQ(info->getText(), L"Distance [NM]: 7.2\nBearing [\u00b0]: 33");

  // The pilot picks RWY 27; the dialog opened again for the field shows it again, a different
  // element gets Direct, and back at the field Direct stays (the last choice was there).
  offers->setSelected(2);
  handler.processEvent(guiEvent(irr::gui::EGET_LISTBOX_CHANGED, offers));
  bindAll(handler, element(field), field, false);
  EXPECT_EQ(offers->getSelected(), 2);
  bindAll(handler, element(abc), abc, false);
  EXPECT_EQ(rows(offers), (std::vector<std::wstring>{L"Holding", L"Direct"}));
  EXPECT_EQ(offers->getSelected(), 1);
  bindAll(handler, element(field), field, false);
  EXPECT_EQ(offers->getSelected(), 4);

  // Unknown elevation: one error row, no offer, no preview.
  bindAll(handler, element(unknown), unknown, false);
  EXPECT_EQ(rows(offers), std::vector<std::wstring>{L"Error: No elevation available."});
  offers->setSelected(0);
  EXPECT_EQ(handler.getSelectedProcedure(), nullptr);
  handler.renderPreview({0, 0, 100, 100});

  // The position box: search and direct buttons off, offers for no element (a holding here).
  position->setChecked(true);
  EXPECT_FALSE(handler.processEvent(guiEvent(irr::gui::EGET_CHECKBOX_CHANGED, position)));
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(list->isEnabled());
  EXPECT_FALSE(afterCurrent->isEnabled());
  EXPECT_FALSE(shortest->isEnabled());
  EXPECT_TRUE(recent->isEnabled() && nearest->isEnabled());
  EXPECT_STREQ(info->getText(), L"Distance [NM]: n/A\nBearing [\u00b0]: n/A");
  EXPECT_EQ(rows(offers), std::vector<std::wstring>{L"Holding"});
  position->setChecked(false);
  handler.processEvent(guiEvent(irr::gui::EGET_CHECKBOX_CHANGED, position));
  EXPECT_TRUE(edit->isEnabled() && list->isEnabled() && afterCurrent->isEnabled());
  EXPECT_EQ(env->getFocus(), edit);
}

TEST_F(Search, DistanceAndBearingBelongToTheRowChosenAndAreNotAvailableWithoutOne) {
  SearchBoxHandler handler(&ctx);
  bindAll(handler, element(field), field, false);
  struct Step {
    const wchar_t* typed;  // null: the row below is chosen instead
    int row;
    const wchar_t* info;
  };
  // From 49 N 9 E (spherical, as the test above): EDRW 7.2 NM at 33 degrees, EDUE 13.2 NM at 63,
  // GHI 15.8 NM at 90.
  const Step steps[] = {
      {L"zz", -1, L"Distance [NM]: n/A\nBearing [\u00b0]: n/A"},
      {L"edue", 0, L"Distance [NM]: 13.2\nBearing [\u00b0]: 63"},  // elevation unknown, yet there
      {L"ed", 0, L"Distance [NM]: 7.2\nBearing [\u00b0]: 33"},
      {nullptr, 1, L"Distance [NM]: 13.2\nBearing [\u00b0]: 63"},
      {nullptr, -1, L"Distance [NM]: n/A\nBearing [\u00b0]: n/A"},
      {L"ghi", 0, L"Distance [NM]: 15.8\nBearing [\u00b0]: 90"},
      {L"xyz", -1, L"Distance [NM]: n/A\nBearing [\u00b0]: n/A"},
  };
  for (const Step& s : steps) {
    if (s.typed) {
      type(handler, s.typed);
    } else {
      list->setSelected(s.row);
      handler.processEvent(guiEvent(irr::gui::EGET_LISTBOX_CHANGED, list));
    }
    EXPECT_EQ(list->getSelected(), s.row);
    EXPECT_STREQ(info->getText(), s.info)
        << (s.typed ? convertWStringToUtf8String(s.typed) : "row " + std::to_string(s.row));
  }
}

TEST_F(Search, TheDirectButtonsInsertOneLegAndNearestListsTheAirports) {
  IChart* chart = ctx.panels->getChart();
  SearchBoxHandler handler(&ctx);
  // Without an element the active leg's destination is searched.
  manager->addProcedure(new DirectProcedure(chart, abc, direct));
  manager->addProcedure(new DirectProcedure(chart, ghi, direct));
  manager->setCurrentProcedure(0);
  manager->calculateCourseList(false, false);
  bindAll(handler, nullptr, 0, false);
  EXPECT_STREQ(edit->getText(), L"ABC");
  EXPECT_EQ(handler.getSelectedChartElement(), abc);

  // The nearest airports, nearest first.
  EXPECT_FALSE(handler.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, nearest)));
  EXPECT_STREQ(edit->getText(), SearchBoxHandler::NEAREST);
  EXPECT_EQ(handler.getResults(), (std::vector<int>{field, unknown}));

  // After the active leg: ABC, EDRW (active), GHI.
  EXPECT_TRUE(handler.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, afterCurrent)));
  std::vector<int> targets;
  for (const IProcedure* leg : manager->getProcedures()) targets.push_back(leg->getLocationChartIndex());
  EXPECT_EQ(targets, (std::vector<int>{abc, field, ghi}));
  EXPECT_EQ(manager->getCurrentProcedure()->getLocationChartIndex(), field);

  // Where the plan grows least: one more leg, to the element selected.
  list->setSelected(1);
  EXPECT_TRUE(handler.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, shortest)));
  targets.clear();
  for (const IProcedure* leg : manager->getProcedures()) targets.push_back(leg->getLocationChartIndex());
  EXPECT_EQ(targets, (std::vector<int>{abc, field, unknown, ghi}));

  // No selected row: nothing inserted.
  list->setSelected(-1);
  EXPECT_FALSE(handler.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, afterCurrent)));
  EXPECT_EQ(manager->getProcedureCount(), 4u);
}
