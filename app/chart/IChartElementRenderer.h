#ifndef ICHARTELEMENTRENDERER_H_INCLUDED
#define ICHARTELEMENTRENDERER_H_INCLUDED

#include "IChartElement.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Map2D;
class Map3D;
namespace units {
class UnitConverter;
}

// The drawer of one chart element type: the maps, the details page and the previews never draw
// an element themselves but hand it to the renderer of its type. The context keeps one per
// IChartElement::Type in a table of ten; a type of 10 or more has none.
class IChartElementRenderer {
 public:
  // The 2D chart style the context holds; renderers index their per-style tables with it.
  enum Style2D { DARK = 0, LIGHT_ICAO = 1, LIGHT_ICAO_TILES = 2 };

  virtual void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
    (void)element;
    (void)rect;
  }
  virtual void render3D(IChartElement* element, Map3D* map3D, int index) = 0;
  // rtt: drawing into a render-to-texture tile; selected: the one extra draw of the picked
  // element over the finished map.
  virtual void render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                        bool selected) = 0;
  virtual void render2DText(IChartElement* element, Map2D* map, int index, bool rtt,
                            bool selected) {
    (void)element, (void)map, (void)index, (void)rtt, (void)selected;
  }
  // mouse: the tap in screen pixels.
  virtual bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                             const irr::core::vector2d<irr::s32>& mouse) = 0;
  // Lower priorities are drawn first (underneath).
  virtual int getPriority(IChartElement* element) {
    (void)element;
    return 0;
  }
  // Among the elements hit by one tap, higher values come first.
  virtual int getSelectPriority(IChartElement* element) {
    (void)element;
    return 0;
  }
  virtual void OnPreRender2D() {}
  virtual void OnPreRTTRender2D() {}
  virtual void OnPostRender2D() {}
  virtual void OnPostPriority2D(Map2D* map, int priority) {
    (void)map;
    (void)priority;
  }
  // Whether the loaded element looks different at newAltitude than at oldAltitude (metres).
  virtual bool will2DMapChange(Map2D* map, IChartElement* element, double oldAltitude,
                               double newAltitude) {
    (void)map, (void)element, (void)oldAltitude, (void)newAltitude;
    return false;
  }
  // The same from the three static bytes alone.
  virtual bool may2DMapPotentiallyChange(Map2D* map, char* staticBytes, double oldAltitude,
                                         double newAltitude) {
    (void)map, (void)staticBytes, (void)oldAltitude, (void)newAltitude;
    return false;
  }
  virtual ~IChartElementRenderer() = default;
  // The cheap pre-filters: decided from the static bytes, never loading the element.
  virtual bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) = 0;
  virtual bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) = 0;

  // Some of a leaf's entries, all of this renderer's type: entry p (a position in the leaf)
  // has the static bytes staticBytes[3p .. 3p+2] and the chart index chartIndices[p].
  struct StaticRun {
    const uint8_t* staticBytes = nullptr;
    const int32_t* chartIndices = nullptr;
    const uint32_t* entries = nullptr;
    size_t count = 0;
  };
  // The pre-filters and the change question over a run, one call per renderer and leaf where a
  // call per element costs more than its answer (element types follow no order in a leaf, so
  // the calls mispredict). Each writes its answer for entry p into answers[p], exactly as the
  // per-element function answers; a tap's hit test keeps the per-element ones.
  virtual void filterPotentiallyRenderable(Map2D* map, const StaticRun& run, uint8_t* answers);
  virtual void filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                             uint8_t* answers);
  virtual void filterMay2DMapPotentiallyChange(Map2D* map, const StaticRun& run,
                                               double oldAltitude, double newAltitude,
                                               uint8_t* answers);

  virtual std::string getSelectionListLabel(IChartElement* element,
                                            units::UnitConverter* units) {
    return element ? element->getIndicatedLabel(false, units) : std::string();
  }
  virtual std::vector<std::string> getSelectionListDetails(IChartElement* element,
                                                           units::UnitConverter* units,
                                                           bool detailed) {
    (void)element, (void)units, (void)detailed;
    return {};
  }
  virtual void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                         units::UnitConverter* units);
};

// The number of renderers in the context's table.
constexpr int kChartElementRendererCount = 10;

// The renderer of a static or loaded type from the table; null for 10 or more, a negative
// type or a null table.
inline IChartElementRenderer* rendererOfType(IChartElementRenderer** table, int type) {
  return (table && type >= 0 && type < kChartElementRendererCount) ? table[type] : nullptr;
}

#endif
