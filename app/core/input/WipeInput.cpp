/*
 * Turns finger movement on a strip at the right screen edge into key events that replace the last
 * character of the focused edit box. A press in the strip records where the swipe began and which
 * character the box ended with; later moves compute the new character from that start, not from
 * the previous move. Three touch keys above and beside the strip send their own events through
 * emitEvent(). The focused box selects the alphabet, and render() draws the keys, the strip shaded
 * by swipe progress, and an enlarged preview of the text.
 */
#include "input/WipeInput.h"

#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "GUI.h"
#include "ICommonAppContext.h"
#include "TouchKey.h"

#include <cmath>

namespace {
// Gives one code per character in the same order, so that one index serves both characters and
// keyCodes. Whatever is not A to Z, 0 to 9 or '-' becomes KEY_PERIOD, so a new symbol in a set
// needs its own branch here.
std::vector<irr::EKEY_CODE> codesOf(const std::wstring& characters) {
  std::vector<irr::EKEY_CODE> codes;
  for (wchar_t ch : characters) {
    if (ch >= L'A' && ch <= L'Z') {
      codes.push_back(irr::EKEY_CODE(irr::KEY_KEY_A + (ch - L'A')));
    } else if (ch >= L'0' && ch <= L'9') {
      codes.push_back(irr::EKEY_CODE(irr::KEY_KEY_0 + (ch - L'0')));
    } else if (ch == L'-') {
      codes.push_back(irr::KEY_MINUS);
    } else {
      codes.push_back(irr::KEY_PERIOD);
    }
  }
  return codes;
}
}  // namespace

// cursor and env are initialised from device, so device has to stay declared before them in the
// class.
WipeInput::WipeInput(ICommonAppContext* context, irr::video::SColor colour, int sensitivity)
    : context(context),
      driver(context->getIrrlichtDevice()->getVideoDriver()),
      drawer(context->getDrawer()),
      device(context->getIrrlichtDevice()),
      cursor(device->getCursorControl()),
      env(device->getGUIEnvironment()),
      colour(colour),
      sensitivity(sensitivity),
      keyWidth(int(1.25 * context->getRecommendedButtonWidth())),
      keyHeight(int(1.25 * context->getRecommendedButtonHeight())) {
  const irr::core::dimension2du screen = driver->getScreenSize();
  screenWidth = int(screen.Width);
  screenHeight = int(screen.Height);
  const int w = screenWidth, h = screenHeight, W = keyWidth, H = keyHeight;
  auto texture = [&](const char* name) {
    return driver->getTexture(context->getPath(name).c_str());
  };
  // The keys sit in a row from the right corner leftwards. With w = 1000 and W = 100 the arrow
  // covers x 900 to 1000, Backspace 800 to 900 and Enter 700 to 800; the strip takes the arrow's
  // column below it.
  arrowKey = new TouchKey(context, 0, 0, irr::KEY_RIGHT, irr::core::rect<irr::s32>(w - W, 0, w, H),
                          texture("media/arrow_right.png"));
  backspaceKey = new TouchKey(context, 8, 8, irr::KEY_BACK,
                              irr::core::rect<irr::s32>(w - 2 * W, 0, w - W, H),
                              texture("media/backspace.png"));
  enterKey = new TouchKey(context, 1, 1, irr::KEY_RETURN,
                          irr::core::rect<irr::s32>(w - 3 * W, 0, w - 2 * W, H),
                          texture("media/enter.png"));
  strip = irr::core::rect<irr::s32>(w - W, H, w, h);

  textSet.characters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  integerSet.characters = L"0123456789-";
  decimalSet.characters = L"0123456789.-";
  for (CharacterSet* set : {&textSet, &integerSet, &decimalSet}) {
    set->keyCodes = codesOf(set->characters);
  }
}

// The keys are owned through raw pointers, which is why the class forbids copying.
WipeInput::~WipeInput() {
  delete arrowKey;
  delete backspaceKey;
  delete enterKey;
}

irr::f32 WipeInput::previewScale(FlexibleFont* font) const {
  // The scale at which "O" fits a key-high square.
  return font->calculateOptimalScale(
      L"O", irr::core::dimension2du(irr::u32(keyHeight), irr::u32(keyHeight)));
}

// The area lies below Backspace and Enter, left of the strip, and is as high as an "O" at the
// preview scale. Measuring needs that scale set on the shared font, so the old one is put back
// afterwards. Without a font the height is 0.
irr::core::rect<irr::s32> WipeInput::getPreviewRect() const {
  FlexibleFont* font = context->getFlexibleFont();
  irr::s32 textHeight = 0;
  if (font) {
    const irr::core::vector2df old = font->getDefaultScale();
    const irr::f32 scale = previewScale(font);
    font->setDefaultScale(irr::core::vector2df(scale, scale));
    textHeight = irr::s32(font->getDimension(L"O").Height);
    font->setDefaultScale(old);
  }
  return irr::core::rect<irr::s32>(screenWidth - 3 * keyWidth, keyHeight, screenWidth - keyWidth,
                                   keyHeight + textHeight);
}

// Any other box, and no focus at all, gets the letters and digits.
const WipeInput::CharacterSet& WipeInput::setFor(irr::gui::IGUIElement* focus) const {
  if (focus && focus->getID() == GUI::INT_EDIT) return integerSet;
  if (focus && focus->getID() == GUI::DOUBLE_EDIT) return decimalSet;
  return textSet;
}

void WipeInput::postKey(irr::EKEY_CODE code, wchar_t ch, bool pressed) {
  irr::SEvent e;
  e.EventType = irr::EET_KEY_INPUT_EVENT;
  e.KeyInput.Key = code;
  e.KeyInput.Char = ch;
  e.KeyInput.PressedDown = pressed;
  e.KeyInput.Shift = false;
  e.KeyInput.Control = false;
  device->postEventFromUser(e);
}

// Both processEvent() and render() come here when a key reports an event. A press that began
// outside the key is dropped.
void WipeInput::emitEvent(TouchKey& key) {
  if (key.mousePressedDownOutside()) return;
  irr::SEvent::SKeyInput input = key.getEvent();
  if (&key == arrowKey) {
    // The arrow appends a fresh character for the next swipe to roll.
    input.Char = L'A';
    input.Key = irr::KEY_KEY_0;
  }
  postKey(input.Key, input.Char, input.PressedDown);
}

// Returns false for a mouse event that falls on one of the keys or in the strip, and true for the
// rest.
bool WipeInput::processEvent(const irr::SEvent& event) {
  irr::gui::IGUIElement* focus = env->getFocus();
  const CharacterSet& set = setFor(focus);
  if (event.EventType != irr::EET_MOUSE_INPUT_EVENT) return true;
  const irr::SEvent::SMouseInput& mouse = event.MouseInput;

  bool result = true;
  for (TouchKey* key : {arrowKey, backspaceKey, enterKey}) {
    bool inside = false;
    if (key->processMouseEvent(mouse, &inside)) emitEvent(*key);
    if (inside) result = false;
  }

  const bool inStrip = strip.UpperLeftCorner.X <= mouse.X && mouse.X <= strip.LowerRightCorner.X &&
                       strip.UpperLeftCorner.Y <= mouse.Y && mouse.Y <= strip.LowerRightCorner.Y;
  // Leaving the strip ends the swipe; coming back with the finger still down rolls nothing until a
  // new press.
  if (!inStrip) {
    swiping = false;
    stripShade = 1.f;
    return result;
  }

  if (mouse.Event == irr::EMIE_LMOUSE_PRESSED_DOWN) {
    swiping = true;
    // Half shade is what the move formula yields at zero distance: d = 0.5, and 1 - 0.5 = 0.5.
    stripShade = 0.5f;
    swipeTarget = focus;
    if (focus) {
      const wchar_t* text = focus->getText();
      const std::size_t len = text ? std::wcslen(text) : 0;
      // An empty box starts at the set's first character. Lower case is folded because the sets
      // hold capitals only, and a character outside the set starts at index 0.
      wchar_t last = len > 0 ? text[len - 1] : set.characters[0];
      if (last >= L'a' && last <= L'z') last = wchar_t(last - L'a' + L'A');
      startCharacter = last;
      const std::size_t at = set.characters.find(last);
      startIndex = at == std::wstring::npos ? 0 : int(at);
      startY = mouse.Y;
    }
    return false;
  }
  if (mouse.Event == irr::EMIE_LMOUSE_LEFT_UP) {
    swiping = false;
    stripShade = 1.f;
    return false;
  }
  if (mouse.Event == irr::EMIE_MOUSE_MOVED && swiping) {
    const int height = strip.LowerRightCorner.Y - strip.UpperLeftCorner.Y;
    // A strip of no height rolls nothing.
    if (height <= 0) return false;
    // With a height of 400, a sensitivity of 20 and a start at 'C' (index 2), moving up 40 pixels
    // gives d = 2.5 and i = int(4.5) = 4, so 'E'. The added 0.5 puts the start in the middle of a
    // character's step.
    const float d = float(startY - mouse.Y) / float(height) * float(sensitivity) + 0.5f;
    int i = int(float(startIndex) + d);
    stripShade = 1.f - (d - std::floor(d));
    // Wraps round both ends of the set: with 36 characters, -2 becomes 34, which is '8', and 37
    // becomes 1, which is 'B'.
    const int n = int(set.characters.size());
    while (i < 0) i += n;
    i %= n;
    // End first, so that Backspace removes the last character wherever the caret stood; then the
    // rolled one takes its place.
    postKey(irr::KEY_END, 0, true);
    postKey(irr::KEY_END, 0, false);
    postKey(irr::KEY_BACK, 8, true);
    postKey(irr::KEY_BACK, 8, false);
    postKey(set.keyCodes[std::size_t(i)], set.characters[std::size_t(i)], true);
    postKey(set.keyCodes[std::size_t(i)], set.characters[std::size_t(i)], false);
    return false;
  }
  return false;
}

void WipeInput::render() {
  FlexibleFont* font = context->getFlexibleFont();
  for (TouchKey* key : {arrowKey, backspaceKey, enterKey}) {
    if (key->render(font, true, colour)) emitEvent(*key);
  }

  const irr::video::SColor shaded(colour.getAlpha(), irr::u32(colour.getRed() * stripShade),
                                   irr::u32(colour.getGreen() * stripShade),
                                   irr::u32(colour.getBlue() * stripShade));
  driver->draw2DRectangle(shaded, strip);

  if (!font) return;
  irr::gui::IGUIElement* focus = env->getFocus();
  if (!focus || focus->getID() == GUI::MULTILINE_STRING_EDIT) return;
  const irr::core::rect<irr::s32> preview = getPreviewRect();
  const irr::core::vector2df old = font->getDefaultScale();
  const irr::f32 scale = previewScale(font);
  // getPreviewRect() has restored the font's scale by now, so it is set again for drawing and
  // restored at the end.
  font->setDefaultScale(irr::core::vector2df(scale, scale));
  driver->draw2DRectangle(colour, preview);
  // A password box shows its mask, never its text.
  std::wstring shown;
  if (focus->getType() == irr::gui::EGUIET_EDIT_BOX) {
    shown = previewTextOf(static_cast<irr::gui::IGUIEditBox*>(focus));
  } else {
    shown = focus->getText() ? focus->getText() : L"";
  }
  font->draw(shown.c_str(), preview, irr::video::SColor(255, 0, 0, 0), true, true, &preview);
  font->setDefaultScale(old);
}

void WipeInput::resetKeys() {
  arrowKey->reset();
  backspaceKey->reset();
  enterKey->reset();
}

void WipeInput::OnSelect() {
  resetKeys();
}

void WipeInput::OnDeSelect() {
  resetKeys();
}

// MULTILINE_STRING_EDIT is left out, and render() draws no preview for it either.
bool WipeInput::isPreferredInput(irr::s32 editBoxId) {
  return editBoxId == GUI::INT_EDIT || editBoxId == GUI::DOUBLE_EDIT ||
         editBoxId == GUI::STRING_EDIT || editBoxId == GUI::DESTINATION_EDIT ||
         editBoxId == GUI::PASSWORD_EDIT;
}
