#ifndef AIRPORTRENDERER_H_INCLUDED
#define AIRPORTRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "RendererEnvironment.h"

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

class AirportElement;
class AirportRunways3D;
class AirportSketchDrawer;
class Map2D;
class Map3D;
class Runway;
namespace units {
class UnitConverter;
}

// Airports on the 2D map: a symbol in the chart style's look, or, zoomed in far enough, the
// runways themselves; the extended centre lines and the runway designators of the flight plan's
// target; the weather symbol. The 3D view, the sketch and the texts are drawn by the classes it
// forwards to.
class AirportRenderer : public IChartElementRenderer {
 public:
  // The look of the airport symbol in one 2D chart style.
  class IStyle {
   public:
    virtual ~IStyle() = default;
    // size: the symbol's size in pixels; addLabel: the first draw of this airport in the pass
    // (labels are queued only then); position: the airport in the current drawing frame.
    virtual void render2DIcon(Map2D* map, AirportElement* airport, bool selected, bool water,
                              bool hard, bool towered, irr::core::dimension2d<int> size,
                              bool addLabel, irr::core::vector2d<int> position) = 0;
    // raster: the map shows a raster chart under the elements.
    virtual irr::video::SColor getRunwayLabelColor(bool raster) const = 0;
    virtual const irr::video::SColor* getRunwayLabelBgColor(bool raster) const = 0;
  };

  static constexpr int kPriority = 750;
  static constexpr int kSelectPriority = 102520;
  static constexpr int kSelectPriorityTowered = 102530;
  // Above this view-area ratio only towered airports show.
  static constexpr double kTowerOnlyRatio = 55.0;
  // A heliport's only runway up to this length (feet) is a landing pad.
  static constexpr int kPadLengthFeet = 150;
  static const irr::video::SColor kCenterLineColor;

  explicit AirportRenderer(ICommonAppContext* context);
  ~AirportRenderer() override;
  AirportRenderer(const AirportRenderer&) = delete;
  AirportRenderer& operator=(const AirportRenderer&) = delete;

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  void render2DText(IChartElement* element, Map2D* map, int index, bool rtt,
                    bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement* element) override;
  int getSelectPriority(IChartElement* element) override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;
  std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* units) override;
  std::vector<std::string> getSelectionListDetails(IChartElement* element,
                                                   units::UnitConverter* units,
                                                   bool detailed) override;
  void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                 units::UnitConverter* units) override;

  // Whether the loaded airport shows on the map (target: the active leg leads to it).
  bool shallDrawAirport(bool target, Map2D* map, AirportElement* airport, int index);

  // The preferred direction (degrees) of the designator label of runway i's end from which
  // the runway is flown on courseFromEnd: away from the runway, staggered by runway so that
  // the labels of crossing runways do not stack.
  static double designatorLabelDirection(int runwayIndex, double courseFromEnd);
  // The length of the target's extended centre lines in metres: 10 NM for a pilot who reads
  // distances in nautical miles, else 10 km.
  static double centreLineMetres(const units::UnitConverter* units);
  // The symbol's size in pixels at the map's zoom.
  static int iconSize(const Map2D* map);

  IStyle* getStyle(int style2D) const { return styles[style2D].get(); }

 private:
  enum Texture { HARD, SOFT, HARD_TOWERED, SOFT_TOWERED, LINE, SELECTED, FINAL_LINE,
                 TEXTURE_COUNT };

  AirportElement* airportOf(IChartElement* element) const;
  // Runway-diagram mode: the runways drawn to scale instead of the symbol.
  bool isDiagramMode(const AirportElement* airport, Map2D* map, bool rtt, int size) const;
  void drawCentreLines(AirportElement* airport, Map2D* map, bool rtt, bool firstDraw,
                       const IStyle* style, bool raster);
  void drawDiagram(AirportElement* airport, Map2D* map, const irr::core::vector2d<int>& p,
                   int size, bool rtt, bool selected, bool firstDraw, bool hard, bool towered,
                   const IStyle* style, bool raster);
  void drawIdentifier(AirportElement* airport, Map2D* map, const irr::core::vector2d<int>& p,
                      bool rtt, bool towered);
  // Queues the designators of both ends of a runway anchored at the given positions.
  void queueDesignators(Map2D* map, const Runway& runway, int runwayIndex,
                        const ChartPosition& end0, const ChartPosition& end1, bool force,
                        const IStyle* style, bool raster);
  void queueWeather(AirportElement* airport, Map2D* map, int index, int size);

  RendererEnvironment env;
  irr::video::ITexture* textures[TEXTURE_COUNT] = {};
  double sizeScale;
  irr::core::array<irr::core::vector2df> centreLine;
  std::unique_ptr<IStyle> styles[3];
  std::unique_ptr<AirportSketchDrawer> sketchDrawer;
  std::unique_ptr<AirportRunways3D> runways3D;
};

#endif
