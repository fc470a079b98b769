#ifndef GROUNDGEOMETRYRENDERER_H_INCLUDED
#define GROUNDGEOMETRYRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "Map2DSettings.h"
#include "RendererEnvironment.h"

#include <irrlicht.h>

#include <unordered_set>
#include <vector>

class GroundGeometryElement;
class ICommonAppContext;

// Taxiways, aprons, buildings and runways of airports, and highways, railways, rivers,
// coastlines, lakes and borders of the landscape on the 2D map: areas filled, lines as wide as
// the feature is in metres, each kind shown only with its layer switch and zoom.
class GroundGeometryRenderer : public IChartElementRenderer {
 public:
  static constexpr int kKindCount = 21;
  // The layering rank of each kind: a higher rank lies further down.
  static const int featurePriority[kKindCount];
  // The colour of each kind when not selected (the style's entries for highways and water
  // replace theirs).
  static const irr::u32 kindColor[kKindCount];
  struct GgeStyle {
    irr::u32 water;
    irr::u32 highway;
  };
  // Per 2D chart style: dark, light ICAO, light ICAO over tiles (water translucent).
  static const GgeStyle ggeStyle[3];

  // What the visibility rules read of the map.
  struct View {
    double degAreaOverScreenArea = 0.0;  // V, the map's zoom measure
    double groundArea = 0.0;             // A, the visible ground in m²
    double windowPixels = 0.0;           // P, window width × height
    DisplaySettings options;
  };
  static View viewOf(const Map2D& map);

  explicit GroundGeometryRenderer(ICommonAppContext* context);

  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  // Helipads and runways on top of the other ground features, features without a kind first.
  int getPriority(IChartElement* element) override;
  // Airport ground before the map's landscape features.
  int getSelectPriority(IChartElement* element) override;
  void OnPreRender2D() override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;

  irr::video::SColor calcColor(bool terrainOn, GroundGeometryElement* element,
                               bool selected) const;
  // The white texture when either flag is set; else the kind's own texture.
  irr::video::ITexture* calcTex(GroundGeometryElement* element, bool plain, bool selected) const;
  // The width in metres a line without width data is drawn.
  static double getFallbackWidth(const GroundGeometryElement* element);
  // screenArea: the element's bounding box on the screen in square pixels.
  bool isVisible2D(GroundGeometryElement* element, Map2D* map, double screenArea) const;

  // The visibility rules on a view. With checkScreen false the screen-size rule is left out.
  static bool isVisible(const GroundGeometryElement& element, const View& view,
                        bool checkScreen, double screenArea);
  // The same from the element's three static bytes; never false where isVisible without the
  // screen rule is true.
  static bool isVisibleFromStaticBytes(const unsigned char* staticBytes, const View& view);
  // The thickness in pixels of a line at pixelsPerMetre on a panel panelHeight pixels high; 0
  // when the scale is not a finite positive number (nothing is drawn).
  static int lineThickness(const GroundGeometryElement& element, double pixelsPerMetre,
                           int panelHeight);

  irr::video::ITexture* whiteTexture() const { return white; }
  irr::video::ITexture* helipadTexture() const { return helipad; }
  irr::video::ITexture* railTexture() const { return rail; }

 private:
  // The element's points on the screen into `points`; false when one is not finite.
  bool projectPoints(const GroundGeometryElement& element, Map2D* map, bool rtt);

  RendererEnvironment env;
  irr::video::ITexture* white = nullptr;  // null on the desktop GL driver: untextured there
  irr::video::ITexture* helipad = nullptr;
  irr::video::ITexture* rail = nullptr;
  irr::core::array<irr::core::vector2df> points;  // scratch, reused for every element
  std::vector<irr::core::vector2df> hitPoints;    // the same for the hit test
  // Indices drawn in this pass: an element lying in several chart areas is queued once per
  // area.
  std::unordered_set<int> drawnIndices;
};

#endif
