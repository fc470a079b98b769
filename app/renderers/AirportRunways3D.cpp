/*
 * Decides from a few flags whether an airport appears in the 3D view. The flags come from a packed
 * static byte or from a loaded element, and both fill the same AirportFlags, so isAirportShownIn3D
 * applies one set of rules to either.
 */
#include "AirportRunways3D.h"

#include "AirportElement.h"
#include "Map3D.h"

AirportFlags airportFlagsFromStaticByte(unsigned char byte1) {
  AirportFlags flags;
  // One bit per flag: 0x42 gives a heliport without runways. Bit 0x20 is not read.
  flags.closed = (byte1 & 0x01) != 0;
  flags.heliport = (byte1 & 0x02) != 0;
  flags.isPrivate = (byte1 & 0x04) != 0;
  flags.glider = (byte1 & 0x08) != 0;
  flags.towered = (byte1 & 0x10) != 0;
  flags.noRunways = (byte1 & 0x40) != 0;
  return flags;
}

AirportFlags airportFlagsOf(const AirportElement& airport) {
  AirportFlags flags;
  flags.closed = airport.closed;
  flags.heliport = airport.heliport;
  flags.isPrivate = airport.isPrivate;
  flags.glider = airport.glider;
  flags.towered = airport.towered;
  flags.noRunways = airport.runways.empty();
  return flags;
}

bool isAirportShownIn3D(const AirportFlags& flags, const Map3DLayers& layers, bool target) {
  // The target passes before any layer is asked. Otherwise each test can only hide, so a closed
  // private airport needs both its layers, while a towered glider field does not depend on the
  // glider layer.
  if (target) return true;
  if (flags.heliport && flags.noRunways && !layers.heliports) return false;
  if (flags.isPrivate && !layers.privateAirports) return false;
  if (flags.glider && !flags.towered && !layers.glider) return false;
  if (flags.closed) return layers.closed;
  return true;
}

AirportRunways3D::AirportRunways3D(ICommonAppContext* context) : env(context) {}

AirportRunways3D::~AirportRunways3D() = default;

void AirportRunways3D::render(AirportElement*, Map3D*, int) {}

irr::scene::ISceneNode* AirportRunways3D::getNode() { return node; }

int AirportRunways3D::textureIndex(double, const std::string&) { return 0; }

irr::core::vector3df AirportRunways3D::modelScale(int, double) {
  return irr::core::vector3df(10.f, 10.f, 10.f);
}
