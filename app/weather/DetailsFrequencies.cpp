/*
 * Turns a map of named frequencies into list box entries, one per name, and returns a height taken
 * from the tallest measured entry. The list box function supplies the skin's font and the box
 * width, by which makeFrequencyLines measures and wraps the joined frequencies.
 */
#include "DetailsFrequencies.h"

#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "StringUtils.h"

#include <algorithm>

std::wstring frequencyText(const std::vector<Frequency>& frequencies) {
  std::wstring text;
  for (const Frequency& frequency : frequencies) {
    if (!text.empty()) text += L", ";
    text += convertUtf8ToWString(frequency.toString());
  }
  return text;
}

FrequencyLines makeFrequencyLines(const FrequencyMap& frequencies, irr::gui::IGUIFont* font,
                                  int listWidth) {
  FrequencyLines result;
  // A negative width must become 0 before the cast, or it would turn into a huge limit; a width of
  // 200 gives 180.
  const irr::u32 limit = irr::u32(std::max(0, listWidth) * 9 / 10);
  for (const auto& [name, list] : frequencies) {
    const std::wstring wideName = convertUtf8ToWString(name);
    // A lone zero frequency counts as none: the name stands by itself and adds nothing to the
    // height.
    if (list.empty() || (list.size() == 1 && list[0] == Frequency{0, 0})) {
      result.lines.push_back(wideName);
      continue;
    }
    const std::wstring text = frequencyText(list);
    std::wstring line = wideName + L": " + text;
    if (font) {
      // Only the frequencies are wrapped; the name moves to its own line above them, unbroken.
      if (font->getDimension(line.c_str()).Width > limit) {
        const irr::core::stringw wrapped =
            makeWordWrappedText(irr::core::stringw(text.c_str()), limit, font, true, true);
        line = wideName + L":\n" + wrapped.c_str();
      }
      result.height = std::max(result.height, font->getDimension(line.c_str()).Height);
    }
    result.lines.push_back(line);
  }
  return result;
}

unsigned addFrequenciesToListbox(ICommonAppContext* context, const FrequencyMap& frequencies,
                                 irr::gui::IGUIListBox* listBox) {
  if (!listBox) return 0;
  irr::gui::IGUIEnvironment* guienv = context->getIrrlichtDevice()->getGUIEnvironment();
  irr::gui::IGUIFont* font = guienv->getSkin() ? guienv->getSkin()->getFont() : nullptr;
  const FrequencyLines made =
      makeFrequencyLines(frequencies, font, listBox->getRelativePosition().getWidth());
  for (const std::wstring& line : made.lines) listBox->addItem(line.c_str());
  return made.height;
}
