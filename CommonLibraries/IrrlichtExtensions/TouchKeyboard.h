#ifndef TOUCHKEYBOARD_H_INCLUDED
#define TOUCHKEYBOARD_H_INCLUDED

#include "IInput.h"
#include "KeyboardDefinition.h"
#include "TouchKey.h"

#include <set>
#include <vector>

class ICommonAppContext;
class Drawer2D;
class FlexibleFont;

// An on-screen keyboard along the bottom of the screen, laid out from a definition. Touches
// become key events posted through the device as if typed, with a one-shot shift, auto-repeat
// of held keys and a preview line of the edited text above the keys.
class TouchKeyboard : public IInput {
 public:
  TouchKeyboard(ICommonAppContext* c, irr::video::SColor color, const KeyboardDefinition& def);

  void render() override;
  bool processEvent(const irr::SEvent& event) override;
  void OnSelect() override;
  void setColor(irr::video::SColor color) override { this->color = color; }
  void OnDeSelect() override;
  bool isPreferredInput(irr::s32 editBoxId) override;
  // The preview line's top while it shows, else the keys' top.
  irr::s32 getCoveredTop() override;

  irr::s32 getKeyboardY() const { return keyboardY; }
  double getPaddingX() const { return paddingX; }
  bool isShiftPressed() const { return shiftPressed; }
  const std::vector<std::vector<TouchKey>>& getKeys() const { return key; }
  // Whether the preview line shows the focused box's text: not for a password box, and not
  // for a box of several lines.
  bool showsPreview() const;
  // The strip of the preview line, from the keys' top upwards.
  irr::core::rect<irr::s32> previewStrip() const;

 private:
  // The scale at which the key labels (and the preview line) are drawn.
  irr::f32 labelScale(FlexibleFont* font) const;
  void emitEvent(TouchKey& k);
  void post(const irr::SEvent::SKeyInput& input);

  ICommonAppContext* c;
  irr::video::IVideoDriver* driver;
  Drawer2D* drawer;
  irr::IrrlichtDevice* device;
  irr::video::SColor color;
  irr::u32 w, h;
  std::vector<std::vector<TouchKey>> key;
  irr::s32 keyboardY = 0;
  irr::SEvent::SKeyInput backspaceEvent;
  bool shiftPressed = false;
  irr::core::dimension2du keySize;
  double paddingX = 0.0;
  std::set<irr::s32> preferredInputIDs;
};

#endif
