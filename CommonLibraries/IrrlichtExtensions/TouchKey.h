#ifndef TOUCHKEY_H_INCLUDED
#define TOUCHKEY_H_INCLUDED

#include <irrlicht.h>

#include <memory>
#include <string>

class ICommonAppContext;
class Drawer2D;
class FlexibleFont;

// One key on the touch screen: a rectangle with a normal and a shifted character (or an icon),
// a press state, and the hold timing that makes a held key repeat. It reports when a key event
// is due; the owner posts the event.
class TouchKey {
 public:
  TouchKey(ICommonAppContext* c, wchar_t ch, wchar_t cShifted, irr::EKEY_CODE keycode,
           const irr::core::rect<irr::s32>& rectangle, irr::video::ITexture* overrideTex);

  // True when a key event is due (a press or a release of the key). `inside`, when given,
  // receives whether the pointer is on the key (right and lower edges excluded).
  bool processMouseEvent(const irr::SEvent::SMouseInput& mouse, bool* inside = nullptr);

  // Draws the key; font may be null (no label then). True when a repeat of a held key is due.
  bool render(FlexibleFont* font, bool drawBox, irr::video::SColor colour);

  const irr::SEvent::SKeyInput& getEvent() const { return event; }
  void setShiftPressed(bool pressed);
  // Whether the left button was held while the pointer was off the key.
  bool mousePressedDownOutside() const { return wasPressedOutside; }
  // Released, timers cleared.
  void reset();

  void setRectangle(const irr::core::rect<irr::s32>& rect) { rectangle = rect; }
  const irr::core::rect<irr::s32>& getRectangle() const { return rectangle; }
  void setOverrideTexture(irr::video::ITexture* texture) { overrideTex = texture; }
  irr::video::ITexture* getOverrideTexture() const { return overrideTex; }

  bool isInside(irr::s32 x, irr::s32 y) const;

  // The interval between repeats after the key was held for holdTime seconds.
  static double repeatInterval(double holdTime);

 private:
  // A label's mesh, built once and drawn every frame; rebuilt only when the font, the colour
  // or the font defaults the mesh depends on change.
  struct Label {
    struct Drop {
      void operator()(irr::scene::SMeshBuffer* b) const { b->drop(); }
    };
    std::unique_ptr<irr::scene::SMeshBuffer, Drop> mb;
    irr::core::dimension2du size;
    FlexibleFont* font = nullptr;
    irr::video::ITexture* page = nullptr;
    irr::video::SColor colour;
    irr::s32 tabSize = 0;
    irr::f32 italicGradient = 0.f;
    irr::video::E_MATERIAL_TYPE materialType = irr::video::EMT_SOLID;
  };
  // Draws `text` like font->draw(text, position, colour, true, true, clip), from l's mesh.
  static void drawLabel(FlexibleFont* font, Label& l, const wchar_t* text,
                        irr::video::SColor colour, const irr::core::rect<irr::s32>& position,
                        const irr::core::rect<irr::s32>* clip);

  ICommonAppContext* c;
  Drawer2D* drawer;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIEnvironment* env;
  wchar_t ch;
  wchar_t cString[2];
  wchar_t cShifted;
  wchar_t cShiftedString[2];
  irr::EKEY_CODE keycode;
  irr::core::rect<irr::s32> rectangle;
  irr::video::ITexture* overrideTex;
  double lastPressedTime = 0.0;
  double lastPressedEventTime = 0.0;
  irr::SEvent::SKeyInput event;
  bool wasPressedOutside = false;
  Label label, shiftedLabel, cornerLabel;
};

// The edit box that has the GUI focus, or null.
irr::gui::IGUIEditBox* focusedEditBox(irr::gui::IGUIEnvironment* env);
// Whether an input method keeps the box's text out of any preview: a password box, or a box of
// passwords whose text the user has shown.
bool isSecretEditBox(irr::gui::IGUIEditBox* box);
// What an input method's preview may show of an edit box: its text, or for a secret box one '*'
// per character.
std::wstring previewTextOf(irr::gui::IGUIEditBox* box);

#endif
