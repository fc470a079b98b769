/*
 * Builds a text-entry window from a definition text and turns a button click or Enter into a
 * single result. Both constructors run build, which adds the window under this screen-sized
 * element and looks up its four widgets. OnEvent leads to finish, which hands the text to the
 * callback or function object and takes the dialog out of the GUI tree; the finished flag, shared
 * with dismiss, blocks a second result. The layout methods shift or scale the window and its
 * widgets together. startEditBoxDialog wraps all this in a frame loop that waits for the answer.
 */
#include "EditBoxDialog.h"

#include "GUI.h"
#include "IniFile.h"
#include "MathUtils.h"
#include "ModalFrame.h"

#include "GUIUtils.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>

#include <algorithm>

using namespace irr;
using namespace irr::gui;

// build uses the four widgets without testing them for null, so the Ids and types here must stay
// in step with its lookups.
const char* const EditBoxDialog::DEFINITION =
    "EleCount = 4\n"
    "Ratio = 1.77778\n"
    "[E0]\n"
    "Type = Text\nId = ttitle\nRect = 0.0625,0.0625,0.9375,0.3125\nText = Title\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E1]\n"
    "Type = EditBox\nId = eedit\nRect = 0.0625,0.4375,0.9375,0.625\nText = \n"
    "HAlign = Left\nVAlign = Center\nDefault = \nEditType = STRING_EDIT\nVisibilityDomain = 0\n"
    "[E2]\n"
    "Type = Button\nId = bok\nRect = 0.625,0.75,0.9375,0.9375\nText = Ok\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E3]\n"
    "Type = Button\nId = bcancel\nRect = 0.0625,0.75,0.375,0.9375\nText = Cancel\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n";

namespace {

// The kind is compared before the cast, so T must be the interface that belongs to type. A missing
// element and one of another kind both give null.
template <typename T>
T* elementOf(GUI& gui, const char* id, EGUI_ELEMENT_TYPE type) {
  IGUIElement* e = gui.getElement(id);
  return e && e->getType() == type ? static_cast<T*>(e) : nullptr;
}

// The edges move separately: equal values shift the element, dTop 0 changes its height at the
// bottom, and dBottom 0 changes it at the top.
void moveRect(IGUIElement* e, s32 dTop, s32 dBottom) {
  if (!e) return;
  core::rect<s32> r = e->getRelativePosition();
  r.UpperLeftCorner.Y += dTop;
  r.LowerRightCorner.Y += dBottom;
  e->setRelativePosition(r);
}

}  // namespace

EditBoxDialog::EditBoxDialog(IEditBoxDialogCallback* cbk, IrrlichtDevice* device,
                             const wchar_t* title, const wchar_t* positiveLabel,
                             const wchar_t* negativeLabel, const wchar_t* defaultText, bool isModal,
                             bool isPasswordBox, wchar_t passwordChar)
    : IGUIElement(EGUIET_ELEMENT, device->getGUIEnvironment(),
                  device->getGUIEnvironment()->getRootGUIElement(), -1, screenRect(device->getVideoDriver())),
      device(device),
      cbk(cbk) {
  build(title, positiveLabel, negativeLabel, defaultText, isModal, isPasswordBox, passwordChar);
}

EditBoxDialog::EditBoxDialog(EditBoxResultFunction onResult, IrrlichtDevice* device,
                             const wchar_t* title, const wchar_t* positiveLabel,
                             const wchar_t* negativeLabel, const wchar_t* defaultText, bool isModal,
                             bool isPasswordBox, wchar_t passwordChar)
    : IGUIElement(EGUIET_ELEMENT, device->getGUIEnvironment(),
                  device->getGUIEnvironment()->getRootGUIElement(), -1, screenRect(device->getVideoDriver())),
      device(device),
      onResult(std::move(onResult)) {
  build(title, positiveLabel, negativeLabel, defaultText, isModal, isPasswordBox, passwordChar);
}

EditBoxDialog::~EditBoxDialog() = default;

void EditBoxDialog::build(const wchar_t* title, const wchar_t* positiveLabel,
                          const wchar_t* negativeLabel, const wchar_t* defaultText, bool isModal,
                          bool isPasswordBox, wchar_t passwordChar) {
  IniFile ini;
  ini.setFromString(DEFINITION);
  const core::dimension2d<u32> s = device->getVideoDriver()->getScreenSize();
  // On a 1920 x 1080 screen this is (480, 54) to (1440, 540): the middle half of the width, within
  // the upper half of the height.
  const core::rect<s32> area(s32(s.Width / 4), s32(s.Height / 20), s32(s.Width * 3 / 4),
                             s32(s.Height / 2));
  win = addWindowForRatio(Environment, ini, area, isModal, this, -1);
  win->setDraggable(false);
  win->setNotClipped(true);

  // Child positions count from the window's own corner, hence the start at 0, 0 and the size read
  // back from the window instead of area.
  const core::rect<s32> inner(0, 0, win->getRelativePosition().getWidth(),
                              win->getRelativePosition().getHeight());
  gui = std::make_unique<GUI>(Environment, ini, inner, win, true);
  ettitle = elementOf<IGUIStaticText>(*gui, "ttitle", EGUIET_STATIC_TEXT);
  eeedit = elementOf<IGUIEditBox>(*gui, "eedit", EGUIET_EDIT_BOX);
  ebok = elementOf<IGUIButton>(*gui, "bok", EGUIET_BUTTON);
  ebcancel = elementOf<IGUIButton>(*gui, "bcancel", EGUIET_BUTTON);
  ettitle->setText(title ? title : L"");
  eeedit->setText(defaultText ? defaultText : L"");
  if (isPasswordBox) eeedit->setPasswordBox(true, passwordChar);
  ebok->setText(positiveLabel ? positiveLabel : L"");
  ebcancel->setText(negativeLabel ? negativeLabel : L"");
  // Has to follow setText, because the missing height is measured from the title's real text.
  fitTitle();

  // The cursor stands after the default text.
  Environment->setFocus(eeedit);
  // The field moves its cursor on key events, so an End key press and its release are made up and
  // given directly to the field.
  SEvent end;
  end.EventType = EET_KEY_INPUT_EVENT;
  end.KeyInput.Char = 0;
  end.KeyInput.Key = KEY_END;
  end.KeyInput.Shift = false;
  end.KeyInput.Control = false;
  end.KeyInput.PressedDown = true;
  eeedit->OnEvent(end);
  end.KeyInput.PressedDown = false;
  eeedit->OnEvent(end);

  // From here on remove() destroys the dialog unless someone else has grabbed it.
  drop();  // the GUI root holds the dialog
}

void EditBoxDialog::fitTitle() {
  // The title wraps; a long one needs more lines than the definition's area holds. The area
  // grows by what is missing, and the window with it, pushing the field and the buttons down.
  const s32 missing = ettitle->getTextHeight() - ettitle->getRelativePosition().getHeight();
  // With a text 90 pixels high in an area of 60, missing is 30: window and title become 30 taller,
  // while the field and both buttons move down 30 at unchanged height.
  if (missing <= 0) return;
  moveRect(win, 0, missing);
  moveRect(ettitle, 0, missing);
  moveRect(eeedit, missing, missing);
  moveRect(ebok, missing, missing);
  moveRect(ebcancel, missing, missing);
}

void EditBoxDialog::finish(bool ok) {
  // Set before the callback runs, so that an event or call arriving from inside it cannot deliver
  // a second result.
  if (finished) return;
  finished = true;
  // Keeps this object alive through the callback and remove(), either of which may release the
  // tree's reference.
  grab();
  // A copy, so the pointer passed on stays valid even if the callback changes the field's text.
  const core::stringw text = eeedit->getText();
  if (cbk) {
    cbk->OnResult(this, text.c_str(), ok);
  } else if (onResult) {
    onResult(this, text.c_str(), ok);
  }
  remove();
  // May destroy the dialog, so neither this method nor its callers may touch a member afterwards.
  drop();
}

// Both receivers are cleared before remove(), which can destroy the object when the caller holds
// no reference of its own.
void EditBoxDialog::dismiss() {
  finished = true;
  cbk = nullptr;
  onResult = nullptr;
  remove();
}

bool EditBoxDialog::OnEvent(const SEvent& event) {
  // The base class passes the event up to the parent first; a true answer means it was consumed
  // there and gives no result here.
  const bool res = IGUIElement::OnEvent(event);
  if (res || event.EventType != EET_GUI_EVENT || finished) return res;
  const SEvent::SGUIEvent& g = event.GUIEvent;
  if (g.EventType == EGET_BUTTON_CLICKED) {
    if (g.Caller == ebok) {
      finish(true);
      return true;
    }
    if (g.Caller == ebcancel) {
      finish(false);
      return true;
    }
    return res;
  }
  if (g.EventType == EGET_EDITBOX_ENTER && g.Caller == eeedit && !eeedit->isMultiLineEnabled()) {
    // Asked before finish, which detaches the dialog from Parent and may destroy it; the answer is
    // kept in a local for the same reason.
    const bool parentAnswer = Parent ? Parent->OnEvent(event) : false;
    finish(true);
    return parentAnswer;
  }
  return res;
}

void EditBoxDialog::enableMultLineEditing(f32 resizeFactor) {
  eeedit->setMultiLine(true);
  eeedit->setWordWrap(true);
  // Only the difference in height is needed: a field 40 pixels high with factor 3 gives dh = 80,
  // and factor 1 gives 0.
  const s32 dh = roundHalfAwayFromZero<s32>(double(eeedit->getRelativePosition().getHeight()) *
                                            (double(resizeFactor) - 1.0));
  moveRect(win, 0, dh);
  moveRect(eeedit, 0, dh);
  moveRect(ebok, dh, dh);
  moveRect(ebcancel, dh, dh);
}

// Moves the window up and shrinks it as needed, but never moves it back or enlarges it; a later
// call starts from the reduced layout.
void EditBoxDialog::keepAbove(s32 y) {
  const s32 screenHeight = s32(device->getVideoDriver()->getScreenSize().Height);
  const s32 gap = std::max(2, screenHeight / 100);
  const core::rect<s32> r = win->getRelativePosition();
  const s32 bottom = y - gap;
  if (r.LowerRightCorner.Y <= bottom || r.getHeight() <= 0) return;
  // Up first; what still does not fit is shrunk in height with its contents, in proportion.
  // The width stays: the text keeps its size, and narrower it would only wrap into more lines.
  const s32 top = std::max(gap, std::min(r.UpperLeftCorner.Y, bottom - r.getHeight()));
  const s32 height = bottom - top;
  if (height < 1) return;
  const f64 k = std::min(1.0, f64(height) / f64(r.getHeight()));
  win->setRelativePosition(
      core::rect<s32>(r.UpperLeftCorner.X, top, r.LowerRightCorner.X, top + height));
  if (k >= 1.0) return;
  // Child positions are relative to the window, so scaling their top and bottom by k keeps the
  // proportions without adding the window's own offset.
  for (IGUIElement* child : win->getChildren()) {
    const core::rect<s32> c = child->getRelativePosition();
    child->setRelativePosition(core::rect<s32>(
        c.UpperLeftCorner.X, roundHalfAwayFromZero<s32>(c.UpperLeftCorner.Y * k),
        c.LowerRightCorner.X, roundHalfAwayFromZero<s32>(c.LowerRightCorner.Y * k)));
  }
  // The font did not shrink: the title's lines take their height back from the field, which
  // keeps at least one line.
  const s32 missing = ettitle->getTextHeight() - ettitle->getRelativePosition().getHeight();
  IGUIFont* font = eeedit->getActiveFont();
  const s32 line = font ? s32(font->getDimension(L"A").Height) + font->getKerningHeight() : 0;
  // Limited by what the field can spare: with 20 missing, a field 50 high and a line of 35, taken
  // is 15. The title's bottom and the field's top then both move down 15, and the field's bottom
  // stays.
  const s32 taken = std::min(missing, eeedit->getRelativePosition().getHeight() - line);
  if (taken <= 0) return;
  moveRect(ettitle, 0, taken);
  moveRect(eeedit, taken, 0);
}

bool startEditBoxDialog(std::wstring& out, video::SColor bgColor, IrrlichtDevice* device,
                        const wchar_t* title, const wchar_t* positiveLabel,
                        const wchar_t* negativeLabel, const wchar_t* defaultText, bool isModal,
                        bool isPasswordBox, wchar_t passwordChar,
                        const std::function<void()>& updateFunc) {
  bool finished = false;
  bool okPressed = false;
  // The lambda refers to locals of this call, and out is written only for a positive answer.
  LambdaEditBoxCallback callback([&](EditBoxDialog*, const wchar_t* text, bool ok) {
    finished = true;
    okPressed = ok;
    if (ok) out = text;
  });
  EditBoxDialog* dialog = new EditBoxDialog(&callback, device, title, positiveLabel, negativeLabel,
                                            defaultText, isModal, isPasswordBox, passwordChar);
  // The dialog may go while a frame runs: an own reference tells whether it is still there.
  dialog->grab();
  while (!finished && device->run()) runModalFrame(device, bgColor, updateFunc);
  // Ended by a stopped device: no result may reach the callback, which ends with this call.
  if (!finished) dialog->dismiss();
  // Releases the reference that kept the pointer usable for dismiss, even after finish had removed
  // the dialog.
  dialog->drop();
  return okPressed;
}
