/*
 * Bytes read from the serial port in update go one by one into the sentence parser, which passes
 * sentences to NMEAEventParser; that one posts key and wheel events to the engine's device.
 * Traffic the other way is the brightness: a knob step calls back into the manager, which clamps
 * the value and sends it as a sentence over the same port. The loaded settings decide which port
 * is open, and edit changes them and then runs applyConfig again.
 */
#include "input/HWInputManager.h"

#include "CMBox.h"
#include "Context.h"
#include "IniEditor.h"
#include "IniEditorGUIElement.h"
#include "IniFile.h"
#include "serial/NMEA_Parser.h"
#include "RS232.h"
#include "SerialPort.h"
#include "StringUtils.h"

#include <cstdio>

using namespace irr;

// Fills in the parts of both events that stay the same, so parse sets only what varies. Shift and
// Control of the key event stay false for good.
NMEAEventParser::NMEAEventParser(IrrlichtDevice* device, HWInputManager* manager)
    : device(device),
      cursor(device->getCursorControl()),
      env(device->getGUIEnvironment()),
      manager(manager) {
  keyEvent.EventType = EET_KEY_INPUT_EVENT;
  keyEvent.KeyInput.Char = 0;
  keyEvent.KeyInput.Key = EKEY_CODE(0);
  keyEvent.KeyInput.PressedDown = false;
  keyEvent.KeyInput.Shift = false;
  keyEvent.KeyInput.Control = false;
  wheelEvent.EventType = EET_MOUSE_INPUT_EVENT;
  wheelEvent.MouseInput.Event = EMIE_MOUSE_WHEEL;
  wheelEvent.MouseInput.ButtonStates = 0;
  wheelEvent.MouseInput.Shift = false;
  wheelEvent.MouseInput.Control = false;
  wheelEvent.MouseInput.X = 0;
  wheelEvent.MouseInput.Y = 0;
  wheelEvent.MouseInput.Wheel = 0.f;
}

// The result is true only for a button that was posted; a knob turn gives false although its wheel
// event went out. The size check covers the first three fields, and EVROT needs a fourth for its
// direction.
bool NMEAEventParser::parse(const std::vector<std::string>& fields, bool checksumOk) {
  if (!checksumOk || fields.size() < 3) return false;
  const std::string& name = fields[0];
  if (name == "EVBTN") {
    const int index = convertStringTo<int>(fields[1]);
    const bool pressed = convertStringTo<int>(fields[2]) != 0;
    std::printf("buttonIndex: %d pressed: %d\n", index, pressed ? 1 : 0);
    // Only F1 ... F24 exist as key codes; any other index is dropped.
    if (index < 0 || index >= BUTTON_COUNT) return false;
    // The function key codes are consecutive: index 0 gives F1 and index 23 gives F24.
    keyEvent.KeyInput.Key = EKEY_CODE(KEY_F1 + index);
    keyEvent.KeyInput.Char = 0;
    keyEvent.KeyInput.PressedDown = pressed;
    device->postEventFromUser(keyEvent);
    return true;
  }
  if (name == "EVROT" && fields.size() >= 4) {
    const int modifiers = convertStringTo<int>(fields[1]);
    const int direction = convertStringTo<int>(fields[3]);
    const core::position2di at = cursor ? cursor->getPosition() : core::position2di(0, 0);
    wheelEvent.MouseInput.X = at.X;
    wheelEvent.MouseInput.Y = at.Y;
    wheelEvent.MouseInput.Wheel = direction != 0 ? 1.f : -1.f;
    // Bit 0 stands for Control and bit 1 for Shift, so a value of 3 sets both.
    wheelEvent.MouseInput.Control = (modifiers & 1) != 0;
    wheelEvent.MouseInput.Shift = (modifiers & 2) != 0;
    device->postEventFromUser(wheelEvent);
    // The knob dims the backlight, but not while it scrolls with a modifier or edits text.
    gui::IGUIElement* focus = env->getFocus();
    if (modifiers == 0 && (focus == nullptr || focus->getType() != gui::EGUIET_EDIT_BOX)) {
      // The sum may leave the range, as setDesiredBrightness clamps it: 98 + 5 = 103 is kept as
      // 100.
      const int step = direction != 0 ? 5 : -5;
      manager->setDesiredBrightness(int(manager->getDesiredBrightness()) + step);
    }
    return false;
  }
  return false;
}

HWInputManager::HWInputManager(Context* context)
    : context(context), device(context->device) {
  // The settings have to be loaded before applyConfig reads them.
  config = new IniFile(context->getPath(CONFIG_FILE));
  applyConfig();
  sentenceParser = new NMEA_Parser(NMEA_Parser::ANY_TALKER, 5000);
  eventParser = new NMEAEventParser(device, this);
  sentenceParser->setAdditionalParser(eventParser);
}

// The manager owns all four objects. The sentence parser goes before the event parser it was
// given.
HWInputManager::~HWInputManager() {
  delete serialPort;
  delete sentenceParser;
  delete eventParser;
  delete config;
}

// Runs at start-up, when there is no port to delete yet, and after each edit. The old port goes
// first because the new one may name the same device.
void HWInputManager::applyConfig() {
  autoSensors = convertStringTo<int>(config->get("", "autoSensors")) != 0;
  delete serialPort;
  serialPort = new RS232();
  const std::string port = config->get("", "serialPort", "/dev/ttyACM0");
  // A board that is not there is no fault: the closed port reads and sends nothing.
  if (port != "None") serialPort->open(9600, port, false, false);
}

void HWInputManager::update() {
  if (!serialPort) return;
  const int32_t count = serialPort->recv(receiveBuffer, RECEIVE_BUFFER_SIZE);
  if (count <= 0) return;
  // Shown as sent, but escaped: the board's bytes must not drive the terminal.
  const std::string text = escapeControlCharacters(receiveBuffer, size_t(count));
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  // A read can end in the middle of a sentence, so the bytes feed one parser object that lives
  // across calls.
  for (int32_t i = 0; i < count; ++i) sentenceParser->doStep(receiveBuffer[i]);
}

void HWInputManager::setDesiredBrightness(int brightness) {
  // Clamped before it is narrowed to a byte: 300 would otherwise wrap to 44.
  desiredBrightness = uint8_t(brightness < 0 ? 0 : brightness > 100 ? 100 : brightness);
  if (!serialPort) return;
  const std::string sentence = createBRLED(desiredBrightness);
  serialPort->send(sentence.data(), uint32_t(sentence.size()));
  std::fputs(sentence.c_str(), stdout);
}

std::string HWInputManager::createBRLED(uint8_t brightness) {
  const std::string text = "$BRLED," + std::to_string(unsigned(brightness)) + "*";
  // Room for two hex digits and the closing null; a checksum of 10 is written as "0A".
  char checksum[3];
  std::snprintf(checksum, sizeof checksum, "%02X", calculateNMEAChecksum(text) & 0xFF);
  return text + checksum + "\r\n";
}

// An escaped semicolon parts the choices within a field, while a plain one ends the field. One
// port "/dev/ttyACM0" gives the choices "None\;/dev/ttyACM0"; with no ports "None" is still there
// to pick.
std::wstring HWInputManager::fieldTable(const std::list<std::string>& ports) {
  std::wstring table = L"serialPort,User Input Serial Port: ,None";
  for (const std::string& port : ports) table += L"\\;" + convertUtf8ToWString(port);
  table += L",ONE_OF;autoSensors,Automatically use last sensors on startup,0,BOOLEAN;";
  return table;
}

// Ports are searched anew at each opening. The callback holds this manager, which therefore has to
// live until the edit has ended.
void HWInputManager::edit() {
  const std::list<std::string> ports = findSerialPorts();
  for (const std::string& port : ports) std::printf("found serial port: %s\n", port.c_str());
  auto* editor = new IniEditor(context, "", fieldTable(ports), nullptr);
  auto* element = new IniEditorGUIElement(editor, nullptr, true);
  // The element removes itself once the edit has ended.
  element->edit(config, [this] {
    if (!config->save(context->getPath(CONFIG_FILE))) {
      // The change still holds for this run.
      new CMBox(device, L"Error: Settings could not be saved.", 0.75f, 0.75f, L"OK", nullptr);
    }
    applyConfig();
  });
}
