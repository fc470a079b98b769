#ifndef KEYBOARDLAYOUTS_H_INCLUDED
#define KEYBOARDLAYOUTS_H_INCLUDED

#include "KeyboardDefinition.h"

#include <vector>

// The program's two on-screen keyboards: 0 the letters (10 keys a row, for text, multi-line and
// destination boxes), 1 the number pad (4 keys a row, 2 units of margin on each side in
// landscape, for integer and decimal boxes).
std::vector<KeyboardDefinition> standardKeyboardLayouts();

constexpr std::size_t LETTERS_KEYBOARD = 0;
constexpr std::size_t NUMBER_PAD = 1;

#endif
