/*
 * Builds a window with a headline and a column of buttons, and offers two ways to use it. A caller
 * of createChooseFromListDialog gets the window back at once and handles the clicks itself, if
 * wanted with an OutsideCancelWindow around it. startChooseFromListDialog instead runs its own
 * frame loop with a temporary event receiver, which finds the pressed button by its position in
 * the button list. That list therefore has to match the labels in order, also after a rebuild.
 */
#include "ChooseFromListDialog.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "EmptyGUIElement.h"
#include "ModalFrame.h"
#include "Timing.h"

#include "GUIUtils.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;
using namespace irr::gui;

namespace {

// How long the screen size must stay put before the modal dialog is built for it.
constexpr double REBUILD_AFTER_SECS = 0.33;

}  // namespace

// win is used unchecked by the forwarding methods, so it must not be null.
OutsideCancelWindow::OutsideCancelWindow(IGUIEnvironment* environment, IGUIWindow* win, s32 id)
    : IGUIWindow(environment, environment->getRootGUIElement(), id, screenRect(environment->getVideoDriver())),
      win(win) {
  // Takes win away from its former parent, so that removing the wrapper removes the window too.
  addChild(win);
  drop();  // the GUI root holds it
}

OutsideCancelWindow::~OutsideCancelWindow() = default;

bool OutsideCancelWindow::OnEvent(const SEvent& event) {
  // Both the mouse position and the absolute rectangle are in screen coordinates. Presses, other
  // buttons and releases inside the window take the normal path.
  if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
      !win->getAbsolutePosition().isPointInside(
          core::position2di(event.MouseInput.X, event.MouseInput.Y))) {
    cancel();
    return true;
  }
  return IGUIElement::OnEvent(event);
}

void OutsideCancelWindow::cancel() {
  // The handler or the remove below could release the last reference; this one keeps the wrapper
  // alive until the final drop.
  grab();
  if (Parent) {
    SEvent answer;
    answer.EventType = EET_GUI_EVENT;
    answer.GUIEvent.Caller = this;
    answer.GUIEvent.Element = nullptr;
    answer.GUIEvent.EventType = EGET_MESSAGEBOX_NO;
    Parent->OnEvent(answer);
  }
  remove();
  drop();
}

IGUIButton* OutsideCancelWindow::getCloseButton() const {
  return win->getCloseButton();
}
IGUIButton* OutsideCancelWindow::getMinimizeButton() const {
  return win->getMinimizeButton();
}
IGUIButton* OutsideCancelWindow::getMaximizeButton() const {
  return win->getMaximizeButton();
}
bool OutsideCancelWindow::isDraggable() const {
  return win->isDraggable();
}
void OutsideCancelWindow::setDraggable(bool draggable) {
  win->setDraggable(draggable);
}
void OutsideCancelWindow::setDrawBackground(bool draw) {
  win->setDrawBackground(draw);
}
bool OutsideCancelWindow::getDrawBackground() const {
  return win->getDrawBackground();
}
void OutsideCancelWindow::setDrawTitlebar(bool draw) {
  win->setDrawTitlebar(draw);
}
bool OutsideCancelWindow::getDrawTitlebar() const {
  return win->getDrawTitlebar();
}
core::rect<s32> OutsideCancelWindow::getClientRect() const {
  return win->getClientRect();
}

IGUIWindow* createChooseFromListDialog(IrrlichtDevice* device, std::vector<IGUIButton*>& buttonsOut,
                                       const std::vector<s32>& buttonIds,
                                       const std::vector<std::wstring>& buttonLabels,
                                       const std::wstring& headline, s32 aggregationId,
                                       s32 aggregatableId, bool modal, bool cancelByClickOutside) {
  IGUIEnvironment* env = device->getGUIEnvironment();
  const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
  const u32 w = screen.Width;
  const u32 h = screen.Height;
  // The geometric mean of the screen sides sets all measures: 1920 x 1080 gives 1440, hence a
  // button height of 71 and a padding of 14.
  const double sqrtArea = std::sqrt(double(u32(w * h)));
  const s32 buttonHeight = s32(sqrtArea * 0.049410625 + 0.5);
  const s32 padding = s32(sqrtArea * 0.01 + 0.5);

  IGUISkin* skin = env->getSkin();
  IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
  auto textWidth = [font](const std::wstring& text) {
    return font ? s32(font->getDimension(text.c_str()).Width) : 0;
  };
  s32 sizeW = 4 * padding + textWidth(headline);
  for (const std::wstring& label : buttonLabels) {
    sizeW = std::max(sizeW, 4 * padding + textWidth(label));
  }
  const double count = double(buttonLabels.size());
  // Paddings above and below the headline and under the column, one line for the headline and one
  // per choice, each line a button height plus a fifth. At height 71 and padding 14, five choices
  // need 553 pixels; twelve would need 1149 and are cut to 1052 on a screen 1080 high.
  s32 sizeH = s32(3.0 * padding + 1.2 * buttonHeight + buttonHeight * 1.2 * count);
  // Many choices would run off the screen: the window stops short of its edges and the
  // column scrolls.
  sizeH = std::max(0, std::min(sizeH, s32(h) - 2 * padding));

  // For a window wider than the screen the unsigned difference wraps around, and the cast to s32
  // makes it the negative left edge that is meant.
  const u32 halfW = u32(sizeW) / 2;
  const u32 halfH = u32(sizeH) / 2;
  const core::rect<s32> winRect(s32(w / 2 - halfW), s32(h / 2 - halfH), s32(w / 2 + halfW),
                                s32(h / 2 + halfH));
  IGUIWindow* win = env->addWindow(winRect, modal, nullptr, env->getRootGUIElement(), -1);
  win->getCloseButton()->setVisible(false);
  win->setDraggable(false);
  win->setDrawTitlebar(false);

  IGUIStaticText* title = env->addStaticText(
      headline.c_str(), core::rect<s32>(padding, padding, sizeW - padding, padding + buttonHeight),
      false, false, win, -1, false);
  title->setTextAlignment(EGUIA_CENTER, EGUIA_CENTER);

  const core::rect<s32> content(padding, 2 * padding + buttonHeight, sizeW - padding,
                                sizeH - padding);
  // A screen too small for any content still gets a defined share.
  const f32 lineYPart = f32(buttonHeight) / f32(std::max(1, content.getHeight()));
  AggregateGUIElement* column =
      new AggregateGUIElement(env, 1.f, 1.f, 1.f, 1.f, false, false, true, {}, {}, false,
                              aggregationId, nullptr, win, content);
  auto addSpacer = [&] {
    column->addSubElement(new EmptyGUIElement(env, 0.2f * lineYPart, 1.f, false, false,
                                              aggregatableId, nullptr, nullptr, core::rect<s32>()));
  };
  // This opening spacer uses the extra fifth of a line that sizeH counted for the headline, whose
  // own height is one button.
  addSpacer();
  for (size_t i = 0; i < buttonLabels.size(); ++i) {
    const s32 id = i < buttonIds.size() ? buttonIds[i] : -1;
    IGUIButton* button =
        env->addButton(core::rect<s32>(), nullptr, id, buttonLabels[i].c_str(), nullptr);
    // Only appends. A caller that takes positions in buttonsOut for label indexes has to pass an
    // empty vector.
    buttonsOut.push_back(button);
    column->addSubElement(new AggregatableGUIElementAdapter(env, lineYPart, 4.f, false, button,
                                                            false, aggregatableId, nullptr, nullptr,
                                                            core::rect<s32>()));
    addSpacer();
  }

  // The wrapper must be the window kept by the caller: removing only the inner one would leave a
  // screen-wide element behind.
  if (!cancelByClickOutside) return win;
  return new OutsideCancelWindow(env, win, -1);
}

// Compares the calling element and not its id, so repeated ids, or the -1 of a short id list,
// still give the right index. The result is false even for a match, which lets the GUI handle the
// click as well.
bool ChooseFromListEventReceiver::OnEvent(const SEvent& event) {
  if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != EGET_BUTTON_CLICKED) {
    return false;
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == event.GUIEvent.Caller) {
      res = s32(i);
      running = false;
      break;
    }
  }
  return false;
}

s32 startChooseFromListDialog(IrrlichtDevice* device, const std::vector<s32>& buttonIds,
                              const std::vector<std::wstring>& buttonLabels,
                              const std::wstring& headline, s32 aggregationId, s32 aggregatableId,
                              video::SColor bgColor, bool modal,
                              const std::function<void()>& updateFunc) {
  // Kept for the end of the function: the temporary receiver is a local object, and the device
  // must not point to it after the return.
  IEventReceiver* previous = device->getEventReceiver();
  ChooseFromListEventReceiver receiver;
  device->setEventReceiver(&receiver);

  video::IVideoDriver* driver = device->getVideoDriver();
  core::dimension2d<u32> size = driver->getScreenSize();
  double changeTime = getSecs();
  bool screenChanged = false;

  auto build = [&] {
    // The old pointers belong to a removed window, and the creation only appends, so without this
    // the indexes would start after the old entries.
    receiver.buttons.clear();
    IGUIWindow* win =
        createChooseFromListDialog(device, receiver.buttons, buttonIds, buttonLabels, headline,
                                   aggregationId, aggregatableId, modal, false);
    win->getParent()->sendToBack(win);
    return win;
  };
  IGUIWindow* win = build();

  // run delivers the input, so a click ends the loop before another frame is drawn. When the
  // device stops, res still holds its initial -1.
  while (device->run() && receiver.running) {
    runModalFrame(device, bgColor, updateFunc);
    // Each new size restarts the wait. Changes at 0, 0.2 and 0.4 s lead to one rebuild, in the
    // first frame after 0.73 s, instead of one for every step of a drag.
    if (screenChanged && getSecs() - changeTime > REBUILD_AFTER_SECS) {
      win->remove();
      win = build();
      screenChanged = false;
    }
    if (driver->getScreenSize() != size) {
      size = driver->getScreenSize();
      changeTime = getSecs();
      screenChanged = true;
    }
  }

  // Reached after a choice and after a device stop alike, so the dialog never outlasts the
  // receiver that listens to its buttons.
  win->remove();
  device->setEventReceiver(previous);
  return receiver.res;
}
