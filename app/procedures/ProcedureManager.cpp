/*
 * Keeps a flight plan as a linked list of owned legs, one of them active, and ties guidance,
 * course lists, saved plans and panel notifications to it. The add methods pass a leg through
 * admit, link it in and end in notify; recomputing the course lists is a separate step,
 * calculateCourseList. Update guides along the active leg, and when that leg ends it advances and
 * recalculates, which runs Update again. currentProcedure is end() exactly when the list is empty,
 * and the methods that change the list rely on that. Saved plans live in an IniFile in memory,
 * read by the constructor and written by saveFlightPlans.
 */
#include "ProcedureManager.h"

#include "AircraftState.h"
#include "AirportElement.h"
#include "FileUtils.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IChartElement.h"
#include "ICommonAppContext.h"
#include "NullProcedure.h"
#include "NullProcedureFactory.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "PointCall.h"
#include "PreLandingReminderSource.h"
#include "ProcedureTunnel.h"
#include "ProcedureWindow.h"
#include "RouteCorridor.h"
#include "SearchBoxHandler.h"
#include "StringUtils.h"
#include "Timing.h"
#include "UnitFactors.h"
#include "WaypointElement.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <set>

#include <sys/stat.h>

namespace {

// Makes the manager's own null procedure; the registered null factory is another instance.
NullProcedureFactory nullprocfac;

// The names of the registry's positions, which are the leg types.
const char* const FACTORY_NAMES[] = {"Unspecified", "Direct", "Holding", "Approach",
                                     "Intercept Airway/Radial"};
// Taken from the array, so a name added there widens the registry by one position without a change
// to addProcedureFactory.
constexpr int FACTORY_POSITIONS = int(sizeof(FACTORY_NAMES) / sizeof(FACTORY_NAMES[0]));

// Longer than any plan: the first candidate of an insertion always wins over it.
constexpr double NO_PLAN_LENGTH = 80060357.05913694;  // NM

// The destination checks: the band of the altitude warning, its least ground speed, the band
// and the circle of the pre-landing reminder.
constexpr long ALTITUDE_WARNING_BAND = 599;     // feet above the airport
constexpr double ALTITUDE_WARNING_SPEED = 15.0;  // knots
// Update renews the warning while its conditions hold, so this short time is only how long the
// banner outlasts them.
constexpr int ALTITUDE_WARNING_MS = 1000;
constexpr long REMINDER_BAND = 1499;      // feet above the airport
constexpr double REMINDER_RADIUS = 3704.0;  // metres (2 NM)
constexpr int REMINDER_MS = 120000;
constexpr int TARGET_NOT_FOUND_MS = 5000;

// The banner of a saved-plans file found damaged at start: one program, one such file.
char damagedPlansKey = 0;

}  // namespace

// procedures is declared before currentProcedure and is therefore already built when its end() is
// taken; swapping the two members would break this. The plans file is read last. Stray keys or an
// unreadable file set savedPlansDamaged, which makes saveFlightPlans keep a copy before it writes.
ProcedureManager::ProcedureManager(ICommonAppContext* context)
    : context(context), currentProcedure(procedures.end()) {
  nullProcedure = nullprocfac.Create();
  createDialogParts();
  createTunnel();
  createSideTexture();
  const std::string path = savedPlansPath();
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return;  // no plans saved yet
  std::string text;
  // A directory under that name, or a file that cannot be read within the cap, leaves read false
  // and ends in the last branch: it is treated as damaged, not as absent.
  const bool read =
      S_ISREG(st.st_mode) && readWholeFileCapped(path, text, IniFile::kMaxFileBytes);
  if (read) savedFlightPlans.setFromString(text);
  // Keys outside any section belong to no plan: damage, or bytes that are no plan file at all.
  const auto outside = savedFlightPlans.data.find("");
  const size_t stray = outside == savedFlightPlans.data.end() ? 0 : outside->second.size();
  // Erased before the emptiness test below, where a file of nothing but stray keys would otherwise
  // count as holding a plan.
  if (outside != savedFlightPlans.data.end()) savedFlightPlans.data.erase(outside);
  // An empty file is no damage; anything else that gives no plan is.
  if (read && (!savedFlightPlans.data.empty() ||
               text.find_first_not_of(" \t\r\n") == std::string::npos)) {
    if (stray == 0) return;
    // The next save would drop them: the file is kept as it is first.
    savedPlansDamaged = true;
    log(path + ": " + std::to_string(stray) + " keys stand outside any flight plan and are not read; the file is kept as " +
        "a backup before plans are saved again");
    message(&damagedPlansKey, L"Saved flight plans: " + std::to_wstring(stray) +
                             L" lines of data/fpl.ini belong to no plan and are not read; the file is "
                             L"kept as a backup (data/fpl.ini.bak or the next free number) when plans are saved.",
            20000);
    return;
  }
  // The pilot's plans may still be in there: nothing is written over it without a copy.
  savedPlansDamaged = true;
  log(path + " holds no flight plan that can be read; it is kept as a backup before plans are "
      "saved again");
  message(&damagedPlansKey, L"The saved flight plans in data/fpl.ini could not be read; the file is kept "
                       L"as a backup (data/fpl.ini.bak or the next free number) when plans are saved.",
          20000);
}

// The null procedure, the legs and the factories are owned through raw pointers and freed here. A
// refused factory left a null entry, on which delete does nothing. The tunnel goes before the legs
// whose course lists are handed to it.
ProcedureManager::~ProcedureManager() {
  destroyTunnel();
  if (driver && sideTexture) driver->removeTexture(sideTexture);
  delete nullProcedure;
  for (IProcedure* p : procedures) delete p;
  for (IProcedureFactory* f : factories) delete f;
}

// --- Outside effects.

IChart* ProcedureManager::chart() const {
  // Looked up afresh on each call. Without services or a panel manager the result is null, so a
  // caller must be ready for that.
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  return panels ? panels->getChart() : nullptr;
}

void ProcedureManager::notify() {
  // Stepped before the panels are told, so a panel that compares getRevision inside
  // OnProcedureChanged already sees the new number.
  ++revision;
  if (procedures.empty()) dropProfile();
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

void ProcedureManager::log(const std::string& line) const {
  // The log takes whole lines: one without its end would run into the next.
  PanelServices* services = panelServices(context);
  if (services) services->writeLog(!line.empty() && line.back() == '\n' ? line : line + "\n");
}

std::string ProcedureManager::savedPlansPath() const {
  return context ? context->getPath("data/fpl.ini") : std::string();
}

// True leaves the leg to the caller to insert; false means it has been deleted and must not be
// touched again. Only location type 2, a leg to a chart element, needs the lookup, and without a
// chart database such a leg is refused too.
bool ProcedureManager::admit(IProcedure* p) {
  // No leg at all is what a factory makes when the element it was set up with has gone since:
  // the pilot is told, as for a leg whose element does not load.
  if (p && p->getLocationType() != 2) return true;
  IChart* database = chart();
  if (p && database && database->getChartElement(p->getLocationChartIndex())) return true;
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
  // The step to the next position is taken only when the plan has legs; on an empty plan
  // currentProcedure is end(), which must not be advanced.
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

// Walks up to `other` and notes whether the active leg was passed on the way. With legs A, B, C
// and a new leg before C, an active A or B is passed and stays active; an active C stops the walk
// unpassed, and the new leg becomes active.
void ProcedureManager::addProcedureBeforeOther(IProcedure* p, IProcedure* other) {
  if (!admit(p)) return;
  const bool wasEmpty = procedures.empty();
  auto at = procedures.begin();
  bool activeBefore = false;  // the active leg lies strictly before `other`
  for (; at != procedures.end() && *at != other; ++at) {
    if (at == currentProcedure) activeBefore = true;
  }
  const auto inserted = procedures.insert(at, p);
  // Without `other` the walk has passed the active leg of any plan that had one. wasEmpty was read
  // before the insertion because the list now holds the new leg.
  if (at == procedures.end()) activeBefore = !wasEmpty;
  if (!activeBefore) currentProcedure = inserted;
  notify();
}

void ProcedureManager::replaceCurrentProcedure(IProcedure* p) {
  if (!admit(p)) return;
  if (procedures.empty()) {
    currentProcedure = procedures.insert(procedures.end(), p);
  } else {
    // Reached only after admit has accepted the new leg, so a refusal leaves the old one in place.
    // The list node is reused, which keeps currentProcedure valid.
    delete *currentProcedure;
    *currentProcedure = p;
  }
  notify();
}

void ProcedureManager::deleteCurrentProcedure() {
  if (procedures.empty()) return;
  delete *currentProcedure;
  // erase gives the following leg. Deleting C from A, B, C gives end(), and the step back makes B
  // active; deleting the only leg leaves end(), as an empty plan requires.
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
    // Either branch has erased the node behind the iterator, so the loop must not go on.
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
  // splice relinks the node without invalidating iterators, so currentProcedure still points at
  // the same leg: A, B, C with A active becomes B, A, C with A active.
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
  // The type must equal the index the factory is about to get, and the name must match the table
  // there: "Holding" is accepted only as the third factory, at position 2 and with type 2.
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
  // A refused factory still takes a slot, as null, so that the index of each later one stays equal
  // to its type. Loops over the factories therefore test for null.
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
  IProcedure* leg = getCurrentProcedure();
  // An empty plan has nothing to guide or to switch, but the hand-over to the tunnel still takes
  // place.
  if (leg == nullProcedure) {
    handOverToTunnel(force, leg);
    return;
  }
  PanelServices* services = panelServices(context);
  const AircraftState state = readAircraftState(services ? services->getSensorManager() : nullptr);
  // Cleared first and set again only for a position that is known and not flagged, so
  // getGuidancePositionTime gives NaN after an update without one.
  guidedLeg = nullptr;
  if (state.known()) {
    leg->updatePosRelated(state.position, state.altitude, state.groundSpeed, state.heading);
    // Only a new stamp moves the arrival time. A sensor that keeps repeating its last record lets
    // that time grow old, although the leg is still updated from the record.
    if (state.positionStamp != lastPositionStamp) {
      lastPositionStamp = state.positionStamp;
      lastPositionArrival = getSecs();
    }
    if (!state.positionFlagged) {
      guidedLeg = leg;
      guidancePositionTime = lastPositionArrival;
    }
    if (state.haveGroundSpeed)
      destinationChecks(*leg, state.position, state.altitude, state.groundSpeed);
  } else {
    leg->clearGuidance();
  }
  // Comes before the switch below, so the tunnel is given the leg that was just updated.
  handOverToTunnel(force, leg);
  if (!leg->shallSwitchToNextProc()) return;
  if (std::next(currentProcedure) == procedures.end()) return;
  // The recalculation runs Update(true) again, so several ended legs can be passed within one
  // call. This terminates because each round moves one leg closer to the last, which never
  // switches. The panels are notified here and once more by calculateCourseList.
  ++currentProcedure;
  notify();
  calculateCourseList(true, false);
}

double ProcedureManager::getGuidancePositionTime() const {
  const IProcedure* leg = getCurrentProcedure();
  // Comparing the pointers covers a leg made active by nextProcedure or setCurrentProcedure: it
  // differs from guidedLeg until Update has run on it.
  if (leg == nullProcedure || leg != guidedLeg) return std::numeric_limits<double>::quiet_NaN();
  return guidancePositionTime;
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
  // The altitude is in metres, the elevation in feet. At 333.4 m over an airport at 500 ft this is
  // 1093.8 - 500, rounded to 594, and the banner shows 590. The cut to tens goes toward zero, so
  // -47 is shown as -40.
  const double above = std::round(altitude / METRES_PER_FOOT - airport->elevation);
  // Written as a negated comparison so that NaN leaves here too; the bound also keeps the value
  // within the range of long before the cast.
  if (!(std::fabs(above) < 1e9)) return;
  const long n = long(above);
  if (n >= -ALTITUDE_WARNING_BAND && n <= ALTITUDE_WARNING_BAND &&
      groundSpeed > ALTITUDE_WARNING_SPEED) {
    // The owner is the manager itself while the reminder has its own key, so renewing this banner
    // at every update leaves the reminder alone.
    removeMessage(this);
    message(this, L"Altitude Warning:\n" + std::to_wstring(n / 10 * 10) + L" ft above dest.",
            ALTITUDE_WARNING_MS);
  }
  auto* reminders = dynamic_cast<PreLandingReminderSource*>(context);
  const std::wstring reminder = reminders ? reminders->getPreLandingReminder() : std::wstring();
  // Leaving the circle or the band, or an emptied text, rearms the reminder, so a second approach
  // shows it again. The negated distance test counts NaN as outside. The returns further up leave
  // the flag as it was.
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
  if (procedures.empty()) return;
  // Sent before any list is rewritten, since the tunnel mesh counts as valid only up to this call.
  if (notifyPanels) notifyNodesDelete();
  PanelServices* services = panelServices(context);
  const AircraftState state = readAircraftState(services ? services->getSensorManager() : nullptr);
  if (state.known()) {
    ChartPosition position = state.position;
    double altitude = state.altitude;
    double course = state.haveHeading ? state.heading : 0.0;
    // Each leg starts where the one before it ended, so the walk has to follow plan order. Legs
    // before the active one keep their old lists.
    for (auto it = currentProcedure; it != procedures.end(); ++it) {
      (*it)->calculateCourseList(position, altitude, course);
      const CourseList& list = (*it)->getCourseList();
      // An empty list has no end to continue from: the next leg starts at the last known end, or
      // at the aircraft.
      if (list.empty()) continue;
      position = list.back().position;
      altitude = list.back().altitude;
      course = list.back().course;
    }
  }
  // The trials of calcProcInsertionFPLLen stop here, so the panels are not told of a plan that is
  // only being tried.
  if (!notifyPanels) return;
  notify();
  // Refreshes the guidance from the new lists. This may itself switch legs and recalculate; the
  // profile is requested afterwards and so describes the plan as it then stands.
  Update(true);
  requestProfile(keepAirspaces);
}

void ProcedureManager::removeProceduresWithShortCourseLists(double minLength, bool recalculate) {
  bool removed = false;
  for (auto it = procedures.begin(); it != procedures.end();) {
    // Legs before the active one are measured too, by the lists they were last given.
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

void ProcedureManager::insertShortest(IProcedure* p) {
  if (!admit(p)) return;
  if (procedures.empty()) {
    currentProcedure = procedures.insert(procedures.end(), p);
    notify();
    return;
  }
  double best = NO_PLAN_LENGTH;
  ProcedureList::iterator chosen = currentProcedure;
  // Tries each place from the active leg to end() inclusive: with A active in A, B, C that makes
  // four trials. The strict comparison keeps the earlier place on a tie.
  for (auto it = currentProcedure;; ++it) {
    const double length = calcProcInsertionFPLLen(p, it);
    if (length < best) {
      best = length;
      chosen = it;
    }
    if (it == procedures.end()) break;
  }
  const bool beforeActive = chosen == currentProcedure;
  // Each trial took the leg out again, so this is its lasting insertion. The course lists may
  // still be those of the last trial; calculateCourseList must run before they are relied on.
  const auto inserted = procedures.insert(chosen, p);
  if (beforeActive) currentProcedure = inserted;
  notify();
}

double ProcedureManager::calcProcInsertionFPLLen(IProcedure* p,
                                                 ProcedureList::const_iterator position) {
  if (!p) return 0.0;
  const auto active = currentProcedure;
  const bool wasEmpty = procedures.empty();
  // The leg is linked into the real list and made active where insertShortest would make it so,
  // because the calculation starts at the active leg. The lengths are summed before the node is
  // erased, so the new leg counts. Erasing does not delete the leg, and std::list keeps the other
  // iterators valid throughout.
  const auto inserted = procedures.insert(position, p);
  if (wasEmpty || position == ProcedureList::const_iterator(active)) currentProcedure = inserted;
  calculateCourseList(false, false);
  double total = 0.0;
  for (const IProcedure* leg : procedures) total += leg->calcTotalLength();
  procedures.erase(inserted);
  currentProcedure = wasEmpty ? procedures.end() : active;
  return total;
}

// --- Saved flight plans.

void ProcedureManager::insertFlightPlan(const std::string& name) {
  // Cleared first, so that records of a longer plan stored earlier under this name do not stay
  // behind.
  savedFlightPlans.removeSection(name);
  IChart* database = chart();
  unsigned index = 0;
  for (IProcedure* leg : procedures) leg->insertInIni(database, &savedFlightPlans, name, index++);
  savedFlightPlans.set(name, "cnt", std::to_string(index));
}

void ProcedureManager::retrieveFlightPlan(const std::string& name) {
  deleteAllProcedures();
  const std::string& countText = savedFlightPlans.get(name, "cnt");
  // strtoul would accept a sign and turn "-1" into a huge count, so the text must begin with a
  // digit; otherwise the plan counts as having no legs.
  const unsigned long count =
      !countText.empty() && countText[0] >= '0' && countText[0] <= '9'
          ? std::strtoul(countText.c_str(), nullptr, 10)
          : 0;
  // Only the legs the section holds are visited, in index order: a damaged count of billions
  // costs nothing.
  std::set<unsigned long> indices;
  for (const auto& entry : savedFlightPlans.getSection(name)) {
    const std::string& key = entry.first;
    static const std::string head = "proc[", tail = "].name";
    // The length test demands at least one character between the brackets: "proc[12].name" has 13
    // characters, head and tail take 11, and "12" remains.
    if (key.size() <= head.size() + tail.size() || key.compare(0, head.size(), head) != 0 ||
        key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    const std::string digits = key.substr(head.size(), key.size() - head.size() - tail.size());
    // Without leading zeros each index has one spelling, so "07" is not read as 7. At most nine
    // digits keep the number within a 32-bit unsigned, which the casts below need.
    if (digits.find_first_not_of("0123456789") != std::string::npos ||
        (digits.size() > 1 && digits[0] == '0') || digits.size() > 9)
      continue;
    const unsigned long i = std::strtoul(digits.c_str(), nullptr, 10);
    // The set orders by number, so leg 10 follows leg 9 whatever the order of the keys in the
    // section.
    if (i < count) indices.insert(i);
  }
  IChart* database = chart();
  for (unsigned long i : indices) {
    const std::string& kind = savedFlightPlans.get(name, IProcedure::recordKey(unsigned(i), "name"));
    IProcedureFactory* factory = nullptr;
    for (IProcedureFactory* f : factories) {
      if (f && f->getName() == kind) {
        factory = f;
        break;
      }
    }
    if (!factory) continue;
    IProcedure* leg = factory->CreateFromIni(database, &savedFlightPlans, name, unsigned(i));
    if (!leg) continue;
    const bool first = procedures.empty();
    const auto at = procedures.insert(procedures.end(), leg);
    if (first) currentProcedure = at;
  }
  // The legs were inserted without notifying, and this call tells the panels. When no leg was made
  // it does nothing, and deleteAllProcedures has already announced the empty plan.
  calculateCourseList(true, false);
}

bool ProcedureManager::saveFlightPlans() {
  const std::string path = savedPlansPath();
  if (path.empty()) return false;
  struct stat st;
  // Gone since the start: nothing is left to keep.
  if (savedPlansDamaged && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
    savedPlansDamaged = false;
  // The copy has to succeed before anything is written. If it fails, the flag stays set, the file
  // is left as it is and the next save tries again; once it is kept, later saves make no further
  // copy.
  if (savedPlansDamaged) {
    std::string kept;
    if (!keepAsBackup(path, IniFile::kMaxFileBytes, &kept)) {
      log(path + " could not be kept as a backup; the flight plans are not saved");
      message(&saveFailedKey, L"The flight plans could not be saved to data/fpl.ini.", 20000);
      return false;
    }
    savedPlansDamaged = false;
    log(path + " is kept as " + kept);
    message(&damagedPlansKey, L"The old file data/fpl.ini is kept as data/" +
                                  convertUtf8ToWString(fileNameOf(kept)) + L".",
            20000);
  }
  if (savedFlightPlans.save(path)) {
    // Takes down the banner an earlier failed save may have left.
    removeMessage(&saveFailedKey);
    return true;
  }
  log("Saving the flight plans to " + path + " failed; they stay in memory");
  message(&saveFailedKey, L"The flight plans could not be saved to data/fpl.ini.", 20000);
  return false;
}

std::string ProcedureManager::exportData() const {
  return savedFlightPlans.toString();
}

bool ProcedureManager::importData(const std::string& text, bool merge) {
  // Parsed into a separate IniFile, so the saved plans stay untouched until the text has been
  // found to hold at least one section.
  IniFile incoming;
  incoming.setFromString(text);
  // Keys outside any section are no plan.
  incoming.data.erase("");
  if (incoming.data.empty()) return false;
  if (merge) {
    for (const auto& section : incoming.data) {
      if (!savedFlightPlans.isSectionAvailable(section.first))
        savedFlightPlans.setSection(section.first, section.second);
    }
  } else {
    savedFlightPlans = std::move(incoming);
  }
  // The outcome of the write is not passed on: true means the plans were taken into memory, and a
  // failed save shows its own banner.
  saveFlightPlans();
  return true;
}

// --- Airports along the route.

std::vector<int> ProcedureManager::findAirportsInCorridor(double width, bool withHeliports,
                                                          bool withoutIdentifier, bool withClosed,
                                                          bool withPrivate,
                                                          bool withGliderSites) {
  IChart* database = chart();
  if (!database || procedures.empty() || currentProcedure == procedures.end()) return {};
  // Holds pointers to lists that the legs own, in plan order, so no leg may be deleted or
  // recalculated until the search has returned.
  std::vector<const CourseList*> route;
  for (auto leg = currentProcedure; leg != procedures.end(); ++leg)
    route.push_back(&(*leg)->getCourseList());
  AirportKinds kinds;
  kinds.heliports = withHeliports;
  kinds.withoutIdentifier = withoutIdentifier;
  kinds.closed = withClosed;
  kinds.privateFields = withPrivate;
  kinds.gliderSites = withGliderSites;
  return findAirportsAlongRoute(*database, route, width, kinds);
}
