#ifndef DETAILSFREQUENCIES_H_INCLUDED
#define DETAILSFREQUENCIES_H_INCLUDED

#include "IChartElement.h"

#include <irrlicht.h>

#include <string>
#include <vector>

class ICommonAppContext;

// The lines of the details panel's frequency list for one map of an element's frequencies.
struct FrequencyLines {
  // One line per entry, in the map's (byte) order of the names.
  std::vector<std::wstring> lines;
  // The tallest line the font measured, in pixels; 0 when none was measured.
  unsigned height = 0;
};

// "118.005, 121.500": every frequency with its kHz part in three digits, joined by ", ".
std::wstring frequencyText(const std::vector<Frequency>& frequencies);

// An entry without frequencies, or with the single frequency 0.000, is its name alone and is
// not measured. Any other is "name: frequencies"; a line wider than nine tenths of listWidth
// becomes "name:" and, below it, the frequencies word-wrapped to that width. Without a font
// nothing is measured or wrapped.
FrequencyLines makeFrequencyLines(const FrequencyMap& frequencies, irr::gui::IGUIFont* font,
                                  int listWidth);

// Appends the lines of the map to the list box, measured with the skin's default font at the
// list's current width; returns their greatest height (0 when none was measured).
unsigned addFrequenciesToListbox(ICommonAppContext* context, const FrequencyMap& frequencies,
                                 irr::gui::IGUIListBox* listBox);

#endif
