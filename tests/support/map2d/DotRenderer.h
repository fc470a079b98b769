#ifndef DOTRENDERER_H_INCLUDED
#define DOTRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"

// A renderer for the map's own tests, which need symbols whose pixels and hit areas they know:
// every element of the ten types may be shown, and is drawn on the 2D map as a round dot of the
// map's symbol size at its position, in one colour per type; a tap within half a symbol of the
// dot hits it. Titles and list texts are the interface's defaults; nothing is drawn in 3D.
class DotRenderer : public IChartElementRenderer {
 public:
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;

  // The dot's colour of a type (ARGB).
  static irr::video::SColor dotColor(int type);

 private:
  // The dot's corners, refilled for every dot: drawn for thousands of elements per frame, so
  // neither allocated nor recomputed from sines each time.
  irr::core::array<irr::core::vector2df> corners;
};

#endif
