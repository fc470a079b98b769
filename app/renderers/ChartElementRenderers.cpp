/*
 * Builds and tears down the table that maps each chart element type to the renderer drawing it.
 * Creation clears the table and then fills it by type index; deletion frees each entry and clears
 * it again. The caller supplies the table and pairs the two calls.
 */
#include "ChartElementRenderers.h"

#include "AirportRenderer.h"
#include "AirspaceRenderer.h"
#include "AirwayRenderer.h"
#include "GroundGeometryRenderer.h"
#include "IChartElement.h"
#include "MarkRenderer.h"
#include "NDBRenderer.h"
#include "ObstructionRenderer.h"
#include "POIRenderer.h"
#include "VORRenderer.h"
#include "WaypointRenderer.h"

namespace {

template <typename Renderer>
IChartElementRenderer* make(ICommonAppContext* context) {
  return new Renderer(context);
}

}  // namespace

void createChartElementRenderers(ICommonAppContext* context,
                                 IChartElementRenderer* (&table)[kChartElementRendererCount]) {
  // Clearing comes first so that an index with no renderer below holds null, which delete accepts.
  // Old pointers are overwritten, so a filled table must go through deleteChartElementRenderers
  // before it is filled again.
  for (IChartElementRenderer*& renderer : table) renderer = nullptr;
  // The creation order is fixed; each lands at its own type's index.
  table[IChartElement::AIRSPACE] = make<AirspaceRenderer>(context);
  table[IChartElement::VOR] = make<VORRenderer>(context);
  table[IChartElement::AIRPORT] = make<AirportRenderer>(context);
  table[IChartElement::OBSTRUCTION] = make<ObstructionRenderer>(context);
  table[IChartElement::AIRWAY_SEGMENT] = make<AirwayRenderer>(context);
  table[IChartElement::WAYPOINT] = make<WaypointRenderer>(context);
  table[IChartElement::MARK] = make<MarkRenderer>(context);
  table[IChartElement::NDB] = make<NDBRenderer>(context);
  table[IChartElement::GROUNDGEOMETRY] = make<GroundGeometryRenderer>(context);
  table[IChartElement::POI] = make<POIRenderer>(context);
}

void deleteChartElementRenderers(IChartElementRenderer* (&table)[kChartElementRendererCount]) {
  for (IChartElementRenderer*& renderer : table) {
    delete renderer;
    // With the entry nulled, a second call deletes nothing twice.
    renderer = nullptr;
  }
}
