/*
 * Builds the leg's course list in two steps: the base class stores the final segment, then an
 * entry computed from the leg's start is put in front of it.
 */
#include "FinalApproach.h"

#include "EntryGeometry.h"
#include "Geodesy.h"
#include "PanelServices.h"

const std::string FinalApproach::appId = "FinalApproach";

FinalApproach::FinalApproach(ICommonAppContext* context, const AppRunway& runway,
                             const FinalApproachFix& faf, FAFType type,
                             IProcedureFactory* factory)
    : IApproach(context, runway, faf, type, factory) {}

// Reads no keys of its own; the base may leave the leg invalid.
FinalApproach::FinalApproach(ICommonAppContext* context, IniFile* file,
                             const std::string& section, unsigned index,
                             IProcedureFactory* factory)
    : IApproach(context, file, section, index, factory) {}

void FinalApproach::calculateCourseList(const ChartPosition& start, double altitude,
                                        double course) {
  // After a failed load the FAF and threshold are both default positions, so no bearing between
  // them would mean anything.
  if (locationType != 2 || !valid) return;
  // Must run first: it stores the segment fetched below.
  IApproach::calculateCourseList(start, altitude, course);
  // The entry ends on the FAF flying the final course; the FAF stands twice.
  CourseList list = calcPerfectEntry(start, altitude, course, faf, fafAltitude,
                                     calcBearing2(faf, threshold), getTargetGroundSpeed(),
                                     getTargetTurnRate(), panelServices(context));
  CourseList finalSegment = getCourseList();
  list.splice(list.end(), finalSegment);
  setCourseList(std::move(list));
}
