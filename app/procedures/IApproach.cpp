/*
 * Gives approaches their common base: it passes construction and storing on to IProcedure and
 * finds the chart and the panel manager through the context. The lookups return null as soon as
 * one link of the chain is null, so their callers must check the result.
 */
#include "IApproach.h"

#include "PanelManager.h"
#include "PanelServices.h"

IApproach::IApproach(ICommonAppContext* context, const AppRunway& runway,
                     const FinalApproachFix& faf, FAFType type, IProcedureFactory* factory)
    : IProcedure(factory), context(context), runway(runway), name("App: invalid") {
  (void)faf;
  (void)type;
}

IApproach::IApproach(ICommonAppContext* context, IniFile* file, const std::string& section,
                     unsigned index, IProcedureFactory* factory)
    : IProcedure(chart(context), factory, file, section, index),
      context(context),
      name("App: invalid") {}

IApproach::~IApproach() = default;

void IApproach::insertInIni(IChart* chart, IniFile* file, const std::string& section,
                            unsigned index) {
  IProcedure::insertInIni(chart, file, section, index);
}

void IApproach::calculateCourseList(const ChartPosition&, double, double) {}

// A threshold elevation of 100 gives 120.
double IApproach::thresholdCrossingAltitude() const { return thresholdElevation + 20.0; }

void IApproach::init(AirportElement*, Runway*, bool) {}

AirportElement* IApproach::fetchAirport() const { return nullptr; }

IChart* IApproach::chart() const { return chart(context); }

IChart* IApproach::chart(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  return panels ? panels->getChart() : nullptr;
}

PanelManager* IApproach::panels() const {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

void IApproach::showBanner(BannerOwner&, const std::string&) {}

void IApproach::failLoad() {}
