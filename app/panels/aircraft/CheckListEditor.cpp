/*
 * Lets the user change one checklist's name and items in a full-screen window that holds up its
 * caller until a button, the device or the frame loop ends it. The constructor lays the window out
 * once; each edit call fills the two fields from the list, shows the window and runs its own loop
 * of events, updates and drawing. Only OK reads the fields back, so every other way out leaves the
 * list as it was.
 */
#include "CheckListEditor.h"

#include "Aircraft.h"
#include "CheckList.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "LanguageManager.h"
#include "PanelModalServices.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>

namespace {

const wchar_t* text(const wchar_t* key) {
  return lookupPhrase(key, Aircraft::builtInPhrases()).c_str();
}

irr::gui::IGUIStaticText* addLabel(irr::gui::IGUIEnvironment* env, const wchar_t* caption,
                                   const irr::core::rect<irr::s32>& rect,
                                   irr::gui::IGUIElement* parent,
                                   irr::gui::EGUI_ALIGNMENT horizontal) {
  irr::gui::IGUIStaticText* label = env->addStaticText(caption, rect, false, false, parent, -1, false);
  label->setTextAlignment(horizontal, irr::gui::EGUIA_CENTER);
  return label;
}

}  // namespace

// Keeps room below the item field for five strips of 1.5 button heights, but at most half the
// screen. With H 1000 and Bh 40 a strip is 60 and the edge 1000 - 300 - 5 = 695; with H 480 the
// cap makes a strip 48 and the edge 235.
int CheckListEditor::itemBoxBottom(int H, int Bh) {
  return int(std::round(H - 5.0 * std::min(1.5 * Bh, H * 0.5 / 5.0))) - 5;
}

CheckListEditor::CheckListEditor(ICommonAppContext* context, PanelManager* panels)
    : context(context), panels(panels), guienv(context->getIrrlichtDevice()->getGUIEnvironment()) {
  const irr::core::dimension2du size = context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
  const int W = int(size.Width), H = int(size.Height);
  const int Bh = context->getRecommendedButtonHeight();
  windowRect = irr::core::rect<irr::s32>(0, 0, W, H);
  window = guienv->addWindow(windowRect, false, L"", nullptr, -1);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  nameLabel = addLabel(guienv, text(L"Aircraft::CHECKLIST_NAME"),
                       irr::core::rect<irr::s32>(10, 10, W / 3, Bh + 10), window,
                       irr::gui::EGUIA_LOWERRIGHT);
  nameBox = guienv->addEditBox(L"", irr::core::rect<irr::s32>(W / 3, 10, W - 10, Bh + 10), true,
                               window, -3);
  titleLabel = addLabel(guienv, text(L"Aircraft::CHECKLIST_TITLE"),
                        irr::core::rect<irr::s32>(10, Bh + 15, W - 10, 2 * Bh + 15), window,
                        irr::gui::EGUIA_CENTER);
  itemBox = guienv->addEditBox(
      L"", irr::core::rect<irr::s32>(10, 2 * Bh + 20, W - 10, itemBoxBottom(H, Bh)), true, window, -5);
  itemBox->setMultiLine(true);
  itemBox->setTextAlignment(irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
  const int top = H - 10 - Bh, bottom = H - 10;
  // The buttons take the second, fourth and sixth of seven equal columns: on a width of 700 they
  // span 100 to 200, 300 to 400 and 500 to 600.
  cancelButton = guienv->addButton(irr::core::rect<irr::s32>(W / 7, top, 2 * W / 7, bottom), window,
                                   -1, text(L"CANCEL"));
  helpButton = guienv->addButton(irr::core::rect<irr::s32>(3 * W / 7, top, 4 * W / 7, bottom),
                                 window, -1, text(L"HELP"));
  okButton = guienv->addButton(irr::core::rect<irr::s32>(5 * W / 7, top, 6 * W / 7, bottom), window,
                               -1, text(L"OK"));
  window->setVisible(false);
}

CheckListEditor::~CheckListEditor() {
  window->remove();
}

bool CheckListEditor::edit(CheckList& list) {
  irr::IrrlichtDevice* device = context->getIrrlichtDevice();
  IMultiEventReceiver* receiver = context->getEventReceiver();
  // A local, so that it lasts until edit returns, by OK or otherwise.
  const ResizeHold hold(panels->getEnvironment());
  const PanelSetupLoop loop = panelSetupLoopOf(*panels);
  nameBox->setText(convertUtf8ToWString(list.name).c_str());
  itemBox->setText(convertUtf8ToWString(list.editorText()).c_str());
  window->setVisible(true);
  guienv->setFocus(window);
  bool done = false;
  while (!done && device->run()) {
    // Irrlicht lets the mouse drag a window; putting it back on each pass keeps it over the full
    // screen.
    window->setRelativePosition(windowRect);
    while (receiver && receiver->isEventAvailable()) {
      // Only the three buttons count; the panels get nothing while the editor is open.
      const irr::SEvent event = receiver->popEvent();
      if (event.EventType != irr::EET_GUI_EVENT ||
          event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
        continue;
      // The buttons all have the id -1, so they are told apart by address.
      const irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
      if (caller == okButton) {
        list.name = convertWStringToUtf8String(nameBox->getText());
        list.items = CheckList::itemsOfEditorText(convertWStringToUtf8String(itemBox->getText()));
        window->setVisible(false);
        return true;
      }
      if (caller == helpButton) {
        panels->showManualPage("Checklists.hti");
        done = true;
      } else if (caller == cancelButton) {
        done = true;
      }
    }
    // Either function may be unset, hence the tests. A result other than 0 ends the editing as
    // Cancel does, but this pass still draws its frame.
    if (loop.yieldAndUpdate && loop.yieldAndUpdate() != 0) done = true;
    if (loop.updateSensorsAndGuidance) loop.updateSensorsAndGuidance();
    drawPanelSetupFrame(device, loop, nullptr);
  }
  window->setVisible(false);
  return false;
}
