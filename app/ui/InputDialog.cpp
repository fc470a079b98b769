/*
 * Lays out a small input window from the screen size and the default font's height, and returns it
 * with its widgets attached. On an 800x600 screen the window is 600x300, spanning 100..700 across
 * and 50..350 down, so it sits above the middle.
 */
#include "InputDialog.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IVideoDriver.h>

using namespace irr;

gui::IGUIWindow* addInputDialog(gui::IGUIEnvironment* env, const wchar_t* caption,
                                const wchar_t* text, const wchar_t* defaultText, bool modal,
                                bool hasCancel, s32 editId, s32 okId, s32 cancelId) {
  const core::dimension2d<u32> screen = env->getVideoDriver()->getScreenSize();
  const s32 w = s32(screen.Width);
  const s32 h = s32(screen.Height);
  gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont(gui::EGDF_DEFAULT) : nullptr;
  // The vertical layout counts in lines of this height; 0 stands in when there is no skin or font
  // to ask.
  const s32 fH = font ? s32(font->getDimension(L"OK").Height) : 0;
  const s32 W = s32(0.75 * w);
  const s32 H = s32(0.5 * h);

  gui::IGUIWindow* win = env->addWindow(
      core::rect<s32>(w / 2 - W / 2, h / 3 - H / 2, w / 2 + W / 2, h / 3 + H / 2), modal, caption,
      env->getRootGUIElement(), -1);
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);

  const s32 left = s32(0.025 * W);
  const s32 right = s32(0.975 * W);
  // Child coordinates are relative to the window. With a 16 pixel font the prompt takes four
  // lines, 10..74, and the edit box follows one line lower at 90..110.
  gui::IGUIStaticText* prompt =
      env->addStaticText(text, core::rect<s32>(left, 10, right, 4 * fH + 10), false, true, win,
                         -1, false);
  prompt->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  env->addEditBox(defaultText, core::rect<s32>(left, 5 * fH + 10, right, 6 * fH + 14), true, win,
                  editId);
  if (hasCancel) {
    env->addButton(core::rect<s32>(left, s32(0.8 * H), s32(0.45 * W), H - 10), win, cancelId,
                   L"Cancel", nullptr);
  }
  // Ok keeps the right-hand place even without Cancel. The environment's tree owns the window and
  // its children, so the caller must not drop the returned pointer.
  env->addButton(core::rect<s32>(s32(0.55 * W), s32(0.8 * H), right, H - 10), win, okId, L"Ok",
                 nullptr);
  return win;
}
