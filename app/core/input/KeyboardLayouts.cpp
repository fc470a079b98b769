/*
 * Builds the two on-screen keyboards as plain data: rows of keys, the width of a row in key units
 * and the edit box IDs each keyboard serves. The small helpers funnel through key(), which fills
 * one record, and standardKeyboardLayouts() strings the results into rows. The rows are composed
 * so that their key sizes add up to keysPerLine. Nothing is cached, so a call builds both
 * keyboards afresh.
 */
#include "input/KeyboardLayouts.h"

#include "GUI.h"

namespace {

KeyDefinition key(wchar_t first, wchar_t second, irr::EKEY_CODE code, double size = 1.0,
                  const char* icon = "") {
  KeyDefinition k;
  k.firstChar = first;
  k.secondChar = second;
  k.keyCode = code;
  k.size = size;
  k.texturePath = icon;
  return k;
}

irr::EKEY_CODE codeOf(char upper) {
  // The engine's codes of letters and digits are their ASCII codes.
  return irr::EKEY_CODE(upper);
}

// A row of letters typed in lower case, shifted to upper case.
std::vector<KeyDefinition> letters(const char* row) {
  // Works for a to z only, as the shift is plain arithmetic: 'q' is 113, and 113 - 97 + 65 = 81 is
  // both 'Q' and its key code.
  std::vector<KeyDefinition> keys;
  for (const char* p = row; *p; ++p) {
    const char upper = char(*p - 'a' + 'A');
    keys.push_back(key(wchar_t(*p), wchar_t(upper), codeOf(upper)));
  }
  return keys;
}

KeyDefinition backspace() {
  return key(8, 8, irr::KEY_BACK, 1.0, "media/backspace.png");
}
KeyDefinition enter(double size) {
  return key(1, 1, irr::KEY_RETURN, size, "media/enter.png");
}
KeyDefinition left() {
  return key(0, 0, irr::KEY_LEFT, 1.0, "media/arrow_left.png");
}
KeyDefinition right() {
  return key(0, 0, irr::KEY_RIGHT, 1.0, "media/arrow_right.png");
}
KeyDefinition digit(char d, wchar_t shifted = 0) {
  return key(wchar_t(d), shifted, codeOf(d));
}

}  // namespace

std::vector<KeyboardDefinition> standardKeyboardLayouts() {
  KeyboardDefinition text;
  text.keysPerLine = 10;
  text.padding = 0.0;
  text.preferredInputIDs = {GUI::STRING_EDIT, GUI::MULTILINE_STRING_EDIT, GUI::DESTINATION_EDIT,
                            GUI::PASSWORD_EDIT};
  const char* digits = "1234567890";
  // Paired with digits by position, so both strings need ten characters: '5' shifts to '/'.
  const wchar_t* shiftedDigits = L"!@#$/^&*()";
  std::vector<KeyDefinition> row1;
  for (int i = 0; i < 10; ++i) row1.push_back(digit(digits[i], shiftedDigits[i]));
  std::vector<KeyDefinition> row3 = letters("asdfghjkl");
  row3.push_back(key(L'=', L'+', irr::KEY_ADD));
  std::vector<KeyDefinition> row4 = letters("zxcvbnm");
  row4.push_back(key(L',', L';', irr::KEY_COMMA));
  row4.push_back(key(L'.', L':', irr::KEY_PERIOD));
  row4.push_back(key(L'-', L'_', irr::KEY_MINUS));
  // The sizes 1 + 1 + 1 + 4 + 2 + 1 fill the ten units of the row.
  const std::vector<KeyDefinition> row5 = {
      key(0, 0, irr::KEY_SHIFT, 1.0, "media/shift.png"), left(), right(),
      key(L' ', L' ', irr::KEY_SPACE, 4.0, "media/alpha_dot.png"), enter(2.0), backspace()};
  text.lines = {row1, letters("qwertyuiop"), row3, row4, row5};

  KeyboardDefinition pad;
  pad.keysPerLine = 4;
  pad.padding = 2.0;
  pad.preferredInputIDs = {GUI::INT_EDIT, GUI::DOUBLE_EDIT};
  pad.lines = {
      {digit('7'), digit('8'), digit('9'), backspace()},
      {digit('4'), digit('5'), digit('6'), key(L'-', 0, irr::KEY_MINUS)},
      {digit('1'), digit('2'), digit('3'), enter(1.0)},
      {key(L'.', 0, irr::KEY_PERIOD), digit('0'), left(), right()},
  };
  // The order is fixed by LETTERS_KEYBOARD = 0 and NUMBER_PAD = 1, which index this vector.
  return {text, pad};
}
