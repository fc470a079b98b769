#include "IApproach.h"

#include "AirportElement.h"
#include "CourseListGeometry.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IniFile.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "RunwayGeometry.h"
#include "StringUtils.h"
#include "UnitConverter.h"
#include "UnitFactors.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double FEET = 0.3048;
const char* const INVALID_NAME = "App: invalid";
const char* const LOAD_FAILURE = "Invalid Approach Procedure: Airport or runway not found.";

// The name of a runway end as the record compares it.
std::string runwayEndName(const Runway& runway, bool end0) {
  return convertStringToUpper(stripSpaces(runway.name[end0 ? 0 : 1]));
}

}  // namespace

IApproach::IApproach(ICommonAppContext* context, const AppRunway& runway,
                     const FinalApproachFix& fix, FAFType type, IProcedureFactory* factory)
    : IProcedure(factory), context(context), runway(runway), name(INVALID_NAME) {
  locationType = 2;
  locationChartIndex = runway.airportChartIndex;
  AirportElement* airport = fetchAirport();
  if (!airport || runway.runwayIndex < 0 ||
      size_t(runway.runwayIndex) >= airport->runways.size()) {
    failLoad();
    return;
  }
  locationPosition = airport->getPosition();
  valid = true;
  init(airport, &airport->runways[size_t(runway.runwayIndex)], runway.end0);
  if (!valid) return;

  switch (type) {
    case FAF_POSITION:
      faf = fix.position;
      fafAltitude = fix.altitude;
      break;
    case FAF_ELEMENT:
      if (IChart* database = chart()) {
        if (IChartElement* element = database->getChartElement(fix.chartIndex)) {
          faf = element->getPosition();
          fafAltitude = fix.altitude;
        }
      }
      break;
    case FAF_DISTANCE: {
      const double d = fix.distanceNM * METRES_PER_NM;
      const double c = fix.course * irr::core::DEGTORAD64;
      faf = Vector3df642ChartPosition(
          threshold, irr::core::vector3d<double>(-d * std::sin(c), 0.0, -d * std::cos(c)));
      fafAltitude = fix.altitude;
      break;
    }
  }
}

IApproach::IApproach(ICommonAppContext* context, IniFile* file, const std::string& section,
                     unsigned index, IProcedureFactory* factory)
    : IProcedure(chart(context), factory, file, section, index),
      context(context),
      name(INVALID_NAME) {
  if (!file) return;  // the record part has already marked the leg unusable
  bool bad = false;
  const ChartPosition fafRead(recordValue(*file, section, index, "fafPos.longitude", bad),
                              recordValue(*file, section, index, "fafPos.latitude", bad));
  const double fafAltitudeRead = recordValue(*file, section, index, "fafAlt", bad);
  // The stored threshold only identifies the runway end: an unreadable one reads (0, 0).
  bool unreadableThreshold = false;
  const ChartPosition storedThreshold(
      recordValue(*file, section, index, "threshold.longitude", unreadableThreshold),
      recordValue(*file, section, index, "threshold.latitude", unreadableThreshold));
  const std::string storedName = convertStringToUpper(
      stripSpaces(file->get(section, recordKey(index, "threshold.name"))));
  if (bad || std::fabs(fafRead.latitude) > 90.0) {
    // A fix that is not a number is no place to fly to: the plan skips the leg.
    recordUsable = false;
    if (PanelServices* services = panelServices(context))
      services->writeLog("Approach record " + std::to_string(index) + " of \"" + section +
                         "\" has no usable final approach fix; leg skipped\n");
    return;
  }

  runway.airportChartIndex = locationChartIndex;
  AirportElement* airport = locationType == 2 ? fetchAirport() : nullptr;
  if (!airport) {
    failLoad();
    return;
  }
  // The stored end is found by its name, else by the threshold nearest to the stored one; the
  // threshold itself always comes from today's chart.
  int chosen = -1;
  bool chosenEnd0 = true;
  if (!storedName.empty()) {
    for (size_t i = 0; i < airport->runways.size() && chosen < 0; ++i) {
      for (bool end0 : {true, false}) {
        if (runwayEndName(airport->runways[i], end0) == storedName) {
          chosen = int(i);
          chosenEnd0 = end0;
          break;
        }
      }
    }
  }
  if (chosen < 0) {
    double best = 0.0;
    for (size_t i = 0; i < airport->runways.size(); ++i) {
      for (bool end0 : {true, false}) {
        ChartPosition end;
        selectThreshholdPosition(*airport, airport->runways[i], end0, end);
        const double distance = calcDistance2(end, storedThreshold);
        if (chosen < 0 || distance < best) {
          chosen = int(i);
          chosenEnd0 = end0;
          best = distance;
        }
      }
    }
  }
  Runway& chosenRunway = airport->runways[size_t(chosen)];
  runway.runwayIndex = chosen;
  runway.end0 = chosenEnd0;
  selectRunwayDirection(chosenRunway, chosenEnd0, runway.runwayCourse);
  faf = fafRead;
  fafAltitude = fafAltitudeRead;
  valid = true;
  init(airport, &chosenRunway, chosenEnd0);
}

double IApproach::recordValue(const IniFile& file, const std::string& section, unsigned index,
                              const char* field, bool& bad) {
  const std::string text = file.get(section, recordKey(index, field));
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return 0.0;
  if (!std::isfinite(value)) {
    bad = true;
    return 0.0;
  }
  return value;
}

IApproach::~IApproach() {
  // Fetched anew: at program exit the panel manager may already be gone.
  if (PanelManager* banner = panels()) {
    banner->removeMessage(&thresholdBanner);
    banner->removeMessage(&accuracyBanner);
    banner->removeMessage(&failureBanner);
  }
}

void IApproach::init(AirportElement* airport, Runway* rw, bool end0) {
  accuracy = std::min(int(airport->accuracy), int(rw->accuracy));
  runwayLengthKnown = rw->length > 0;

  std::string designator = rw->name[end0 ? 0 : 1];
  // In floating point: a direction of the chart data may lie anywhere in the int32 range.
  if (designator.empty()) designator = dir2Label(float(double(rw->direction) + (end0 ? 0.0 : 180.0)));
  // Leg names are the same whatever units the pilot reads.
  const units::UnitConverter imperial(true);
  name = "App: RWY " + designator + " " + airport->getIndicatedLabel(false, &imperial);

  if (rw->thresholdStored[0] || rw->thresholdStored[1] || rw->name[0].empty()) {
    thresholdKnown = selectThreshholdPosition(*airport, *rw, end0, threshold);
  } else {
    // Parallel runways without surveyed thresholds are kept apart by their L/R names.
    ChartPosition ends[2];
    selectThreshholdPosition(*airport, *rw, true, ends[0]);
    selectThreshholdPosition(*airport, *rw, false, ends[1]);
    const ChartPosition origin = airport->getPosition();
    irr::core::vector3d<double> v0 = ChartPosition2Vector3df64(origin, ends[0], 0.0, 10000.0);
    irr::core::vector3d<double> v1 = ChartPosition2Vector3df64(origin, ends[1], 0.0, 10000.0);
    correctThreshholdPosition(*rw, v0, v1);
    threshold = Vector3df642ChartPosition(origin, end0 ? v0 : v1);
    thresholdKnown = rw->thresholdStored[end0 ? 0 : 1];
  }

  int32_t elevationFeet = 0;
  const bool elevationStored = selectThreshholdElevation(*airport, *rw, end0, elevationFeet);
  if (!elevationStored && elevationFeet == AirportElement::kUnknownElevation) {
    // No height to descend to: a final planned down to -6000 ft would be guidance to fly
    // into the ground. The setup dialog refuses such airports; a saved leg finds them only
    // when the chart data changed.
    failLoad();
    return;
  }
  thresholdElevation = elevationFeet * FEET;
}

double IApproach::thresholdCrossingAltitude() const {
  return thresholdElevation + (getCheckAltitude() ? 1.5 * getAltitudeTolerance() : 20.0);
}

void IApproach::calculateCourseList(const ChartPosition&, double, double) {
  if (locationType != 2 || !valid) return;
  // The warnings belong to the moments the pilot looks at this leg: when it is made (its
  // first computation) and when it becomes the active leg. Every later computation of the
  // plan would bring them back over whatever dialog the pilot works in.
  PanelServices* services = panelServices(context);
  const ProcedureManager* plan = services ? services->getProcedureManager() : nullptr;
  const bool active = plan && plan->getCurrentProcedure() == this;
  const bool announce = !announced || (active && !announcedActive);
  announced = true;
  announcedActive = active;
  if (announce) announceWarnings();
  setCourseList(calcLine(faf, threshold, fafAltitude, thresholdCrossingAltitude(), 1, false));
  fafDistance = calcDistance2(threshold, faf);
}

void IApproach::announceWarnings() {
  if (!thresholdKnown) {
    showBanner(thresholdBanner,
               std::string("THRESHOLD POSITION UNKNOWN:\nusing extrapolated position") +
                   (runwayLengthKnown ? "" : "\nRUNWAY LENGTH UNKNOWN"));
  }
  if (accuracy <= 2) {
    static const char* const grades[] = {"unknown", "low", "medium"};
    const std::string text = std::string("WARNING: Approach procedure\nwith ") +
                             grades[std::max(accuracy, 0)] + " accuracy";
    showBanner(accuracyBanner, text);
    // The log hears it once.
    if (!accuracyLogged) {
      accuracyLogged = true;
      if (PanelServices* services = panelServices(context)) services->writeLog(text + "\n");
    }
  }
}

void IApproach::insertInIni(IChart* database, IniFile* file, const std::string& section,
                            unsigned index) {
  IProcedure::insertInIni(database, file, section, index);
  if (!file) return;
  auto set = [&](const char* field, const std::string& value) {
    file->set(section, recordKey(index, field), value);
  };
  set("fafAlt", recordNumber(fafAltitude));
  set("fafPos.longitude", recordNumber(faf.longitude));
  set("fafPos.latitude", recordNumber(faf.latitude));
  AirportElement* airport = locationType == 2 && valid ? fetchAirport() : nullptr;
  if (airport && runway.runwayIndex >= 0 && size_t(runway.runwayIndex) < airport->runways.size()) {
    const Runway& rw = airport->runways[size_t(runway.runwayIndex)];
    // Unshifted: the record only identifies the end, reading it back shifts again.
    ChartPosition end;
    selectThreshholdPosition(*airport, rw, runway.end0, end);
    set("threshold.longitude", recordNumber(end.longitude));
    set("threshold.latitude", recordNumber(end.latitude));
    set("threshold.name", runwayEndName(rw, runway.end0));
  }
  set("appId", getAppId());
}

AirportElement* IApproach::fetchAirport() const {
  IChart* database = chart();
  IChartElement* element = database ? database->getChartElement(locationChartIndex) : nullptr;
  if (!element || element->getType() != IChartElement::AIRPORT) return nullptr;
  auto* airport = static_cast<AirportElement*>(element);
  return airport->runways.empty() ? nullptr : airport;
}

IChart* IApproach::chart() const {
  return chart(context);
}

IChart* IApproach::chart(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  PanelManager* manager = services ? services->getPanelManager() : nullptr;
  return manager ? manager->getChart() : nullptr;
}

PanelManager* IApproach::panels() const {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

void IApproach::showBanner(BannerOwner& owner, const std::string& text) {
  if (PanelManager* banner = panels()) banner->setMessage(&owner, text, PanelManager::MC_RED, -1);
}

void IApproach::failLoad() {
  // What the leg held before any runway data: nothing of it is flown or shown as good.
  valid = false;
  name = INVALID_NAME;
  threshold = ChartPosition();
  thresholdElevation = 0.0;
  faf = ChartPosition();
  fafAltitude = 0.0;
  showBanner(failureBanner, LOAD_FAILURE);
}
