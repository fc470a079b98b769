/*
 * Does no terrain work: updating and freeing memory do nothing, and a pause request is simply
 * echoed back.
 */
#include "TerrainManagerStandIn.h"

void TerrainManagerStandIn::Update() {}

float TerrainManagerStandIn::getCurrentElevation() const {
  return 0.f;
}

void TerrainManagerStandIn::setPauseThreadRequest(bool pause) {
  paused = pause;
}

bool TerrainManagerStandIn::isThreadPaused() const {
  return paused;
}

void TerrainManagerStandIn::OnMustFreeMemory() {}
