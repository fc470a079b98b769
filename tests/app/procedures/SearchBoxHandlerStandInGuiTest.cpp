// The stand-in destination search of the location dialog over a real chart database with user
// elements, on the engine's null device.
// Libraries: veltrin_test_panels
#include "SearchBoxHandlerStandIn.h"

#include "IChart.h"
#include "PanelServicesTestContext.h"
#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the search handler by hand: type() writes the edit box and then delivers the changed
// event itself, and rows() reads back what the handler put into the list box. A test has to call
// init first, because that binds the two boxes to the handler. The handler asks for the chart
// through a callback, so a chart that appears after init is still searched. Member order matters,
// as ctx takes its device from screen and the boxes come from the environment of screen.
struct PlaceSearchStandIn : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device, {}};
  irr::gui::IGUIEditBox* edit = screen.env->addEditBox(L"", {10, 10, 300, 50});
  irr::gui::IGUIListBox* list = screen.env->addListBox({10, 60, 300, 400});
  SearchBoxHandlerStandIn handler{[this] { return ctx.panels->getChart(); }, &ctx.units};

  void type(const wchar_t* text) {
    edit->setText(text);
    handler.processEvent(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, edit));
  }
  std::vector<std::wstring> rows() const {
    std::vector<std::wstring> texts;
    for (irr::u32 i = 0; i < list->getItemCount(); ++i) texts.emplace_back(list->getListItem(i));
    return texts;
  }
};

}  // namespace

TEST_F(PlaceSearchStandIn, TypedTextListsTheMatchingLabelsAndAnswersTheSelectedIndex) {
  handler.init(edit, list, nullptr);
  type(L"ed");
  EXPECT_TRUE(rows().empty()) << "no database yet";
  EXPECT_EQ(handler.getSelectedChartElement(), SearchBoxHandlerStandIn::NO_ELEMENT);

  const int airport = ctx.addChartElement(
      "Type = AIRPORT\nIdent = EDXY\nName = Testfeld\nLong = 8.5\nLat = 47.25\n");
  ASSERT_NE(airport, 0);
  type(L"edx");
  EXPECT_EQ(rows(), std::vector<std::wstring>{L"EDXY - Testfeld - Airport"}) << "upper-cased";
  EXPECT_EQ(handler.getSelectedChartElement(), airport) << "the first row is selected";

  type(L"");
  EXPECT_EQ(rows().size(), 1u) << "an empty text keeps the rows";
  type(L"ZZ");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(handler.getSelectedChartElement(), SearchBoxHandlerStandIn::NO_ELEMENT);

  // Events of other elements are left alone.
  edit->setText(L"EDXY");
  // The box already holds a text that matches the airport, so a row would appear if the handler
  // acted on an event whose caller is the list.
  handler.processEvent(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, list));
  EXPECT_TRUE(rows().empty());

  // A new binding starts empty.
  type(L"EDXY");
  handler.init(edit, list, nullptr);
  EXPECT_TRUE(rows().empty());
  EXPECT_STREQ(edit->getText(), L"");
}

TEST_F(PlaceSearchStandIn, AtMostFiftyResultsAreListed) {
  // Sixty waypoints of one name: the name search answers every exact match.
  ctx.loadChart();
  for (int i = 0; i < 60; ++i) {
    ASSERT_NE(ctx.addChartElement("Type = WAYPOINT\npub = 1\nIdent = WPX\nLong = 9\nLat = 48\n"), 0);
  }
  handler.init(edit, list, nullptr);
  type(L"wpx");
  EXPECT_EQ(rows().size(), size_t(SearchBoxHandlerStandIn::MAX_RESULTS));
  // The results are cut together with the rows, so the two keep the same length.
  EXPECT_EQ(handler.getResults().size(), rows().size());
}
