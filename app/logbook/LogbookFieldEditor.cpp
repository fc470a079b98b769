// The logbook window's changes of single entries: the field editor a long tap opens, Delete,
// Delete all and the merges of neighbouring rows, each asked first.
#include "LogbookElement.h"

#include "AggregateGUIElement.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "EditBoxDialog.h"
#include "GUI.h"
#include "ICommonAppContext.h"
#include "StringUtils.h"

#include <irrlicht.h>

using namespace irr;

namespace {

// The column's title on one line.
std::wstring flatLabel(int column) {
  std::wstring label = LogbookManager::labels[column];
  // The loop edits a copy, so the shared label table keeps its line breaks: "Departure
  // Time\n(UTC)" becomes "Departure Time (UTC)" here.
  for (wchar_t& c : label) {
    if (c == L'\n') c = L' ';
  }
  return label;
}

// Must name the same columns as the refiling branch of LogbookManager::setField. The arrival time
// is no part of the key, but the total times are computed from it.
bool rekeys(int column) {
  return column == LogbookManager::DATE_COLUMN || column == LogbookManager::DEPARTURE_TIME_COLUMN ||
         column == LogbookManager::ARRIVAL_TIME_COLUMN;
}

}  // namespace

void LogbookElement::openFieldEditor(int column, const std::string& key, int rowNumber) {
  const auto& entries = manager->getEntries();
  const auto it = entries.find(key);
  // The column is checked before it indexes the labels, the entry's fields and the types; an entry
  // that is gone opens no editor.
  if (it == entries.end() || column < 0 || column >= LogbookManager::COLUMN_COUNT) return;
  const std::wstring title = L"Please enter the " + flatLabel(column) + L" for logbook entry #" +
                             std::to_wstring(rowNumber);
  const std::wstring current = convertUtf8ToWString(it->second[size_t(column)]);
  // The answer comes after this method has returned, so the lambda holds its own copy of the key;
  // a captured reference would dangle.
  fieldEditor = new EditBoxDialog(
      [this, column, key, rowNumber](EditBoxDialog*, const wchar_t* text, bool ok) {
        // The dialog removes itself after this answer.
        fieldEditor = nullptr;
        // Titles count rows from 1, the list from 0: entry #5 is row 4.
        if (ok) applyFieldEdit(column, key, size_t(rowNumber - 1), text);
      },
      context->getIrrlichtDevice(), title.c_str(), L"OK", L"Cancel", current.c_str(), true, false,
      L'\u00B7');
  addChild(fieldEditor);
  gui::IGUIEditBox* field = fieldEditor->getEditBox();
  // The ID on the edit box selects the kind of input by the column's type; whether the text is
  // valid is decided later, by setField.
  switch (LogbookManager::types[column]) {
    case LogbookManager::TEXT:
      field->setID(GUI::STRING_EDIT);
      break;
    case LogbookManager::MULTILINE_TEXT:
      field->setID(GUI::MULTILINE_STRING_EDIT);
      fieldEditor->enableMultLineEditing(2.f);
      break;
    case LogbookManager::DECIMAL:
      field->setID(GUI::DOUBLE_EDIT);
      break;
    case LogbookManager::INTEGER:
      field->setID(GUI::INT_EDIT);
      break;
    default:  // dates and times: the editor's own kind
      break;
  }
}

void LogbookElement::applyFieldEdit(int column, const std::string& key, size_t row,
                                    const std::wstring& text) {
  const std::string value = convertWStringToUtf8String(text);
  std::string newKey;
  // The three refusals leave the logbook as it was, so they return without a save or a rebuild.
  // Text columns accept any value, so INVALID comes only with a type that has a format to show.
  switch (manager->setField(key, column, value, &newKey)) {
    case LogbookManager::EditResult::INVALID:
      tell(L"Error: Value does not match the required format:\n" +
           LogbookManager::dauPattern[LogbookManager::types[column]]);
      return;
    case LogbookManager::EditResult::KEY_TAKEN:
      tell(L"Error: An entry with this date and departure time exists already.");
      return;
    case LogbookManager::EditResult::NO_ENTRY:
      return;
    case LogbookManager::EditResult::CHANGED:
      break;
  }
  // A row out of view shows the entry as it is when it comes into view.
  BeautifulGUIText* cell = rowKey(row) == key ? getCell(row, column) : nullptr;
  if (cell) cell->setText(cellText(value).c_str());
  // The totals follow these columns, and the date and departure time give the row's place.
  if (rekeys(column)) {
    // Moving the entry being logged to a new key ends its logging, so the button may have to
    // change too.
    updateStartStopButton();
    recalculateGUI();
  }
  // Ending the logging inside setField saves before the edit is stored, so this later save is the
  // one that writes the new value.
  manager->save();
}

// The caller must keep the returned pointer: onAnswer tells the questions apart by the address of
// the box.
CMBox* LogbookElement::ask(const std::wstring& text) {
  auto* box = new CMBox(context->getIrrlichtDevice(), text, 0.9f, 0.9f, L"Yes", L"No");
  // After a change of the screen size the box answers No, so the window can close.
  box->setCloseOnScreenResize(true);
  addChild(box);
  return box;
}

void LogbookElement::inform(const std::wstring& text) {
  auto* box = new CMBox(context->getIrrlichtDevice(), text, 0.75f, 0.75f, L"OK", nullptr);
  box->setCloseOnScreenResize(true);
  addChild(box);
}

bool LogbookElement::onEditButton(gui::IGUIElement* caller) {
  // Button pointers start as null, so a null caller would otherwise match one that is not set.
  if (!caller) return false;
  const bool deleteOne = caller == deleteButton;
  const bool up = caller == mergeUpButton;
  const bool down = caller == mergeDownButton;
  if (caller == deleteAllButton) {
    deleteAllBox = ask(
        L"Do you really want to delete the whole logbook?\nThis can not be undone. Perhaps create "
        L"a backup first?");
    return true;
  }
  if (!deleteOne && !up && !down) return false;
  // The row is fixed when the question is asked, so the answer applies to the number the question
  // named even if the selection moves meanwhile.
  selectedIndex = rowList ? rowList->getSingleSelected() : -1;
  const int s = selectedIndex;
  const int rows = int(getRowCount());
  const std::wstring undo = L"?\nThis can not be undone.";
  if (down && s == rows - 1) {
    inform(L"No entry below the selected.");
  } else if (up && s == 0) {
    inform(L"No entry above the selected.");
  } else if (s < 0) {
    inform(L"No entry selected.");
  } else if (deleteOne) {
    deleteBox = ask(L"Do you really want to delete the selected entry #" + std::to_wstring(s + 1) +
                    undo);
  } else {
    // The neighbour's number counted from 1: with s = 4 (entry #5), Merge up names #4 and Merge
    // down #6.
    const int other = up ? s : s + 2;
    CMBox* box = ask(L"Do you really want to merge entry #" + std::to_wstring(s + 1) +
                     L" with entry #" + std::to_wstring(other) + undo);
    (up ? mergeUpBox : mergeDownBox) = box;
  }
  return true;
}

bool LogbookElement::onAnswer(const SEvent::SGUIEvent& event) {
  const bool yes = event.EventType == gui::EGET_MESSAGEBOX_YES;
  // The row count can change while a box is open, so the stored index is checked again before it
  // is used.
  const bool selected = selectedIndex >= 0 && size_t(selectedIndex) < getRowCount();
  if (!event.Caller) return false;
  if (event.Caller == deleteBox) {
    // Cleared on Yes and No alike, so no later event is matched against an answered box.
    deleteBox = nullptr;
    if (yes && selected) {
      manager->eraseEntry(getRowKey(size_t(selectedIndex)));
      afterChange(true);
    }
  } else if (event.Caller == deleteAllBox) {
    deleteAllBox = nullptr;
    if (yes) {
      manager->eraseAll();
      afterChange();
    }
  } else if (event.Caller == mergeDownBox) {
    mergeDownBox = nullptr;
    // No check of the selection is needed here, as merge refuses indices outside the rows.
    if (yes) merge(selectedIndex, selectedIndex + 1);
  } else if (event.Caller == mergeUpBox) {
    mergeUpBox = nullptr;
    if (yes) merge(selectedIndex - 1, selectedIndex);
  } else {
    return false;
  }
  return true;
}

// Rows are in key order, so the first entry gives the departure and the second the arrival. The
// total is recomputed across both: 09:00:00 to 10:00:00 merged with 11:00:00 to 12:00:00 gives
// 03:00:00, the time between them included.
void LogbookElement::merge(int first, int second) {
  if (first < 0 || second <= first || size_t(second) >= getRowCount()) return;
  if (manager->merge(getRowKey(size_t(first)), getRowKey(size_t(second)))) {
    afterChange(true);
    return;
  }
  // A refused merge has changed nothing, so nothing is saved. Columns 0 to 2 are those marked
  // MERGE_EQUAL in mergeOps; the message must follow a change there.
  inform(L"Error while merging #" + std::to_wstring(first + 1) + L" with #" +
         std::to_wstring(second + 1) +
         L".\nThe following fields must be equal for a successful merge:\n" + flatLabel(0) + L", " +
         flatLabel(1) + L" and " + flatLabel(2));
}
