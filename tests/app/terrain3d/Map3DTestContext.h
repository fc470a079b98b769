/*
 * Gives the view under test one object that answers several service interfaces at once.
 * Construction builds a real material manager on the caller's device, and material lookups go
 * through to it. The chart queries return fixed neutral values, and setStyle2D discards its
 * argument.
 */
#ifndef MAP3DTESTCONTEXT_H_INCLUDED
#define MAP3DTESTCONTEXT_H_INCLUDED

// The panel context of the 3D view's window tests: the program's material manager and an empty
// renderer table besides the scripted sensor of the given record types.
#include "ChartServices.h"
#include "IChartElementRenderer.h"
#include "MaterialManager.h"
#include "MaterialManagerServices.h"
#include "MaterialServices.h"
#include "PanelServicesTestContext.h"

#include <string>
#include <vector>

class Map3DTestContext : public PanelServicesTestContext,
                         public MaterialManagerServices,
                         public MaterialServices,
                         public ChartServices {
 public:
  explicit Map3DTestContext(
      irr::IrrlichtDevice* device,
      std::vector<ISensorData::Type> types = {ISensorData::ATTITUDE_DATA, ISensorData::HEADING_DATA,
                                              ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                                              ISensorData::GROUNDSPEED_DATA})
      : PanelServicesTestContext(device, std::move(types), "DejaVuSans.fnt"),
        materials(device, [this](const std::string& line) { log.push_back(line); }) {}

  MaterialManager* getMaterialManager() override { return &materials; }
  irr::video::E_MATERIAL_TYPE getMaterialType(const std::string& name) override {
    return materials.getMaterialType(name);
  }
  IChartElementFactory* getChartElementFactory(int) override { return nullptr; }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}

  // The base class is built before this member, so the log that the manager's callback appends to
  // already exists.
  MaterialManager materials;
  // The braces null each entry, so getChartElementRenderer returns a valid table whose slots are
  // all null.
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
};

#endif
