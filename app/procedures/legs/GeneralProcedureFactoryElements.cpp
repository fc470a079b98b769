// What the factories show of chart elements: the search by typed name that the destination
// search lists, and the default preview of an offer.
#include "GeneralProcedureFactory.h"

#include "ChartServices.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IChartElementRenderer.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "StringUtils.h"

#include <algorithm>

namespace {

// How many names the chart is asked for.
constexpr int MATCH_LIMIT = 10;

}  // namespace

// Resolves the chart and the unit converter from the context and passes them to the overload
// below. A missing service, panel manager or edit box becomes a null chart or an empty text, which
// that overload answers with an empty result.
void GeneralProcedureFactory::findMatchingElements(irr::gui::IGUIEditBox* box,
                                                   irr::gui::IGUIListBox* list,
                                                   std::vector<int>& indices) {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  findMatchingElements(panels ? panels->getChart() : nullptr, panelUnits(services),
                       box ? std::wstring(box->getText()) : std::wstring(), MATCH_LIMIT, list,
                       indices);
}

// Keeps `indices` and the list rows in step: row n of the list shows element indices[n]. Both are
// emptied before the early return, so an empty text also clears the previous matches.
void GeneralProcedureFactory::findMatchingElements(IChart* chart,
                                                   const units::UnitConverter& units,
                                                   const std::wstring& text, int limit,
                                                   irr::gui::IGUIListBox* list,
                                                   std::vector<int>& indices) {
  indices.clear();
  if (list) list->clear();
  const std::string name = convertStringToUpper(convertWStringToUtf8String(text));
  if (!chart || name.empty()) return;
  // Sorting brings equal indices together, which std::unique needs in order to drop repeats.
  std::vector<int> found = chart->getMatchingChartElements(name, limit);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // The limit counts elements that load, not candidates. With a limit of 10 and 14 distinct
  // matches of which 2 do not load, the 10 lowest loadable indices are listed.
  for (int index : found) {
    // "About limit": the chart answers every exact match of a name many elements share.
    if (int(indices.size()) >= limit) break;
    const IChartElement* element = chart->getChartElement(index);
    if (!element) continue;
    indices.push_back(index);
    if (list) list->addItem(convertUtf8ToWString(element->getIndicatedLabel(true, &units)).c_str());
  }
}

// Does nothing when the offer, chart, element or chart services are missing. The renderer is
// chosen by the element's type, and a type without one leaves the area undrawn.
void GeneralProcedureFactory::renderPreview(IndicatedProcedure* offer,
                                            irr::core::rect<irr::s32> area) {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  IChart* chart = panels ? panels->getChart() : nullptr;
  ChartServices* charts = chartServices(context);
  IChartElement* element = chart && offer ? chart->getChartElement(offer->chartIndex) : nullptr;
  if (!element || !charts) return;
  IChartElementRenderer* renderer =
      rendererOfType(charts->getChartElementRenderer(), int(element->getType()));
  if (renderer) renderer->renderSketch(element, area);
}
