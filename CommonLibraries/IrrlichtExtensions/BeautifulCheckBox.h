#ifndef BEAUTIFULCHECKBOX_H_INCLUDED
#define BEAUTIFULCHECKBOX_H_INCLUDED

#include "BeautifulGUIText.h"
#include "PressTracker.h"

// A check box square with the skin's tick, followed by an SDF label. A tap (press and
// release inside, without the pointer leaving in between) toggles it while it and all its
// ancestors are visible. A toggle sends no event: owners read isChecked() when they need
// the value.
class BeautifulCheckBox : public BeautifulGUIText {
 public:
  BeautifulCheckBox(const wchar_t* text, irr::video::SColor color, irr::f32 italicGradient,
                    const irr::core::matrix4* transformation, bool hcenter, bool vcenter,
                    irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                    irr::s32 id = -1, irr::f32 scale = 1.f, void* data = nullptr,
                    irr::gui::IGUIElement* parent = nullptr,
                    const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));
  BeautifulCheckBox(const wchar_t* text, irr::f32 italicGradient,
                    const irr::core::matrix4* transformation, bool hcenter, bool vcenter,
                    irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                    irr::s32 id = -1, irr::f32 scale = 1.f, void* data = nullptr,
                    irr::gui::IGUIElement* parent = nullptr,
                    const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));

  void draw() override;
  bool OnEvent(const irr::SEvent& event) override;

  bool isChecked() const { return checked; }
  // Without any event.
  void setChecked(bool checked) { this->checked = checked; }
  // A press began inside and the pointer has stayed inside since.
  bool isPressed() const { return press.isPressed(); }

  // Where the square lies in an element of absolute rectangle r with a box of side h,
  // and the rectangle its label is drawn in.
  static irr::core::rect<irr::s32> boxRect(const irr::core::rect<irr::s32>& r, irr::s32 h);
  static irr::core::rect<irr::s32> labelRect(const irr::core::rect<irr::s32>& r, irr::s32 h);

 protected:
  bool checked;
  PressTracker press;
};

#endif
