/*
 * Lays out rows of TouchKey objects once, then turns mouse events and held keys into key events.
 * processEvent and render both hand a key that reports something to emitEvent, which applies the
 * shift state and posts through the device. shiftPressed is the shared state: it is copied into
 * the keys before they are drawn or read. Repeats depend on render being called regularly.
 */
#include "TouchKeyboard.h"

#include "FlexibleFont.h"
#include "GUI.h"
#include "ICommonAppContext.h"
#include "MathUtils.h"

#include <algorithm>

// The context, its device and the driver must exist, as they are used unchecked. The screen size
// is read here only, so the layout does not follow a later resize.
TouchKeyboard::TouchKeyboard(ICommonAppContext* c, irr::video::SColor color,
                             const KeyboardDefinition& def)
    : c(c),
      driver(c->getIrrlichtDevice()->getVideoDriver()),
      drawer(c->getDrawer()),
      device(c->getIrrlichtDevice()),
      color(color),
      preferredInputIDs(def.preferredInputIDs) {
  const irr::core::dimension2du screen = driver->getScreenSize();
  w = screen.Width;
  h = screen.Height;
  const double W = double(w), H = double(h);
  const std::size_t n = def.lines.size();

  // The keyboard never takes more than the lower half of the screen and ends at its bottom.
  const double r = n == 0 ? 0.0
                          : std::min((H / 2.0) / double(n),
                                     1.5 * double(c->getRecommendedButtonHeight()));
  keyboardY = roundHalfAwayFromZero<irr::s32>(H - double(n) * r);
  // The width is shared out in key units, with padding on both sides: 1100 pixels, padding 0.5 and
  // 10 keys make 11 units of 100 pixels, with a margin of 50.
  const double units = 2.0 * def.padding + double(def.keysPerLine);
  const double u = units > 0.0 ? W / units : 0.0;
  paddingX = u * def.padding;
  keySize = irr::core::dimension2du(irr::u32(std::max(0.0, 3.0 * u / 4.0)),
                                    irr::u32(std::max(0.0, 3.0 * r / 4.0)));

  double y = double(keyboardY);
  for (const std::vector<KeyDefinition>& line : def.lines) {
    std::vector<TouchKey> row;
    row.reserve(line.size());
    double x = paddingX;
    for (const KeyDefinition& k : line) {
      // Positions stay fractional and only the edges are rounded, so neighbours meet without gaps
      // and errors do not add up: units of 33.4 from 0 put edges at 33, 67 and 100.
      const irr::core::rect<irr::s32> rect(
          roundHalfAwayFromZero<irr::s32>(x), roundHalfAwayFromZero<irr::s32>(y),
          roundHalfAwayFromZero<irr::s32>(x + k.size * u), roundHalfAwayFromZero<irr::s32>(y + r));
      irr::video::ITexture* icon = nullptr;
      if (!k.texturePath.empty()) icon = driver->getTexture(c->getPath(k.texturePath).c_str());
      row.emplace_back(c, k.firstChar, k.secondChar, k.keyCode, rect, icon);
      x += k.size * u;
    }
    key.push_back(std::move(row));
    y += r;
  }

  backspaceEvent.Char = 0;
  backspaceEvent.Key = irr::KEY_BACK;
  backspaceEvent.PressedDown = false;
  backspaceEvent.Shift = false;
  backspaceEvent.Control = false;
}

void TouchKeyboard::render() {
  FlexibleFont* font = c->getFlexibleFont();
  irr::core::vector2df oldScale;
  if (font) {
    oldScale = font->getDefaultScale();
    const irr::f32 scale = labelScale(font);
    font->setDefaultScale(irr::core::vector2df(scale, scale));
  }

  for (std::vector<TouchKey>& row : key) {
    for (TouchKey& k : row) {
      k.setShiftPressed(shiftPressed);
      // A repeat can clear shiftPressed in the middle of this loop; the keys already drawn then
      // show the change in the next frame.
      if (k.render(font, true, color)) emitEvent(k);
    }
  }

  irr::video::SColor panel = color;
  // Limits the opacity to 200 of 255; a colour that is already more transparent stays so.
  panel.setAlpha(std::min(panel.getAlpha(), irr::u32(200)));

  // The edited text above the keys; never a password, and not the many lines of a text area.
  if (font && showsPreview()) {
    irr::gui::IGUIEditBox* box = focusedEditBox(device->getGUIEnvironment());
    const irr::core::rect<irr::s32> strip = previewStrip();
    driver->draw2DRectangle(panel, strip);
    font->draw(previewTextOf(box).c_str(), strip, irr::video::SColor(255, 0, 0, 0), true, true,
               &strip);
  }

  if (paddingX >= 1.0) {
    const irr::s32 left = roundHalfAwayFromZero<irr::s32>(paddingX);
    const irr::s32 right = roundHalfAwayFromZero<irr::s32>(double(w) - paddingX);
    driver->draw2DRectangle(panel, irr::core::rect<irr::s32>(0, keyboardY, left, irr::s32(h)));
    driver->draw2DRectangle(panel,
                            irr::core::rect<irr::s32>(right, keyboardY, irr::s32(w), irr::s32(h)));
  }

  // The font is shared, so the scale set for the labels must not outlast this call.
  if (font) font->setDefaultScale(oldScale);
}

irr::f32 TouchKeyboard::labelScale(FlexibleFont* font) const {
  // One letter sets the scale for all keys, so their main labels match in size.
  return font->calculateOptimalScale(L"O", keySize);
}

irr::core::rect<irr::s32> TouchKeyboard::previewStrip() const {
  FlexibleFont* font = c->getFlexibleFont();
  irr::s32 textHeight = 0;
  if (font) {
    const irr::f32 scale = labelScale(font);
    textHeight = irr::s32(font->getDimensionWithTabs(L"O", font->getDefaultTabSize(),
                                                     irr::core::vector2df(scale, scale))
                              .Height);
  }
  // The strip is the text height plus 4 pixels: keys starting at 630 and text 40 high put its top
  // at 586.
  return irr::core::rect<irr::s32>(0, keyboardY - textHeight - 4, irr::s32(w), keyboardY);
}

irr::s32 TouchKeyboard::getCoveredTop() {
  // This condition must match the one in render, or the reported top would differ from what is
  // drawn.
  return c->getFlexibleFont() && showsPreview() ? previewStrip().UpperLeftCorner.Y : keyboardY;
}

bool TouchKeyboard::showsPreview() const {
  irr::gui::IGUIEditBox* box = focusedEditBox(device->getGUIEnvironment());
  return box && box->getID() != GUI::MULTILINE_STRING_EDIT && !isSecretEditBox(box);
}

bool TouchKeyboard::processEvent(const irr::SEvent& event) {
  if (event.EventType != irr::EET_MOUSE_INPUT_EVENT) return true;
  // Every key gets every mouse event, without stopping at the first hit, because a key that the
  // pointer has left needs the event to release itself.
  for (std::vector<TouchKey>& row : key) {
    for (TouchKey& k : row) {
      if (k.processMouseEvent(event.MouseInput)) emitEvent(k);
    }
  }
  // Nothing on the keyboard's rows or margins reaches the GUI behind it.
  return event.MouseInput.Y < keyboardY;
}

void TouchKeyboard::post(const irr::SEvent::SKeyInput& input) {
  irr::SEvent e;
  e.EventType = irr::EET_KEY_INPUT_EVENT;
  e.KeyInput = input;
  device->postEventFromUser(e);
}

void TouchKeyboard::emitEvent(TouchKey& k) {
  k.setShiftPressed(shiftPressed);
  // Copied before shiftPressed changes below, so the posted event keeps the shift state that
  // applied when it was due.
  const irr::SEvent::SKeyInput input = k.getEvent();
  const irr::EKEY_CODE code = input.Key;
  // If the last event off this key had the left button held, a Backspace press and release go
  // first, so the new character replaces the one before the caret. The keys excluded here enter no
  // such character.
  if (input.PressedDown && k.mousePressedDownOutside() && code != irr::KEY_BACK &&
      code != irr::KEY_RETURN && code != irr::KEY_LEFT && code != irr::KEY_RIGHT &&
      code != irr::KEY_SHIFT) {
    irr::SEvent::SKeyInput back = backspaceEvent;
    back.PressedDown = true;
    post(back);
    back.PressedDown = false;
    post(back);
  }
  // Shift applies to the next key only; tapping it twice turns it off again.
  if (code != irr::KEY_SHIFT) {
    // Cleared at the press already: after Shift, the press of an a key posts "A" and its release
    // posts "a".
    shiftPressed = false;
  } else if (!input.PressedDown) {
    // Toggling on the release alone keeps the press of Shift and its repeats from flipping the
    // state.
    shiftPressed = !shiftPressed;
  }
  post(input);
}

void TouchKeyboard::OnSelect() {
  for (std::vector<TouchKey>& row : key) {
    // Clears held keys without posting releases, so none goes on repeating when the keyboard is
    // shown again. shiftPressed is kept.
    for (TouchKey& k : row) k.reset();
  }
}

void TouchKeyboard::OnDeSelect() {
  OnSelect();
}

bool TouchKeyboard::isPreferredInput(irr::s32 editBoxId) {
  return preferredInputIDs.count(editBoxId) != 0;
}
