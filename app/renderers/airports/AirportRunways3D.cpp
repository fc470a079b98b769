#include "AirportRunways3D.h"

#include "AirportElement.h"
#include "Geodesy.h"
#include "ICommonAppContext.h"
#include "IrrCompat.h"
#include "Map3D.h"
#include "MaterialServices.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "RunwayGeometry.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using irr::core::vector3d;
using irr::core::vector3df;

namespace {


bool isFinite(const ChartPosition& p) {
  return std::isfinite(p.longitude) && std::isfinite(p.latitude);
}

bool isFinite(const vector3d<double>& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

}  // namespace

AirportFlags airportFlagsFromStaticByte(unsigned char byte1) {
  AirportFlags flags;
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
  if (target) return true;
  if (flags.heliport && flags.noRunways && !layers.heliports) return false;
  if (flags.isPrivate && !layers.privateAirports) return false;
  if (flags.glider && !flags.towered && !layers.glider) return false;
  if (flags.closed) return layers.closed;
  return true;
}

AirportRunways3D::AirportRunways3D(ICommonAppContext* context) : env(context) {
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  irr::scene::ISceneManager* smgr = device ? device->getSceneManager() : nullptr;
  PanelServices* services = env.getPanelServices();
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  // The model loader sets the driver's mip-map flag from the model's texture and leaves it so;
  // the textures loaded after it keep the driver's own setting.
  irr::video::IVideoDriver* driver = env.getDriver();
  const bool mipMaps = driver && driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
  mesh = panels ? panels->getMeshHWMapped(context->getPath("media/airport.b3d").c_str()) : nullptr;
  if (driver) driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipMaps);
  if (!mesh || !smgr) {
    env.writeLog("Airports: the model media/airport.b3d could not be loaded\n");
  } else {
    const irr::video::E_MATERIAL_TYPE solid = namedMaterialType(context, "Solid");
    for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
      irr::video::SMaterial& material = mesh->getMeshBuffer(i)->getMaterial();
      material.MaterialType = solid;
      if (material.TextureLayer[0].Texture) numbered.push_back(i);
      material.Lighting = false;
      compat::depthOff(material);
    }
    node = smgr->addMeshSceneNode(mesh, nullptr, -1, vector3df(0.f), vector3df(0.f),
                                  vector3df(1.f));
    if (node) {
      // The node draws the mesh's own materials, whose number texture each runway sets.
      node->setReadOnlyMaterials(true);
      node->setVisible(false);
    }
  }
  for (int i = 0; i < 36; ++i) {
    const char name[] = {'m', 'e', 'd', 'i', 'a', '/', 'r', 'u', 'n', 'w', 'a', 'y',
                         char('0' + i / 10), char('0' + i % 10), '.', 'p', 'n', 'g', 0};
    numbers[i] = env.loadTexture(name);
  }
}

AirportRunways3D::~AirportRunways3D() {
  if (node) node->remove();
}

irr::scene::ISceneNode* AirportRunways3D::getNode() { return node; }

int AirportRunways3D::textureIndex(double bearing, const std::string& end0Name) {
  if (end0Name.size() >= 2 && std::isdigit(static_cast<unsigned char>(end0Name[0])) &&
      std::isdigit(static_cast<unsigned char>(end0Name[1]))) {
    return ((end0Name[0] - '0') * 10 + (end0Name[1] - '0')) % 36;
  }
  // A bearing out of 0..360 (or not a number) still gives an index of the table.
  const float tenths = float(bearing) / 10.f + 0.5f;
  if (!(tenths >= 0.f && tenths < 1e6f)) return 0;
  return int(tenths) % 36;
}

irr::core::vector3df AirportRunways3D::modelScale(int width, double length) {
  const double x = std::max(double(width) * METRES_PER_FOOT + 50.0, 10.0);
  const double z = std::max(length, 10.0);
  return vector3df(float(x), 10.f, float(z));
}

void AirportRunways3D::render(AirportElement* airport, Map3D* map3D, int index) {
  if (!airport || !map3D) return;
  if (!isAirportShownIn3D(airportFlagsOf(*airport), map3D->getLayers(),
                          env.isProcedureTarget(index)))
    return;
  const ChartPosition aircraft = map3D->getPosition();
  const double dist = calcDistance2(aircraft, airport->position);
  // Also false for a distance that is not a number.
  if (!(dist < map3D->getSettings().viewRange)) return;

  const double elevation = double(airport->elevation) * METRES_PER_FOOT;
  irr::scene::ICameraSceneNode* camera = map3D->getCamera();
  irr::video::IVideoDriver* driver = env.getDriver();
  // Without an elevation (-6000 ft) the models would stand 1.8 km under the ground and, drawn
  // without a depth test, show through the terrain in the wrong place: only the label then.
  const bool hasElevation = airport->elevation != AirportElement::kUnknownElevation;
  if (node && camera && driver && hasElevation && dist < kRunwayRange) {
    node->setVisible(true);
    for (const Runway& runway : airport->runways) drawRunway(*airport, runway, map3D, elevation);
    node->setVisible(false);
  }

  const std::string text = airport->getIndicatedLabel(false, env.getUnitConverter());
  if (!text.empty()) {
    irr::video::SColor black(0xff000000), grey(0xffc8c8c8);
    map3D->renderLabel(text, airport->position, map3D->getAltitude(), elevation, 0, true, &black,
                       true, &grey, dist);
  }
}

void AirportRunways3D::drawRunway(const AirportElement& airport, const Runway& runway,
                                  Map3D* map3D, double elevation) {
  ChartPosition t0, t1;
  selectThreshholdPosition(airport, runway, true, t0);
  selectThreshholdPosition(airport, runway, false, t1);
  // Thresholds that are not numbers or coincide give no direction: no model, rather than a
  // transformation of NaN.
  if (!isFinite(t0) || !isFinite(t1)) return;
  if (t0.longitude == t1.longitude && t0.latitude == t1.latitude) return;
  // On the great circle: the local plane of the short-distance form is some centimetres off
  // over a runway's length, and the model stands for the surveyed length.
  const double length =
      calcDistance(calcVectorFromChartPositionf64(t1.longitude, t1.latitude),
                   calcVectorFromChartPositionf64(t0.longitude, t0.latitude));
  if (!std::isfinite(length) || !(length > 0.0)) return;
  const double bearing = calcBearing2(t0, t1);
  if (!std::isfinite(bearing)) return;

  const ChartPosition aircraft = map3D->getPosition();
  vector3d<double> p0 = ChartPosition2Vector3df64(aircraft, t0, elevation, 10000.0);
  vector3d<double> p1 = ChartPosition2Vector3df64(aircraft, t1, elevation, 10000.0);
  if (!isFinite(p0) || !isFinite(p1)) return;
  irr::scene::ICameraSceneNode* camera = map3D->getCamera();
  // Near the runway it is drawn below the camera, so that a wrong or missing elevation cannot
  // put it overhead.
  const double near = double(runway.length) * METRES_PER_FOOT;
  if (std::hypot(p0.X, p0.Z) < near || std::hypot(p1.X, p1.Z) < near) {
    const double below = double(camera->getAbsolutePosition().Y) - 1.0;
    p0.Y = std::min(p0.Y, below);
    p1.Y = std::min(p1.Y, below);
  }
  correctThreshholdPosition(runway, p0, p1);

  irr::video::ITexture* number = numbers[textureIndex(bearing, runway.name[0])];
  // A missing number texture leaves the runway plain rather than showing another number.
  for (irr::u32 i : numbered) mesh->getMeshBuffer(i)->getMaterial().TextureLayer[0].Texture = number;
  node->setScale(modelScale(runway.width, length));
  node->setRotation(vector3df(0.f, float(bearing), 0.f));
  node->setPosition(vector3df(float(p1.X), float(p1.Y), float(p1.Z)));

  irr::video::IVideoDriver* driver = env.getDriver();
  driver->setTransform(irr::video::ETS_VIEW, camera->getViewMatrix());
  driver->setTransform(irr::video::ETS_PROJECTION, camera->getProjectionMatrix());
  map3D->renderNode(node);
}
