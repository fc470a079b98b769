#ifndef AIRWAYRENDERER_H_INCLUDED
#define AIRWAYRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "RendererEnvironment.h"

#include <irrlicht.h>

#include <string>
#include <unordered_set>

class AirwayElement;
class ICommonAppContext;
struct DisplaySettings;

// Draws airway segments on the 2D map as textured lines between their two points, tinted by
// the kind of airway, with the map's direction arrow on one-way segments; taps hit the line.
// The map queues a segment once for every chart area it touches: each is drawn once per pass.
// Nothing in 3D.
class AirwayRenderer : public IChartElementRenderer {
 public:
  explicit AirwayRenderer(ICommonAppContext* context);

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> area) override;
  void render3D(IChartElement*, Map3D*, int) override {}
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement*) override { return 400; }
  int getSelectPriority(IChartElement*) override { return 102110; }
  void OnPreRender2D() override { drawnIndices.clear(); }
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return false; }
  void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                 units::UnitConverter* units) override;

  // The visibility rule on the map's zoom and options for a segment's two usages.
  bool hlp_isRenderable(Map2D* map, bool low, bool high) const;
  // The same on plain values: hidden above a view-area ratio of 30; else shown when the
  // airways are on and a shown usage (low or high IFR) is one of the segment's.
  static bool isRenderable(double degAreaOverScreenArea, const DisplaySettings& display,
                           bool low, bool high);
  // The line colour by the first character of the name: T and Q blue, I sand, else grey.
  static irr::video::SColor lineColour(const std::string& name);
  // Half the sketch line's length in a sketch area on a screen of that size.
  static int sketchHalfLength(const irr::core::dimension2du& screen,
                              const irr::core::rect<irr::s32>& area);
  // The line width on the map: 6 pixels on a 1280-pixel-wide screen.
  static int lineWidth(irr::u32 screenWidth);

 private:
  static const AirwayElement* airwayOf(IChartElement* element);

  RendererEnvironment env;
  irr::video::ITexture* glowTexture;
  irr::video::ITexture* airwayTexture;
  irr::video::ITexture* oneDirectionTexture;
  irr::core::dimension2du screenSize;
  // The segments drawn in the current pass.
  std::unordered_set<int> drawnIndices;
};

#endif
