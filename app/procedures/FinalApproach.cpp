/*
 * Builds an approach from a runway and fix or from a file section, and leaves all the work to
 * IApproach.
 */
#include "FinalApproach.h"

const std::string FinalApproach::appId = "FinalApproach";

FinalApproach::FinalApproach(ICommonAppContext* context, const AppRunway& runway,
                             const FinalApproachFix& faf, FAFType type,
                             IProcedureFactory* factory)
    : IApproach(context, runway, faf, type, factory) {}

FinalApproach::FinalApproach(ICommonAppContext* context, IniFile* file,
                             const std::string& section, unsigned index,
                             IProcedureFactory* factory)
    : IApproach(context, file, section, index, factory) {}

void FinalApproach::calculateCourseList(const ChartPosition& start, double altitude,
                                        double course) {
  // The qualifier is needed: without it the call would find this override again and recurse
  // without end.
  IApproach::calculateCourseList(start, altitude, course);
}
