#ifndef LOGBOOKELEMENT_H_INCLUDED
#define LOGBOOKELEMENT_H_INCLUDED

#include "LogbookManager.h"
#include "WindowClosing.h"

#include <IGUIElement.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AggregateGUIElement;
class IAggregatableGUIElement;
class BeautifulGUIText;
class ScrollBar;
class CMBox;
class EditBoxDialog;
class GUI;
class ICommonAppContext;
namespace irr::gui {
class IGUIButton;
class IGUIComboBox;
class IGUIWindow;
}  // namespace irr::gui

// The full-screen logbook window: one row per entry in key order, scrolled up and down
// through the entries and sideways through the columns, with the sums under them. Only the
// rows in view exist as elements, filled from the entries as the list scrolls, so a logbook of
// any length opens at once and costs the window the same few elements. A bar beside a list
// longer than the view shows where the view is and moves it; the mouse wheel over the list
// or the bar scrolls it, whichever widget of the window had the focus. The logging
// mode with Start/Stop, Add, CSV export and import, help, and the editing of the entries: a
// long tap on a cell edits that field, Delete, Delete all, Merge up and Merge down ask first.
// Every change is saved at once. It is not modal: logging goes on behind it. It closes with
// its Close button or at the first event after a change of the screen size. The GUI tree owns
// it; removing it from the tree destroys it with its boxes and dialogs.
class LogbookElement : public irr::gui::IGUIElement, public IKeyClosable {
 public:
  // Each column's share of the table's width.
  static constexpr float fieldSpaces[LogbookManager::COLUMN_COUNT] = {
      0.087f, 0.087f, 0.087f, 0.1f, 0.1f, 0.1f, 0.1f, 0.08f, 0.08f, 0.08f, 0.1f};
  static constexpr double LONG_TAP_SECS = 1.0;
  static constexpr const char* DEFINITION_FILE = "media/GUI/logbook.gui";

  // Opens the window in front of everything, or returns null (with one log line naming what
  // is missing) when the window's definition cannot be read or lacks one of its ids.
  static LogbookElement* open(ICommonAppContext* context, LogbookManager* manager);
  ~LogbookElement() override;

  // The back key and Escape close it as its Close does.
  bool closesByKey() const override;
  void closeByKey() override;

  // Rebuilds the table from the manager's entries; the horizontal scroll position stays, the
  // list shows its end, or with keepListPlace stays scrolled as it was (after a merge or a
  // delete the pilot goes on where he was).
  void recalculateGUI(bool keepListPlace = false);
  // Start/Stop shows only in MANUAL mode and reads "Stop" while a flight is being logged.
  void updateStartStopButton();
  // Merges the entries of rows first and second (row indices, first above).
  void merge(int first, int second);
  // What the export and import choosers do with the chosen path.
  void exportTo(std::string path);
  void importFrom(const std::string& path);

  bool OnEvent(const irr::SEvent& event) override;
  void OnPostRender(irr::u32 timeMs) override;

  // A cell's text: the field indented by one space on every line, one space after it.
  static std::wstring cellText(const std::string& field);

  // The rows as of the last rebuild: their number and the key of each (empty out of range).
  size_t getRowCount() const { return rowKeyEnds.size(); }
  std::string getRowKey(size_t row) const { return std::string(rowKey(row)); }
  // The cell of a row while the row is in view (scrollToRow), else null.
  BeautifulGUIText* getCell(size_t row, int column) const;
  void scrollToRow(size_t row);

  // For the tests: the built parts.
  AggregateGUIElement* getTable() const { return table; }
  AggregateGUIElement* getRowList() const { return rowList; }
  AggregateGUIElement* getBottomRow() const { return bottomRow; }
  irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
  irr::gui::IGUIButton* getStartStopButton() const { return startStopButton; }
  irr::gui::IGUIComboBox* getModeChoice() const { return modeChoice; }
  EditBoxDialog* getFieldEditor() const { return fieldEditor; }

 private:
  LogbookElement(ICommonAppContext* context, LogbookManager* manager);
  // The ids the definition lacks; empty when the window is complete.
  std::vector<std::string> bindDefinition();
  irr::video::SColor textColor() const;
  // The number column's share of a row in a table this wide: its usual share, or more where
  // the largest row number would not fit in it in the skin's font.
  irr::f32 numberColumnSpace(irr::s32 tableWidth, size_t rows) const;
  irr::s32 scrollBarWidth() const;
  // Beside the list, as high as the list; linked to it while the rows overflow the view.
  void placeRowScrollBar(bool overflows);
  // A wheel turned over the list or its bar scrolls the list, also when the focus is on
  // another widget of the window; true when it did.
  bool wheelOverList(const irr::SEvent& event);
  // The focused mode choice takes a wheel turn as a change of the mode wherever the pointer
  // is: once the pointer has left it, the window takes the focus back.
  void leaveModeChoice(const irr::SEvent& event);
  // A row element of the list: number and cells, filled by bindRow.
  IAggregatableGUIElement* makeRow();
  void bindRow(IAggregatableGUIElement* row, irr::u32 index);
  std::string_view rowKey(size_t row) const;
  void openFieldEditor(int column, const std::string& key, int rowNumber);
  void applyFieldEdit(int column, const std::string& key, size_t row, const std::wstring& text);
  // The box is made a child of this element, so its answer comes back here.
  CMBox* ask(const std::wstring& text);
  void inform(const std::wstring& text);
  // Boxes that need no answer and may outlive the window.
  void tell(const std::wstring& text) const;
  void openChooser(bool save);
  bool onButton(irr::gui::IGUIElement* caller);
  // Delete, Delete all and the merges; false for other callers.
  bool onEditButton(irr::gui::IGUIElement* caller);
  // The answer of one of the window's questions; false for other boxes.
  bool onAnswer(const irr::SEvent::SGUIEvent& event);
  // Saves, then shows the entries and the logging state as they are now.
  void afterChange(bool keepListPlace = false);

  ICommonAppContext* context;
  LogbookManager* manager;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* window = nullptr;
  irr::gui::IGUIElement* modeLabel = nullptr;
  irr::gui::IGUIComboBox* modeChoice = nullptr;
  irr::gui::IGUIButton* startStopButton = nullptr;
  irr::gui::IGUIButton* exportButton = nullptr;
  irr::gui::IGUIButton* importButton = nullptr;
  irr::core::rect<irr::s32> contentRect;
  irr::gui::IGUIButton* addButton = nullptr;
  irr::gui::IGUIButton* deleteButton = nullptr;
  irr::gui::IGUIButton* mergeUpButton = nullptr;
  irr::gui::IGUIButton* mergeDownButton = nullptr;
  irr::gui::IGUIButton* deleteAllButton = nullptr;
  irr::gui::IGUIButton* closeButton = nullptr;
  AggregateGUIElement* table = nullptr;
  AggregateGUIElement* rowList = nullptr;
  AggregateGUIElement* bottomRow = nullptr;
  ScrollBar* rowBar = nullptr;
  // The number column's share of a row as of the last rebuild.
  irr::f32 numberSpace = 0.03f;
  irr::gui::IGUIButton* helpButton = nullptr;
  EditBoxDialog* fieldEditor = nullptr;
  irr::core::dimension2du screenSize;
  bool screenSizeChanged = false;
  // The key of every row, in row order, packed end to end: a long logbook has a few hundred
  // thousand, and the window keeps no more of them than this.
  std::string rowKeyChars;
  std::vector<size_t> rowKeyEnds;
  int selectedIndex = -1;
  CMBox* deleteBox = nullptr;
  CMBox* mergeUpBox = nullptr;
  CMBox* mergeDownBox = nullptr;
  CMBox* deleteAllBox = nullptr;
};

#endif
