#ifndef WIPEINPUT_H_INCLUDED
#define WIPEINPUT_H_INCLUDED

#include "IInput.h"

#include <irrlicht.h>

#include <string>
#include <vector>

class ICommonAppContext;
class Drawer2D;
class FlexibleFont;
class TouchKey;

// Compact text entry: a strip at the right edge of the screen through which a finger rolls the
// last character of the focused edit box through an alphabet, plus Enter, Backspace and an
// arrow that starts a new character. What it types reaches the box as key events.
class WipeInput : public IInput {
 public:
  // sensitivity: characters rolled per full strip height.
  WipeInput(ICommonAppContext* context, irr::video::SColor colour, int sensitivity);
  ~WipeInput() override;

  WipeInput(const WipeInput&) = delete;
  WipeInput& operator=(const WipeInput&) = delete;

  void render() override;
  bool processEvent(const irr::SEvent& event) override;
  void OnSelect() override;
  void setColor(irr::video::SColor color) override { colour = color; }
  void OnDeSelect() override;
  // Integer, decimal, one-line text and destination boxes.
  bool isPreferredInput(irr::s32 editBoxId) override;

  const irr::core::rect<irr::s32>& getStrip() const { return strip; }
  irr::core::rect<irr::s32> getPreviewRect() const;
  bool isSwiping() const { return swiping; }

 private:
  struct CharacterSet {
    std::wstring characters;
    std::vector<irr::EKEY_CODE> keyCodes;
  };
  const CharacterSet& setFor(irr::gui::IGUIElement* focus) const;
  void emitEvent(TouchKey& key);
  void postKey(irr::EKEY_CODE code, wchar_t ch, bool pressed);
  void resetKeys();
  irr::f32 previewScale(FlexibleFont* font) const;

  ICommonAppContext* context;
  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  irr::IrrlichtDevice* device;
  irr::gui::ICursorControl* cursor;
  irr::gui::IGUIEnvironment* env;
  int screenWidth, screenHeight;
  irr::video::SColor colour;
  TouchKey* arrowKey = nullptr;
  TouchKey* backspaceKey = nullptr;
  TouchKey* enterKey = nullptr;
  irr::core::rect<irr::s32> strip;
  CharacterSet textSet, integerSet, decimalSet;
  bool swiping = false;
  wchar_t startCharacter = L'A';
  int startIndex = 0;
  int startY = 0;
  irr::gui::IGUIElement* swipeTarget = nullptr;
  int sensitivity;
  float stripShade = 1.f;
  int keyWidth, keyHeight;
};

#endif
