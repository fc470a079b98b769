#ifndef ELEMENTEDITFRAME_H_INCLUDED
#define ELEMENTEDITFRAME_H_INCLUDED

// The frame every user chart element editor runs in: its forms over one ini image of the
// element, in the modal loop of the settings dialogs (PanelSetupLoop), then the element stored
// through the chart database and the panels told. The editors (the factories' edit) only say
// which forms, which keys they set themselves and in which order the forms follow.

#include "ChartPosition.h"
#include "CommonIniEditor.h"
#include "ElementEditSequence.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IChart;
class ICommonAppContext;
class IniFile;

// One field of a form built from arrays: key, UTF-8 label, default text (for ONE_OF the choices
// separated by ";"), value type.
struct ElementFormField {
  const char* key;
  const char* label;
  const char* defaultValue;
  CommonIniEditor::ValueType type;
};

// A form on the empty-named section, without a help page: from a table of fields (handed to the
// settings editor as its arrays) or from a field-table text ("key,label,default,TYPE;" per field,
// "\;" between the choices of a ONE_OF default).
std::unique_ptr<CommonIniEditor> makeElementForm(ICommonAppContext* context,
                                                 const ElementFormField* fields, std::size_t count);
template <std::size_t N>
std::unique_ptr<CommonIniEditor> makeElementForm(ICommonAppContext* context,
                                                 const ElementFormField (&fields)[N]) {
  return makeElementForm(context, fields, N);
}
std::unique_ptr<CommonIniEditor> makeElementForm(ICommonAppContext* context,
                                                 const std::wstring& fieldTable);

// What one editor brings to the frame.
struct ElementEditorForms {
  // The forms in the editor's fixed order; the first edits the empty-named section and opens
  // first. An editor without forms edits nothing.
  std::vector<std::unique_ptr<CommonIniEditor>> forms;
  // Whether a given position is written as "Long" and "Lat" before the first form opens.
  bool usesPosition = false;
  // Writes the keys the editor sets itself, after the element's own keys (may be empty).
  std::function<void(IniFile& ini, bool isNew)> presetKeys;
  // The list forms after the first (none for a single-form editor).
  std::vector<ElementEditSequence::List> lists;
  // Last changes to the confirmed image right before it is stored (may be empty).
  std::function<void(IniFile& ini)> beforeStore;
};

enum class ElementEditOutcome {
  Stored,         // confirmed and stored; the panels were told
  Cancelled,      // the user cancelled a form: nothing stored
  ScreenChanged,  // a size change cancelled the forms: nothing stored
  WindowClosed,   // the window is closing: nothing stored, no frame drawn after
  ElementGone,    // the edited index names no element: nothing shown or stored (logged)
  NotStored       // confirmed, but the database could not store it: a red banner says so
};

// Edits one user element modally. isNew: a new element (index unused); else the user element
// with that (negative) index, whose keys fill the image first, including keys no form shows.
// position: may be null; used when the editor says so. The resize lock is held throughout; a
// pending size change cancels the forms.
ElementEditOutcome runElementEditor(ICommonAppContext* context, IChart* chart, bool isNew,
                                    int index, const ChartPosition* position,
                                    ElementEditorForms editor);

// The banner text of an element that could not be stored.
extern const wchar_t* const kElementNotSavedMessage;

#endif
