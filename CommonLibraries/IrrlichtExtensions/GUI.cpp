/*
 * Turns an INI definition into engine GUI elements laid out inside a rectangle, then passes
 * events, defaults and visibility on to them. The constructor visits the element sections in
 * ascending number, scales each fractional rectangle to pixels, creates the element named by Type
 * and stores a wrapper under its Id. Only after that loop does OnFinish run, so each wrapper sees
 * the complete map. The map owns the wrappers until the destructor deletes them. Two free
 * functions at the end fit a rectangle to an aspect ratio and open a window of that shape.
 */
#include "GUI.h"

#include "ExtendedCheckBox.h"
#include "ExtendedEditBox.h"
#include "IniFile.h"
#include "StringUtils.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIComboBox.h>
#include <IGUIEditBox.h>
#include <IGUIListBox.h>
#include <IGUIScrollBar.h>
#include <IGUIStaticText.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

using namespace irr;

namespace {

// Float to pixel, truncating toward zero. Values that are no number or lie far outside any
// screen (a hostile definition) are limited, so the conversion stays defined.
s32 toPixel(double v) {
  const double limit = 16777216.0;
  // Only NaN differs from itself. It has to be caught before the limits, because both comparisons
  // are false for NaN and it would reach the cast.
  if (!(v == v)) return 0;
  if (v > limit) v = limit;
  if (v < -limit) v = -limit;
  return static_cast<s32>(v);
}

// The match is exact and case-sensitive. A word that is neither the given one nor "Center",
// including an empty one, means lower right.
gui::EGUI_ALIGNMENT readAlignment(const std::string& word, const char* upperLeftWord) {
  if (word == upperLeftWord) return gui::EGUIA_UPPERLEFT;
  if (word == "Center") return gui::EGUIA_CENTER;
  return gui::EGUIA_LOWERRIGHT;
}

// Holds the keys read for each section whatever its type; keys that belong to one type, such as
// Hides or EditType, are read where that element is created.
struct ElementKeys {
  s32 visDomain = 0;
  gui::EGUI_ALIGNMENT hAlign = gui::EGUIA_LOWERRIGHT;
  gui::EGUI_ALIGNMENT vAlign = gui::EGUIA_LOWERRIGHT;
  std::wstring text;
  std::string id;
  std::string defaults;
  std::array<float, 4> rect{};
};

void readGuiElement(const IniFile& ini, const std::string& section, ElementKeys& keys) {
  keys.visDomain = convertStringTo<int>(ini.get(section, "VisibilityDomain"));
  keys.hAlign = readAlignment(ini.get(section, "HAlign"), "Left");
  keys.vAlign = readAlignment(ini.get(section, "VAlign"), "Top");
  keys.text = convertUtf8ToWString(ini.get(section, "Text"));
  keys.id = ini.get(section, "Id");
  keys.defaults = ini.get(section, "Default");
  keys.rect = GUI::parseRect(ini.get(section, "Rect"));
}

// The numbers i of the sections "E<i>" below eleCount, ascending. Only sections that exist
// are visited, so a huge "EleCount" costs nothing.
std::vector<s32> elementSections(const IniFile& ini, s32 eleCount) {
  std::vector<s32> numbers;
  for (const auto& section : ini.data) {
    const std::string& name = section.first;
    // An 'E' and at most ten digits: enough for the largest s32, 2147483647, and too few to
    // overflow the 64-bit sum below.
    if (name.size() < 2 || name.size() > 11 || name[0] != 'E') continue;
    // The constructor rebuilds the section name from the number, so "E07" would be looked up as
    // "E7", a different section. "E0" itself is accepted.
    if (name[1] == '0' && name.size() > 2) continue;  // written without leading zeros
    int64_t n = 0;
    bool digits = true;
    for (size_t i = 1; i < name.size() && digits; i++) {
      digits = name[i] >= '0' && name[i] <= '9';
      n = n * 10 + (name[i] - '0');
    }
    // Being below eleCount, n fits the cast to s32. An eleCount of zero or less admits no section.
    if (digits && n < eleCount) numbers.push_back(static_cast<s32>(n));
  }
  // Sorted as numbers, because as text "E10" would come before "E2". Elements are created in this
  // order.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

// Reads up to four numbers separated by commas or semicolons; missing ones stay 0. "0.1, 0.2; 0.5,
// 0.9" gives 0.1, 0.2, 0.5, 0.9.
std::array<float, 4> GUI::parseRect(const std::string& value) {
  std::array<float, 4> out{};
  size_t count = 0;
  std::string token;
  auto store = [&]() {
    // Numbers past the fourth overwrite the last slot, which keeps the index in range: "1,2,3,4,5"
    // gives 1, 2, 3, 5.
    out[count < 4 ? count : 3] = convertStringTo<float>(token);
    count++;
    token.clear();
  };
  for (char c : value) {
    if (c == ',' || c == ';') {
      store();
    } else if (c != ' ' && c != '\t') {
      token += c;
    }
  }
  // The last number usually has no separator after it, so it is stored here. The test keeps a
  // trailing separator, as in "1,2,3,4;", from storing an empty token over the fourth value.
  if (!token.empty()) store();
  return out;
}

s32 GUI::editKind(const std::string& editType) {
  static const std::pair<const char*, s32> kinds[] = {
      {"INT_EDIT", INT_EDIT},
      {"DOUBLE_EDIT", DOUBLE_EDIT},
      {"NO_EDIT", NO_EDIT},
      {"MULTILINE_STRING_EDIT", MULTILINE_STRING_EDIT},
      {"DESTINATION_EDIT", DESTINATION_EDIT},
      {"TERMINAL_EDIT", TERMINAL_EDIT},
      {"PASSWORD_EDIT", PASSWORD_EDIT},
  };
  for (const auto& kind : kinds) {
    if (editType == kind.first) return kind.second;
  }
  // Unknown or empty names fall back to a plain string edit.
  return STRING_EDIT;
}

GUI::GUI(gui::IGUIEnvironment* env, const IniFile& ini, const core::rect<s32>& r,
         gui::IGUIElement* parent, bool keep_aspect_ratio)
    : env(env), r(r), parent(parent), keep_aspect_ratio(keep_aspect_ratio) {
  // This is an exclusive upper bound on section numbers: a value of 3 admits E0, E1 and E2, and
  // gaps between them do no harm.
  const s32 eleCount = convertStringTo<int>(ini.get("", "EleCount"));
  const double ratio = convertStringTo<double>(ini.get("", "Ratio"));
  const s32 w = r.getWidth();
  const s32 h = r.getHeight();
  const s32 left = r.UpperLeftCorner.X;
  const s32 top = r.UpperLeftCorner.Y;

  for (s32 i : elementSections(ini, eleCount)) {
    const std::string section = "E" + convertToString(i);
    const std::string& type = ini.get(section, "Type");
    ElementKeys keys;
    readGuiElement(ini, section, keys);
    const float x1 = keys.rect[0], y1 = keys.rect[1], x2 = keys.rect[2], y2 = keys.rect[3];

    // Coordinates are fractions of r, shifted by its corner. With a width of 800 and left at 100,
    // x from 0.25 to 0.75 becomes 300 to 700.
    core::rect<s32> er(toPixel(float(w) * x1 + float(left)), toPixel(float(h) * y1 + float(top)),
                       toPixel(float(w) * x2 + float(left)), toPixel(float(h) * y2 + float(top)));
    if (keep_aspect_ratio) {
      const double dx = double(x2) - double(x1);
      const double dy = double(y2) - double(y1);
      // The pixel aspect this element has when the whole area has the aspect Ratio. With dx 0.5,
      // dy 0.25 and Ratio 1.5 it is 3.
      const double a = dx * ratio / dy;
      // A rectangle without width, height or ratio has no aspect to keep.
      if (dx != 0.0 && dy != 0.0 && std::isfinite(a) && a > 0.0) {
        double fw = double(w) * dx;
        double fh = double(h) * dy;
        const double cx = double(left) + double(w) * (double(x1) + double(x2)) / 2.0;
        const double cy = double(top) + double(h) * (double(y1) + double(y2)) / 2.0;
        // Shortens whichever side is too long for the aspect and keeps the centre. In an area of
        // 800 by 800, the element above starts as 400 by 200; 400 / 3 is not above 200, so the
        // height shrinks to 133.
        if (fw / a > fh) {
          fw = fh * a;
        } else {
          fh = fw / a;
        }
        // Adding 0.5 before the truncation in toPixel rounds coordinates that are not negative to
        // the nearest pixel.
        er = core::rect<s32>(toPixel(cx - fw / 2.0 + 0.5), toPixel(cy - fh / 2.0 + 0.5),
                             toPixel(cx + fw / 2.0 + 0.5), toPixel(cy + fh / 2.0 + 0.5));
      }
    }

    // Stays null for special rectangles and unknown types, which therefore get no entry in
    // elements.
    ExtendedGUIElement* wrapper = nullptr;
    if (type == "Button") {
      wrapper = new ExtendedGUIElement(env->addButton(er, parent, -1, keys.text.c_str(), nullptr),
                                       keys.visDomain, keys.defaults);
    } else if (type == "Text") {
      gui::IGUIStaticText* text =
          env->addStaticText(keys.text.c_str(), er, false, true, parent, -1, false);
      text->setTextAlignment(keys.hAlign, keys.vAlign);
      wrapper = new ExtendedGUIElement(text, keys.visDomain, keys.defaults);
    } else if (type == "ListBox") {
      wrapper = new ExtendedGUIElement(env->addListBox(er, parent, -1, true), keys.visDomain,
                                       keys.defaults);
    } else if (type == "ComboBox") {
      wrapper =
          new ExtendedGUIElement(env->addComboBox(er, parent, -1), keys.visDomain, keys.defaults);
    } else if (type == "CheckBox") {
      const s32 hides = convertStringTo<int>(ini.get(section, "Hides"));
      const s32 switches = convertStringTo<int>(ini.get(section, "Switches"));
      const std::vector<std::string> counterParts =
          parseSeparatedString(ini.get(section, "ExclusiveCounterParts"), ',');
      gui::IGUICheckBox* box = env->addCheckBox(false, er, parent, -1, keys.text.c_str());
      wrapper = new ExtendedCheckBox(box, keys.visDomain, keys.defaults, hides, switches,
                                     counterParts);
      wrapper->setDefaults();
    } else if (type == "VerticalScrollBar" || type == "HorizontalScrollBar") {
      wrapper = new ExtendedGUIElement(
          env->addScrollBar(type == "HorizontalScrollBar", er, parent, -1), keys.visDomain,
          keys.defaults);
    } else if (type == "EditBox") {
      // The edit kind travels as the engine element's id; the other element types are created with
      // -1.
      gui::IGUIEditBox* edit =
          env->addEditBox(L"", er, true, parent, editKind(ini.get(section, "EditType")));
      wrapper = new ExtendedEditBox(edit, keys.visDomain, keys.defaults);
      wrapper->setDefaults();
      edit->setTextAlignment(keys.hAlign, keys.vAlign);
    } else if (type == "SpecialRectangle") {
      // Only the rectangle is remembered and no engine element is created. A later section with
      // the same Id replaces it.
      rects[keys.id] = er;
    }
    if (wrapper) elements.emplace(keys.id, wrapper);
  }

  // Has to wait until the loop is done, so that a wrapper can find elements from sections after
  // its own.
  for (auto& entry : elements) entry.second->OnFinish(elements);
}

GUI::~GUI() {
  for (auto& entry : elements) delete entry.second;
}

gui::IGUIElement* GUI::getElement(const std::string& id) {
  const auto range = elements.equal_range(id);
  // Stepping back from the end of an empty range would land on an entry with another id, so the
  // unknown id is handled first. When entries share the id, the last of them is returned.
  if (range.first == range.second) return nullptr;
  return std::prev(range.second)->second->getElement();
}

// An unknown id gives an all-zero rectangle, which a caller cannot tell from one defined that way.
core::rect<s32> GUI::getSpecialRectangle(const std::string& id) {
  const auto it = rects.find(id);
  return it == rects.end() ? core::rect<s32>(0, 0, 0, 0) : it->second;
}

void GUI::Update(const SEvent::SGUIEvent& guiEvent) {
  for (auto& entry : elements) entry.second->OnEvent(guiEvent);
}

void GUI::setDefaults() {
  for (auto& entry : elements) entry.second->setDefaults();
}

// Sets the same flag on each element, so differences in visibility between them are not kept.
void GUI::setVisible(bool visible) {
  for (auto& entry : elements) entry.second->getElement()->setVisible(visible);
}

// The first entry answers for the whole set; without elements the result is false.
bool GUI::isVisible() const {
  if (elements.empty()) return false;
  return elements.begin()->second->getElement()->isVisible();
}

// Gives the largest centred rectangle whose width divided by height is ratio. For 800 by 600 at
// the origin and a ratio of 1, the width shrinks to 600 and the result runs from (100, 0) to (700,
// 600). A ratio that is zero, negative or not finite returns the input unchanged.
core::rect<s32> calcRatioRect(const core::rect<s32>& rect, double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0.0) return rect;
  double w = rect.getWidth();
  double h = rect.getHeight();
  const double cx = rect.UpperLeftCorner.X + w / 2.0;
  const double cy = rect.UpperLeftCorner.Y + h / 2.0;
  // The half pixel absorbs rounding: a surplus below it keeps the full width, and the height
  // computed from it exceeds the original by less than half a pixel.
  if (w / ratio >= h + 0.5) {
    w = h * ratio;
  } else {
    h = w / ratio;
  }
  return core::rect<s32>(toPixel(cx - w / 2.0 + 0.5), toPixel(cy - h / 2.0 + 0.5),
                         toPixel(cx + w / 2.0 + 0.5), toPixel(cy + h / 2.0 + 0.5));
}

// The window is sized from parentRect, not from the parent element, and may be smaller than that
// area along one axis to keep the definition's Ratio.
gui::IGUIWindow* addWindowForRatio(gui::IGUIEnvironment* env, const IniFile& gini2,
                                   const core::rect<s32>& parentRect, bool modal,
                                   gui::IGUIElement* parent, s32 id) {
  const double ratio = convertStringTo<double>(gini2.get("", "Ratio"));
  gui::IGUIWindow* win = env->addWindow(calcRatioRect(parentRect, ratio), modal, L"", parent, id);
  // With the close button hidden and no title bar, the whole window area is left to the
  // definition's elements, and closing it is up to the calling code.
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  return win;
}
