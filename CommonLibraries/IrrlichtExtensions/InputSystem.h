#ifndef INPUTSYSTEM_H_INCLUDED
#define INPUTSYSTEM_H_INCLUDED

#include "IInput.h"
#include "InvalidCharDetector.h"
#include "KeyboardDefinition.h"

#include <irrlicht.h>

#include <map>
#include <string>
#include <vector>

class ICommonAppContext;
class IniFile;
class KeyInput;
class TouchKey;

// The text input of a touch display. While an edit box has the focus it shows the input-change
// key and the active input method, gives that method the events first, cycles the methods on
// the change key, removes the characters the box's kind refuses, ends editing on Enter (not in
// multi-line and command-line boxes) and places the cursor or selects the text shortly after a
// box gains the focus. The kind of an edit box is its id:
//   -1 integer, -2 decimal, -3 one line, -4 no soft input, -5 several lines,
//   -6 destination search, -7 command line; any other id is a plain edit box.
// Registers itself as a sub-receiver of the application's event receiver.
class InputSystem : public irr::IEventReceiver {
 public:
  // changeTexturePath is resolved through the context; the additional inputs become owned.
  InputSystem(ICommonAppContext* c, const std::vector<KeyboardDefinition>& keyboards,
              const std::string& changeTexturePath, const std::vector<IInput*>& additionalInputs,
              bool preferPlatformDependentInput);
  ~InputSystem() override;

  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // Consumed exactly when processEvent lets the event not go on.
  bool OnEvent(const irr::SEvent& event) override;
  // True lets the event go on.
  bool processEvent(const irr::SEvent& event);

  // Once a frame, after the GUI is drawn.
  void render();

  void setColor(irr::video::SColor color);
  irr::video::SColor getColor() const { return inputColor; }
  // "inputColor.R/G/B/A" of the top section, decimal; a missing key reads as 0.
  void loadInputSettingsFromIni(const IniFile& ini);

  void setChangeButtonLocation(const irr::core::rect<irr::s32>& rect);
  void setPlatformDependentInputPreferred(bool prefer);
  bool isPlatformDependentInputPreferred() const;

  bool isInputVisible() const { return inputVisible; }
  std::size_t getActiveInputIndex() const { return activeInput; }
  IInput* getActiveInput() const { return input[activeInput]; }
  std::size_t getInputCount() const { return input.size(); }
  const TouchKey& getChangeButton() const { return *button; }

  // Seconds after the release that ends an edit box's focusing at which its text is marked.
  static constexpr double MARKING_DELAY = 0.25;

 private:
  void handleEditBoxMarking();
  void postKey(irr::EKEY_CODE key, wchar_t ch, bool control);
  void selectNextInput();

  ICommonAppContext* c;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
  irr::gui::IGUIEnvironment* env;
  irr::video::SColor inputColor;
  TouchKey* button = nullptr;
  std::vector<IInput*> input;
  KeyInput* keyInput = nullptr;
  std::size_t activeInput = 0;
  bool inputVisible = false;
  bool mouseDown = false;
  double time = 0.0;
  int editState = 0;  // 0 idle, 1 a box got the focus, 2 waiting for the marking
  std::map<irr::s32, IInvalidCharDetector*> dfa;
};

#endif
