#include "LogbookElement.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "EmptyGUIElement.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "ItemSelectElement.h"
#include "LanguageManager.h"
#include "ManualPage.h"
#include "ScrollBar.h"
#include "Skin.h"
#include "StringUtils.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>

using namespace irr;

namespace {

// Aggregation styles of the skin's container extension.
constexpr s32 BROWSER_STYLE = 2;
constexpr s32 INVISIBLE_STYLE = 4;
constexpr s32 LIST_ENTRY_STYLE = 5;
constexpr s32 ODD_ROW_STYLE = 6;
constexpr s32 EVEN_ROW_STYLE = 7;

constexpr f32 NUMBER_SPACE = 0.03f;
// The list's scroll bar: drawn in the skin's colours of the current mode, as wide as this
// share of the square root of the screen's area.
constexpr s32 SCROLL_BAR_STYLE = 10;
constexpr double SCROLL_BAR_WIDTH = 0.03;
constexpr f32 ROW_SPACE = 0.125f;
constexpr f32 COLUMN_GROUP_SPACE = 2.8f;

AggregateGUIElement* addGroup(gui::IGUIEnvironment* env, f32 space, bool horizontal,
                              bool scrolls, bool activatable, s32 style, gui::IGUIElement* parent,
                              const core::rect<s32>& rect = core::rect<s32>(0, 0, 0, 0)) {
  return new AggregateGUIElement(env, space, 1.f, space, 1.f, false, horizontal, scrolls, {}, {},
                                 activatable, style, nullptr, parent, rect);
}

BeautifulGUIText* addText(gui::IGUIEnvironment* env, const std::wstring& text,
                          video::SColor color, bool vcenter, f32 space,
                          AggregateGUIElement* group) {
  auto* label = new BeautifulGUIText(text.c_str(), color, 0.f, nullptr, false, vcenter, env, space,
                                     -1, 1.f, nullptr, group);
  group->addSubElement(label);
  return label;
}

// The leading signed decimal integer of a text, 0 when it starts with none; limited to the
// 64-bit range so that a hostile value cannot overflow the sum.
int64_t leadingInteger(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    const int digit = text[i] - '0';
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
      return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

int64_t saturatedSum(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return sum;
}

}  // namespace

std::wstring LogbookElement::cellText(const std::string& field) {
  std::wstring text = L" ";
  for (wchar_t c : convertUtf8ToWString(field)) {
    text += c;
    if (c == L'\n') text += L' ';
  }
  return text + L" ";
}

LogbookElement* LogbookElement::open(ICommonAppContext* context, LogbookManager* manager) {
  IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  if (!device || !manager) return nullptr;
  auto* element = new LogbookElement(context, manager);
  const std::vector<std::string> missing = element->bindDefinition();
  if (!missing.empty()) {
    std::string names;
    for (const std::string& id : missing) names += (names.empty() ? "" : ", ") + id;
    if (manager->environment().log) {
      manager->environment().log(std::string("Logbook: the window cannot open: ") +
                                 DEFINITION_FILE + " lacks " + names);
    }
    element->remove();  // the GUI root held the only reference
    return nullptr;
  }
  element->recalculateGUI();
  bringToFrontRecursive(element);
  // The wheel goes to the focused element first: left on the button that opened the window,
  // it would never reach the list.
  element->Environment->setFocus(element->window);
  return element;
}

LogbookElement::LogbookElement(ICommonAppContext* context, LogbookManager* manager)
    : IGUIElement(gui::EGUIET_ELEMENT, context->getIrrlichtDevice()->getGUIEnvironment(),
                  context->getIrrlichtDevice()->getGUIEnvironment()->getRootGUIElement(), -1,
                  core::rect<s32>(core::position2di(0, 0),
                                  context->getIrrlichtDevice()->getVideoDriver()->getScreenSize())),
      context(context),
      manager(manager),
      screenSize(context->getIrrlichtDevice()->getVideoDriver()->getScreenSize()) {
  setName("LogbookElement");
  window = Environment->addWindow(core::rect<s32>(core::position2di(0, 0), screenSize), false, L"",
                                  this, -1);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  window->setDraggable(false);
  window->setNotClipped(true);
  window->updateAbsolutePosition();
  // The GUI root holds the element from now on.
  drop();
}

LogbookElement::~LogbookElement() {
  // The definition's widgets first, while their window is still there.
  gui.reset();
}

std::vector<std::string> LogbookElement::bindDefinition() {
  IrrlichtDevice* device = context->getIrrlichtDevice();
  IniFile ini;
  readIniWithAssetSupport(device->getFileSystem(), context->getPath(DEFINITION_FILE).c_str(), ini);
  const core::rect<s32> w = window->getRelativePosition();
  gui = std::make_unique<GUI>(Environment, ini,
                              core::rect<s32>(10, 10, w.getWidth() - 10, w.getHeight() - 10),
                              window, false);

  std::vector<std::string> missing;
  auto find = [&](const char* id, gui::EGUI_ELEMENT_TYPE type) -> gui::IGUIElement* {
    gui::IGUIElement* element = gui->getElement(id);
    // A widget of another kind would be misused.
    if (!element || (type != gui::EGUIET_ELEMENT && element->getType() != type)) {
      missing.push_back(id);
      return nullptr;
    }
    return element;
  };
  auto button = [&](const char* id) {
    return static_cast<gui::IGUIButton*>(find(id, gui::EGUIET_BUTTON));
  };
  modeLabel = find("tmode", gui::EGUIET_ELEMENT);
  modeChoice = static_cast<gui::IGUIComboBox*>(find("cmode", gui::EGUIET_COMBO_BOX));
  if (modeChoice) {
    // The engine's combo box has no item height of its own; its list takes it from the skin.
    modeChoice->addItem(L"Auto");
    modeChoice->addItem(L"Manual");
    modeChoice->setSelected(manager->getLogMode() == LogbookManager::MANUAL ? 1 : 0);
  }
  startStopButton = button("bstart");
  updateStartStopButton();
  exportButton = button("bexport");
  importButton = button("bimport");
  const auto& rects = gui->getAllSpecialRectangles();
  if (rects.find("scontent") == rects.end()) missing.push_back("scontent");
  contentRect = gui->getSpecialRectangle("scontent");
  addButton = button("badd");
  deleteButton = button("bdelete");
  mergeUpButton = button("bmergeup");
  mergeDownButton = button("bmergedown");
  deleteAllButton = button("bdeleteall");
  closeButton = button("bclose");
  if (closeButton) {
    if (auto* skin = dynamic_cast<Skin*>(Environment->getSkin())) {
      closeButton->setID(skin->getButtonStyle("cancellation"));
    }
  }
  return missing;
}

void LogbookElement::updateStartStopButton() {
  if (!startStopButton) return;
  startStopButton->setVisible(manager->getLogMode() == LogbookManager::MANUAL);
  startStopButton->setText(manager->isLogging() ? L"Stop" : L"Start");
}

void LogbookElement::recalculateGUI(bool keepListPlace) {
  f32 horizontal = 0.f;
  // How far the list was scrolled, in pixels: the same offset shows the same rows again.
  s32 listPixels = -1;
  if (table) {
    horizontal = table->getScrollPosition();
    if (keepListPlace && rowList) listPixels = -rowList->getScrollPixels();
    if (rowBar) rowBar->unlinkScrollable();
    table->remove();
  }
  table = rowList = bottomRow = nullptr;
  helpButton = nullptr;

  // One pass over the entries: the row keys and the sums. The rows themselves are made only
  // for what is in view.
  TimeSum times;
  int64_t landings = 0;
  bool anyLandings = false;
  const auto& entries = manager->getEntries();
  rowKeyChars.clear();
  rowKeyEnds.clear();
  rowKeyEnds.reserve(entries.size());
  for (const auto& [key, entry] : entries) {
    rowKeyChars += key;
    rowKeyEnds.push_back(rowKeyChars.size());
    times.add(entry[LogbookManager::TOTAL_TIME_COLUMN]);
    landings = saturatedSum(landings, leadingInteger(entry[LogbookManager::LANDINGS_COLUMN]));
    anyLandings = true;
  }
  rowKeyChars.shrink_to_fit();
  const std::string timeSum = times.text();
  const std::string landingsSum = anyLandings ? std::to_string(landings) : "";
  // Beyond what a row index can count the rows are not shown (no logbook comes near it).
  const u32 rows = u32(std::min<size_t>(rowKeyEnds.size(), std::numeric_limits<s32>::max()));

  gui::IGUIEnvironment* env = Environment;
  const video::SColor color = textColor();

  // A list longer than the view leaves room at the right for its scroll bar.
  const bool overflows = double(rows) * ROW_SPACE > 1.0 + 1e-6;
  core::rect<s32> tableRect = contentRect;
  if (overflows) {
    const s32 room = scrollBarWidth() + scrollBarWidth() / 4;
    if (tableRect.getWidth() > 4 * room) tableRect.LowerRightCorner.X -= room;
  }
  numberSpace = numberColumnSpace(tableRect.getWidth(), rows);

  table = addGroup(env, 1.f, true, true, false, BROWSER_STYLE, window, tableRect);
  AggregateGUIElement* columns =
      addGroup(env, COLUMN_GROUP_SPACE, false, false, false, INVISIBLE_STYLE, table);
  table->addSubElement(columns);
  AggregateGUIElement* header = addGroup(env, 0.1f, true, false, false, INVISIBLE_STYLE, columns);
  columns->addSubElement(header);
  rowList = addGroup(env, 0.8f, false, true, false, INVISIBLE_STYLE, columns);
  rowList->setMultiSelectable(false);
  columns->addSubElement(rowList);
  bottomRow = addGroup(env, 0.1f, true, false, false, INVISIBLE_STYLE, columns);
  columns->addSubElement(bottomRow);

  // The spacer over the numbers and the Help button under them keep the columns of the
  // header, the rows and the sums in line.
  header->addSubElement(
      new EmptyGUIElement(env, numberSpace, 1.f, false, false, -1, nullptr, header, {}));
  for (int c = 0; c < LogbookManager::COLUMN_COUNT; c++) {
    addText(env, LogbookManager::labels[c], color, true, fieldSpaces[c], header);
  }

  AggregatableGUIElementAdapter* help = addAggregatableButton(env, L"Help", numberSpace, -1);
  bottomRow->addSubElement(help);
  helpButton = static_cast<gui::IGUIButton*>(getFirstGUIElementChild(help));
  addText(env, L" Long tap on fields to edit. Scroll to view all fields.", color, true, 0.561f,
          bottomRow);

  rowList->setVirtualRows(
      rows, ROW_SPACE, [this] { return makeRow(); },
      [this](IAggregatableGUIElement* row, u32 index) { bindRow(row, index); });

  addText(env, L" Sums:", color, true, 0.1f, bottomRow);
  const int sums[] = {LogbookManager::TOTAL_TIME_COLUMN, LogbookManager::TOTAL_DECIMAL_COLUMN,
                      LogbookManager::LANDINGS_COLUMN, LogbookManager::REMARKS_COLUMN};
  const std::string sumTexts[] = {timeSum, convertTimeToDecimalHours(timeSum), landingsSum, ""};
  for (size_t i = 0; i < 4; i++) {
    addText(env, convertUtf8ToWString(sumTexts[i]), color, true, fieldSpaces[sums[i]], bottomRow);
  }

  rowList->updateAbsolutePosition();
  table->updateAbsolutePosition();
  placeRowScrollBar(overflows && tableRect != contentRect);
  const s32 listRange = rowList->getMaxScrollPosition();
  rowList->setScrollPosition(
      listPixels < 0 ? 1.f : listRange > 0 ? f32(double(listPixels) / listRange) : 0.f, true);
  table->setScrollPosition(horizontal, true);
}

s32 LogbookElement::scrollBarWidth() const {
  const core::dimension2du s = Environment->getVideoDriver()->getScreenSize();
  return std::max(8, s32(std::lround(SCROLL_BAR_WIDTH * std::sqrt(double(s.Width) * s.Height))));
}

f32 LogbookElement::numberColumnSpace(s32 tableWidth, size_t rows) const {
  gui::IGUIFont* font = Environment->getSkin() ? Environment->getSkin()->getFont() : nullptr;
  if (!font) return NUMBER_SPACE;
  // Digits need not be equally wide: the widest one as often as the largest number has digits.
  wchar_t widest = L'0';
  u32 widestWidth = 0;
  for (wchar_t digit = L'0'; digit <= L'9'; digit++) {
    const wchar_t text[] = {digit, 0};
    const u32 width = font->getDimension(text).Width;
    if (width > widestWidth) {
      widestWidth = width;
      widest = digit;
    }
  }
  const size_t digits = std::to_string(std::max<size_t>(rows, 1)).size();
  const std::wstring text = L" #" + std::wstring(digits, widest) + L" ";
  // Two pixels for the rounding of the layout.
  const double needed = double(font->getDimension(text.c_str()).Width) + 2.0;
  const double rowLength = double(COLUMN_GROUP_SPACE) * std::max(0, tableWidth - 1) - 1.0;
  double fields = 0.0;
  for (f32 space : fieldSpaces) fields += double(space);
  // The number's share n of a row of n + fields: n / (n + fields) of its length is needed.
  // A table too narrow for even the number keeps the usual share.
  if (needed >= 0.5 * rowLength) return NUMBER_SPACE;
  return f32(std::max(double(NUMBER_SPACE), fields * needed / (rowLength - needed)));
}

void LogbookElement::placeRowScrollBar(bool overflows) {
  if (!rowBar) {
    rowBar = new ScrollBar(Environment, 1.f, false, SCROLL_BAR_STYLE, nullptr, window,
                           core::rect<s32>(0, 0, 0, 0));
  }
  // As high as the list and at the right edge of the table's area; the list's place inside
  // the window does not change as the table scrolls sideways.
  const core::position2di origin = window->getAbsolutePosition().UpperLeftCorner;
  const core::rect<s32> list = rowList->getAbsolutePosition();
  rowBar->setRelativePosition(core::rect<s32>(
      contentRect.LowerRightCorner.X - scrollBarWidth(), list.UpperLeftCorner.Y - origin.Y,
      contentRect.LowerRightCorner.X, list.LowerRightCorner.Y - origin.Y));
  rowBar->setVisible(overflows);
  if (overflows) {
    rowBar->linkToScrollable(rowList);
  } else {
    rowBar->unlinkScrollable();
  }
}

void LogbookElement::leaveModeChoice(const SEvent& event) {
  if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_MOUSE_MOVED ||
      !modeChoice || Environment->getFocus() != modeChoice) {
    return;
  }
  // With its list open the focus is on the list, not on the choice itself.
  const core::position2di p(event.MouseInput.X, event.MouseInput.Y);
  if (!modeChoice->getAbsoluteClippingRect().isPointInside(p)) Environment->setFocus(window);
}

bool LogbookElement::wheelOverList(const SEvent& event) {
  if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_MOUSE_WHEEL ||
      !rowList) {
    return false;
  }
  // Only where the list is what the pointer is on: not under a box, a dialog or another
  // window in front.
  const core::position2di p(event.MouseInput.X, event.MouseInput.Y);
  gui::IGUIElement* hit = Environment->getRootGUIElement()->getElementFromPoint(p);
  const bool onBar = hit && hit == rowBar && rowBar->isVisible();
  if (!onBar && !(hit && (hit == rowList || rowList->isMyChild(hit)))) return false;
  // The list's own wheel handling: a quarter of the view per notch, stopping at the ends.
  rowList->OnEvent(event);
  return true;
}

video::SColor LogbookElement::textColor() const {
  return Environment->getSkin() ? Environment->getSkin()->getColor(gui::EGDC_BUTTON_TEXT)
                                : video::SColor(255, 0, 0, 0);
}

IAggregatableGUIElement* LogbookElement::makeRow() {
  gui::IGUIEnvironment* env = Environment;
  const video::SColor color = textColor();
  AggregateGUIElement* row = addGroup(env, ROW_SPACE, true, false, true, ODD_ROW_STYLE, rowList);
  addText(env, L"", color, false, numberSpace, row);
  for (int c = 0; c < LogbookManager::COLUMN_COUNT; c++) {
    BeautifulGUIText* cell = addText(env, L"", color, false, fieldSpaces[c], row);
    // The row the cell shows when the long tap fires: rows are reused as the list scrolls.
    cell->setLongTapCallback(
        [this, c](IAggregatableGUIElement* tapped) {
          const s32 row = rowList ? rowList->getRowIndex(tapped->getParent()) : -1;
          if (row >= 0) openFieldEditor(c, getRowKey(size_t(row)), row + 1);
        },
        LONG_TAP_SECS);
  }
  return row;
}

void LogbookElement::bindRow(IAggregatableGUIElement* element, u32 index) {
  auto* row = static_cast<AggregateGUIElement*>(element);
  const u32 number = index + 1;
  row->setID(number % 2 == 1 ? ODD_ROW_STYLE : EVEN_ROW_STYLE);
  row->getSubElement(0)->setText((L" #" + std::to_wstring(number)).c_str());
  // The entry as it is now; one that went meanwhile shows empty until the next rebuild.
  const auto& entries = manager->getEntries();
  const auto it = entries.find(std::string(rowKey(index)));
  for (int c = 0; c < LogbookManager::COLUMN_COUNT; c++) {
    const std::wstring text = it == entries.end() ? L"" : cellText(it->second[size_t(c)]);
    row->getSubElement(u32(c) + 1)->setText(text.c_str());
  }
}

std::string_view LogbookElement::rowKey(size_t row) const {
  if (row >= rowKeyEnds.size()) return {};
  const size_t from = row == 0 ? 0 : rowKeyEnds[row - 1];
  return std::string_view(rowKeyChars).substr(from, rowKeyEnds[row] - from);
}

BeautifulGUIText* LogbookElement::getCell(size_t row, int column) const {
  if (!rowList || row >= rowKeyEnds.size() || column < 0 ||
      column >= LogbookManager::COLUMN_COUNT) {
    return nullptr;
  }
  auto* shown = static_cast<AggregateGUIElement*>(rowList->getShownRow(u32(row)));
  return shown ? static_cast<BeautifulGUIText*>(shown->getSubElement(u32(column) + 1)) : nullptr;
}

void LogbookElement::scrollToRow(size_t row) {
  if (rowList && row < rowKeyEnds.size()) rowList->scrollToRow(u32(row));
}

void LogbookElement::afterChange(bool keepListPlace) {
  manager->save();
  updateStartStopButton();
  recalculateGUI(keepListPlace);
}

void LogbookElement::tell(const std::wstring& text) const {
  if (manager->environment().messageBox) manager->environment().messageBox(text);
}

void LogbookElement::openChooser(bool save) {
  IrrlichtDevice* device = context->getIrrlichtDevice();
  auto* skin = dynamic_cast<Skin*>(Environment->getSkin());
  ItemSelectElement* chooser = createItemSelectElement(
      device, context->getDrawer(), context->getPath("Logs/logbook.csv"), BROWSER_STYLE,
      LIST_ENTRY_STYLE, INVISIBLE_STYLE, -1, save,
      [this, save](IItemSelectCallback::Action action, IItemOrganizer::Item*,
                   const std::string& path, ItemSelectElement*, IItemOrganizer*) {
        if (save && action == IItemSelectCallback::SAVE) exportTo(path);
        if (!save && action == IItemSelectCallback::OPEN) importFrom(path);
      },
      skin ? skin->getIconSource() : nullptr, 0.95f, 0.95f, lmgr ? lmgr->getPhrases() : nullptr,
      true, std::regex(".*\\.csv"));
  // The chooser goes with the window, so its answer never reaches a closed window.
  if (chooser) addChild(chooser);
}

void LogbookElement::exportTo(std::string path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  const bool csv = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                   path.compare(dot + 1, std::string::npos, "csv") == 0;
  if (!csv) path += ".csv";
  const bool written = manager->exportCSVToFile(path);
  tell((written ? L"Successfully saved to:\n\n" : L"Error while writing to:\n\n") +
       convertUtf8ToWString(path));
}

void LogbookElement::importFrom(const std::string& path) {
  if (!manager->importCSVFromFile(path, true)) {
    tell(L"Error opening:\n\n" + convertUtf8ToWString(path));
    return;
  }
  afterChange();
}

bool LogbookElement::onButton(gui::IGUIElement* caller) {
  if (caller == exportButton) {
    openChooser(true);
  } else if (caller == importButton) {
    openChooser(false);
  } else if (caller == addButton) {
    manager->stopLogging(true);
    manager->startLogging(false);
    manager->stopLogging(false);
    updateStartStopButton();
    recalculateGUI();
  } else if (caller == startStopButton) {
    if (manager->isLogging()) {
      manager->stopLogging(true);
    } else {
      manager->startLogging(true);
    }
    updateStartStopButton();
    recalculateGUI();
  } else if (caller == helpButton) {
    ManualPage::open("Logbook.hti");
  } else {
    return false;
  }
  return true;
}

bool LogbookElement::OnEvent(const SEvent& event) {
  // Closing removes the element from the tree, which would free it mid-call.
  grab();
  bool closing = false;
  bool acted = false;
  if (event.EventType == EET_GUI_EVENT) {
    const SEvent::SGUIEvent& g = event.GUIEvent;
    if (g.EventType == gui::EGET_BUTTON_CLICKED && g.Caller == closeButton && closeButton) {
      closing = true;
    } else if (g.EventType == gui::EGET_BUTTON_CLICKED) {
      acted = onButton(g.Caller) || onEditButton(g.Caller);
    } else if (g.EventType == gui::EGET_MESSAGEBOX_YES || g.EventType == gui::EGET_MESSAGEBOX_NO) {
      onAnswer(g);
    } else if (g.EventType == gui::EGET_COMBO_BOX_CHANGED && g.Caller == modeChoice) {
      const s32 index = modeChoice->getSelected();
      if (index == LogbookManager::AUTO || index == LogbookManager::MANUAL) {
        manager->setLogMode(LogbookManager::Mode(index));
      }
      updateStartStopButton();
      acted = true;
    }
  }
  // A box, editor or chooser of the window hands its events up here before it is done with
  // them: the window waits for them to go, so none is freed in the middle of its own event.
  const bool onlyWindowLeft = getChildren().size() == 1;
  bool consumed = true;
  if (closing || (screenSizeChanged && onlyWindowLeft)) {
    remove();
  } else if (!wheelOverList(event)) {
    leaveModeChoice(event);
    // The focus goes back to the window once a widget has done its work: the mode choice
    // would take the next wheel turn as a change of the mode, the table one over the list
    // as a sideways scroll. A box, chooser or help page that opened keeps it.
    gui::IGUIElement* focus = Environment->getFocus();
    if (acted && onlyWindowLeft && focus && isMyChild(focus)) Environment->setFocus(window);
    consumed = IGUIElement::OnEvent(event);
  }
  drop();
  return consumed;
}

bool LogbookElement::closesByKey() const {
  return closeButton && compat::isTrulyVisible(closeButton);
}

void LogbookElement::closeByKey() {
  if (closesByKey()) clickAsTapped(closeButton);
}

void LogbookElement::OnPostRender(u32 timeMs) {
  IGUIElement::OnPostRender(timeMs);
  const core::dimension2du now = Environment->getVideoDriver()->getScreenSize();
  if (now != screenSize) screenSizeChanged = true;
}

void LogbookManager::showLogbook() {
  LogbookElement::open(env.app, this);
}
