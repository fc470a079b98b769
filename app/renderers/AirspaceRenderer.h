#ifndef AIRSPACERENDERER_H_INCLUDED
#define AIRSPACERENDERER_H_INCLUDED

#include "IAirspaceSideRenderer.h"
#include "IChartElementRenderer.h"
#include "RendererEnvironment.h"

#include <irrlicht.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AirspaceElement;
class ICommonAppContext;

// Draws airspaces on the 2D map in the line style of their class, picks them by a tap, and draws
// their boxes in the vertical profile and their class badge in sketches. Airspaces are not shown
// in the 3D view. The rules that need no engine (styles, priorities, visibility, the map label,
// the tap rule) are static so that they can be checked on their own.
class AirspaceRenderer : public IChartElementRenderer, public IAirspaceSideRenderer {
 public:
  struct Style {
    struct ClassStyle {
      irr::video::ITexture* texture = nullptr;  // repeated along the outline
      irr::video::SColor lineColor{0};          // also the colour of side boxes and sketch texts
      float textureScale = 0.f;                 // larger: shorter dashes
      float lineWidth = 0.f;                    // pixels
      bool weldedVertices = false;
      bool fillAtSurface = false;  // airspaces from the surface are filled
      irr::video::SColor fillColor{0};
    };
    std::unordered_map<std::string, ClassStyle> classStyles;
  };

  // The line textures by role; any may be null (the line is then drawn untextured).
  struct Textures {
    irr::video::ITexture* dashed = nullptr;
    irr::video::ITexture* dashedStrong = nullptr;
    irr::video::ITexture* white = nullptr;
    irr::video::ITexture* line = nullptr;
    irr::video::ITexture* icaoCD = nullptr;
    irr::video::ITexture* lineDashed = nullptr;
    irr::video::ITexture* noShadeDashed = nullptr;
    irr::video::ITexture* icaoRA = nullptr;
    irr::video::ITexture* icaoTMZ = nullptr;
    irr::video::ITexture* glow = nullptr;
  };

  // What decides whether an airspace is shown: the map's options, its zoom measure and the
  // user's list of irrelevant classes and local types.
  struct Filter {
    bool airspaces = true;
    bool irrelevant = false;
    int airspacesBelow = 9999;  // feet
    double ratio = 0.0;         // the map's currentDegAreaOverScreenArea
    std::function<bool(const std::string&)> isIrrelevant;
  };

  explicit AirspaceRenderer(ICommonAppContext* context);

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement* element) override;
  int getSelectPriority(IChartElement* element) override;
  void OnPreRender2D() override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;
  std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* units) override;
  std::vector<std::string> getSelectionListDetails(IChartElement* element,
                                                   units::UnitConverter* units,
                                                   bool detailed) override;
  void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                 units::UnitConverter* units) override;

  // The box of an airspace in the vertical profile, in the coordinates of the viewport that is
  // active; the viewport is the same afterwards.
  void renderSide(AirspaceElement* el, irr::core::recti box) override;

  // The style of an airspace in the current 2D chart style.
  const Style::ClassStyle& getStyle(const AirspaceElement* el) const;
  bool isEnabled2D(const AirspaceElement* el, Map2D* map) const;

  // --- Rules without the engine
  // Style 0 from the dark table, 1 from it with the light ICAO entries, 2 a copy of 1; widths
  // in multiples of baseWidth.
  static void buildStyles(Style (&styles)[3], const Textures& textures, float baseWidth);
  // Never adds an entry: a key the table lacks falls back to "Default" (or a zero style).
  static const Style::ClassStyle& lookupStyle(const Style& style, int style2D,
                                              const AirspaceElement& el);
  // Class name to its rank, "A" 32 down to "OTHER" 0.
  static const std::map<std::string, unsigned>& classPriorityMap();
  static int drawingPriority(const std::string& airspaceClass);
  static int selectionPriority(const AirspaceElement& el);
  static bool isShown(const AirspaceElement& el, const Filter& filter);
  // The same decision from the three static bytes; it never rejects what isShown shows, the
  // bottom being known there only to within one step of its 12-bit code.
  static bool mayBeShown(const unsigned char* staticBytes, const Filter& filter);
  // The map label: a TMZ's transponder code and monitor frequency, else the frequency with
  // its station's name; empty for none.
  static std::string labelText(const AirspaceElement& el);
  // The tap rule on screen points in the panel's frame (panel w x h): inside the outline, and
  // a vertex in the panel or an edge across its border. False for an outline of fewer than
  // three points or with a point that is no number.
  static bool isHit(const std::vector<irr::core::vector2df>& points,
                    const irr::core::vector2df& mouse, const irr::core::vector2df& nw,
                    const irr::core::vector2df& se, int w, int h);
  // The texts of the sketch badge and the side box ("" when the side view draws nothing).
  static std::wstring sketchLabel(const AirspaceElement& el);

 private:
  Filter filterOf(Map2D* map) const;
  bool isIrrelevant(const std::string& name) const;
  // The outline's screen points; false when one of them is no number.
  bool screenPoints(const AirspaceElement& el, Map2D* map, bool rtt);
  // The translucent fill of the outline in `points`.
  void fillSurface(const Style::ClassStyle& style, const irr::core::vector2df& nw,
                   const irr::core::vector2df& se);
  void queueLabel(const AirspaceElement& el, Map2D* map);

  RendererEnvironment env;
  irr::u32 screenWidth;
  irr::u32 screenHeight;
  double sizeScale;
  Textures textures;
  // Airspaces drawn in this pass: the map queues one once per chart area it touches.
  std::unordered_set<int> drawnIndices;
  irr::core::array<irr::core::vector2df> points;
  irr::core::array<irr::core::vector2df> fillPoints;  // a long outline thinned for its fill
  std::vector<irr::core::vector2df> hitPoints;
  irr::core::array<irr::core::vector2df> sidePoints;
  Style styles[3];
};

#endif
