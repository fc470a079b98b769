/*
 * Lays out a message box once, in the constructor, and afterwards only reacts to events. The order
 * of the layout matters: the wrapped text gives the button width, this gives the wrapping of the
 * labels, and their height limits the room left for the text. Button clicks, the back key and a
 * changed screen size all end in close or defaultClose, where the closed flag lets a single answer
 * out. OnPostRender merely notes a size change in mustDelete, and OnEvent acts on it.
 */
#include "CMBox.h"

#include "GUIUtils.h"
#include "IrrCompat.h"
#include "MathUtils.h"
#include "ScreenGeometry.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>

#include <cmath>

using namespace irr;
using namespace irr::gui;

namespace {

// Float to int, truncating; a share that is no number gives 0.
s32 truncate(f32 v) {
  // NaN is the one value that differs from itself. It has to go first, because both limit checks
  // below are false for it.
  if (!(v == v)) return 0;
  // Converting a float outside the s32 range is undefined, so large values stop at a thousand
  // million, which still leaves room for the sums made with the result.
  if (v > 1e9f) return 1000000000;
  if (v < -1e9f) return -1000000000;
  return s32(v);
}

}  // namespace

// A modal box spans the screen, while a non-modal one has an empty rectangle of its own and its
// window reaches beyond it. This is why the window is later set to be not clipped.
CMBox::CMBox(IrrlichtDevice* device, std::wstring text, f32 maxW, f32 maxH, const wchar_t* positive,
             const wchar_t* negative, s32 posId, s32 negId, bool modal, EGUI_ALIGNMENT horizontal,
             EGUI_ALIGNMENT vertical)
    : IGUIElement(EGUIET_ELEMENT, device->getGUIEnvironment(), nullptr, -1,
                  modal ? screenRect(device->getVideoDriver()) : core::rect<s32>(0, 0, 0, 0)),
      screenSize(0, 0),
      env(device->getGUIEnvironment()),
      driver(device->getVideoDriver()) {
  env->getRootGUIElement()->addChild(this);
  screenSize = driver->getScreenSize();
  w = s32(screenSize.Width);
  h = s32(screenSize.Height);

  // The geometric mean of the sides scales the padding alike in portrait and landscape. For 1920 x
  // 1080 it is 1440, which gives a padding of 14 unless the skin's text distance is larger.
  const double root = std::sqrt(double(w) * double(h));
  const ButtonSize standardButton = recommendedButtonSize(screenSize.Width, screenSize.Height);
  const s32 buttonHeight = standardButton.height;
  // The buttons of a short message stay as wide as the application's standard button.
  const s32 minButtonWidth = standardButton.width;

  IGUISkin* skin = env->getSkin();
  IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
  const s32 skinTextPaddingX = skin ? skin->getSize(EGDS_TEXT_DISTANCE_X) : 0;
  const s32 padding = Max(skinTextPaddingX, s32(std::floor(root * 0.01 + 0.5)));

  // The room for text inside both paddings: with w 1920, maxW 0.5 and padding 14 it is 960 - 28 =
  // 932. A tiny share gives 0, never a negative width that would turn huge as u32.
  const s32 maxTW = Max(truncate(0.5f + f32(w) * maxW) - 2 * padding, 0);
  const core::stringw wrapped =
      makeWordWrappedText(core::stringw(text.c_str()), u32(maxTW), font, true, true);
  const core::dimension2d<u32> dim = font ? font->getDimension(wrapped.c_str())
                                          : core::dimension2d<u32>(0, 0);
  s32 textW = Min(maxTW, s32(dim.Width));

  const bool hasPositive = positive != nullptr;
  const bool hasBoth = hasPositive && negative != nullptr;
  // Half the text width less half of the 10 pixel gap, so that two buttons fill the text's width
  // exactly. A text 600 wide gives 295; the cap is 30 percent of the screen width.
  const s32 a = textW / 2 - 5;
  const f32 b = 0.3f * f32(w);
  s32 buttonWidth = f32(a) > b ? truncate(b) : a;
  if (hasPositive) {
    // Never narrower than a standard button, never wider than the box allows; the text
    // area widens to hold the buttons side by side.
    buttonWidth = Max(buttonWidth, minButtonWidth);
    // The upper limit comes after the standard width and so wins on a narrow screen. With maxTW
    // 932, each of two buttons gets at most 461.
    buttonWidth = Min(buttonWidth, hasBoth ? (maxTW - 10) / 2 : maxTW);
    buttonWidth = Max(buttonWidth, 0);
    textW = Max(textW, hasBoth ? 2 * buttonWidth + 10 : buttonWidth);
  }

  // Labels wrap at nine tenths of the button width, and the button height below is ten ninths of
  // the label height: a label 45 high asks for a button of 50.
  const u32 labelWidth = u32(Max(buttonWidth * 9 / 10, 0));
  const core::stringw finalPositive =
      positive ? makeWordWrappedText(core::stringw(positive), labelWidth, font, true, true)
               : core::stringw();
  const core::stringw finalNegative =
      negative ? makeWordWrappedText(core::stringw(negative), labelWidth, font, true, true)
               : core::stringw();
  u32 labelHeight = 0;
  if (font) {
    labelHeight = Max(font->getDimension(finalPositive.c_str()).Height,
                      font->getDimension(finalNegative.c_str()).Height);
  }
  const s32 finalButtonHeight = Max(buttonHeight, s32(labelHeight * 10 / 9));

  // The three paddings lie above the text, between text and buttons, and below the buttons. The
  // text gives way to the buttons: on a low screen its height shrinks to 0 while they keep theirs.
  const s32 maxTH = truncate(0.5f + f32(h) * maxH) - 3 * padding - finalButtonHeight;
  const s32 textH = Max(Min(maxTH, s32(dim.Height)), 0);

  const s32 halfW = (2 * padding + textW) / 2;
  const s32 halfH = (3 * padding + textH + finalButtonHeight) / 2;
  // The box itself is the parent, so the events of the window and its buttons climb to
  // CMBox::OnEvent.
  win = env->addWindow(core::rect<s32>(w / 2 - halfW, h / 2 - halfH, w / 2 + halfW, h / 2 + halfH),
                       modal, L"", this, -1);
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  win->setNotClipped(true);

  // The rectangle is wider than the text by the skin's distance on both sides. As padding is at
  // least that distance, the left edge cannot become negative.
  stext = env->addStaticText(wrapped.c_str(),
                             core::rect<s32>(padding - skinTextPaddingX, padding,
                                             padding + textW + skinTextPaddingX, padding + textH),
                             false, false, win, -1, false);
  stext->setTextAlignment(horizontal, vertical);
  // The text already holds its line breaks from the measuring above; wrapping it again could add
  // lines for which no height was reserved.
  stext->setWordWrap(false);

  const s32 top = textH + 2 * padding;
  const s32 bottom = top + finalButtonHeight;
  // Since textW is at least 2 * buttonWidth + 10 here, the gap between the two buttons is never
  // under 10 pixels.
  if (hasBoth) {
    neg = env->addButton(core::rect<s32>(10, top, 10 + buttonWidth, bottom), win, negId,
                         finalNegative.c_str(), nullptr);
    pos = env->addButton(core::rect<s32>(textW + 10 - buttonWidth, top, textW + 10, bottom), win,
                         posId, finalPositive.c_str(), nullptr);
  } else if (hasPositive) {
    pos = env->addButton(core::rect<s32>(textW / 2 - buttonWidth / 2 + 10, top,
                                         textW / 2 + buttonWidth / 2 + 10, bottom),
                         win, posId, finalPositive.c_str(), nullptr);
  }

  // Key events start at the focused element and climb through its parents, so the focus must lie
  // inside the box for the back key to reach it.
  if (pos) {
    env->setFocus(pos);
  } else {
    env->setFocus(win);
  }
  bringToFrontRecursive(win);
  closeOnScreenResize = true;
  drop();  // the GUI tree owns the box
}

CMBox::~CMBox() {}

// Sets closed before sending anything, so a receiver that calls cancel from its handler cannot
// cause a second answer.
void CMBox::close(IGUIButton* button, EGUI_EVENT_TYPE answer) {
  if (closed) return;
  closed = true;
  SEvent event;
  event.EventType = EET_GUI_EVENT;
  event.GUIEvent.Caller = this;
  event.GUIEvent.Element = button;
  event.GUIEvent.EventType = answer;
  setVisible(false);
  // The answer reaches the application while the box still exists.
  grab();
  if (Parent) Parent->OnEvent(event);
  // Gives up the tree's reference; the one from grab keeps the object alive until drop. The drop
  // may delete the box, so no member may be touched after it.
  remove();
  drop();
}

void CMBox::OnPositive() { close(pos, EGET_MESSAGEBOX_YES); }

void CMBox::OnNegative() { close(neg, EGET_MESSAGEBOX_NO); }

// Without buttons there is no answer to give, and the box disappears without an event.
void CMBox::defaultClose() {
  if (neg) {
    OnNegative();
  } else if (pos) {
    OnPositive();
  } else if (!closed) {
    closed = true;
    setVisible(false);
    remove();
  }
}

bool CMBox::OnEvent(const SEvent& event) {
  // The parent (and so the application) sees the raw event first.
  const bool res = IGUIElement::OnEvent(event);
  // An event that the parent consumed does not close the box, so the application can hold back a
  // click by returning true.
  if (!res && !closed) {
    if (event.EventType == EET_GUI_EVENT &&
        event.GUIEvent.EventType == EGET_BUTTON_CLICKED) {
      if (pos && event.GUIEvent.Caller == pos) {
        OnPositive();
        return true;
      }
      if (neg && event.GUIEvent.Caller == neg) {
        OnNegative();
        return true;
      }
    } else if (event.EventType == EET_KEY_INPUT_EVENT &&
               event.KeyInput.Key == compat::KEY_BROWSER_BACK && !event.KeyInput.PressedDown) {
      defaultClose();
      return true;
    }
  }
  // Removal waits for an event because OnPostRender runs while the parent walks its children. The
  // box may be gone after this call; only the local res is read.
  if (mustDelete) defaultClose();
  return res;
}

// Passes the window through limitRect against the root's rectangle in every frame until the box is
// closed.
void CMBox::OnPostRender(u32 timeMs) {
  IGUIElement::OnPostRender(timeMs);
  if (closed) return;
  win->setRelativePosition(
      limitRect(win->getRelativePosition(), env->getRootGUIElement()->getRelativePosition()));
  if (closeOnScreenResize && driver->getScreenSize() != screenSize) mustDelete = true;
}

// Raising the window alone would only reorder it among its siblings; an ancestor lying behind
// others would still hide it. A null element is ignored.
void bringToFrontRecursive(IGUIElement* element) {
  while (element && element->getParent()) {
    element->getParent()->bringToFront(element);
    element = element->getParent();
  }
}
