/*
 * Looks up the weather record cached for a chart index and turns its METAR and TAF into hypertext;
 * a missing manager or record gives an empty string.
 */
#include "DetailsWeather.h"

#include "FISDataManager.h"
#include "ReportTranslation.h"
#include "WeatherServices.h"

std::string detailsWeatherTranslation(PanelManager* panels, int chartIndex) {
  FISDataManager* manager = getFISDataManager(panels);
  CachedFISData* data = manager ? manager->getCachedFISData(chartIndex) : nullptr;
  if (!data) return std::string();
  // The METAR and the TAF, decoded.
  return calcHTITranslation(data->getReport(IChartElementReport::METAR),
                            data->getReport(IChartElementReport::TAF), true, true, false);
}
