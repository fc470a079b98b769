#ifndef PROCEDUREMANAGER_H_INCLUDED
#define PROCEDUREMANAGER_H_INCLUDED

#include "IProcedure.h"
#include "IProcedureFactory.h"
#include "ITerrainPointCallback.h"
#include "IniFile.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class IChart;
class IChartElement;
class ICommonAppContext;
class ITerrainManager;
class PointCall;
namespace irr {
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr
class ProcedureWindow;
class SearchBoxHandler;
class ProcedureTunnel;
namespace irr::scene {
class IMesh;
}

// The one owner of the flight plan: the ordered legs with one active leg, the null procedure
// that stands for none, and the registry of procedure factories. Every frame it guides along the
// active leg and switches to the next when the leg ends; after a change of the plan the course
// lists are chained from the aircraft through every leg from the active one on.
//
// A notification is one PanelManager::OnProcedureChanged (through the context's services) and
// one step of getRevision. Main thread only.
class ProcedureManager : public ITerrainPointCallback {
 public:
  using ProcedureList = std::list<IProcedure*>;

  explicit ProcedureManager(ICommonAppContext* context);
  ~ProcedureManager() override;
  ProcedureManager(const ProcedureManager&) = delete;
  ProcedureManager& operator=(const ProcedureManager&) = delete;

  // --- The plan. Every add takes ownership of the leg. A leg to a chart element that does not
  // load is never added: it is deleted, the banner says "Target not found" and the plan stays
  // as it was. A null leg (a factory's, whose element has gone) says the same.
  // Appends; the new leg is active.
  void addProcedure(IProcedure* p);
  // Right after the active leg (appended to an empty plan); the new leg is active.
  void addProcedureAfterCurrent(IProcedure* p);
  // Right before the active leg (appended to an empty plan); the new leg is active.
  void addProcedureBeforeCurrent(IProcedure* p);
  // Right before `other`, appended when `other` is not in the plan. The active leg stays when it
  // lies strictly before `other` (or `other` is absent from a plan that was not empty); else
  // the new leg is active.
  void addProcedureBeforeOther(IProcedure* p, IProcedure* other);
  // The new leg takes the active leg's place (the old one is deleted); appended to an empty
  // plan.
  void replaceCurrentProcedure(IProcedure* p);
  // Deletes the active leg; the following leg is active, or the new last one. Nothing (and no
  // notification) on an empty plan.
  void deleteCurrentProcedure();
  // Deletes the leg when it is in the plan (as deleteCurrentProcedure when active); a leg not
  // in the plan is left alone and nobody is told.
  void deleteProcedure(IProcedure* p);
  // Deletes every leg; notifies even when the plan was empty.
  void deleteAllProcedures();
  // Makes the leg at that zero-based position active: 0 and below the first, count and above
  // change nothing. No notification.
  void setCurrentProcedure(int i);
  // The active leg changes place with the following (preceding) one; it stays the active leg.
  // No notification.
  void moveCurrentProcedureForwards();
  void moveCurrentProcedureBackwards();
  // The following (preceding) leg becomes active; notifies only when it moved.
  void nextProcedure();
  void previousProcedure();

  // --- Queries.
  unsigned getProcedureCount() const { return unsigned(procedures.size()); }
  const ProcedureList& getProcedures() const { return procedures; }
  // The active leg's position in getProcedures(); its end for an empty plan.
  ProcedureList::const_iterator getProcedureIterator() const;
  // The active leg, or the null procedure for an empty plan; never null.
  IProcedure* getCurrentProcedure() const;
  IProcedure* getNullProcedure() const { return nullProcedure; }
  // True when the active leg leads to the chart element with that index.
  bool isProcedureTarget(int chartIndex) const;
  // Counts the notifications: a reader that keeps something of the plan compares it.
  unsigned getRevision() const { return revision; }

  // --- Factories, owned from registration on. The position of a factory is its type: a
  // factory whose type and name are not those of its position is deleted and refused (false),
  // and its position stays taken by none.
  bool addProcedureFactory(IProcedureFactory* factory);
  unsigned getProcedureFactoryCount() const { return unsigned(factories.size()); }
  // Null outside 0 .. count - 1 and for a refused position.
  IProcedureFactory* getProcedureFactory(int i) const;
  IProcedureFactory* findProcedureFactorybyType(IProcedure::Type type) const;
  // Whether any factory offers legs for the element; never for a waypoint that is not public.
  bool areProceduresPossible(IChartElement* element) const;

  // --- Guidance, once per frame: the active leg's update from the aircraft's state (without a
  // position and an altitude the leg shows no guidance), the destination airport's altitude
  // warning and pre-landing reminder, and the switch to the next leg when the active one ends
  // (silent on the last leg). Every 500 ms it hands the aircraft's position to the tunnel
  // thread and shows a tunnel the thread has finished. `force` is the recomputation's own
  // refresh: the hand-over comes at once and brings the active leg's course list.
  void Update(bool force);
  // The seconds clock (getSecs) at which the position the active leg's guidance was last
  // computed from arrived (first read as a new record). NaN while the active leg's guidance
  // rests on no current position: none was known at the last update, its sensor reported it
  // wrong, or that leg has not been updated since it became active. A reader such as an
  // autopilot link takes guidance as current only while this is recent.
  double getGuidancePositionTime() const;
  // Rebuilds the course lists from the active leg to the last, the active one from the
  // aircraft's state, each later one from the end of its predecessor's list. Without a known
  // position and altitude the lists stay as they are. With notify it tells the panels and
  // refreshes the guidance. Nothing at all on an empty plan.
  void calculateCourseList(bool notify, bool keepAirspaces);
  // Deletes every leg but the active one whose course list is shorter than minLength NM; then
  // notifies and, with recalculate, rebuilds the lists.
  void removeProceduresWithShortCourseLists(double minLength, bool recalculate);

  // --- New legs.
  // The modal dialog for a new leg in the procedures window: a destination is searched (the
  // element and its index preselect one; null and 0 for none; flag keeps the selected offer
  // when the offers are listed anew), an offer of a factory is set up and its leg inserted,
  // after the active leg or where the plan grows least, and the course lists are recomputed.
  // Message acceptance and overlays are as before on every way out; a window
  // definition that lacks a widget the dialog needs ends it with a message.
  void newProcedure(IChartElement* element, int chartIndex, bool flag);
  // Inserts the leg where the plan's total length grows least: before the active leg, before a
  // later leg or at the end, the earliest place on ties. Inserted before the active leg (or into
  // an empty plan) it becomes active. Notifies.
  void insertShortest(IProcedure* p);
  // The total length in NM of the plan's course lists were `p` standing before `position` (and
  // active, when that is the active leg's position). The plan, its count and its active leg are
  // as before; the course lists are those of the trial.
  double calcProcInsertionFPLLen(IProcedure* p, ProcedureList::const_iterator position);

  // --- Saved flight plans ("data/fpl.ini", one section per plan named as the pilot named it).
  // Stores the plan, every leg from the first, under `name` (in memory; saveFlightPlans writes).
  void insertFlightPlan(const std::string& name);
  // Replaces the plan by the saved plan `name`, its first leg active. Legs whose kind is not
  // registered, or whose record gives no leg, are skipped; an unknown name empties the plan.
  void retrieveFlightPlan(const std::string& name);
  // Writes "data/fpl.ini" whole; false (logged, and a red banner) when it cannot, the plans then
  // stay in memory. A damaged file found at start is kept as "data/fpl.ini.bak" first.
  bool saveFlightPlans();
  // The saved plans themselves, for the load/save dialog that lists, deletes and renames them.
  IniFile* getSavedFlightPlans() { return &savedFlightPlans; }
  std::string exportData() const;
  // Takes the plans of an ini text: with merge those whose names are new, else all of them in
  // place of the saved ones; then saves. A text that holds no plan changes nothing (a replace
  // would wipe every saved plan) and gives false.
  bool importData(const std::string& text, bool merge);

  // The airports within width / 2 metres of the course lists from the active leg on, in the
  // order the route passes them, each once; a false flag leaves that kind out. A width that is
  // not a positive number gives none.
  std::vector<int> findAirportsInCorridor(double width, bool withHeliports, bool withoutIdentifier,
                                          bool withClosed, bool withPrivate,
                                          bool withGliderSites);

  // --- The procedures window: the new-leg dialog's page, built hidden at construction (none
  // without an engine device).
  // Builds it for the screen of now, from the portrait definition on a screen taller than wide.
  void initScreenRelated();
  // Rebuilds it for the new screen, shown and focused when it was shown, then tells every
  // factory in registration order.
  void OnScreenChanged();
  // True while the new-leg dialog runs.
  bool isProcedureWindowVisible() const;
  ProcedureWindow* getProcedureWindow() const { return procedureWindow.get(); }
  // The dialog's destination search: the panel manager's shared one, else the manager's own.
  SearchBoxHandler* getSearchBox() const;

  // --- The 3D view's tunnel along the active leg, built by the tunnel thread: the shown mesh
  // (empty until the first has been built; never null), the position its frame is centred on
  // and the altitude of that frame's origin. Valid from one OnProcedureMeshExchanged of the
  // panel manager to the next OnProcedureNodesDelete.
  irr::scene::IMesh* getActiveMesh() const;
  ChartPosition getActiveMeshPosition() const;
  float getActiveMeshAltitude() const;
  // The thread's side, for tests that drive it.
  ProcedureTunnel* getTunnel() const { return tunnel.get(); }

  // --- The height profile of the rest of the plan (ProcedureManagerProfile.cpp). Every
  // recalculation with notify requests a new one from the terrain service; until it arrives
  // there is none. Main thread.
  // The profile of the legs from the active one on; null for an empty plan or a route of
  // fewer than two course points or under 1 m.
  std::unique_ptr<PointCall> createPointCallFromProcedures();
  // A filled profile: painted into the side texture and kept, unless a newer one was requested
  // since (then it is dropped).
  void OnPointCallResult(std::unique_ptr<PointCall> request) override;
  // The terrain cross-section of the last profile (its columns are the samples); null without
  // a video driver. Owned by the manager.
  irr::video::ITexture* getSideTexture() const { return sideTexture; }
  // The last profile, or null; owned by the manager and valid until the next recalculation
  // or result.
  PointCall* getLastPointCall() const { return lastPointCall.get(); }
  // Steps whenever the last profile changes (also to none): readers tell profiles apart by it.
  unsigned getProfileGeneration() const { return profileGeneration; }
  // The samples of every profile: the largest power of two not above the screen width at
  // construction (512 without a screen).
  unsigned getSideViewPoints() const { return sideViewPoints; }

 private:
  void createDialogParts();
  // Requests the profile of the plan as it is now; keepAirspaces hands the airspaces found
  // along the previous profile on to the new one.
  void requestProfile(bool keepAirspaces);
  // Forgets the last profile (and any older request still in flight).
  void dropProfile();
  void createSideTexture();
  ITerrainManager* terrainManager() const;
  // False (after deleting it and saying so) for a leg that cannot go into the plan.
  bool admit(IProcedure* p);
  void notify();
  void notifyNodesDelete();
  void destinationChecks(const IProcedure& leg, const ChartPosition& position, double altitude,
                         double groundSpeed);
  IChart* chart() const;
  void message(void* owner, const std::wstring& text, int durationMs);
  void removeMessage(void* owner);
  void log(const std::string& line) const;
  std::string savedPlansPath() const;
  void createTunnel();
  // Update's hand-over to the tunnel thread (every 500 ms, or now when forced, then with the
  // leg's course list) and the collection of a finished tunnel.
  void handOverToTunnel(bool force, IProcedure* leg);
  void destroyTunnel();

  ICommonAppContext* context;
  ProcedureList procedures;
  ProcedureList::iterator currentProcedure;
  IProcedure* nullProcedure = nullptr;
  std::vector<IProcedureFactory*> factories;
  unsigned revision = 0;
  bool preLandingReminderShown = false;
  // Owner keys of the banners besides the altitude warning (owned by the manager itself).
  char reminderOwnerKey = 0;
  char targetNotFoundKey = 0;
  char saveFailedKey = 0;
  IniFile savedFlightPlans;
  // The file on disk could not be read as plans: it is kept aside before the first save.
  bool savedPlansDamaged = false;

  // The height profile.
  irr::video::IVideoDriver* driver = nullptr;
  unsigned sideViewPoints = 512;
  irr::video::ITexture* sideTexture = nullptr;
  std::unique_ptr<PointCall> lastPointCall;
  // Numbers of the requests: a result below the newest is dropped.
  uint64_t profileRequests = 0;
  unsigned profileGeneration = 0;
  // Made when the panel manager shares none (a context without the application's hooks).
  mutable std::unique_ptr<SearchBoxHandler> ownSearchBox;
  std::unique_ptr<ProcedureWindow> procedureWindow;
  // Counts the window's builds: a running dialog binds the widgets of a new one.
  unsigned windowBuilds = 0;
  // Set while the new-leg dialog runs: what the pilot entered is taken from the old window
  // before a screen change frees it, and the dialog is bound to the new one, with those
  // values, before anything draws again.
  struct OpenDialog {
    std::function<void()> save, restore;
  } openDialog;
  std::unique_ptr<ProcedureTunnel> tunnel;
  uint32_t lastHandOverTime = 0;  // getMilliSecs
  // The position behind the guidance: the stamp of the last position record read and when it
  // was first read (getSecs); the leg last guided and the arrival time its guidance rests on.
  uint32_t lastPositionStamp = 0;
  double lastPositionArrival = 0.0;
  const IProcedure* guidedLeg = nullptr;
  double guidancePositionTime = 0.0;
};

#endif
