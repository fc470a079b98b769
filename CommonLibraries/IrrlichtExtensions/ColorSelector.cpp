/*
 * Lets the user mix a colour in a window that the constructor builds once and that is then only
 * shown and hidden. color is the shared state: select copies it into the boxes and sliders, and
 * processEvent writes each change of a box or slider back into it and brings the partner widget
 * into line. Ok and Cancel both hide the window and differ in lastSucc, so the owner reads that
 * once isVisible turns false. render paints the preview straight through the driver, so it has to
 * run after the GUI is drawn or the window would cover it.
 */
#include "ColorSelector.h"

#include "Drawer2D.h"
#include "ICommonAppContext.h"
#include "ScreenGeometry.h"
#include "StringUtils.h"

#include <algorithm>

using namespace irr;

namespace {

// Index 0 to 3 means red, green, blue, alpha here, in componentOf, in setComponent and in the
// widget arrays, so the order must change in all of them together.
const wchar_t* const LABELS[4] = {L"R: ", L"G: ", L"B: ", L"A: "};

u32 componentOf(video::SColor color, int component) {
  switch (component) {
    case 0: return color.getRed();
    case 1: return color.getGreen();
    case 2: return color.getBlue();
    default: return color.getAlpha();
  }
}

}  // namespace

ColorSelector::ColorSelector(ICommonAppContext* context, video::ITexture* alphaBack,
                             video::SColor color)
    : c(context),
      color(color),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      env(device->getGUIEnvironment()),
      alpha_back(alphaBack) {
  const core::dimension2du screen = driver->getScreenSize();
  w = s32(screen.Width);
  h = s32(screen.Height);
  const s32 bw = c->getRecommendedButtonWidth();
  const s32 bh = c->getRecommendedButtonHeight();
  const s32 tw = std::min(w, 6 * bw);
  const s32 th0 = std::min(h, 8 * bh);
  wrect = core::recti(w / 2 - tw / 2, h / 2 - th0 / 2, w / 2 + tw / 2, h / 2 + th0 / 2);
  // previewRect takes the same 40 pixels off the window's height to get th back; the two must stay
  // equal.
  const s32 th = th0 - 40;

  win = env->addWindow(wrect, false, L"", env->getRootGUIElement(), -1);
  win->setDrawTitlebar(false);
  win->getCloseButton()->setVisible(false);

  // A row takes two fourteenths of th and a gap one. With th = 280 the rows run 10-50, 70-110,
  // 130-170 and 190-230, and the buttons below 250-290.
  const s32 tops[4] = {10, (3 * th) / 14 + 10, (3 * th) / 7 + 10, (9 * th) / 14 + 10};
  const s32 bottoms[4] = {th / 7 + 10, (5 * th) / 14 + 10, (4 * th) / 7 + 10, (11 * th) / 14 + 10};
  for (int i = 0; i < 4; ++i) {
    labels[i] = env->addStaticText(LABELS[i], core::recti(tw / 3, tops[i], (5 * tw) / 12, bottoms[i]),
                                   false, false, win, -1, false);
    labels[i]->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
    edits[i] = env->addEditBox(L"", core::recti((5 * tw) / 12, tops[i], tw / 2, bottoms[i]), false,
                               win, -1);
    sliders[i] = env->addScrollBar(true, core::recti(tw / 2, tops[i], (11 * tw) / 12, bottoms[i]),
                                   win, -1);
    sliders[i]->setMin(0);
    sliders[i]->setMax(255);
    sliders[i]->setSmallStep(1);
  }
  const s32 by0 = (6 * th) / 7 + 10;
  const s32 by1 = th + 10;
  bok = env->addButton(core::recti((3 * tw) / 5, by0, (4 * tw) / 5, by1), win, -1, L"Ok");
  bcancel = env->addButton(core::recti(tw / 5, by0, (2 * tw) / 5, by1), win, -1, L"Cancel");

  win->setVisible(false);
  win->setDraggable(false);
  // Comes after the widgets are made, because it records only the children that exist at that
  // moment.
  addRecursiveAllowedFocus(win);
}

ColorSelector::~ColorSelector() {
  win->remove();
}

void ColorSelector::addRecursiveAllowedFocus(gui::IGUIElement* ele) {
  allowedFocus.push_back(ele);
  for (gui::IGUIElement* child : ele->getChildren()) addRecursiveAllowedFocus(child);
}

void ColorSelector::select(bool selectAlpha) {
  this->selectAlpha = selectAlpha;
  win->setVisible(true);
  win->setRelativePosition(wrect);
  // Done before the widgets are filled, so the hidden alpha box and slider hold 255 too.
  if (!selectAlpha) color.setAlpha(255);
  for (int i = 0; i < 4; ++i) {
    const u32 value = componentOf(color, i);
    edits[i]->setText(convertToWString<unsigned int>(value).c_str());
    sliders[i]->setPos(s32(value));
  }
  labels[3]->setVisible(selectAlpha);
  edits[3]->setVisible(selectAlpha);
  sliders[3]->setVisible(selectAlpha);
  // Clears the answer of an earlier use, so an old Ok is not taken for a new one.
  lastSucc = false;
  env->setFocus(win);
}

void ColorSelector::setComponent(int component, u32 value) {
  switch (component) {
    case 0: color.setRed(value); break;
    case 1: color.setGreen(value); break;
    case 2: color.setBlue(value); break;
    default: color.setAlpha(value); break;
  }
}

void ColorSelector::processEvent(SEvent event) {
  if (event.EventType != EET_GUI_EVENT) return;
  gui::IGUIElement* caller = event.GUIEvent.Caller;
  switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
      if (caller == bok || caller == bcancel) {
        // Cancel does not restore color, which keeps what the widgets last set; getColor is the
        // user's answer only when lastSuccess is true.
        lastSucc = caller == bok;
        win->setVisible(false);
      }
      break;
    case gui::EGET_SCROLL_BAR_CHANGED:
      for (int i = 0; i < 4; ++i) {
        if (caller != sliders[i]) continue;
        const s32 pos = sliders[i]->getPos();
        setComponent(i, u32(pos) & 0xFFu);
        edits[i]->setText(convertToWString<int>(pos).c_str());
      }
      break;
    case gui::EGET_EDITBOX_CHANGED:
      for (int i = 0; i < 4; ++i) {
        if (caller != edits[i]) continue;
        // The low 8 bits, taken without signed overflow: 300 gives 44, -1 gives 255.
        const int typed = convertWStringTo<int>(edits[i]->getText());
        const u32 value = u32(typed) & 0xFFu;
        setComponent(i, value);
        // The box keeps the text as typed and only the slider moves: after 300 the box still shows
        // 300 while the slider stands at 44.
        sliders[i]->setPos(s32(value));
      }
      break;
    default:
      break;
  }
}

core::recti ColorSelector::previewRect() const {
  const core::recti r = win->getAbsolutePosition();
  const s32 tw = r.getWidth();
  const s32 th = r.getHeight() - 40;
  const s32 x = r.UpperLeftCorner.X;
  const s32 y = r.UpperLeftCorner.Y;
  // Starts from a rectangle in screen coordinates that reaches from the top of the red row to the
  // bottom of the blue one, left of the labels. With tw = 600 it covers 50 to 150 across, and the
  // labels begin at 200.
  return makeQuadratic(core::recti(x + tw / 12, y + 10, x + tw / 4, y + 10 + (4 * th) / 7));
}

void ColorSelector::render() {
  if (!win->isVisible()) return;
  const core::recti square = previewRect();
  Drawer2D* drawer = c->getDrawer();
  if (alpha_back != nullptr && drawer != nullptr) {
    drawer->draw(alpha_back, square.UpperLeftCorner,
                 core::vector2di(square.getWidth(), square.getHeight()), 0.f,
                 core::vector2df(0.f, 0.f));
  }
  // Drawn after the background, so that a colour with alpha below 255 lets it show through.
  driver->draw2DRectangle(color, square);
  gui::IGUIElement* focus = env->getFocus();
  // No focus at all also counts as outside, since null is not in the list.
  if (std::find(allowedFocus.begin(), allowedFocus.end(), focus) == allowedFocus.end()) {
    env->setFocus(win);
  }
}

bool ColorSelector::isVisible() const {
  return win->isVisible();
}
