#include "ProcedureManager.h"

#include "AircraftState.h"
#include "AirportElement.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IChartElement.h"
#include "ICommonAppContext.h"
#include "NullProcedure.h"
#include "NullProcedureFactory.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "PreLandingReminderSource.h"
#include "WaypointElement.h"

#include <cmath>
#include <iterator>

namespace {

// Makes the manager's own null procedure; the registered null factory is another instance.
NullProcedureFactory nullprocfac;

// The names of the registry's positions, which are the leg types.
const char* const FACTORY_NAMES[] = {"Unspecified", "Direct", "Holding", "Approach",
                                     "Intercept Airway/Radial"};
constexpr int FACTORY_POSITIONS = int(sizeof(FACTORY_NAMES) / sizeof(FACTORY_NAMES[0]));

// Longer than any plan: the first candidate of an insertion always wins over it.
constexpr double NO_PLAN_LENGTH = 80060357.05913694;  // NM

constexpr double METRES_PER_FOOT = 0.3048;
// The destination checks: the band of the altitude warning, its least ground speed, the band
// and the circle of the pre-landing reminder.
constexpr long ALTITUDE_WARNING_BAND = 599;     // feet above the airport
constexpr double ALTITUDE_WARNING_SPEED = 15.0;  // knots
constexpr int ALTITUDE_WARNING_MS = 1000;
constexpr long REMINDER_BAND = 1499;      // feet above the airport
constexpr double REMINDER_RADIUS = 3704.0;  // metres (2 NM)
constexpr int REMINDER_MS = 120000;
constexpr int TARGET_NOT_FOUND_MS = 5000;

}  // namespace

ProcedureManager::ProcedureManager(ICommonAppContext* context)
    : context(context), currentProcedure(procedures.end()) {
  nullProcedure = nullprocfac.Create();
}

ProcedureManager::~ProcedureManager() {
  delete nullProcedure;
  for (IProcedure* p : procedures) delete p;
  for (IProcedureFactory* f : factories) delete f;
}

// --- Outside effects.

IChart* ProcedureManager::chart() const {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  return panels ? panels->getChart() : nullptr;
}

void ProcedureManager::notify() {
  ++revision;
  PanelServices* services = panelServices(context);
  if (PanelManager* panels = services ? services->getPanelManager() : nullptr)
    panels->OnProcedureChanged();
}

void ProcedureManager::notifyNodesDelete() {
  PanelServices* services = panelServices(context);
  if (PanelManager* panels = services ? services->getPanelManager() : nullptr)
    panels->OnProcedureNodesDelete();
}

void ProcedureManager::message(void* owner, const std::wstring& text, int durationMs) {
  PanelServices* services = panelServices(context);
  if (PanelManager* panels = services ? services->getPanelManager() : nullptr)
    panels->setMessage(owner, text, PanelManager::MC_RED, durationMs);
}

void ProcedureManager::removeMessage(void* owner) {
  PanelServices* services = panelServices(context);
  if (PanelManager* panels = services ? services->getPanelManager() : nullptr)
    panels->removeMessage(owner);
}

bool ProcedureManager::admit(IProcedure* p) {
  if (!p) return false;
  if (p->getLocationType() != 2) return true;
  IChart* database = chart();
  if (database && database->getChartElement(p->getLocationChartIndex())) return true;
  delete p;
  message(&targetNotFoundKey, L"Target not found", TARGET_NOT_FOUND_MS);
  return false;
}

// --- The plan.

void ProcedureManager::addProcedure(IProcedure* p) {
  if (!admit(p)) return;
  currentProcedure = procedures.insert(procedures.end(), p);
  notify();
}

void ProcedureManager::addProcedureAfterCurrent(IProcedure* p) {
  if (!admit(p)) return;
  const auto at = procedures.empty() ? procedures.end() : std::next(currentProcedure);
  currentProcedure = procedures.insert(at, p);
  notify();
}

void ProcedureManager::addProcedureBeforeCurrent(IProcedure* p) {
  if (!admit(p)) return;
  const auto at = procedures.empty() ? procedures.end() : currentProcedure;
  currentProcedure = procedures.insert(at, p);
  notify();
}

void ProcedureManager::addProcedureBeforeOther(IProcedure* p, IProcedure* other) {
  if (!admit(p)) return;
  const bool wasEmpty = procedures.empty();
  auto at = procedures.begin();
  bool activeBefore = false;  // the active leg lies strictly before `other`
  for (; at != procedures.end() && *at != other; ++at) {
    if (at == currentProcedure) activeBefore = true;
  }
  const auto inserted = procedures.insert(at, p);
  if (at == procedures.end()) activeBefore = !wasEmpty;
  if (!activeBefore) currentProcedure = inserted;
  notify();
}

void ProcedureManager::replaceCurrentProcedure(IProcedure* p) {
  if (!admit(p)) return;
  if (procedures.empty()) {
    currentProcedure = procedures.insert(procedures.end(), p);
  } else {
    delete *currentProcedure;
    *currentProcedure = p;
  }
  notify();
}

void ProcedureManager::deleteCurrentProcedure() {
  if (procedures.empty()) return;
  delete *currentProcedure;
  currentProcedure = procedures.erase(currentProcedure);
  if (currentProcedure == procedures.end() && !procedures.empty()) --currentProcedure;
  notify();
}

void ProcedureManager::deleteProcedure(IProcedure* p) {
  for (auto it = procedures.begin(); it != procedures.end(); ++it) {
    if (*it != p) continue;
    if (it == currentProcedure) {
      deleteCurrentProcedure();
    } else {
      delete p;
      procedures.erase(it);
      notify();
    }
    return;
  }
}

void ProcedureManager::deleteAllProcedures() {
  for (IProcedure* p : procedures) delete p;
  procedures.clear();
  currentProcedure = procedures.end();
  notify();
}

void ProcedureManager::setCurrentProcedure(int i) {
  if (procedures.empty() || i >= int(procedures.size())) return;
  currentProcedure = std::next(procedures.begin(), i <= 0 ? 0 : i);
}

void ProcedureManager::moveCurrentProcedureForwards() {
  if (procedures.empty()) return;
  const auto next = std::next(currentProcedure);
  if (next == procedures.end()) return;
  procedures.splice(std::next(next), procedures, currentProcedure);
}

void ProcedureManager::moveCurrentProcedureBackwards() {
  if (procedures.empty() || currentProcedure == procedures.begin()) return;
  procedures.splice(std::prev(currentProcedure), procedures, currentProcedure);
}

void ProcedureManager::nextProcedure() {
  if (procedures.empty() || std::next(currentProcedure) == procedures.end()) return;
  ++currentProcedure;
  notify();
}

void ProcedureManager::previousProcedure() {
  if (procedures.empty() || currentProcedure == procedures.begin()) return;
  --currentProcedure;
  notify();
}

// --- Queries.

ProcedureManager::ProcedureList::const_iterator ProcedureManager::getProcedureIterator() const {
  return procedures.empty() ? procedures.end() : ProcedureList::const_iterator(currentProcedure);
}

IProcedure* ProcedureManager::getCurrentProcedure() const {
  return procedures.empty() ? nullProcedure : *currentProcedure;
}

bool ProcedureManager::isProcedureTarget(int chartIndex) const {
  const IProcedure* leg = getCurrentProcedure();
  return leg->getLocationType() == 2 && leg->getLocationChartIndex() == chartIndex;
}

// --- Factories.

bool ProcedureManager::addProcedureFactory(IProcedureFactory* factory) {
  const int position = int(factories.size());
  const bool fits = factory && position < FACTORY_POSITIONS && factory->getType() == position &&
                    factory->getName() == FACTORY_NAMES[position];
  if (!fits) {
    PanelServices* services = panelServices(context);
    if (services)
      services->writeLog("Procedure factory " +
                         (factory ? "\"" + factory->getName() + "\"" : std::string("(none)")) +
                         " refused at position " + std::to_string(position) + "\n");
    delete factory;
    factory = nullptr;
  }
  factories.push_back(factory);
  return fits;
}

IProcedureFactory* ProcedureManager::getProcedureFactory(int i) const {
  return i >= 0 && i < int(factories.size()) ? factories[size_t(i)] : nullptr;
}

IProcedureFactory* ProcedureManager::findProcedureFactorybyType(IProcedure::Type type) const {
  for (IProcedureFactory* f : factories) {
    if (f && f->getType() == type) return f;
  }
  return nullptr;
}

bool ProcedureManager::areProceduresPossible(IChartElement* element) const {
  if (!element) return false;
  if (element->getType() == IChartElement::WAYPOINT) {
    auto* waypoint = dynamic_cast<WaypointElement*>(element);
    if (waypoint && !waypoint->isPublic) return false;
  }
  for (IProcedureFactory* f : factories) {
    if (f && f->areProceduresPossible(element)) return true;
  }
  return false;
}

// --- Guidance.

void ProcedureManager::Update(bool force) {
  (void)force;  // the tunnel's hand-over is its only use
  IProcedure* leg = getCurrentProcedure();
  if (leg == nullProcedure) return;
  PanelServices* services = panelServices(context);
  const AircraftState state = readAircraftState(services ? services->getSensorManager() : nullptr);
  if (state.known()) {
    leg->updatePosRelated(state.position, state.altitude, state.groundSpeed, state.heading);
    if (state.haveGroundSpeed)
      destinationChecks(*leg, state.position, state.altitude, state.groundSpeed);
  } else {
    leg->clearGuidance();
  }
  if (!leg->shallSwitchToNextProc()) return;
  if (std::next(currentProcedure) == procedures.end()) return;
  ++currentProcedure;
  notify();
  calculateCourseList(true, false);
}

void ProcedureManager::destinationChecks(const IProcedure& leg, const ChartPosition& position,
                                         double altitude, double groundSpeed) {
  if (leg.getLocationType() != 2) return;
  IChart* database = chart();
  IChartElement* element =
      database ? database->getChartElement(leg.getLocationChartIndex()) : nullptr;
  auto* airport = element && element->getType() == IChartElement::AIRPORT
                      ? dynamic_cast<AirportElement*>(element)
                      : nullptr;
  if (!airport || airport->elevation == AirportElement::kUnknownElevation) return;
  const double above = std::round(altitude / METRES_PER_FOOT - airport->elevation);
  if (!(std::fabs(above) < 1e9)) return;
  const long n = long(above);
  if (n >= -ALTITUDE_WARNING_BAND && n <= ALTITUDE_WARNING_BAND &&
      groundSpeed > ALTITUDE_WARNING_SPEED) {
    removeMessage(this);
    message(this, L"Altitude Warning:\n" + std::to_wstring(n / 10 * 10) + L" ft above dest.",
            ALTITUDE_WARNING_MS);
  }
  auto* reminders = dynamic_cast<PreLandingReminderSource*>(context);
  const std::wstring reminder = reminders ? reminders->getPreLandingReminder() : std::wstring();
  if (reminder.empty() || n < -REMINDER_BAND || n > REMINDER_BAND ||
      !(calcDistance2(position, airport->getPosition()) < REMINDER_RADIUS)) {
    preLandingReminderShown = false;
    return;
  }
  if (preLandingReminderShown) return;
  const std::wstring spaces(10, L' ');
  message(&reminderOwnerKey, L"!\n!\n!\n" + spaces + reminder + spaces + L"\n!\n!\n!", REMINDER_MS);
  preLandingReminderShown = true;
}

void ProcedureManager::calculateCourseList(bool notifyPanels, bool keepAirspaces) {
  (void)keepAirspaces;  // the height profile's airspaces; no profile is built yet
  if (procedures.empty()) return;
  if (notifyPanels) notifyNodesDelete();
  PanelServices* services = panelServices(context);
  const AircraftState state = readAircraftState(services ? services->getSensorManager() : nullptr);
  if (state.known()) {
    ChartPosition position = state.position;
    double altitude = state.altitude;
    double course = state.haveHeading ? state.heading : 0.0;
    for (auto it = currentProcedure; it != procedures.end(); ++it) {
      (*it)->calculateCourseList(position, altitude, course);
      const CourseList& list = (*it)->getCourseList();
      if (list.empty()) continue;
      position = list.back().position;
      altitude = list.back().altitude;
      course = list.back().course;
    }
  }
  if (!notifyPanels) return;
  notify();
  Update(true);
}

void ProcedureManager::removeProceduresWithShortCourseLists(double minLength, bool recalculate) {
  bool removed = false;
  for (auto it = procedures.begin(); it != procedures.end();) {
    if (it != currentProcedure && (*it)->calcTotalLength() < minLength) {
      delete *it;
      it = procedures.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (!removed) return;
  notify();
  if (recalculate) calculateCourseList(true, false);
}

// --- New legs.

void ProcedureManager::newProcedure(IChartElement* element, int chartIndex, bool flag) {
  (void)element;
  (void)chartIndex;
  (void)flag;
}

void ProcedureManager::insertShortest(IProcedure* p) {
  if (!admit(p)) return;
  if (procedures.empty()) {
    currentProcedure = procedures.insert(procedures.end(), p);
    notify();
    return;
  }
  double best = NO_PLAN_LENGTH;
  ProcedureList::iterator chosen = currentProcedure;
  for (auto it = currentProcedure;; ++it) {
    const double length = calcProcInsertionFPLLen(p, it);
    if (length < best) {
      best = length;
      chosen = it;
    }
    if (it == procedures.end()) break;
  }
  const bool beforeActive = chosen == currentProcedure;
  const auto inserted = procedures.insert(chosen, p);
  if (beforeActive) currentProcedure = inserted;
  notify();
}

double ProcedureManager::calcProcInsertionFPLLen(IProcedure* p,
                                                 ProcedureList::const_iterator position) {
  if (!p) return 0.0;
  const auto active = currentProcedure;
  const bool wasEmpty = procedures.empty();
  const auto inserted = procedures.insert(position, p);
  if (wasEmpty || position == ProcedureList::const_iterator(active)) currentProcedure = inserted;
  calculateCourseList(false, false);
  double total = 0.0;
  for (const IProcedure* leg : procedures) total += leg->calcTotalLength();
  procedures.erase(inserted);
  currentProcedure = wasEmpty ? procedures.end() : active;
  return total;
}
