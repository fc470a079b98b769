#ifndef AIRPORTRUNWAYS3D_H_INCLUDED
#define AIRPORTRUNWAYS3D_H_INCLUDED

#include <irrlicht.h>

#include <array>
#include <string>
#include <vector>

#include "RendererEnvironment.h"

class AirportElement;
class ICommonAppContext;
class Runway;
class Map3D;
struct Map3DLayers;

// The flags of an airport that decide whether the 3D view shows it; the same whether they come
// from the element or from its static bytes.
struct AirportFlags {
  bool closed = false;
  bool heliport = false;
  bool isPrivate = false;
  bool glider = false;
  bool towered = false;
  bool noRunways = false;
};

// Static byte 1 of an airport: bit 0 closed, 1 heliport, 2 private, 3 glider site, 4 towered,
// 6 no runways.
AirportFlags airportFlagsFromStaticByte(unsigned char byte1);
AirportFlags airportFlagsOf(const AirportElement& airport);
// The one rule of the 3D view: a target is always shown; otherwise a heliport without runways
// needs the heliport layer, a private field the private layer, an untowered glider site the
// glider layer and a closed field the closed layer.
bool isAirportShownIn3D(const AirportFlags& flags, const Map3DLayers& layers, bool target);

// The airport in the 3D view: each runway within 14 km as the unit runway model stretched to its
// length and width, turned to its bearing and painted with its number, and the airport's label
// within the view range. The model node is hidden except while it draws.
class AirportRunways3D {
 public:
  static constexpr double kRunwayRange = 14000.0;  // metres

  explicit AirportRunways3D(ICommonAppContext* context);
  ~AirportRunways3D();
  AirportRunways3D(const AirportRunways3D&) = delete;
  AirportRunways3D& operator=(const AirportRunways3D&) = delete;

  void render(AirportElement* airport, Map3D* map3D, int index);
  // The model node; its transformation is that of the last runway drawn.
  irr::scene::ISceneNode* getNode();

  // The runway number texture (0 stands for 36) of a runway of that bearing whose end 0 has
  // that name: the name's first two digits when it begins with two, else the bearing.
  static int textureIndex(double bearing, const std::string& end0Name);
  // The node's scale for a runway of that width (feet) and length (metres).
  static irr::core::vector3df modelScale(int width, double length);

 private:
  void drawRunway(const AirportElement& airport, const Runway& runway, Map3D* map3D,
                  double elevation);

  RendererEnvironment env;
  irr::scene::IMeshSceneNode* node = nullptr;
  irr::scene::IMesh* mesh = nullptr;
  std::array<irr::video::ITexture*, 36> numbers{};
  // The mesh buffers whose first texture layer carries the runway number.
  std::vector<irr::u32> numbered;
};

#endif
