/*
 * Decides which obstacles the 2D map and the 3D view show at the aircraft's altitude, and draws
 * them tinted by clearance. Two stages share one height rule: pre-filters judge an element from
 * its static bytes, then the draw methods repeat the test on the loaded element. Within a 2D pass,
 * opened by OnPreRender2D and closed by OnPostRender2D, the map's state is condensed into one
 * lowest code, so an element costs an integer comparison. The 3D filter is kept until altitude or
 * switches change. A further pair of rules tells whether an altitude change alters the cached 2D
 * picture.
 */
#include "ObstructionRenderer.h"

#include "ChartDisplay.h"
#include "Drawer2D.h"
#include "Geodesy.h"
#include "Map2D.h"
#include "Map3D.h"
#include "MaterialServices.h"
#include "MathUtils.h"
#include "ObstructionElement.h"
#include "StringUtils.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
// The aircraft at most this far above an obstacle's top (feet) sees it.
constexpr double kBandFeet = 1100.0;
// The altitude comes in metres: an aircraft exactly at the band's edge stays inside, whatever
// the rounding of the conversion.
constexpr double kBandEdge = kBandFeet + 1e-6;
// Beyond this view-area ratio the 2D map shows no obstacles.
constexpr double kObstacleRatioLimit = 15.0;
// A smaller altitude change leaves the clearance colour as it is (metres).
constexpr double kColourStep = 20.0;
// Exactly 20 ft above ground is still drawn on the 2D map. render3D does not apply this limit.
constexpr int kSmallObstacleFeet = 20;
// Exactly 1000 ft still takes the low symbol, since symbolOf tests for greater.
constexpr int kHighObstacleFeet = 1000;
// Below this height above ground the model takes the height above sea level (feet).
constexpr int kModelFromAGLFeet = 9;
// In metres: a 300 m obstacle is scaled to a width of 200, a 50 m one to a width of 50.
constexpr double kMaxModelWidth = 200.0;
// Apparent size below which a model is not drawn (its area over the squared distance).
constexpr double kMinApparentSize = 0.0005;

// Also the tint given back to the drawer after a coloured symbol.
const irr::video::SColor kObstacleWhite(0xffffffff);
const irr::video::SColor kSketchColour(0xff0046ff);

// Scales 0 .. 1 to 0 .. 255 with rounding, so 0.5 gives 128. The clamps are needed because
// calcColor's ramps run past both ends.
int channel(double value) {
  if (value < 0.0) return 0;
  if (value > 1.0) return 255;
  return int(value * 255.0 + 0.5);
}

// Whether the aircraft at x metres is within the band above a top of mslFeet.
bool visibleAt(double x, double mslFeet) {
  // The difference is negative when the aircraft is below the top, so an obstacle towering over it
  // counts as visible.
  return (x - mslFeet * METRES_PER_FOOT) / METRES_PER_FOOT <= kBandEdge;
}

// The top's code in static bytes 1 and 2.
uint16_t codeOf(const char* staticBytes) {
  // Low byte first: 0x34, 0x12 give 0x1234. Without the unsigned casts a byte from 0x80 up could
  // be sign-extended where char is signed and spoil the other half of the code.
  return uint16_t(static_cast<unsigned char>(staticBytes[1]) |
                  static_cast<unsigned char>(staticBytes[2]) << 8);
}

std::string heightText(double feet, units::UnitConverter* units) {
  return std::to_string(altitudeDisplayValue(feet, units)) + " " + altitudeUnitLabel(units);
}
}  // namespace

// The textures and the screen size are read through env, which works because the class declares
// env before them: members are initialised in declaration order.
ObstructionRenderer::ObstructionRenderer(ICommonAppContext* context)
    : env(context),
      highTexture(env.loadTexture("media/high_obstruction_white_border.png")),
      lowTexture(env.loadTexture("media/low_obstruction_white_border.png")),
      selectedTexture(env.loadTexture("media/selected.png")),
      screenSize(env.getScreenSize()) {
  irr::scene::ISceneManager* smgr = env.getSceneManager();
  irr::scene::IMesh* mesh = env.loadMesh("media/obstruction.b3d");
  // Without a scene manager or mesh, node stays null: render3D then returns early, while the 2D
  // map and the sketch do not depend on it.
  if (!smgr || !mesh) return;
  node = smgr->addMeshSceneNode(mesh, nullptr, -1);
  if (!node) return;
  // The one node serves every obstacle and is shown just while render3D draws it; left visible,
  // the scene's own drawing would include it too.
  node->setVisible(false);
  const irr::video::E_MATERIAL_TYPE alpha = namedMaterialType(context, "Alpha");
  for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
    irr::video::SMaterial& m = node->getMaterial(i);
    m.MaterialType = alpha;
    m.AmbientColor = irr::video::SColor(0xff808080);
    m.DiffuseColor = kObstacleWhite;
    m.EmissiveColor = irr::video::SColor(0xff000000);
    m.SpecularColor = irr::video::SColor(0xff000000);
    m.Lighting = true;
    m.BackfaceCulling = false;
    // Lighting then uses the material colours, which setColor3D changes, instead of the mesh's
    // vertex colours.
    m.ColorMaterial = irr::video::ECM_NONE;
    for (irr::video::SMaterialLayer& layer : m.TextureLayer) {
      layer.TextureWrapU = irr::video::ETC_CLAMP;
      layer.TextureWrapV = irr::video::ETC_CLAMP;
    }
  }
}

ObstructionRenderer::~ObstructionRenderer() {
  // The scene graph holds the node and this class keeps a plain pointer, so the node must still
  // exist when the renderer is destroyed.
  if (node) node->remove();
}

// Null for a null element or one of another type; callers test the result before using it.
const ObstructionElement* ObstructionRenderer::obstacleOf(IChartElement* element) {
  return element && element->getType() == IChartElement::OBSTRUCTION
             ? dynamic_cast<const ObstructionElement*>(element)
             : nullptr;
}

irr::video::ITexture* ObstructionRenderer::symbolOf(const ObstructionElement& obstacle) const {
  return obstacle.heightAGL > kHighObstacleFeet ? highTexture : lowTexture;
}

// Two overlapping ramps, clamped by channel: green rises while red is still full, then red falls
// while green stays full. For h = 107, red is 2 - 61 / 91.5 = 1.33, clamped to 255, and green is 1
// - 0.5 = 0.5, so 128: orange.
irr::video::SColor ObstructionRenderer::calcColor(double h) {
  const double red = 2.0 - (h - 46.0) / 91.5;
  const double green = (h - 46.0) / 61.0 - 0.5;
  return irr::video::SColor(255, irr::u32(channel(red)), irr::u32(channel(green)), 0);
}

void ObstructionRenderer::setColor3D(irr::video::SColor colour) {
  if (!node) return;
  for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
    irr::video::SMaterial& m = node->getMaterial(i);
    m.AmbientColor = m.DiffuseColor = m.EmissiveColor = m.SpecularColor = colour;
  }
}

// --- The rules

ObstructionRenderer::MapState ObstructionRenderer::switchesOf(Map2D* map) {
  MapState state;
  if (!map) {
    // With no map the terrain switch is off, which makes each 2D rule answer false.
    state.terrainEnable = false;
    return state;
  }
  state.degAreaOverScreenArea = map->currentDegAreaOverScreenArea();
  state.terrainEnable = map->displaySettings.terrainEnable;
  state.lowObstacles = map->displaySettings.lowObstacles;
  return state;
}

ObstructionRenderer::MapState ObstructionRenderer::stateOf(Map2D* map) {
  MapState state = switchesOf(map);
  // The altitude is read here and not in switchesOf, so callers that bring their own altitudes
  // skip that read.
  if (map) state.altitude = map->getAltitude();
  return state;
}

bool ObstructionRenderer::isShown2D(const MapState& map, double mslFeet) {
  // A ratio that is no number hides them too.
  if (!(map.degAreaOverScreenArea <= kObstacleRatioLimit) || !map.terrainEnable) return false;
  if (map.lowObstacles) return true;
  // At 2000 ft a top at 900 ft is exactly 1100 ft below and shows; one at 899 ft does not. An
  // altitude that is no number fails the comparison and hides the obstacle.
  return map.altitude / METRES_PER_FOOT - mslFeet <= kBandEdge;
}

// Altitudes a and b are in metres, the top in feet. For a top at sea level the band ends near
// 335.3 m: 300 to 310 changes nothing, 330 to 340 does because the obstacle vanishes, and 400 to
// 900 does not because it is hidden at both.
bool ObstructionRenderer::isMapChange(const MapState& map, double mslFeet, double a, double b) {
  if (!(map.degAreaOverScreenArea <= kObstacleRatioLimit) || !map.terrainEnable) return false;
  const bool colourShifts = std::fabs(b - a) > kColourStep;
  if (map.lowObstacles) return colourShifts;
  const bool atA = visibleAt(a, mslFeet), atB = visibleAt(b, mslFeet);
  if (atA && atB) return colourShifts;
  return atA != atB;
}

bool ObstructionRenderer::isShown3D(bool terrain, bool lowObstacles, double altitude,
                                    double mslFeet) {
  if (!terrain) return false;
  return lowObstacles || altitude / METRES_PER_FOOT - mslFeet <= kBandEdge;
}

// Writes feet on success alone; on false the caller's value is left as it was.
bool ObstructionRenderer::staticMslFeet(const char* staticBytes, double& feet) {
  if (!staticBytes) return false;
  const uint16_t code = codeOf(staticBytes);
  // The ends hold every height beyond them: the top is not known.
  if (code == 0 || code == 0xffff) return false;
  // A code step is under half a foot: rounding gives the element's whole feet back, so the
  // pre-filters judge exactly as the rules on the loaded element.
  feet = double(roundHalfAwayFromZero<long>(ObstructionElement::decode16BitAltitude(code) / METRES_PER_FOOT));
  return true;
}

bool ObstructionRenderer::isPotentiallyShown2D(const MapState& map, const char* staticBytes) {
  double feet = 0.0;
  // Same rule as for the loaded element, fed with the top decoded from the bytes.
  if (staticMslFeet(staticBytes, feet)) return isShown2D(map, feet);
  // An unknown top: only what hides every obstacle rejects it.
  return staticBytes && map.degAreaOverScreenArea <= kObstacleRatioLimit && map.terrainEnable;
}

// For an unknown top the answer is true even for a tiny altitude change: the exact decision is
// left to will2DMapChange on the loaded element.
bool ObstructionRenderer::mayChange(const MapState& map, const char* staticBytes, double a,
                                    double b) {
  double feet = 0.0;
  if (staticMslFeet(staticBytes, feet)) return isMapChange(map, feet, a, b);
  return staticBytes && map.degAreaOverScreenArea <= kObstacleRatioLimit && map.terrainEnable;
}

bool ObstructionRenderer::isPotentiallyShown3D(bool terrain, bool lowObstacles, double altitude,
                                               const char* staticBytes) {
  double feet = 0.0;
  if (staticMslFeet(staticBytes, feet)) return isShown3D(terrain, lowObstacles, altitude, feet);
  return staticBytes && terrain;
}

bool ObstructionRenderer::CodeFilter::passes(const char* staticBytes) const {
  if (!staticBytes || !anyShown) return false;
  const uint16_t code = codeOf(staticBytes);
  // The ends stand for unknown tops, which only what hides every obstacle rejects.
  if (code == 0 || code == 0xffff || allShown) return true;
  // Relies on the decoded height rising with the code: once a code is in the band, each higher
  // known code is too.
  return code >= lowestCode;
}

ObstructionRenderer::CodeFilter ObstructionRenderer::codeFilterOf(bool anyShown,
                                                                  bool lowObstacles,
                                                                  double altitude) {
  CodeFilter filter;
  filter.anyShown = anyShown;
  filter.allShown = lowObstacles;
  // The lowest known code (1 .. 0xfffe) whose top the band holds; 0xffff when none is (also
  // for an altitude that is no number).
  auto inBand = [altitude](uint16_t code) {
    // Builds static bytes in the order codeOf reads them; byte 0 is not looked at. Going through
    // staticMslFeet keeps the same rounding to whole feet as the per-element rule.
    const char bytes[3] = {0, char(code & 0xff), char(code >> 8)};
    double feet = 0.0;
    return staticMslFeet(bytes, feet) && altitude / METRES_PER_FOOT - feet <= kBandEdge;
  };
  // Binary search for the first code in the band, at most 16 steps over 65535 candidates. The
  // first probe is (1 + 65535) / 2 = 32768. mid stays below high, so 0xffff itself is not probed
  // and is what remains when no code fits. The 32-bit type keeps low + high from wrapping.
  uint32_t low = 1, high = 0xffff;  // the answer lies in [low, high]
  while (low < high) {
    const uint32_t mid = (low + high) / 2;
    if (inBand(uint16_t(mid))) high = mid;
    else low = mid + 1;
  }
  filter.lowestCode = uint16_t(low);
  return filter;
}

ObstructionRenderer::CodeFilter ObstructionRenderer::codeFilterOf(const MapState& map) {
  return codeFilterOf(map.degAreaOverScreenArea <= kObstacleRatioLimit && map.terrainEnable,
                      map.lowObstacles, map.altitude);
}

void ObstructionRenderer::OnPreRender2D() {
  passOpen = true;
  // Forgetting the map forces the first query of the pass to read the state afresh; otherwise the
  // previous pass's altitude would be used again.
  passMap = nullptr;
}

void ObstructionRenderer::OnPostRender2D() {
  passOpen = false;
  passMap = nullptr;
}

const ObstructionRenderer::CodeFilter& ObstructionRenderer::passFilter2D(Map2D* map) {
  // Rebuilt when another map asks within the same pass. Callers make sure that a pass is open and
  // map is not null.
  if (passMap != map) {
    pass2D = codeFilterOf(stateOf(map));
    passMap = map;
  }
  return pass2D;
}

const ObstructionRenderer::CodeFilter& ObstructionRenderer::filter3D(bool terrain,
                                                                     bool lowObstacles,
                                                                     double altitude) {
  // NaN is unequal to itself, so without the second test a missing altitude would repeat the
  // binary search for each element.
  const bool sameAltitude =
      altitude == last3D.altitude || (std::isnan(altitude) && std::isnan(last3D.altitude));
  if (!last3D.valid || !sameAltitude || terrain != last3D.terrain ||
      lowObstacles != last3D.lowObstacles) {
    last3D.filter = codeFilterOf(terrain, lowObstacles, altitude);
    last3D.altitude = altitude;
    last3D.terrain = terrain;
    last3D.lowObstacles = lowObstacles;
    last3D.valid = true;
  }
  return last3D.filter;
}

bool ObstructionRenderer::isPotentiallyRenderable(int index, Map2D* map, char* staticBytes) {
  (void)index;
  // Outside a drawing pass (a tap's hit test) the state is read for the call.
  if (!passOpen || !map) return isPotentiallyShown2D(stateOf(map), staticBytes);
  return passFilter2D(map).passes(staticBytes);
}

// Dereferences map3D, so both callers check it for null first.
const ObstructionRenderer::CodeFilter& ObstructionRenderer::filter3D(Map3D* map3D) {
  const Map3DLayers& layers = map3D->getLayers();
  return filter3D(layers.terrain, layers.lowObstacles, map3D->getAltitude());
}

bool ObstructionRenderer::isPotentiallyRenderable3D(int index, Map3D* map3D, char* staticBytes) {
  (void)index;
  return map3D && filter3D(map3D).passes(staticBytes);
}

namespace {
void answerRun(const ObstructionRenderer::CodeFilter& filter,
               const IChartElementRenderer::StaticRun& run, uint8_t* answers) {
  for (size_t k = 0; k < run.count; ++k) {
    const uint32_t p = run.entries[k];
    // Entry numbers, not positions in the run, address both arrays: entry 5 reads bytes 15 .. 17
    // and writes answers[5]. Entries outside the run keep their answer.
    answers[p] = filter.passes(reinterpret_cast<const char*>(run.staticBytes + 3 * size_t(p)));
  }
}
}  // namespace

void ObstructionRenderer::filterPotentiallyRenderable(Map2D* map, const StaticRun& run,
                                                      uint8_t* answers) {
  // The same choice as in isPotentiallyRenderable, so a single query and a run agree.
  if (passOpen && map) {
    answerRun(passFilter2D(map), run, answers);
  } else {
    // Outside a drawing pass the state is read once for the run.
    answerRun(codeFilterOf(stateOf(map)), run, answers);
  }
}

void ObstructionRenderer::filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                                        uint8_t* answers) {
  if (map3D) {
    answerRun(filter3D(map3D), run, answers);
  } else {
    // Without a map the answers are still written, as the caller would otherwise read stale
    // values.
    for (size_t k = 0; k < run.count; ++k) answers[run.entries[k]] = 0;
  }
}

void ObstructionRenderer::filterMay2DMapPotentiallyChange(Map2D* map, const StaticRun& run,
                                                          double oldAltitude, double newAltitude,
                                                          uint8_t* answers) {
  const MapState state = switchesOf(map);
  for (size_t k = 0; k < run.count; ++k) {
    const uint32_t p = run.entries[k];
    answers[p] = mayChange(state, reinterpret_cast<const char*>(run.staticBytes + 3 * size_t(p)),
                           oldAltitude, newAltitude);
  }
}

bool ObstructionRenderer::will2DMapChange(Map2D* map, IChartElement* element, double oldAltitude,
                                          double newAltitude) {
  const ObstructionElement* obstacle = obstacleOf(element);
  // render2D does not draw obstacles this low, so an altitude change cannot alter their look. The
  // static-byte pre-filter does not test the height above ground and may still have said yes.
  if (!obstacle || obstacle->heightAGL < kSmallObstacleFeet) return false;
  return isMapChange(switchesOf(map), obstacle->altitudeMSL, oldAltitude, newAltitude);
}

bool ObstructionRenderer::may2DMapPotentiallyChange(Map2D* map, char* staticBytes,
                                                    double oldAltitude, double newAltitude) {
  return mayChange(switchesOf(map), staticBytes, oldAltitude, newAltitude);
}

// --- The 2D map

void ObstructionRenderer::logSmallObstacle(int index) {
  // insert reports whether the index is new, which keeps repeated drawing from filling the log.
  if (!loggedSmall.insert(index).second) return;
  char line[80];
  std::snprintf(line, sizeof line, "Small obstacle: %i Adapt Conversion!!!\n", index);
  env.writeLog(line);
}

void ObstructionRenderer::render2D(IChartElement* element, Map2D* map, int index, bool rtt,
                                   bool selected) {
  const ObstructionElement* obstacle = obstacleOf(element);
  Drawer2D* drawer = map ? map->getDrawer() : nullptr;
  if (!obstacle || !drawer) return;
  const MapState state = stateOf(map);
  if (!isShown2D(state, obstacle->altitudeMSL)) return;
  // Against the frame being drawn, so that tiles off the screen keep their obstacles.
  const ChartPosition position = obstacle->getPosition();
  if (!map->view.isInside(position, 0.0, 0.0, rtt)) return;
  // Tested after band and frame, so just those small obstacles that would otherwise have been
  // drawn are logged.
  if (obstacle->heightAGL < kSmallObstacleFeet) {
    logSmallObstacle(index);
    return;
  }
  const double clearanceFeet = state.altitude / METRES_PER_FOOT - obstacle->altitudeMSL;
  const irr::core::vector2di p = map->calcScreenCoordinates(position, rtt);
  // Drawn before the symbol, so it lies underneath and does not take the clearance tint.
  if (selected && selectedTexture) {
    const int ring = int(2.0 * map->symbolSize());
    drawer->draw(selectedTexture, p, irr::core::vector2di(ring, ring), 0.f,
                 irr::core::vector2df(0.5f, 0.625f));
  }
  const int s = int(0.6 * map->symbolSize());
  irr::video::ITexture* texture = symbolOf(*obstacle);
  if (texture && s > 0) {
    drawer->setColor(calcColor(clearanceFeet * METRES_PER_FOOT));
    const irr::core::vector2df foot(0.5f, 1.f);
    if (obstacle->group) {
      // Two half-width symbols side by side fill the same box as a single one: with s = 40 they
      // are 20 wide and centred 10 left and right of the point, covering -20 .. 20.
      const irr::core::vector2di size(s / 2, s);
      drawer->draw(texture, irr::core::vector2di(p.X - s / 4, p.Y), size, 0.f, foot);
      drawer->draw(texture, irr::core::vector2di(p.X + s / 4, p.Y), size, 0.f, foot);
    } else {
      drawer->draw(texture, p, irr::core::vector2di(s, s), 0.f, foot);
    }
    // The colour stays set in the drawer, so without this later drawing would be tinted as well.
    drawer->setColor(kObstacleWhite);
  }
}

bool ObstructionRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int index,
                                        const irr::core::vector2d<irr::s32>& mouse) {
  (void)index;
  const ObstructionElement* obstacle = obstacleOf(element);
  // For a null map stateOf switches the terrain off and isShown2D answers false, so the map calls
  // below are not reached.
  if (!obstacle || !isShown2D(stateOf(map), obstacle->altitudeMSL)) return false;
  const irr::core::vector2di centre = map->calcScreenCoordinates(obstacle->getPosition(), false);
  irr::core::vector2di at;
  if (!map->tapInPanel(mouse, at)) return false;
  const double s = 0.6 * map->symbolSize();
  // The hit box stands on the obstacle's point, as the symbol does. With s = 30 and the point at
  // (100, 200) it covers x 85 .. 115 and y 170 .. 200, edges included.
  return centre.X - s / 2 <= at.X && at.X <= centre.X + s / 2 && centre.Y - s <= at.Y &&
         at.Y <= centre.Y;
}

void ObstructionRenderer::renderSketch(IChartElement* element, irr::core::rect<irr::s32> rect) {
  const ObstructionElement* obstacle = obstacleOf(element);
  Drawer2D* drawer = env.getDrawer();
  irr::video::ITexture* texture = obstacle ? symbolOf(*obstacle) : nullptr;
  if (!texture || !drawer) return;
  // A tenth of the shorter screen side caps the sketch: 108 on a 1920 x 1080 screen, but an 80
  // high rectangle reduces it to 80.
  const int bySize = int(std::min(0.1 * screenSize.Height, 0.1 * screenSize.Width));
  const int s = std::min({rect.getWidth(), rect.getHeight(), bySize});
  if (s <= 0) return;
  const irr::core::vector2di centre = rect.getCenter();
  drawer->setColor(kSketchColour);
  drawer->draw(texture, irr::core::vector2di(centre.X - s / 2, centre.Y - s / 2),
               irr::core::vector2di(s, s));
  drawer->setColor(kObstacleWhite);
}

// --- The 3D view

void ObstructionRenderer::render3D(IChartElement* element, Map3D* map3D, int index) {
  (void)index;
  const ObstructionElement* obstacle = obstacleOf(element);
  if (!obstacle || !map3D || !node) return;
  const Map3DLayers& layers = map3D->getLayers();
  const double altitude = map3D->getAltitude();
  if (!isShown3D(layers.terrain, layers.lowObstacles, altitude, obstacle->altitudeMSL)) return;
  const ChartPosition aircraft = map3D->getPosition();
  const ChartPosition position = obstacle->getPosition();
  const double distance = calcDistance2(aircraft, position);
  // Written as a negated comparison so that a distance that is no number is rejected too.
  if (!(distance < map3D->getSettings().viewRange)) return;
  const double H = (obstacle->heightAGL > kModelFromAGLFeet ? obstacle->heightAGL
                                                            : obstacle->altitudeMSL) *
                   METRES_PER_FOOT;
  // A top below sea level with no height above ground gives no model (a negative scale would
  // turn it inside out).
  if (!(H > 0.0)) return;
  const double W = std::min(H, kMaxModelWidth);
  const double v = (altitude / METRES_PER_FOOT - obstacle->altitudeMSL) * METRES_PER_FOOT;
  // The squared distance includes the height difference v. With v = 0 a model 100 m high and wide
  // disappears beyond about 4472 m, since 10000 / 0.0005 is 4472 squared.
  if (W * H < kMinApparentSize * (distance * distance + v * v)) return;

  node->setScale(irr::core::vector3df(irr::f32(W), irr::f32(H), irr::f32(W)));
  node->setVisible(true);
  irr::video::ITexture* texture = symbolOf(*obstacle);
  for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) node->getMaterial(i).setTexture(0, texture);
  setColor3D(calcColor(v));
  // Places the model's base so that its top ends at the obstacle's height above sea level: a top
  // at 1500 ft with 300 ft above ground starts at 1200 ft. Where H was taken from sea level the
  // base is at 0.
  const irr::core::vector3df foot = ChartPosition2Vector3df(
      aircraft, position, irr::f32(obstacle->altitudeMSL * METRES_PER_FOOT - H));
  if (obstacle->group) {
    // A group is the same node drawn twice, W apart; scale, texture and colour carry over from one
    // drawing to the next.
    const irr::core::vector3df half(irr::f32(W / 2), 0.f, 0.f);
    node->setPosition(foot + half);
    map3D->renderNode(node);
    node->setPosition(foot - half);
    map3D->renderNode(node);
  } else {
    node->setPosition(foot);
    map3D->renderNode(node);
  }
  node->setVisible(false);
}

// --- Texts

std::string ObstructionRenderer::getSelectionListLabel(IChartElement* element,
                                                       units::UnitConverter* units) {
  // Other element types fall back to the base class, here and in getTitles.
  const ObstructionElement* obstacle = obstacleOf(element);
  if (!obstacle) return IChartElementRenderer::getSelectionListLabel(element, units);
  return heightText(obstacle->altitudeMSL, units) + " MSL";
}

void ObstructionRenderer::getTitles(std::wstring& title, std::wstring& subtitle,
                                    IChartElement* element, units::UnitConverter* units) {
  const ObstructionElement* obstacle = obstacleOf(element);
  if (!obstacle) {
    IChartElementRenderer::getTitles(title, subtitle, element, units);
    return;
  }
  // Both heights go through heightText, so title and list label use the same units.
  title = convertUtf8ToWString("Altitude MSL: " + heightText(obstacle->altitudeMSL, units) +
                               " AGL: " + heightText(obstacle->heightAGL, units));
  subtitle = L"Obstacle";
}
