#ifndef NAMINGMAPCONTEXT_H_INCLUDED
#define NAMINGMAPCONTEXT_H_INCLUDED

#include "ChartServices.h"
#include "DotRenderer.h"
#include "IChartElementFactory.h"
#include "Map2D.h"
#include "PanelServicesTestContext.h"

#include <string>

// The stand-in's dots, each with its identifier as a name queued beside it for the label solver.
class NamingRenderer : public DotRenderer {
 public:
  void render2D(IChartElement* element, Map2D* map, int index, bool rtt, bool selected) override {
    DotRenderer::render2D(element, map, index, rtt, selected);
    if (!element || !map || selected || map->handleOneTimeRenderLock(index, false)) return;
    map->addRGDText(L"NAME" + std::to_wstring(-index), element->getPosition(), 0.0,
                    irr::video::SColor(255, 255, 255, 255), 12, 12, nullptr, true, 1.0f, true,
                    false, 1.0f);
  }
};

// A map's services with position, heading and traffic readings, every element type drawn by the
// naming renderer.
class NamingMapContext : public PanelServicesTestContext, public ChartServices {
 public:
  explicit NamingMapContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::POSITION_DATA, ISensorData::HEADING_DATA,
                                          ISensorData::TRAFFIC_DATA},
                                 "DejaVuSans.fnt") {
    for (auto*& renderer : renderers) renderer = &naming;
  }
  IChartElementFactory* getChartElementFactory(int type) override {
    return type >= 0 && type < IChartElement::INVALID ? chartFactories[type] : nullptr;
  }
  IChartElementRenderer** getChartElementRenderer() override { return renderers; }
  int getStyle2D() const override { return 0; }
  void setStyle2D(int) override {}
  NamingRenderer naming;
  IChartElementRenderer* renderers[kChartElementRendererCount] = {};
};

#endif
