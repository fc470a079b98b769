#ifndef RECTANGULARAGGREGATION_H_INCLUDED
#define RECTANGULARAGGREGATION_H_INCLUDED

#include "AggregateSkinExtension.h"

// The container pane that is only a thin outline: no background, no texture.
class RectangularAggregation : public AggregateSkinExtension {
 public:
  static const irr::video::SColor outlineColor;

  explicit RectangularAggregation(IExtendableSkin* skin);

  void drawSunkenPane(irr::gui::IGUIElement* ele, const irr::core::rect<irr::s32>& rect,
                      const irr::core::rect<irr::s32>* clip) override;
};

#endif
