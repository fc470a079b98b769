/*
 * Shows a help page in a full-screen window and blocks until it is closed. The window's visibility
 * is the loop's state: a click on Ok hides it, and the loop then ends and removes it. Input is
 * taken from the context's event queue, and the optional frameService runs after each drawn frame.
 */
#include "ManualWindowStandIn.h"

#include "CHyperTextElement.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"

#include <irrlicht.h>

using namespace irr;

std::function<bool()> ManualWindowStandIn::frameService;

void ManualWindowStandIn::showAndWait(ICommonAppContext* ctx, const std::string& page) {
  IrrlichtDevice* device = ctx->getIrrlichtDevice();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  video::IVideoDriver* driver = device->getVideoDriver();
  const core::dimension2du screen = driver->getScreenSize();
  const s32 w = s32(screen.Width);
  const s32 h = s32(screen.Height);
  const s32 bw = ctx->getRecommendedButtonWidth();
  const s32 bh = ctx->getRecommendedButtonHeight();

  gui::IGUIWindow* win = env->addWindow(core::recti(0, 0, w, h), true, L"", nullptr, -1);
  win->setDrawTitlebar(false);
  win->getCloseButton()->setVisible(false);
  win->setDraggable(false);
  const std::string folder = ctx->getPath("media/doc/");
  // The text area ends 5 pixels above the button: with a height of 600 and a button height of 50
  // it stops at 535 and the button spans 540..590.
  auto* hyperText = new CHyperTextElement(device, core::recti(5, 5, w - 5, h - bh - 15),
                                          "index.hti", bw, bh, folder.c_str(), win, nullptr, -1);
  // Gives up the reference from new; the window's own reference keeps the element alive for the
  // call below.
  hyperText->drop();
  hyperText->gotoFile(page, folder.c_str());
  gui::IGUIButton* ok = env->addButton(core::recti(w - bw - 10, h - bh - 10, w - 10, h - 10), win,
                                       OK_BUTTON_ID, L"Ok");
  env->setFocus(win);

  IMultiEventReceiver* events = ctx->getEventReceiver();
  while (device->run() && win->isVisible()) {
    // The queue is emptied even after Ok, so no event from this window is left for the screen
    // behind it.
    while (events != nullptr && events->isEventAvailable()) {
      const SEvent event = events->popEvent();
      if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
          event.GUIEvent.Caller == ok) {
        win->setVisible(false);
      }
    }
    // Skips drawing a frame without the window once it has been closed.
    if (!win->isVisible()) break;
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    env->drawAll();
    driver->endScene();
    if (frameService) {
      if (!frameService()) break;
    } else {
      device->yield();
    }
  }
  // Reached however the loop ended, so the window does not stay in the GUI after a stopped device
  // or a false from frameService.
  win->remove();
}
