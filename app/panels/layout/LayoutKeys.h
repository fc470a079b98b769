#ifndef LAYOUTKEYS_H_INCLUDED
#define LAYOUTKEYS_H_INCLUDED

// The value forms of the layout keys in "data/config.ini", shared by the loader and the editor.

#include "IniFile.h"

#include <functional>
#include <string>

namespace layout {

// A damaged file must not make the loader or the editor loop billions of times.
constexpr int MAX_PANELS = 1000;
constexpr int MAX_PAGES = 1000;

// "PanelCount", 0 to MAX_PANELS; a larger value is said to `report` (when set).
int readPanelCount(const IniFile* ini,
                   const std::function<void(const std::string&)>& report = nullptr);

// The "Page" of a section, at most MAX_PAGES - 1; a larger value is said to `report`.
int readPage(const IniFile* ini, const std::string& section,
             const std::function<void(const std::string&)>& report = nullptr);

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
