#ifndef MAP2DDRAWING_H_INCLUDED
#define MAP2DDRAWING_H_INCLUDED

#include "ChartPosition.h"
#include "Map2DSettings.h"
#include "MapView.h"

#include <irrlicht.h>

#include <functional>
#include <set>
#include <string>

class ButtonTexture;
class Drawer2D;
class IArea;
class IChartElement;
class IChartElementRenderer;
class ICommonAppContext;
class Map2D;

// What the chart element renderers draw with on the 2D map: a centred symbol, a line with an
// optional direction arrow, a text with an optional label box, the hit test of lines and the
// lock that lets an element add its labels once per refresh. Each drawing goes either to the
// panel (rtt false: pixels of the panel, whose viewport the panel has set) or to the
// render-to-texture tile being drawn (rtt true), through the view's conversions.
//
// A texture, font or button texture that is missing draws nothing. Main thread only, inside the
// render pass.
class Map2DDrawing {
 public:
  // The engine objects the drawings use; any of them may be null.
  struct Services {
    irr::video::IVideoDriver* driver = nullptr;
    Drawer2D* drawer = nullptr;
    // The skin's default font.
    irr::gui::IGUIFont* font = nullptr;
    // The skin's button textures "labelBg" (label box over no raster chart) and "label3DBg"
    // (the darker box over raster charts).
    ButtonTexture* labelBg = nullptr;
    ButtonTexture* label3DBg = nullptr;
    // "media/onedir.png", the direction arrow of drawLine.
    irr::video::ITexture* arrow = nullptr;
    // The context's table of kChartElementRendererCount renderers (entries may be null).
    IChartElementRenderer** renderers = nullptr;
  };

  // The view and the options stay the panel's; they must outlive the drawing services.
  Map2DDrawing(MapView& view, const Map2DOptions& options, const Services& services);

  // The texture as a symbol centred on the position: its longer side factor x symbolSize
  // pixels, the aspect of `size` (when given) or of the texture kept. index and flag are the
  // renderers' and not used here.
  void drawSingleMapElement(int index, irr::video::ITexture* texture, const ChartPosition& position,
                            bool rtt, const irr::core::dimension2d<irr::s32>* size, float factor,
                            bool flag);
  // A segment in pixels: the texture stretched along it (thickness below 1: the texture's
  // height; offset shifts it across the line), or a one-pixel line without a texture; with
  // arrow the direction arrow in its middle.
  void drawLine(const irr::core::line2d<irr::f32>& line, irr::video::ITexture* texture,
                irr::video::SColor colour, float offset, bool rtt, int thickness, bool arrow);
  // Whether a point of the panel lies within half a symbol of the segment; a point outside the
  // panel never does.
  bool isMouseOverLine(const irr::core::line2d<irr::f32>& line,
                       const irr::core::vector2d<irr::s32>& point) const;
  // UTF-8 text at (x, y) placed by align ((0, 0) upper left, (0.5, 0.5) centred). On the panel
  // a text whose span misses the panel is not drawn and the rest is clipped to it. With a
  // background colour a label box lies under it.
  void drawText(const std::string& text, int x, int y, irr::video::SColor colour, bool rtt,
                const irr::core::vector2d<irr::f32>& align, const irr::video::SColor* background);
  // False the first time an element's index is seen since the last clear (the element then adds
  // its labels), true afterwards; force: true without recording the index.
  bool handleOneTimeRenderLock(int index, bool force);
  // A full re-render starts: every element may add its labels again.
  void clearOneTimeRenderLocks() { oneTimeRenderLocks.clear(); }
  // The renderer of the element's type draws it on the map; nothing without one.
  void drawChartElement(Map2D* map, IChartElement* element, int index, bool rtt);
  // Diagnostics: the area's outline in white, and a blinking cross at a position with a stroke
  // towards the direction (degrees; -9999: none).
  void drawAreaBorder(IArea* area, bool rtt);
  void drawDebugPoint(const ChartPosition& position, double direction);

  // The label box colour of a background colour: opaque over no raster chart, a quarter of its
  // brightness over raster charts, where it must stand out.
  static irr::video::SColor labelBoxColour(irr::video::SColor background, IArea::BgType bgType);

  const Services& getServices() const { return services; }
  void setServices(const Services& s) { services = s; }

 private:
  // Runs draw with the whole screen as the driver's viewport and the panel's viewport origin
  // (on a tile (0, 0)); the panel's viewport is the clip.
  void onScreenViewport(bool rtt,
                        const std::function<void(const irr::core::vector2d<irr::s32>& origin,
                                                 const irr::core::recti* clip)>& draw);

  MapView& view;
  const Map2DOptions& options;
  Services services;
  std::set<int> oneTimeRenderLocks;
};

// Loads one of the map's textures ("media/...") through the context's path lookup and the
// driver's texture cache. A file that gives no texture is named once in the log, at load; the
// map then skips the draws of that texture. mipMaps false: made with the driver's mip-map
// creation off (the previous setting restored).
irr::video::ITexture* loadMapTexture(ICommonAppContext* context, const std::string& relPath,
                                     const std::function<void(const std::string&)>& log,
                                     bool mipMaps = true);

#endif
