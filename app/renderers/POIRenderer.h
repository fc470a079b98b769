#ifndef POIRENDERER_H_INCLUDED
#define POIRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "RendererEnvironment.h"

#include <array>
#include <string>

class ICommonAppContext;
class POIElement;
struct DisplaySettings;

// Points of interest on the 2D map: places from countries down to hamlets, islands, seas,
// lakes, peaks and volcanoes. Each kind has its own zoom limits for symbol and label, its
// symbol, tint and label colour per chart style; long names wrap onto two lines and peaks show
// their height below the name. A kind outside the 25 known ones is never drawn on the map; its
// sketch and list texts fall back to the city's look and "Point of interest".
class POIRenderer : public IChartElementRenderer {
 public:
  static constexpr int kKindCount = 25;
  // The kind whose look the sketch of an unknown kind borrows.
  static constexpr int kFallbackKind = 7;
  static constexpr int kPriority = 250;

  // One kind's look in one chart style.
  struct Entry {
    irr::video::ITexture* texture = nullptr;  // none: no symbol
    irr::u32 tint = 0xffffffff;
    float outlineFactor = 0.f;  // of labels that carry a height
    irr::u32 textColor = 0xffffffff;
  };

  explicit POIRenderer(ICommonAppContext* context);

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement* element) override;
  int getSelectPriority(IChartElement* element) override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;
  std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* units) override;

  // Whether a point of that kind is shown with these switches at a view-area ratio; false for
  // any kind outside 0..24.
  static bool isShown(int kind, const DisplaySettings& settings, double degAreaOverScreenArea);
  // Whether its label is shown at that ratio (the point itself being shown).
  static bool isLabelShown(int kind, double degAreaOverScreenArea);
  // The symbol scale of a kind (of the fallback kind outside 0..24).
  static float symbolScale(int kind);
  // The English name of a kind, "Point of interest" outside 0..24.
  static const std::string& kindName(int kind);
  // A name laid out for the map: longer names are broken at a blank, tab, line feed, "-" or
  // "_" near the 14th character, or shortened with two dots when they cannot be broken.
  static std::wstring wrapName(std::wstring name);
  // The map label: the wrapped name, for a peak or volcano of known height with the height in
  // the pilot's altitude unit on a second line.
  static std::wstring mapLabel(const POIElement& poi, const units::UnitConverter* units);
  // Whether the map label carries a height line.
  static bool labelHasHeight(const POIElement& poi);

  // The look of a kind in a style (the fallback kind's outside 0..24, style 0's outside 0..2).
  const Entry& entry(int style, int kind) const;

 private:
  RendererEnvironment env;
  irr::video::ITexture* poiTexture;
  irr::video::ITexture* icaoTexture;
  irr::video::ITexture* peakTexture;
  std::array<std::array<Entry, kKindCount>, 3> styles;
};

#endif
