#ifndef FISDATAMANAGER_H_INCLUDED
#define FISDATAMANAGER_H_INCLUDED

#include "DiagnosticLimiter.h"
#include "IChartElementReport.h"
#include "ISensorDataReceiver.h"
#include "LRUCache.h"
#include "WebTransfer.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHyperTextElement;
class FlexibleFont;
class GUI;
class IChart;
class ICommonAppContext;
class IFISDataSource;
class Skin;
struct UATUplinkPackage;
namespace irr {
struct SEvent;
namespace gui {
class IGUICheckBox;
class IGUIEditBox;
class IGUIElement;
class IGUIWindow;
}  // namespace gui
}  // namespace irr

// The weather of one airport: its newest METAR and its newest TAF, both filed at receiveTime.
// Owned by the weather cache; a record may be empty (both slots null).
class CachedFISData {
 public:
  // How long a record counts as current after its receive time, in seconds.
  static constexpr double VALIDITY_SECS = 300.0;

  explicit CachedFISData(double receiveTime) : receiveTime(receiveTime) {}
  virtual ~CachedFISData() = default;
  CachedFISData(const CachedFISData&) = delete;
  CachedFISData& operator=(const CachedFISData&) = delete;

  // True while now - receiveTime < 300 s.
  bool isValid(double now) const { return now - receiveTime < VALIDITY_SECS; }
  // Deletes both reports; the receive time stays.
  void deleteReports();
  // The report of that kind, or null; it stays owned by the record.
  IChartElementReport* getReport(IChartElementReport::Type type) const;
  // Takes the report into the slot of its kind (deleting the one there) and makes `time` the
  // receive time. True when a report was replaced, false when the slot was empty. A null
  // report changes nothing and gives false.
  bool replaceReport(std::unique_ptr<IChartElementReport> report, double time);
  bool empty() const { return !reports[0] && !reports[1]; }
  // True when the METAR, else the TAF, is there and translatable.
  bool isAnyTranslatable() const;
  double getReceiveTime() const { return receiveTime; }
  // A record emptied for a new web request counts as current from `time` on.
  void resetReceiveTime(double time) { receiveTime = time; }

 private:
  std::unique_ptr<IChartElementReport> reports[2];
  double receiveTime;
};

// The one keeper of weather reports: the newest METAR and TAF of each airport, keyed by the
// airport's chart index, in a least-recently-used cache; it files the METAR and TAF texts of
// FIS-B uplinks (it is the sensor manager's data receiver) and tells the panels of new weather at
// most once every 10 seconds. The panel manager owns it (through the weather part the Context
// makes); the map's symbols and the details panel read the cache. Main thread only.
class FISDataManager : public ISensorDataReceiver {
 public:
  struct Environment {
    // The application (for the weather dialog to come); may be null.
    ICommonAppContext* context = nullptr;
    // The chart database that the identifiers are looked up in; null (or empty) while none.
    std::function<IChart*()> chart;
    // Tells the panels of new weather (PanelManager::OnFISDataChanged): true when a report
    // filed since the last announcement was the first of its kind for its airport.
    std::function<void(bool reportNew)> announce;
    // The weather server of web requests ("weatherURL": https and a host, a port allowed);
    // empty: none, every web request fails.
    std::string weatherServer;
    // The skin of the dialog's buttons and the panels' font of its text; may be null.
    Skin* skin = nullptr;
    std::function<FlexibleFont*()> font;
    // Shows or hides the main menu while the weather dialog is open; may be empty.
    std::function<void(bool visible)> setMenuVisible;
    // Shows a line in the banner over the pages (PanelManager::setMessage): how a web request
    // ended that the pilot no longer waits for in the dialog; may be empty.
    std::function<void(const std::string& text)> showBanner;
    // The bounds of the web downloads; none: the web source's own.
    std::optional<TransferLimits> webLimits;
  };

  // One airport the weather dialog shows: its chart index and identifier.
  struct RequestedIndex {
    int index;
    std::string identifier;
  };

  // Airports cached at start, and the most that large weather requests may raise it to.
  static constexpr int CACHE_CAPACITY = 1000;
  static constexpr int MAX_CACHE_CAPACITY = 2000;
  // The least time between two announcements of new weather, in seconds.
  static constexpr double NOTIFICATION_INTERVAL = 10.0;
  // What getExactEleIdx answers for no element.
  static constexpr int NO_ELEMENT = std::numeric_limits<int>::min();

  explicit FISDataManager(Environment environment);
  ~FISDataManager() override;
  FISDataManager(const FISDataManager&) = delete;
  FISDataManager& operator=(const FISDataManager&) = delete;

  // The record of that airport, or null; a hit makes it the most recently used. The record
  // stays the cache's: use it at once (the next addReport or OnChartChanged may delete it).
  CachedFISData* getCachedFISData(int chartIndex);
  // Files a copy of the report (the caller keeps its own) for that airport at `time` (seconds,
  // getSecs), making the record when there is none; may evict the least recently used airport.
  // A report older by its time group than the one of its kind kept for the airport changes
  // nothing (one of the same time replaces it).
  void addReport(int chartIndex, const IChartElementReport& report, double time);

  // Once per frame (the panel manager's Render): announces the reports filed since the last
  // announcement when that was more than 10 s ago; the first report after start at once.
  void update();

  // The index of the chart element whose first search name is exactly the identifier (blanks
  // around it removed; case-sensitive), among the chart's first 10 name matches; NO_ELEMENT
  // when there is none (an empty identifier, no chart).
  static int getExactEleIdx(IChart* chart, const std::string& identifier);

  // Chart data changed: every cached record goes (the capacity stays).
  void OnChartChanged();
  // The panels' font goes: the dialog's text lets go of it.
  void OnFontDelete();

  // --- The weather dialog (built hidden with an engine device; none without one)
  // Rebuilds the dialog for the new screen, hidden, with the introduction text; the cache and
  // a running request are kept.
  void OnScreenChanged();
  // Shows the dialog and hides the main menu; false when the dialog could not be built.
  bool OnShowWeatherDialog();
  // The dialog's button clicks; other events are ignored.
  void processEvent(const irr::SEvent& event);
  // Requests the weather of the typed identifiers (letters and digits; any other byte
  // separates them); unknown ones are dropped.
  void requestFISData(const std::string& identifiers);
  // The weather along the flight plan within a corridor of `corridor` (the field's text, in
  // nautical miles, at most 100).
  void requestCorridor(const std::string& corridor);
  // The corridor width in metres of the field's text (a decimal number of nautical miles after
  // any blanks); 0 for no number or none above 0. Above 100 NM: 100 NM, and `clamped` is set.
  static double corridorWidth(const std::string& text, bool& clamped);
  // Brings the cache up to date for requestedIndices, starting a web request when needed.
  void handleRequestedIndices();
  // Rebuilds the dialog's text from the cache.
  void calcHTI();

  bool isDialogBuilt() const { return window != nullptr; }
  bool isDialogVisible() const;
  bool isRequestInProgress() const { return requestInProgress; }
  const std::vector<RequestedIndex>& getRequestedIndices() const { return requestedIndices; }
  // The text the dialog shows, as last set.
  const std::string& getDialogText() const { return dialogText; }
  // The dialog's elements (null while not built); for tests and the menu's screenshots.
  irr::gui::IGUIElement* getDialogElement(const std::string& id) const;
  CHyperTextElement* getDialogHypertext() const { return hypertext; }

  // The fixed texts of the dialog.
  static const std::string& introductionText();
  static const std::string& waitingText();

  // The FIS-B uplinks the default source of record type 18 received in this update: every
  // METAR, SPECI, TAF and TAF.AMD text of the DLAC text products (20 to 27, 411, 413) of a chart
  // airport is filed, in uplink and frame order.
  void OnSensorUpdate(SensorManager* manager) override;
  // One uplink package (8-byte header, then its chain of information frames).
  void addUplink(const UATUplinkPackage& package);
  // One decoded text: filed when it is a METAR, SPECI, TAF or TAF.AMD of a chart airport.
  void addTextFISData(const std::string& text);

  int getCacheCapacity() const { return cache.getCapacity(); }
  int getCachedCount() const { return cache.getCount(); }
  // Raises the capacity to `wanted`, at most MAX_CACHE_CAPACITY; never lowers it.
  void raiseCacheCapacity(int wanted);

  // Diagnostics: every uplink's hex dump and every decoded text on standard output (off).
  void setDebugOutput(bool on) { debugOutput = on; }

 private:
  void initScreenRelated();
  void removeDialog();
  void setText(const std::string& text);
  // The dialog text of calcHTI; a non-empty `problem` (why the web request failed) comes first
  // and stands for "No data found.".
  void buildText(const std::string& problem);
  void messageBox(const std::string& text);
  // A web request that failed: told in a box over the open dialog, else in the banner and
  // the log, never in a box over the instruments.
  void reportFailure(const std::string& text);
  // Takes a finished web answer into the cache.
  void fileAnswer(double now);
  // Removes the airports of the web request from the cache, so a retry fetches them.
  void forgetRequested();
  void writeLog(const std::string& text);
  // Diagnostics on standard output.
  static void writeOut(const std::string& text);

  Environment env;
  LRUCache<int, CachedFISData*> cache{CACHE_CAPACITY};
  bool dataChanged = false;
  bool lastReportNew = false;
  // Whether any report filed since the last announcement was the first of its kind for its
  // airport: the map redraws only on a true flag, so a replacement filed after a new report
  // within the same 10 s must not hide the new one.
  bool newSinceNotification = false;
  double lastChangeNotification = -NOTIFICATION_INTERVAL;
  bool debugOutput = false;
  // Per-uplink lines (packages without frames, new stations) on standard output.
  DiagnosticLimiter uplinkLines{5, 1.0};

  std::unique_ptr<IFISDataSource> source;
  // The airports of the web request in progress: station key (weatherStationKey) → chart index.
  std::map<std::string, int> requestedIdentifiers;
  std::vector<RequestedIndex> requestedIndices;
  bool requestInProgress = false;

  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* window = nullptr;
  irr::gui::IGUIEditBox* airportEdit = nullptr;
  irr::gui::IGUIEditBox* corrEdit = nullptr;
  irr::gui::IGUIElement* searchAirports = nullptr;
  irr::gui::IGUIElement* searchFlightplan = nullptr;
  irr::gui::IGUICheckBox* metar = nullptr;
  irr::gui::IGUICheckBox* taf = nullptr;
  irr::gui::IGUICheckBox* decode = nullptr;
  irr::gui::IGUIElement* close = nullptr;
  CHyperTextElement* hypertext = nullptr;
  std::string dialogText;
};

#endif
