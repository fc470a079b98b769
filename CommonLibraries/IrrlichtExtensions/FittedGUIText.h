#ifndef FITTEDGUITEXT_H_INCLUDED
#define FITTEDGUITEXT_H_INCLUDED

#include "IAggregatableGUIElement.h"
#include "TextFitting.h"

// A label that always shows its whole text: wrapped to the element's width and, in the
// skin's scalable font, shrunk until it fits the element (never grown beyond the font's
// size). Centred both ways. Meant for names in tiles and grids whose cells get small on
// small screens.
class FittedGUIText : public IAggregatableGUIElement {
 public:
  FittedGUIText(irr::gui::IGUIEnvironment* environment, const wchar_t* text,
                irr::video::SColor colour, irr::f32 recommendedSpace, irr::s32 id = -1,
                irr::gui::IGUIElement* parent = nullptr,
                const irr::core::rect<irr::s32>& rectangle = irr::core::rect<irr::s32>(0, 0, 0, 0));

  void draw() override;

  // The layout for the element's present size and the skin's font.
  const FittedText& getFitted();

 private:
  irr::video::SColor colour;
  FittedTextCache fitted;
};

#endif
