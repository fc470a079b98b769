#ifndef INPUTDIALOG_H_INCLUDED
#define INPUTDIALOG_H_INCLUDED

#include <IGUIEnvironment.h>
#include <IGUIWindow.h>

// A plain window asking for one value: the prompt `text`, an edit box holding `defaultText`
// (id editId), an "Ok" button (okId) on the right and, with hasCancel, a "Cancel" button
// (cancelId) on the left. It only builds the widgets: the caller reacts to the ids in its
// own event handling and removes the window. The caption is the window's text but is not
// drawn (no title bar).
irr::gui::IGUIWindow* addInputDialog(irr::gui::IGUIEnvironment* env, const wchar_t* caption,
                                     const wchar_t* text, const wchar_t* defaultText, bool modal,
                                     bool hasCancel, irr::s32 editId, irr::s32 okId,
                                     irr::s32 cancelId);

#endif
