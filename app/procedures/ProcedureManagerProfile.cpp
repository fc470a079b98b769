// The procedure manager's height profile of the rest of the plan: the request to the terrain
// service and the painting of the result.
#include "ProcedureManager.h"

#include "ICommonAppContext.h"
#include "IrrCompat.h"
#include "ITerrainManager.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "PointCall.h"
#include "RouteProfile.h"

#include <irrlicht.h>

#include <string>

void ProcedureManager::createSideTexture() {
  irr::IrrlichtDevice* device = context ? context->getIrrlichtDevice() : nullptr;
  driver = device ? device->getVideoDriver() : nullptr;
  if (!driver) return;
  sideViewPoints = profileSampleCount(int(driver->getScreenSize().Width));
  irr::video::IImage* image = driver->createImage(
      irr::video::ECF_A8R8G8B8, irr::core::dimension2du(sideViewPoints, kProfileRows));
  if (!image) return;
  image->fill(irr::video::SColor(0));
  sideTexture = driver->addTexture("sideTexture_procman", image);
  image->drop();
}

ITerrainManager* ProcedureManager::terrainManager() const {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  return panels ? panels->getTerrainManager() : nullptr;
}

std::unique_ptr<PointCall> ProcedureManager::createPointCallFromProcedures() {
  if (procedures.empty()) return nullptr;
  const std::vector<IProcedure*> legs(currentProcedure, procedures.end());
  return buildRouteProfile(legs, sideViewPoints, this);
}

void ProcedureManager::dropProfile() {
  // A request still on its way is older than anything asked for from now on.
  ++profileRequests;
  if (!lastPointCall) return;
  lastPointCall.reset();
  ++profileGeneration;
}

void ProcedureManager::requestProfile(bool keepAirspaces) {
  std::unique_ptr<PointCall> request = createPointCallFromProcedures();
  if (request && keepAirspaces && lastPointCall)
    request->spliceFilledAirspaces(lastPointCall.get());
  dropProfile();
  if (!request) return;
  request->requestNumber = profileRequests;
  // Without a terrain service the request goes with the unique pointer.
  if (ITerrainManager* terrain = terrainManager()) terrain->requestHeightPoints(std::move(request));
}

void ProcedureManager::OnPointCallResult(std::unique_ptr<PointCall> request) {
  if (!request || request->requestNumber != profileRequests) return;
  const unsigned bad = dropBadTerrainHeights(*request);
  if (bad > 0)
    log("Height profile: " + std::to_string(bad) + " of " +
        std::to_string(request->terrainHeights.size()) +
        " terrain heights were not usable and are shown as no terrain\n");
  if (driver) {
    const unsigned width = request->getSampleCount();
    irr::video::IImage* image = driver->createImage(
        irr::video::ECF_A8R8G8B8, irr::core::dimension2du(width, kProfileRows));
    if (image) {
      paintRouteProfile(*request, static_cast<uint32_t*>(compat::imageData(image)), width);
      if (sideTexture) driver->removeTexture(sideTexture);
      // Each result gets a name of its own: the driver's cache knows textures by name.
      sideTexture = driver->addTexture(
          ("sideTexture_procman_" + std::to_string(profileGeneration + 1)).c_str(), image);
      image->drop();
    }
  }
  lastPointCall = std::move(request);
  ++profileGeneration;
}
