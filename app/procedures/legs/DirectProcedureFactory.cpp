/*
 * Offers direct-to legs for four kinds of chart element and builds them in two steps: setup stores
 * the offer's chart index and Create reads it, so setup must come first. CreateFromIni takes its
 * target from a saved record and leaves that index alone.
 */
#include "DirectProcedureFactory.h"

#include "DirectProcedure.h"
#include "IChart.h"
#include "IChartElement.h"
#include "PanelManager.h"
#include "PanelServices.h"

DirectProcedureFactory::DirectProcedureFactory(ICommonAppContext* context)
    : GeneralProcedureFactory(context) {}

bool DirectProcedureFactory::areProceduresPossible(IChartElement* element) {
  if (!element) return false;
  switch (element->getType()) {
    case IChartElement::WAYPOINT:
    case IChartElement::NDB:
    case IChartElement::VOR:
    case IChartElement::AIRPORT:
      return true;
    default:
      return false;
  }
}

std::vector<IndicatedProcedure> DirectProcedureFactory::getPossibleProcedures(
    IChartElement* element, int chartIndex) {
  // A null element is refused here too and gives an empty list.
  if (!areProceduresPossible(element)) return {};
  IndicatedProcedure offer;
  offer.chartIndex = chartIndex;
  offer.label = "Direct";
  offer.factory = this;
  return {offer};
}

int DirectProcedureFactory::setup(IndicatedProcedure& offer, IChartElement* element) {
  (void)element;
  chartIndex = offer.chartIndex;
  return 1;
}

IProcedure* DirectProcedureFactory::Create() {
  // The chart is looked up anew on each call; a missing link in this chain gives null.
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  IChart* chart = panels ? panels->getChart() : nullptr;
  if (!chart) return nullptr;
  auto* leg = new DirectProcedure(chart, chartIndex, this);
  // Whether the element loaded is known only after construction, so a leg without one is deleted
  // here and never reaches the caller.
  if (leg->targetFound()) return leg;
  delete leg;
  return nullptr;
}

IProcedure* DirectProcedureFactory::CreateFromIni(IChart* chart, IniFile* file,
                                                  const std::string& section, unsigned index) {
  auto* leg = new DirectProcedure(chart, this, file, section, index);
  // A direct-to without a place to go (no location, or none that is a position) is no leg.
  if (leg->isRecordUsable() && leg->getLocationType() != 0) return leg;
  delete leg;
  return nullptr;
}
