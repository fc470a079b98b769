#ifndef NUMBEREDITBOX_H_INCLUDED
#define NUMBEREDITBOX_H_INCLUDED

#include <IGUIElement.h>

namespace irr::gui {
class IGUIButton;
class IGUIStaticText;
}  // namespace irr::gui

// An integer spinner for touch screens: the value in the middle, "--" and "-" on the left,
// "+" and "++" on the right. The buttons keep the value within [minValue, maxValue]; each
// change they make is handed to the parent as a GUI event of type 31 (EGET_COUNT) with the
// box as Caller and no Element. setValue and setText neither clamp nor report.
class NumberEditBox : public irr::gui::IGUIElement {
 public:
  // Event type of a value change made with the buttons.
  static constexpr irr::s32 VALUE_CHANGED = 31;

  // rectangle: in the parent's coordinates. buttonWidth: the width of each of the four
  // buttons.
  NumberEditBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                const irr::core::rect<irr::s32>& rectangle, irr::s32 minValue, irr::s32 maxValue,
                irr::s32 largeStep, irr::s32 normalStep, irr::s32 defaultValue,
                irr::s32 buttonWidth);
  ~NumberEditBox() override;

  bool OnEvent(const irr::SEvent& event) override;
  // Shows the text and takes the integer it begins with as the value (0 for none).
  void setText(const wchar_t* text) override;
  const wchar_t* getText() const override;

  irr::s32 getValue() const { return value; }
  void setValue(irr::s32 v);

  irr::gui::IGUIStaticText* getStaticText() const { return etext; }
  irr::gui::IGUIButton* getLargeDecrementButton() const { return ldbut; }
  irr::gui::IGUIButton* getDecrementButton() const { return dbut; }
  irr::gui::IGUIButton* getLargeIncrementButton() const { return libut; }
  irr::gui::IGUIButton* getIncrementButton() const { return ibut; }

 private:
  void showValue();

  irr::gui::IGUIEnvironment* env;
  irr::s32 minValue, maxValue;
  irr::s32 largeStep, normalStep;
  irr::s32 value;
  irr::gui::IGUIStaticText* etext = nullptr;
  irr::gui::IGUIButton* ldbut = nullptr;
  irr::gui::IGUIButton* dbut = nullptr;
  irr::gui::IGUIButton* libut = nullptr;
  irr::gui::IGUIButton* ibut = nullptr;
};

// A box under parent (the GUI root when null), owned by the GUI tree.
NumberEditBox* addNumberEditBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                const irr::core::rect<irr::s32>& rectangle, irr::s32 buttonWidth,
                                irr::s32 minValue, irr::s32 maxValue, irr::s32 largeStep,
                                irr::s32 normalStep, irr::s32 defaultValue, irr::s32 id = -1);

#endif
