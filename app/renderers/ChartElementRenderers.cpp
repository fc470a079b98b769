#include "ChartElementRenderers.h"

#include "AirportRenderer.h"
#include "AirwayRenderer.h"
#include "ChartElementRendererStandIn.h"
#include "GroundGeometryRenderer.h"
#include "IChartElement.h"
#include "ObstructionRenderer.h"

namespace {

template <typename Renderer>
IChartElementRenderer* make(ICommonAppContext* context) {
  return new Renderer(context);
}

// The stand-in takes no context; it serves the types whose renderer is not written yet.
template <>
IChartElementRenderer* make<ChartElementRendererStandIn>(ICommonAppContext*) {
  return new ChartElementRendererStandIn();
}

}  // namespace

void createChartElementRenderers(ICommonAppContext* context,
                                 IChartElementRenderer* (&table)[kChartElementRendererCount]) {
  for (IChartElementRenderer*& renderer : table) renderer = nullptr;
  // The creation order is fixed; each lands at its own type's index.
  table[IChartElement::AIRSPACE] = make<ChartElementRendererStandIn>(context);
  table[IChartElement::VOR] = make<ChartElementRendererStandIn>(context);
  table[IChartElement::AIRPORT] = make<AirportRenderer>(context);
  table[IChartElement::OBSTRUCTION] = make<ObstructionRenderer>(context);
  table[IChartElement::AIRWAY_SEGMENT] = make<AirwayRenderer>(context);
  table[IChartElement::WAYPOINT] = make<ChartElementRendererStandIn>(context);
  table[IChartElement::MARK] = make<ChartElementRendererStandIn>(context);
  table[IChartElement::NDB] = make<ChartElementRendererStandIn>(context);
  table[IChartElement::GROUNDGEOMETRY] = make<GroundGeometryRenderer>(context);
  table[IChartElement::POI] = make<ChartElementRendererStandIn>(context);
}

void deleteChartElementRenderers(IChartElementRenderer* (&table)[kChartElementRendererCount]) {
  for (IChartElementRenderer*& renderer : table) {
    delete renderer;
    renderer = nullptr;
  }
}
