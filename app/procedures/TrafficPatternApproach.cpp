/*
 * Makes a leg of an approach that carries a pattern side and a pattern altitude besides the runway
 * and fix held by IApproach. The course list and the stored record are produced by the base class,
 * to which the overrides pass their arguments unchanged.
 */
#include "TrafficPatternApproach.h"

// ApproachProcedureFactory::CreateFromIni compares a record's stored "appId" with this text to
// choose the class to construct. With another text, records holding the present one would no
// longer match and would yield no leg.
const std::string TrafficPatternApproach::appId = "TrafficPatternApproach";

TrafficPatternApproach::TrafficPatternApproach(ICommonAppContext* context,
                                               const AppRunway& runway,
                                               const FinalApproachFix& faf, FAFType type,
                                               bool leftTraffic, double patternAltitude,
                                               IProcedureFactory* factory)
    : IApproach(context, runway, faf, type, factory),
      leftTraffic(leftTraffic),
      patternAltitude(patternAltitude) {}

TrafficPatternApproach::TrafficPatternApproach(ICommonAppContext* context, IniFile* file,
                                               const std::string& section, unsigned index,
                                               IProcedureFactory* factory)
    : IApproach(context, file, section, index, factory) {}

void TrafficPatternApproach::calculateCourseList(const ChartPosition& start, double altitude,
                                                 double course) {
  IApproach::calculateCourseList(start, altitude, course);
}

void TrafficPatternApproach::insertInIni(IChart* chart, IniFile* file,
                                         const std::string& section, unsigned index) {
  IApproach::insertInIni(chart, file, section, index);
}

TrafficPatternApproach::Figures TrafficPatternApproach::figures(
    double, double, const ChartPosition&, double, double, const ChartPosition&, double, bool,
    double) {
  return {};
}
