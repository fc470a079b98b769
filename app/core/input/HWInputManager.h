#ifndef HWINPUTMANAGER_H_INCLUDED
#define HWINPUTMANAGER_H_INCLUDED

#include "gdl90/IAdditionalParser.h"

#include <irrlicht.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class Context;
class HWInputManager;
class IniFile;
class NMEA_Parser;
class RS232;

// Turns the input board's sentences into engine input: "EVBTN" (index, state) into presses
// and releases of the function keys, "EVROT" (modifiers, unused, direction) into mouse-wheel
// steps at the cursor; a knob step without modifiers also steps the backlight brightness.
class NMEAEventParser : public IAdditionalParser {
 public:
  NMEAEventParser(irr::IrrlichtDevice* device, HWInputManager* manager);

  bool parse(const std::vector<std::string>& fields, bool checksumOk) override;
  bool hasNewData() override { return false; }

  // F1 ... F24: the engine's key codes run out after F24.
  static constexpr int BUTTON_COUNT = 24;

 private:
  irr::IrrlichtDevice* device;
  irr::gui::ICursorControl* cursor;
  irr::gui::IGUIEnvironment* env;
  irr::SEvent keyEvent;
  irr::SEvent wheelEvent;
  HWInputManager* manager;
};

// The serial input board: buttons, a rotary knob and a backlight. Its port and one start-up
// option live in "data/builtInConfig.ini" ("serialPort", "None" for no board; "autoSensors").
// Main thread only.
class HWInputManager {
 public:
  explicit HWInputManager(Context* context);
  ~HWInputManager();

  HWInputManager(const HWInputManager&) = delete;
  HWInputManager& operator=(const HWInputManager&) = delete;

  // Reads the settings and (re)opens the port; a port that does not open reads nothing.
  void applyConfig();
  // Once per frame: reads what the board sent and hands it to the sentence parser.
  void update();

  // Clamps to 0 ... 100, keeps it and sends it to the board.
  void setDesiredBrightness(int brightness);
  uint8_t getDesiredBrightness() const { return desiredBrightness; }
  bool shouldAutoSelectPreviousSensors() const { return autoSensors; }

  // "$BRLED,<value>*<checksum>\r\n".
  static std::string createBRLED(uint8_t brightness);
  // The settings editor's field table for these serial ports.
  static std::wstring fieldTable(const std::list<std::string>& ports);

  // Opens the settings editor; its OK saves the file and reopens the port.
  void edit();

  static constexpr const char* CONFIG_FILE = "data/builtInConfig.ini";
  static constexpr size_t RECEIVE_BUFFER_SIZE = 512;

 private:
  Context* context;
  irr::IrrlichtDevice* device;
  RS232* serialPort = nullptr;
  NMEA_Parser* sentenceParser = nullptr;
  NMEAEventParser* eventParser = nullptr;
  IniFile* config = nullptr;
  bool autoSensors = false;
  uint8_t desiredBrightness = 50;
  char receiveBuffer[RECEIVE_BUFFER_SIZE];
};

#endif
