#ifndef TERRAINMANAGERSTANDIN_H_INCLUDED
#define TERRAINMANAGERSTANDIN_H_INCLUDED

#include "ITerrainManager.h"

// The terrain service of a program that knows no terrain, made by the chart database when it
// is given no maker: no thread (so a pause request is met at once), an elevation of 0, which
// means unknown (the panels show "n/A"), and nothing to free.
class TerrainManagerStandIn : public ITerrainManager {
 public:
  void Update() override;
  float getCurrentElevation() const override;
  void setPauseThreadRequest(bool pause) override;
  bool isThreadPaused() const override;
  void OnMustFreeMemory() override;

 private:
  bool paused = false;
};

#endif
