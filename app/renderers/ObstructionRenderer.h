#ifndef OBSTRUCTIONRENDERER_H_INCLUDED
#define OBSTRUCTIONRENDERER_H_INCLUDED

#include "IChartElementRenderer.h"
#include "RendererEnvironment.h"

#include <irrlicht.h>

#include <cstdint>
#include <string>
#include <unordered_set>

class ICommonAppContext;
class ObstructionElement;

// Draws obstacles relative to the aircraft's altitude: on the 2D map and in the 3D view an
// obstacle shows only while the aircraft is at most 1100 ft above its top (unless the pilot
// asks for all of them), coloured by the clearance from red through yellow to green. Since
// the look changes with the altitude, it answers the 2D map's questions whether a climb or a
// descent changes the cached tiles.
class ObstructionRenderer : public IChartElementRenderer {
 public:
  explicit ObstructionRenderer(ICommonAppContext* context);
  ~ObstructionRenderer() override;
  ObstructionRenderer(const ObstructionRenderer&) = delete;
  ObstructionRenderer& operator=(const ObstructionRenderer&) = delete;

  void renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) override;
  void render3D(IChartElement* element, Map3D* map3D, int index) override;
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override;
  bool isMouseOver2D(Map2D* map, IChartElement* element, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override;
  int getPriority(IChartElement*) override { return 350; }
  int getSelectPriority(IChartElement*) override { return 399; }
  bool will2DMapChange(Map2D* map, IChartElement* element, double oldAltitude,
                       double newAltitude) override;
  bool may2DMapPotentiallyChange(Map2D* map, char* staticBytes, double oldAltitude,
                                 double newAltitude) override;
  bool isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) override;
  bool isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) override;
  void filterPotentiallyRenderable(Map2D* map, const StaticRun& run, uint8_t* answers) override;
  void filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                     uint8_t* answers) override;
  void filterMay2DMapPotentiallyChange(Map2D* map, const StaticRun& run, double oldAltitude,
                                       double newAltitude, uint8_t* answers) override;
  void OnPreRender2D() override;
  void OnPostRender2D() override;
  std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* units) override;
  void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                 units::UnitConverter* units) override;

  // The clearance colour for the aircraft h metres above the obstacle's top (negative below):
  // pure red up to 76.5 m, yellow at 137.5 m, pure green from 229 m on.
  static irr::video::SColor calcColor(double h);
  // Sets the four colours of every material of the model node.
  void setColor3D(irr::video::SColor colour);

  // What the 2D rules read of the map: its zoom (view-area ratio), two options and the
  // aircraft altitude in metres.
  struct MapState {
    double degAreaOverScreenArea = 0.0;
    bool terrainEnable = true;
    bool lowObstacles = false;
    double altitude = 0.0;
  };
  static MapState stateOf(Map2D* map);
  // The same without the altitude (left 0), for the change rules, which take two altitudes of
  // their own: the sensor is not read.
  static MapState switchesOf(Map2D* map);
  // The altitude band of the 2D map for an obstacle top mslFeet above sea level.
  static bool isShown2D(const MapState& map, double mslFeet);
  // Whether the obstacle's look differs between the altitudes a and b (metres).
  static bool isMapChange(const MapState& map, double mslFeet, double a, double b);
  // The 3D band: terrain shown, then all obstacles or those at most 1100 ft below the aircraft.
  static bool isShown3D(bool terrain, bool lowObstacles, double altitude, double mslFeet);
  // The obstacle top in whole feet that static bytes 1 and 2 hold; false when the code is one
  // of the two ends of the encoding, which stand for every height beyond them.
  static bool staticMslFeet(const char* staticBytes, double& feet);
  // The pre-filters on the static bytes: never false where the rule on the loaded element
  // could be true.
  static bool isPotentiallyShown2D(const MapState& map, const char* staticBytes);
  static bool mayChange(const MapState& map, const char* staticBytes, double a, double b);
  static bool isPotentiallyShown3D(bool terrain, bool lowObstacles, double altitude,
                                   const char* staticBytes);

  // The pre-filter on the static bytes for one state, decided without any floating point per
  // element: the tops rise with the code of bytes 1 and 2, so the band holds every code from
  // the lowest one it holds on. Answers exactly as isPotentiallyShown2D and 3D.
  struct CodeFilter {
    bool anyShown = false;   // neither the zoom nor the terrain switch hides every obstacle
    bool allShown = false;   // the pilot asks for every obstacle
    uint16_t lowestCode = 0xffff;
    bool passes(const char* staticBytes) const;
  };
  static CodeFilter codeFilterOf(bool anyShown, bool lowObstacles, double altitude);
  static CodeFilter codeFilterOf(const MapState& map);

  // The model node, for tests.
  irr::scene::IMeshSceneNode* getModelNode() const { return node; }

 private:
  static const ObstructionElement* obstacleOf(IChartElement* element);
  irr::video::ITexture* symbolOf(const ObstructionElement& obstacle) const;
  // Obstacles lower than 20 ft are never drawn; each is logged once.
  void logSmallObstacle(int index);

  // The 2D filter of the drawing pass under way (the map's state is read once per pass: the
  // altitude comes from the sensors), and the 3D filter of the last altitude and switches.
  const CodeFilter& passFilter2D(Map2D* map);
  const CodeFilter& filter3D(bool terrain, bool lowObstacles, double altitude);
  const CodeFilter& filter3D(Map3D* map3D);
  bool passOpen = false;
  const Map2D* passMap = nullptr;
  CodeFilter pass2D;
  struct Last3D {
    bool valid = false, terrain = false, lowObstacles = false;
    double altitude = 0.0;
    CodeFilter filter;
  } last3D;

  RendererEnvironment env;
  irr::video::ITexture* highTexture;
  irr::video::ITexture* lowTexture;
  irr::video::ITexture* selectedTexture;
  irr::core::dimension2du screenSize;
  irr::scene::IMeshSceneNode* node = nullptr;
  std::unordered_set<int> loggedSmall;
};

#endif
