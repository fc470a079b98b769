#ifndef RENDERERTESTCONTEXT_H_INCLUDED
#define RENDERERTESTCONTEXT_H_INCLUDED

// The context of the renderers' gui and window tests: the panel test context with the
// program's material manager, the ten real element factories, the program's renderer table
// (made as the program makes it) and a 2D style the test sets. Chart packages are built by
// chartpkg into the context's own "ChartData/" from a folder of element ini files.
#include "ChartServices.h"
#include "IChartElementRenderer.h"
#include "MaterialManager.h"
#include "MaterialManagerServices.h"
#include "MaterialServices.h"
#include "PanelServicesTestContext.h"

#include <string>
#include <vector>

class IChart;

class RendererTestContext : public PanelServicesTestContext,
                            public MaterialManagerServices,
                            public MaterialServices,
                            public ChartServices {
 public:
  explicit RendererTestContext(
      irr::IrrlichtDevice* device,
      std::vector<ISensorData::Type> types = {ISensorData::POSITION_DATA,
                                              ISensorData::HEADING_DATA,
                                              ISensorData::ALTITUDE_DATA,
                                              ISensorData::GROUNDSPEED_DATA},
      WeatherMaker makeWeather = {});
  ~RendererTestContext() override;

  MaterialManager* getMaterialManager() override { return &materials; }
  irr::video::E_MATERIAL_TYPE getMaterialType(const std::string& name) override {
    return materials.getMaterialType(name);
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return style; }
  void setStyle2D(int s) override { style = s; }

  // The renderer of a type, as the maps look it up.
  IChartElementRenderer* renderer(int type) { return rendererOfType(renderers, type); }

  // Builds the package a description folder holds ("package.ini" and one ini file per
  // element, see tools/chartpkg) into "ChartData/" and (re)loads the chart database; the
  // database, or null when chartpkg failed.
  IChart* installPackage(const std::string& descriptionFolder);
  // The same from texts: a package of that vendor whose elements are the given ini texts, in
  // record order (element i has chart index i when it is the only package).
  IChart* installPackage(const std::string& vendor, const std::vector<std::string>& elements);

  MaterialManager materials;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
  int style = 0;
};

#endif
