/*
 * Builds the window that lists a pressed map position and the elements found there, and turns
 * clicks on its rows into flight plan changes. askForDirect gets the ranked candidates, replaces
 * any open window and fills longTapItems, one entry per row with its buttons and its position or
 * element index. processLangTapGUIEvents later matches a click against these entries and starts
 * the details, direct or insert action. Window and entries go together in removeLongTapWin, so
 * whatever is needed afterwards must be copied first.
 */
#include "Map2DLongPress.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "BeautifulGUIText.h"
#include "IChart.h"
#include "IChartElementRenderer.h"
#include "DirectProcedure.h"
#include "ProcedureManager.h"
#include "ScreenGeometry.h"
#include "ScrollBar.h"
#include "StringUtils.h"

#include <cmath>

using irr::core::recti;

namespace {

// Layout ids of the rows and columns (skin styles of the aggregates).
constexpr int kColumnId = 4;
constexpr int kScrollBarId = 10;
// The position row has 6 and the element rows below it alternate 7, 6, 7, so neighbouring rows
// differ.
constexpr int kPositionRowId = 6;
// Share of a row's width for one button: three buttons take 0.475 and leave 0.525 for the texts.
constexpr float kButtonSpace = 0.15833333f;
// Up to this many rows the column needs no scroll bar.
constexpr int kRowsWithoutScrollBar = 7;

}  // namespace

// Services are copied, so the screen and button sizes stay as they were at construction, while the
// chart and the procedure manager are asked for at each use.
Map2DLongPress::Map2DLongPress(const Services& services) : services(services) {}

// Removes a window that is still open, so the GUI environment must outlive this object.
Map2DLongPress::~Map2DLongPress() { removeLongTapWin(); }

// Keeps the middle ten sixteenths of one side and all of the other: 1280 x 800 in landscape gives
// x from 240 to 1040 at full height, 800 x 1280 in portrait gives y from 240 to 1040 at full
// width.
recti Map2DLongPress::windowArea(int W, int H, bool portrait) {
  return portrait ? recti(0, (3 * H) / 16, W, (13 * H) / 16)
                  : recti((3 * W) / 16, 0, (13 * W) / 16, H);
}

std::wstring Map2DLongPress::positionTitle(const ChartPosition& position) {
  return positionToString(position.longitude, position.latitude, 5);
}

// The buttons, list and scroll bar belong to the window, so their pointers are cleared with it.
// Calling this without an open window is harmless. References to entries of longTapItems are
// invalid afterwards.
void Map2DLongPress::removeLongTapWin() {
  if (longTapWindow) longTapWindow->remove();
  longTapWindow = nullptr;
  longTapCloseButton = nullptr;
  longTapList = nullptr;
  longTapScrollBar = nullptr;
  longTapItems.clear();
}

// Fetches the candidates first, then drops the old window and builds the new one from the outside
// in. The position is read again after the old rows are cleared, so it must not be a reference
// into longTapItems. Without a GUI environment nothing happens and an open window stays.
void Map2DLongPress::askForDirect(const ChartPosition& position) {
  irr::gui::IGUIEnvironment* env = services.env;
  if (!env) return;
  const std::vector<int> found =
      services.candidates ? services.candidates(position) : std::vector<int>();
  const int n = int(found.size());
  removeLongTapWin();

  const recti square = makeQuadratic(windowArea(services.screenWidth, services.screenHeight,
                                                services.portrait));
  const int b = services.recommendedButtonHeight, B = services.recommendedButtonWidth;
  int top = square.UpperLeftCorner.Y, bottom = square.LowerRightCorner.Y;
  const int w = square.getWidth();
  int h = square.getHeight();
  // Height left for the list: the button height and three gaps of 10 pixels, above the list,
  // between list and button, and below the button, are taken off.
  int L = h - b - 30;
  float share = 0.16f;
  // With few rows the window shrinks equally at top and bottom and the rows share the whole list.
  // For h = 800, b = 60 and n = 2, L is 710 and e is int(340.8) / 2 = 170, so h becomes 460, L
  // becomes 370 and each of the three rows gets a third. From six elements on, the size stays full
  // and a row takes 0.16.
  if (n <= 5) {
    const int e = int((5 - n) * 0.16 * L) / 2;
    top += e;
    bottom -= e;
    h -= 2 * e;
    L -= 2 * e;
    share = 1.f / float(n + 1);
  }
  longTapWindow = env->addWindow(recti(square.UpperLeftCorner.X, top, square.LowerRightCorner.X,
                                       bottom),
                                 false, nullptr, nullptr, -1);
  // The built-in close button would remove the window without clearing the pointers kept here; the
  // button added below goes through removeLongTapWin instead.
  longTapWindow->getCloseButton()->setVisible(false);
  longTapWindow->setDraggable(false);
  longTapWindow->setDrawTitlebar(false);
  const int cancel = services.buttonStyle ? services.buttonStyle("cancellation") : -1;
  longTapCloseButton =
      env->addButton(recti(w / 2 - B, h - 10 - b, w / 2 + B, h - 10), longTapWindow, cancel, L"Close");

  auto* frame = new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, true, false, {}, {}, false,
                                        kColumnId, nullptr, longTapWindow,
                                        recti(10, 10, w - 10, L + 10));
  // The position row counts too, so the scroll bar appears from seven elements on. It takes 0.02
  // of the width, which the list gives up.
  const bool scrolled = n + 1 > kRowsWithoutScrollBar;
  const float listShare = scrolled ? 0.98f : 1.f;
  longTapList = new AggregateGUIElement(env, listShare, 1.f, listShare, 1.f, false, false, true, {},
                                        {}, false, kColumnId, nullptr, nullptr, recti());
  frame->addSubElement(longTapList);
  if (scrolled) {
    longTapScrollBar = new ScrollBar(env, 0.02f, false, kScrollBarId, nullptr, nullptr, recti());
    frame->addSubElement(longTapScrollBar);
    longTapScrollBar->linkToScrollable(longTapList);
  }

  longTapItems.clear();
  // Room for the position row and n element rows, so adding entries moves none of them.
  longTapItems.reserve(size_t(n) + 1);
  const int direct2Normal = services.buttonStyle ? services.buttonStyle("direct2Normal") : -1;
  const int proc2Normal = services.buttonStyle ? services.buttonStyle("proc2Normal") : -1;
  // The position row comes first and has no Info button, as there is no element whose details
  // could be shown.
  longTapItems.emplace_back(position);
  addLongTapItem(longTapList, share, positionTitle(position), L"Selected Position", false, true,
                 true, longTapItems.back(), kPositionRowId, direct2Normal);

  IChart* chart = services.chart ? services.chart() : nullptr;
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  std::string rows;
  for (int k = 0; k < n; ++k) {
    const int index = found[size_t(k)];
    // An index without an element still gets a row, with empty titles and only the Info button.
    IChartElement* element = chart ? chart->getChartElement(index) : nullptr;
    longTapItems.emplace_back(index);
    std::wstring title, subtitle;
    if (element) {
      IChartElementRenderer* renderer = rendererOfType(services.renderers, element->getType());
      if (renderer)
        renderer->getTitles(title, subtitle, element, services.units);
      else
        title = convertUtf8ToWString(element->getIndicatedLabel(false, services.units));
    }
    // One test decides both buttons: an element that allows no procedures can be neither flown to
    // directly nor inserted from here.
    const bool possible = element && procedures && procedures->areProceduresPossible(element);
    addLongTapItem(longTapList, share, title, subtitle, true, possible, possible,
                   longTapItems.back(), k % 2 == 0 ? 7 : 6, proc2Normal);
    rows += (k ? " | " : "") + convertWStringToUtf8String(title);
  }
  if (services.log)
    services.log("Long-press window shown: " + std::to_string(n) + " elements: " + rows +
                 " (pressed at " + convertWStringToUtf8String(positionTitle(position)) + ")\n");
}

// Creates only the wanted buttons, then puts the texts and buttons side by side in one row.
// Buttons left out stay null in item, which the click handling relies on to skip them. Their
// rectangles are empty because the shares given to the aggregates set the layout.
void Map2DLongPress::addLongTapItem(AggregateGUIElement* list, float recommendedSpace,
                                    const std::wstring& title, const std::wstring& subtitle,
                                    bool withInfo, bool withDirect, bool withInsert,
                                    LongTapMenuItem& item, int id, int directId) {
  irr::gui::IGUIEnvironment* env = services.env;
  if (!env || !list) return;
  int c = 0;
  if (withInfo) {
    item.infoButton = env->addButton(recti(), nullptr, -1, L"Info");
    ++c;
  }
  if (withDirect) {
    item.directButton = env->addButton(recti(), nullptr, directId, L"");
    ++c;
  }
  if (withInsert) {
    item.insertButton = env->addButton(recti(), nullptr, -1, L"Insert\nFix");
    ++c;
  }
  const irr::video::SColor colour = env->getSkin()
                                        ? env->getSkin()->getColor(irr::gui::EGDC_BUTTON_TEXT)
                                        : irr::video::SColor(0xff000000);
  // The texts take the space of missing buttons, so the shares still add up to 1: with Info alone,
  // c is 1 and the texts get 2 * 0.15833 + 0.525 = 0.84167, the button the other 0.15833.
  auto* texts = new AggregateGUIElement(env, (3 - c) * kButtonSpace + 0.525f, 1.f,
                                        (3 - c) * kButtonSpace + 0.525f, 1.f, false, false, false,
                                        {}, {}, false, kColumnId, nullptr, nullptr, recti());
  texts->addSubElement(new BeautifulGUIText(title.c_str(), colour, 0.f, nullptr, false, true, env,
                                            0.5f, -1, 1.f));
  texts->addSubElement(new BeautifulGUIText(subtitle.c_str(), colour, 0.f, nullptr, false, true,
                                            env, 0.5f, -1, 1.f));
  auto* row = new AggregateGUIElement(env, recommendedSpace, 1.f, recommendedSpace, 1.f, false,
                                      true, false, {}, {}, true, id, nullptr, nullptr, recti());
  row->addSubElement(texts);
  for (irr::gui::IGUIButton* button : {item.insertButton, item.directButton, item.infoButton}) {
    if (!button) continue;
    row->addSubElement(new AggregatableGUIElementAdapter(env, kButtonSpace, 1.f, true, button,
                                                         false, 0, nullptr, nullptr, recti()));
  }
  list->addSubElement(row);
}

// Compares the clicked element with the buttons of each row. Each handled click returns at once,
// because the action may have emptied longTapItems and the loop must not go on over it.
void Map2DLongPress::processLangTapGUIEvents(const irr::SEvent::SGUIEvent& event) {
  if (!longTapWindow || event.EventType != irr::gui::EGET_BUTTON_CLICKED) return;
  if (event.Caller == longTapCloseButton) {
    removeLongTapWin();
    return;
  }
  for (const LongTapMenuItem& row : longTapItems) {
    if (row.infoButton && event.Caller == row.infoButton) {
      if (row.isPosition) return;
      // The details page runs modally over the map; the window waits hidden and stays open.
      longTapWindow->setVisible(false);
      if (services.showDetails) services.showDetails(row.elementIndex);
      // The window may have been removed while the details page was running, so the pointer is
      // tested again.
      if (longTapWindow) longTapWindow->setVisible(true);
      return;
    }
    if (row.directButton && event.Caller == row.directButton) {
      // Copied because onDirect removes the window and with it the entry that row refers to;
      // onInsert below needs the same.
      const LongTapMenuItem item = row;
      onDirect(item);
      return;
    }
    if (row.insertButton && event.Caller == row.insertButton) {
      const LongTapMenuItem item = row;
      onInsert(item);
      return;
    }
  }
}

// The checks come before the hold, so an early return never leaves screen changes held. The hold
// has to be released after the modal call returns.
void Map2DLongPress::chooseProcedure(int elementIndex) {
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  IChart* chart = services.chart ? services.chart() : nullptr;
  IChartElement* element = chart ? chart->getChartElement(elementIndex) : nullptr;
  if (!procedures || !element) return;
  // A screen change would make the map anew under the modal choice.
  if (services.holdResizes) services.holdResizes(true);
  procedures->newProcedure(element, elementIndex, true);
  if (services.holdResizes) services.holdResizes(false);
}

// An element row leads to the choice of procedures; the position row adds a direct procedure after
// the current one without asking. The window closes in both cases, even without a procedure
// manager.
void Map2DLongPress::onDirect(const LongTapMenuItem& item) {
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  if (!item.isPosition) {
    // The full choice of procedures for the element runs modally once the window is gone.
    removeLongTapWin();
    chooseProcedure(item.elementIndex);
    return;
  }
  if (procedures) {
    procedures->addProcedureAfterCurrent(new DirectProcedure(
        item.position, procedures->findProcedureFactorybyType(IProcedure::Direct)));
    // The course list is recalculated after the plan has changed, so that it includes the new
    // procedure.
    procedures->calculateCourseList(true, false);
  }
  removeLongTapWin();
}

// Unlike onDirect, this asks nothing for elements either: both kinds of row become a direct
// procedure placed by insertShortest. An element is passed as chart and index, so without a chart
// none is inserted.
void Map2DLongPress::onInsert(const LongTapMenuItem& item) {
  ProcedureManager* procedures = services.procedures ? services.procedures() : nullptr;
  IChart* chart = services.chart ? services.chart() : nullptr;
  if (procedures) {
    IProcedureFactory* direct = procedures->findProcedureFactorybyType(IProcedure::Direct);
    if (item.isPosition)
      procedures->insertShortest(new DirectProcedure(item.position, direct));
    else if (chart)
      procedures->insertShortest(new DirectProcedure(chart, item.elementIndex, direct));
    procedures->calculateCourseList(true, false);
  }
  removeLongTapWin();
}
