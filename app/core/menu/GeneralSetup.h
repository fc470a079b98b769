#ifndef GENERALSETUP_H_INCLUDED
#define GENERALSETUP_H_INCLUDED

#include <string>
#include <vector>

// The settings editor's field table of the general settings (the top section of
// "data/config.ini"), in its fixed order: the fonts offered are the sections of the font list,
// the skin modes are the names of mode 0 and mode 1, the six units close it.
std::wstring generalSetupFieldTable(const std::vector<std::string>& fontNames,
                                    const std::wstring& skinMode0, const std::wstring& skinMode1);

// The screen mode preference a `screenMode` value names: 1 Landscape, 2 Portrait, 3 Dynamic,
// 0 for anything else.
int screenModePreferenceOf(const std::string& screenMode);

#endif
