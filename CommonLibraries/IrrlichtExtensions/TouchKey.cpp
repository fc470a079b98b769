/*
 * Keeps the press state of one key, draws it and decides when it repeats. processMouseEvent
 * records a press and its time, and render, called every frame, compares the clock with that time
 * and returns true when a repeat is due. Both only report; getEvent then supplies the event, whose
 * character follows setShiftPressed. Labels are drawn from meshes kept between frames. The
 * functions at the end find the focused edit box and mask its text for a preview.
 */
#include "TouchKey.h"

#include "Drawer2D.h"
#include "FlexibleFont.h"
#include "GUI.h"
#include "ICommonAppContext.h"
#include "ScreenGeometry.h"
#include "Timing.h"

#include <SMeshBuffer.h>

#include <algorithm>

namespace {
// Longest repeat interval, hold time at which it starts to shrink, shortest interval (s).
constexpr double T0 = 1.0;
constexpr double t0 = 0.5;
constexpr double m = 0.1;
}  // namespace

// The context must not be null, while a missing device just leaves driver and env null. The
// characters are also stored as zero-terminated strings for the label code; character 0 gives an
// empty string, which draws no label.
TouchKey::TouchKey(ICommonAppContext* c, wchar_t ch, wchar_t cShifted, irr::EKEY_CODE keycode,
                   const irr::core::rect<irr::s32>& rectangle, irr::video::ITexture* overrideTex)
    : c(c),
      drawer(c->getDrawer()),
      device(c->getIrrlichtDevice()),
      driver(device ? device->getVideoDriver() : nullptr),
      env(device ? device->getGUIEnvironment() : nullptr),
      ch(ch),
      cString{ch, 0},
      cShifted(cShifted),
      cShiftedString{cShifted, 0},
      keycode(keycode),
      rectangle(rectangle),
      overrideTex(overrideTex) {
  event.Char = ch;
  event.Key = keycode;
  event.PressedDown = false;
  event.Shift = false;
  event.Control = false;
}

bool TouchKey::isInside(irr::s32 x, irr::s32 y) const {
  // Half-open ranges keep neighbours apart: with keys spanning 0 to 10 and 10 to 20, x = 10
  // belongs to the second alone.
  return x >= rectangle.UpperLeftCorner.X && x < rectangle.LowerRightCorner.X &&
         y >= rectangle.UpperLeftCorner.Y && y < rectangle.LowerRightCorner.Y;
}

bool TouchKey::processMouseEvent(const irr::SEvent::SMouseInput& mouse, bool* inside) {
  const bool on = isInside(mouse.X, mouse.Y);
  if (inside) *inside = on;
  if (on) {
    if (mouse.Event == irr::EMIE_LMOUSE_PRESSED_DOWN) {
      event.PressedDown = true;
      lastPressedTime = getSecs();
      // This time counts from the press, not from the clock's start, so 0 means that the press
      // itself was the last event.
      lastPressedEventTime = 0.0;
      return true;
    }
    // A release on the key is reported even if the press began elsewhere and slid onto it.
    if (mouse.Event == irr::EMIE_LMOUSE_LEFT_UP) {
      event.PressedDown = false;
      wasPressedOutside = false;
      return true;
    }
    return false;
  }
  // Leaving a held key releases it.
  wasPressedOutside = mouse.isLeftPressed();
  const bool wasPressed = event.PressedDown;
  event.PressedDown = false;
  // PressedDown is already false at the next event, so leaving the key reports its release just
  // once.
  return wasPressed;
}

double TouchKey::repeatInterval(double holdTime) {
  // The interval falls in a straight line by 0.9 s per second held: 1.0 at 0.5 s, 0.55 at 1.0 s
  // and 0.1 at 1.5 s. The clamp holds it at 1.0 before that stretch and at 0.1 after it.
  return std::clamp(T0 - (T0 - m) / (2.0 * t0) * (holdTime - t0), m, T0);
}

bool TouchKey::render(FlexibleFont* font, bool drawBox, irr::video::SColor colour) {
  if (event.PressedDown) {
    colour = irr::video::SColor(255, irr::u32(colour.getRed() * 0.75),
                                irr::u32(colour.getGreen() * 0.75),
                                irr::u32(colour.getBlue() * 0.75));
  }
  // Taken after the darkening, so the outline and the corner character darken with a pressed key.
  const irr::video::SColor half(255, colour.getRed() / 2, colour.getGreen() / 2,
                                colour.getBlue() / 2);

  if (drawBox && driver) {
    driver->draw2DRectangle(colour, rectangle);
    const irr::core::rect<irr::s32> inner(
        rectangle.UpperLeftCorner.X + 1, rectangle.UpperLeftCorner.Y + 1,
        rectangle.LowerRightCorner.X - 1, rectangle.LowerRightCorner.Y - 1);
    driver->draw2DRectangleOutline(inner, half);
  }

  if (overrideTex) {
    const irr::core::dimension2du size = overrideTex->getOriginalSize();
    if (drawer && size.Height > 0) {
      const irr::core::rect<irr::s32> target =
          makeXic(rectangle, float(size.Width) / float(size.Height));
      drawer->setColor(irr::video::SColor(255, 255, 255, 255));
      // Clamping keeps texture filtering from blending in the opposite edge of the icon. Repeat is
      // set again afterwards because the drawer is shared.
      drawer->setTextureWrap(irr::video::ETC_CLAMP_TO_EDGE, irr::video::ETC_CLAMP_TO_EDGE);
      drawer->draw(overrideTex, target);
      drawer->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
    }
  } else if (font) {
    const wchar_t* text = event.Shift ? cShiftedString : cString;
    if (text[0] != 0) {
      // Each string has its own Label, because drawLabel does not compare the text when it decides
      // whether to rebuild.
      drawLabel(font, event.Shift ? shiftedLabel : label, text,
                irr::video::SColor(255, 0, 0, 0), rectangle, &rectangle);
    }
    // Keys whose shifted character is not simply the capital show it small in a corner.
    if (!event.Shift && !(ch >= L'a' && ch <= L'z') && cShifted != 0) {
      const irr::core::rect<irr::s32> quarter(
          rectangle.UpperLeftCorner,
          irr::core::position2di(rectangle.UpperLeftCorner.X + rectangle.getWidth() / 2,
                                 rectangle.UpperLeftCorner.Y + rectangle.getHeight() / 2));
      const irr::core::vector2df oldScale = font->getDefaultScale();
      // The corner character gets a scale of its own, fitted to the key's upper left quarter; the
      // labels' scale returns after the draw.
      const irr::f32 scale = font->calculateOptimalScale(
          cShiftedString, irr::core::dimension2du(irr::u32(std::max(0, quarter.getWidth())),
                                                  irr::u32(std::max(0, quarter.getHeight()))));
      font->setDefaultScale(irr::core::vector2df(scale, scale));
      drawLabel(font, cornerLabel, cShiftedString, half, quarter, &quarter);
      font->setDefaultScale(oldScale);
    }
  }

  if (!event.PressedDown) return false;
  const double t = getSecs() - lastPressedTime;
  // With the shrinking interval, the first repeat comes about 0.76 s after the press, where t
  // reaches 1.45 - 0.9 t. One call reports at most one repeat, however late the frame is.
  if (t - lastPressedEventTime >= repeatInterval(t)) {
    lastPressedEventTime = t;
    return true;
  }
  return false;
}

void TouchKey::drawLabel(FlexibleFont* font, Label& l, const wchar_t* text,
                         irr::video::SColor colour, const irr::core::rect<irr::s32>& position,
                         const irr::core::rect<irr::s32>* clip) {
  irr::video::ITexture* page = font->getFontDefintion().page;
  const irr::s32 tabSize = font->getDefaultTabSize();
  const irr::f32 italicGradient = font->getDefaultItalicGradient();
  const irr::video::E_MATERIAL_TYPE materialType = font->getDefaultMaterialType();
  // A label must be passed the same text on every call, since a changed text alone causes no
  // rebuild. The font's default scale is not compared either: the size is measured at scale 1, so
  // switching scales keeps the mesh.
  if (!l.mb || l.font != font || l.page != page || l.colour != colour || l.tabSize != tabSize ||
      l.italicGradient != italicGradient || l.materialType != materialType) {
    if (!l.mb) {
      // The pointer takes over the reference that new creates, and Drop gives it back with drop(),
      // as the reference-counted buffer needs.
      l.mb.reset(new irr::scene::SMeshBuffer());
      l.mb->setHardwareMappingHint(irr::scene::EHM_NEVER, irr::scene::EBT_VERTEX_AND_INDEX);
    }
    l.mb->Vertices.set_used(0);
    l.mb->Indices.set_used(0);
    font->fillMeshBuffer(l.mb.get(), text, tabSize, true, colour, italicGradient, nullptr,
                         materialType, true, true);
    l.size = font->getDimensionWithTabs(text, tabSize, irr::core::vector2df(1.f, 1.f));
    l.font = font;
    l.page = page;
    l.colour = colour;
    l.tabSize = tabSize;
    l.italicGradient = italicGradient;
    l.materialType = materialType;
  }
  font->drawFontMeshBuffer(l.mb.get(), l.size, position, true, true, clip);
}

void TouchKey::setShiftPressed(bool pressed) {
  // The flag and the character change together, while the key code stays the same.
  event.Shift = pressed;
  event.Char = pressed ? cShifted : ch;
}

void TouchKey::reset() {
  // No release is reported for a key that was held, and the shift state is kept.
  event.PressedDown = false;
  wasPressedOutside = false;
  lastPressedTime = 0.0;
  lastPressedEventTime = 0.0;
}

irr::gui::IGUIEditBox* focusedEditBox(irr::gui::IGUIEnvironment* env) {
  irr::gui::IGUIElement* focus = env ? env->getFocus() : nullptr;
  if (!focus || focus->getType() != irr::gui::EGUIET_EDIT_BOX) return nullptr;
  // The type check above is what permits this static_cast.
  return static_cast<irr::gui::IGUIEditBox*>(focus);
}

bool isSecretEditBox(irr::gui::IGUIEditBox* box) {
  return box && (box->isPasswordBox() || box->getID() == GUI::PASSWORD_EDIT);
}

std::wstring previewTextOf(irr::gui::IGUIEditBox* box) {
  if (!box) return std::wstring();
  const wchar_t* text = box->getText();
  std::wstring shown = text ? text : L"";
  // The length stays visible: "abc" becomes "***".
  if (isSecretEditBox(box)) shown.assign(shown.size(), L'*');
  return shown;
}
