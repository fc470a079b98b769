#include "MainMenuStandIn.h"

#include "PanelManager.h"
#include "ShortcutManager.h"

namespace {

// The double 0.1 + 0.2, which the menu bar's layout uses where 0.3 would be expected.
const double K = 0.1 + 0.2;

int truncated(double value) {
  return int(value);
}

}  // namespace

MainMenuStandIn::MainMenuStandIn(PanelManager* manager, irr::IrrlichtDevice* device,
                                 ShortcutManager* shortcuts, irr::s32 buttonHeight,
                                 irr::s32 styleId, bool portrait)
    : manager(manager), shortcuts(shortcuts) {
  const irr::core::dimension2du size = device->getVideoDriver()->getScreenSize();
  const double W = double(size.Width);
  const int H = int(size.Height);
  topBarBottom = portrait ? buttonHeight : 0;
  bottomBarTop = H - buttonHeight;
  irr::core::rect<irr::s32> prev, next;
  if (portrait) {
    prev = irr::core::rect<irr::s32>(truncated(0.2 * W), bottomBarTop, truncated(0.4 * W), H);
    next = irr::core::rect<irr::s32>(truncated(0.4 * W), bottomBarTop, truncated(0.6 * W), H);
  } else {
    prev = irr::core::rect<irr::s32>(truncated(W - 0.4 * W), bottomBarTop, truncated(W - K * W), H);
    next = irr::core::rect<irr::s32>(truncated(W - K * W), bottomBarTop, truncated(W - 0.2 * W), H);
  }
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  nextPageButton = env->addButton(next, nullptr, styleId);
  prevPageButton = env->addButton(prev, nullptr, styleId);
  if (shortcuts) {
    shortcuts->addShortcut({irr::KEY_F8}, nextPageButton, false, false);
    shortcuts->addShortcut({irr::KEY_F7}, prevPageButton, false, false);
  }
}

MainMenuStandIn::~MainMenuStandIn() {
  for (irr::gui::IGUIButton* button : {prevPageButton, nextPageButton}) {
    if (shortcuts) shortcuts->removeShortcuts(button);
    button->remove();
  }
}

bool MainMenuStandIn::processEvent(irr::SEvent event) {
  if (event.EventType != irr::EET_GUI_EVENT ||
      event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
    return true;
  if (event.GUIEvent.Caller == nextPageButton) {
    manager->nextPage();
    return false;
  }
  if (event.GUIEvent.Caller == prevPageButton) {
    manager->previousPage();
    return false;
  }
  return true;
}

void MainMenuStandIn::setVisible(bool visible) {
  prevPageButton->setVisible(visible);
  nextPageButton->setVisible(visible);
}
