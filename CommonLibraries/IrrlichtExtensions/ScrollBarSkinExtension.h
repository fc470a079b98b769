#ifndef SCROLLBARSKINEXTENSION_H_INCLUDED
#define SCROLLBARSKINEXTENSION_H_INCLUDED

#include "IAggregatableSkinExtension.h"

#include <initializer_list>

// Sizes a scroll bar's handle and draws track and handle as two coloured rectangles.
class ScrollBarSkinExtension : public IAggregatableSkinExtension {
 public:
  enum ScrollBarColorId { SCROLL_HANDLE = 0, SCROLL_BACKGROUND, AGG_COLOR_COUNT };

  // colors: the handle colour, then the track colour. A missing one is opaque grey
  // (handle) or transparent (track); extra ones are ignored.
  // recommendedHandleSize: the handle length as a fraction of sqrt(screen area);
  // maxHandleSize: its upper bound as a fraction of the track length.
  ScrollBarSkinExtension(IExtendableSkin* skin, std::initializer_list<irr::video::SColor> colors,
                         float recommendedHandleSize, float maxHandleSize);

  virtual void drawScrollbar(irr::gui::IGUIElement* ele, const irr::core::rect<irr::s32>& handleRect,
                             const irr::core::rect<irr::s32>& scrollRect,
                             const irr::core::rect<irr::s32>* clip);

  irr::IrrlichtDevice* getDevice() const { return device; }
  float getRecommendedHandleSize() const { return recommendedHandleSize; }
  float getMaxHandleSize() const { return maxHandleSize; }
  irr::video::SColor getColor(ScrollBarColorId id) const { return colors[id]; }

 protected:
  irr::video::SColor colors[AGG_COLOR_COUNT];
  float recommendedHandleSize;
  float maxHandleSize;
  irr::IrrlichtDevice* device;
  irr::video::IVideoDriver* driver;
};

#endif
