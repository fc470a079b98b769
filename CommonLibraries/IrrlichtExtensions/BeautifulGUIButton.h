#ifndef BEAUTIFULGUIBUTTON_H_INCLUDED
#define BEAUTIFULGUIBUTTON_H_INCLUDED

#include "AggregateGUIElement.h"
#include "PressTracker.h"

#include <initializer_list>

// A button whose face is a row or column of aggregatable elements (images, labels,
// spacers) on the skin's button pane. A tap (press and release inside, the pointer not
// leaving in between) while the button and all its ancestors are visible hands its parent
// one EGET_BUTTON_CLICKED event with the button as caller. The pane is drawn pressed from
// the press until the pointer leaves or is released.
class BeautifulGUIButton : public AggregateGUIElement {
 public:
  BeautifulGUIButton(irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                     irr::f32 aspectRatio, bool maintainAspectRatio, bool isHorizontal,
                     bool isScrollable, std::initializer_list<IAggregatableGUIElement*> subElements,
                     std::initializer_list<IAggregatableGUIElement*> activatedSubElements,
                     irr::s32 id = -1, void* data = nullptr,
                     irr::gui::IGUIElement* parent = nullptr,
                     const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));

  void draw() override;
  bool OnEvent(const irr::SEvent& event) override;

  bool isPressed() const { return press.isPressed(); }

 protected:
  PressTracker press;
  irr::SEvent buttonEvent;
};

#endif
