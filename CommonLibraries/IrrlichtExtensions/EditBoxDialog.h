#ifndef EDITBOXDIALOG_H_INCLUDED
#define EDITBOXDIALOG_H_INCLUDED

#include "IInputAvoider.h"
#include "WindowClosing.h"

#include <IGUIElement.h>
#include <IrrlichtDevice.h>
#include <SColor.h>

#include <functional>
#include <memory>
#include <string>

namespace irr::gui {
class IGUIButton;
class IGUIEditBox;
class IGUIStaticText;
class IGUIWindow;
}  // namespace irr::gui

class EditBoxDialog;
class GUI;

// Where a text-entry dialog delivers its one result. `text` is valid during the call only;
// ok is true for the positive button or Enter, false for the negative button.
class IEditBoxDialogCallback {
 public:
  virtual ~IEditBoxDialogCallback() = default;
  virtual void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool ok) = 0;
};

using EditBoxResultFunction = std::function<void(EditBoxDialog*, const wchar_t*, bool)>;

// The result handed to a function object, which must not be empty.
class LambdaEditBoxCallback : public IEditBoxDialogCallback {
 public:
  explicit LambdaEditBoxCallback(EditBoxResultFunction f) : f(std::move(f)) {}
  void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool ok) override {
    f(dialog, text, ok);
  }

 private:
  EditBoxResultFunction f;
};

// Asks for one line of text (or several, see enableMultLineEditing): a window with a title,
// an edit field, a positive and a negative button, laid out by a definition built into the
// program. It never blocks: create it with new and never delete it; the GUI tree owns it.
// It reports its result exactly once, then removes itself. It has no close button, the back
// key and Escape do nothing while it is in front, and it keeps its size when the screen
// changes. Events first go to the GUI root (and so to the application's event receiver); what
// that consumes the dialog ignores.
//
// While an on-screen keyboard is shown for its field, the window moves up above the keyboard
// and its preview line, and shrinks in height with its contents where it does not fit there.
// A title too long for its area wraps into as many lines as it needs; the window grows for
// them, and they keep their room when the window shrinks.
class EditBoxDialog : public irr::gui::IGUIElement, public IInputAvoider, public IKeyClosable {
 public:
  // cbk: not owned; it must outlive the dialog. passwordChar: shown for every character
  // when isPasswordBox (callers pass U+00B7).
  EditBoxDialog(IEditBoxDialogCallback* cbk, irr::IrrlichtDevice* device, const wchar_t* title,
                const wchar_t* positiveLabel, const wchar_t* negativeLabel,
                const wchar_t* defaultText, bool isModal, bool isPasswordBox, wchar_t passwordChar);
  EditBoxDialog(EditBoxResultFunction onResult, irr::IrrlichtDevice* device, const wchar_t* title,
                const wchar_t* positiveLabel, const wchar_t* negativeLabel,
                const wchar_t* defaultText, bool isModal, bool isPasswordBox, wchar_t passwordChar);
  ~EditBoxDialog() override;

  bool OnEvent(const irr::SEvent& event) override;
  void keepAbove(irr::s32 y) override;
  // Neither the back key nor Escape ends it: only OK, Enter or its negative button give a result.
  bool closesByKey() const override { return false; }
  void closeByKey() override {}

  // Multi-line, word-wrapped, resizeFactor times as tall; the window grows downward by the
  // same amount and the buttons move down with its bottom. Enter then breaks the line.
  void enableMultLineEditing(irr::f32 resizeFactor);

  irr::gui::IGUIEditBox* getEditBox() const { return eeedit; }
  irr::gui::IGUIWindow* getWindow() const { return win; }
  irr::gui::IGUIStaticText* getTitle() const { return ettitle; }
  irr::gui::IGUIButton* getPositiveButton() const { return ebok; }
  irr::gui::IGUIButton* getNegativeButton() const { return ebcancel; }

  // Removes the dialog without any result (the program stops while it waits).
  void dismiss();

  // The built-in definition of the dialog's window (".gui" text).
  static const char* const DEFINITION;

 private:
  void build(const wchar_t* title, const wchar_t* positiveLabel, const wchar_t* negativeLabel,
             const wchar_t* defaultText, bool isModal, bool isPasswordBox, wchar_t passwordChar);
  void finish(bool ok);
  void fitTitle();

  irr::IrrlichtDevice* device;
  IEditBoxDialogCallback* cbk = nullptr;
  EditBoxResultFunction onResult;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* win = nullptr;
  irr::gui::IGUIStaticText* ettitle = nullptr;
  irr::gui::IGUIEditBox* eeedit = nullptr;
  irr::gui::IGUIButton* ebok = nullptr;
  irr::gui::IGUIButton* ebcancel = nullptr;
  bool finished = false;
};

// Shows a text-entry dialog and runs frames until it is answered: each frame is cleared
// with bgColor, the GUI is drawn, updateFunc (when set) runs, and the frame is shown. True
// when the positive answer was given; `out` then holds the text, otherwise it is unchanged.
// When the device stops first, the dialog is removed without a result and false returned.
bool startEditBoxDialog(std::wstring& out, irr::video::SColor bgColor, irr::IrrlichtDevice* device,
                        const wchar_t* title, const wchar_t* positiveLabel,
                        const wchar_t* negativeLabel, const wchar_t* defaultText, bool isModal,
                        bool isPasswordBox, wchar_t passwordChar,
                        const std::function<void()>& updateFunc = {});

#endif
