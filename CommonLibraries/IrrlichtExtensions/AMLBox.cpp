/*
 * Builds a window with an AML page viewer above a single button and manages its own end of life.
 * Page code and file paths go straight on to the viewer. Closing happens only during event
 * handling: a click on the button closes at once, while a changed screen size is merely noted in
 * OnPostRender and acted on in OnEvent. The closed flag makes the teardown run once.
 */
#include "AMLBox.h"

#include "CMBox.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IrrCompat.h"

#include <irrlicht.h>

#include <cmath>

using namespace irr;

AMLBox::AMLBox(ICommonAppContext* c, s32 aggregationStyleID, s32 invisibleAggregationStyleId,
               s32 scrollbarStyleId, const AMLGUIElement::NavButtons* navButtons,
               const std::string& language, f32 maxW, f32 maxH, const std::wstring& buttonText,
               s32 buttonId, bool modal, s32 navButtonId, const video::SColor* textColor)
    : IGUIElement(gui::EGUIET_ELEMENT, c->getIrrlichtDevice()->getGUIEnvironment(),
                  c->getIrrlichtDevice()->getGUIEnvironment()->getRootGUIElement(), -1,
                  modal ? core::recti(core::position2di(0, 0),
                                      c->getIrrlichtDevice()->getVideoDriver()->getScreenSize())
                        : core::recti(0, 0, 0, 0)),
      env(c->getIrrlichtDevice()->getGUIEnvironment()),
      driver(c->getIrrlichtDevice()->getVideoDriver()) {
  screenSize = driver->getScreenSize();
  w = static_cast<int>(screenSize.Width);
  h = static_cast<int>(screenSize.Height);
  // The button height follows the geometric mean of the screen sides: 1920 by 1080 gives 1440, and
  // 1440 * 0.049410625 is cut to 71 pixels.
  const int height =
      static_cast<int>(std::floor(std::sqrt(static_cast<double>(w) * h)) * 0.049410625);
  const int ww = static_cast<int>(w * maxW);
  const int wh = static_cast<int>(h * maxH);

  win = env->addWindow(core::recti(w / 2 - ww / 2, h / 2 - wh / 2, w / 2 + ww / 2, h / 2 + wh / 2),
                       modal, L"", this, -1);
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  // A floating box has an empty rectangle itself, so a window clipped to its parent would not
  // show.
  win->setNotClipped(true);
  if (ww >= w && wh >= h) win->setDraggable(false);

  ok = env->addButton(core::recti(ww / 4, wh - height - 10, ww * 3 / 4, wh - 10), win, buttonId,
                      buttonText.c_str(), nullptr);
  env->setFocus(ok);

  // The viewer ends 10 pixels above the button's top edge.
  aml = new AMLGUIElement(c, 1.f, 1.f, false, aggregationStyleID, invisibleAggregationStyleId,
                          scrollbarStyleId, ".", language, navButtons, win,
                          core::recti(10, 10, ww - 10, wh - height - 20), navButtonId, textColor);
  win->addChild(aml);  // the last child, drawn over the window

  bringToFrontRecursive(win);
  drop();  // the GUI tree owns the box
}

AMLBox::~AMLBox() {
  if (win) win->remove();
}

bool AMLBox::setCode(const std::string& utf8Code, bool printParsingErrors) {
  return aml->setCode(utf8Code, printParsingErrors);
}

// Loads at once, unlike goBackLater, so the old page's elements are gone when this returns.
void AMLBox::gotoFile(const std::string& path) {
  aml->gotoFile(path);
}

void AMLBox::close() {
  if (closed) return;
  closed = true;
  setVisible(false);
  // Like the message box: the engine keeps the focused button alive until the event that
  // reached us through it has returned.
  grab();
  // With no other holder, the tree's reference and the one just taken make 2; remove() leaves 1
  // and drop() destroys the box. OnEvent therefore touches no member after close().
  remove();
  drop();
}

bool AMLBox::OnEvent(const SEvent& event) {
  // The application sees the raw event first.
  const bool res = IGUIElement::OnEvent(event);
  if (!res && !closed) {
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
        event.GUIEvent.Caller == ok) {
      close();
      return true;
    }
    if (event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == compat::KEY_BROWSER_BACK &&
        !event.KeyInput.PressedDown) {
      aml->goBackLater();
      return true;
    }
  }
  if (mustDelete) close();
  return res;
}

void AMLBox::OnPostRender(u32 timeMs) {
  IGUIElement::OnPostRender(timeMs);
  if (closed) return;
  win->setRelativePosition(
      limitRect(win->getRelativePosition(), env->getRootGUIElement()->getRelativePosition()));
  // Removing the box here would change the child list that the tree is walking, so the flag waits
  // for the next event.
  if (closeOnScreenResize && driver->getScreenSize() != screenSize) mustDelete = true;
}
