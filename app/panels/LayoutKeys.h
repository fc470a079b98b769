#ifndef LAYOUTKEYS_H_INCLUDED
#define LAYOUTKEYS_H_INCLUDED

// The value forms of the layout keys in "data/config.ini", shared by the loader and the editor.

#include "IniFile.h"

#include <string>

namespace layout {

// The leading decimal integer of a value; 0 when it has none.
int readInt(const IniFile* ini, const std::string& section, const std::string& key);

// The leading floating-point number of a value, in any locale; 0 when it has none.
double readFraction(const IniFile* ini, const std::string& section, const std::string& key);

// A fraction with six significant digits, the shorter of fixed and scientific notation.
std::string fractionText(double value);

// "P" and the section number.
std::string sectionName(int number);

}  // namespace layout

#endif
