#ifndef SEARCHBOXHANDLER_H_INCLUDED
#define SEARCHBOXHANDLER_H_INCLUDED

#include "ChartPosition.h"
#include "IProcedureFactory.h"

#include <irrlicht.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

class IChart;
class IChartElement;
class IChartElementSource;
class ICommonAppContext;
class ProcedureManager;

// The destinations chosen last, newest first: one ring per process, shared by every search and
// kept in "data/recent" as 15 signed 32-bit little-endian chart indices (entry 0 first, the
// no-element marker for an empty entry). Main thread only.
class RecentDestinations {
 public:
  static constexpr int COUNT = 15;
  static constexpr int NO_ELEMENT = -9999999;

  RecentDestinations();
  // Every entry empty, then the file's values in order (a short file fills the back entries, a
  // long one keeps its last 15); a missing file leaves all entries empty.
  void load(const std::string& path);
  // The index becomes entry 0; the entries before it move back one place, those after it keep
  // theirs; an index not in the ring pushes out the oldest.
  void record(int chartIndex);
  // The 60 bytes of the file.
  std::string serialize() const;
  // Written atomically; false when the file cannot be written.
  bool save(const std::string& path) const;
  // Entry i (0 newest); the marker outside 0..14.
  int entry(int i) const;

 private:
  std::array<int, COUNT> slots;
  int start = 0;
};

// The ring every search shares.
RecentDestinations& recentDestinations();

// What "---NRST---" finds: the airports (no heliports) within the smallest whole radius of
// 1..50 NM that holds at least 5 of them, each once, nearest first. Nothing without a position.
std::vector<int> findNearestAirports(IChartElementSource& chart, const std::optional<ChartPosition>& position);
// Drops indices without an element, then orders the rest by distance from the position, ties by
// descending index. Without a position only the drop happens and the order stays.
void orderByDistance(IChartElementSource& chart, const std::optional<ChartPosition>& position,
                    std::vector<int>& indices);
// The result rows for an upper-case search text: "---NRST---", "---RECENT---" (the ring's
// entries that have an element, newest first) or a name (at most 100 matches, each once,
// by distance). Every returned index has an element.
std::vector<int> findDestinations(IChart& chart, const std::string& upperText,
                                  const std::optional<ChartPosition>& position,
                                  const RecentDestinations& recent);
// "Distance [NM]: 12.3\nBearing [°]: 275" (bearing rounded half up, 359.5 and above is 360);
// "n/A" for both when a value is not finite.
std::wstring formatDistanceBearing(double distanceNM, double bearingDegrees);
// The same from one position to another; "n/A" for both without a position.
std::wstring distanceBearingText(const std::optional<ChartPosition>& from, const ChartPosition& to);
// The offers of all factories in one list: by label in byte order, of equal labels the last
// kept, "Direct" last.
std::vector<IndicatedProcedure> orderOffers(const std::vector<IndicatedProcedure>& combined);

// Gives the element the focus and posts End, then Ctrl+A, through the device, so that the edit
// box's whole text is selected and the next typed character replaces it.
void focusTargetBox(irr::IrrlichtDevice* device, irr::gui::IGUIElement* element);

// The destination search behind the new-leg dialog, the details page and the location dialog:
// finds chart elements by name, nearness or recent use, shows distance and bearing, lists the
// legs the procedure factories offer for the chosen one and inserts a direct-to. It owns no
// widgets: a screen binds its own (each may be null) with init and forwards its events.
class SearchBoxHandler {
 public:
  static constexpr int NO_ELEMENT = RecentDestinations::NO_ELEMENT;
  // The edit box's id by which the input system treats it as a search box.
  static constexpr int SEARCH_BOX_ID = -6;
  static constexpr const wchar_t* HINT = L"Location identifier/name";
  static constexpr const wchar_t* NEAREST = L"---NRST---";
  static constexpr const wchar_t* RECENT = L"---RECENT---";

  // Reloads the shared ring from "data/recent". The chart database, the flight plan, the
  // sensors and the units are those the context's services give at each use.
  explicit SearchBoxHandler(ICommonAppContext* context);
  ~SearchBoxHandler();
  SearchBoxHandler(const SearchBoxHandler&) = delete;
  SearchBoxHandler& operator=(const SearchBoxHandler&) = delete;

  // Binds the widgets and fills the lists. Without an element the active leg's element, if it
  // has one, is searched; keepSelection keeps the offer chosen before for the same element.
  void init(IChartElement* element, int index, irr::gui::IGUIEditBox* edit,
            irr::gui::IGUIListBox* results, irr::gui::IGUIStaticText* info,
            irr::gui::IGUICheckBox* position, irr::gui::IGUIButton* recent,
            irr::gui::IGUIButton* nearest, irr::gui::IGUIButton* directAfterCurrent,
            irr::gui::IGUIListBox* procedures, irr::gui::IGUIButton* directShortest,
            bool keepSelection);
  // True only when a direct button inserted a leg (the caller then ends its dialog).
  bool processEvent(const irr::SEvent& event);
  // The result list anew from the edit box's text (an empty text keeps it); the given element
  // is listed alone and selected.
  void calculateDestination(IChartElement* element, int index);
  // The info text and the offers for the selected result.
  void calculateProcedures();
  // The selected result's chart index; NO_ELEMENT without one.
  int getSelectedChartElement() const;
  // The selected offer, valid until the next recomputation; null without one.
  IndicatedProcedure* getSelectedProcedure();
  // The selected offer's preview by its factory; nothing while the position box is checked.
  void renderPreview(irr::core::rect<irr::s32> rect);
  // Records the selected result as the newest recent destination and writes "data/recent";
  // nothing without a selected element.
  void finish();

  const std::vector<int>& getResults() const { return results; }
  const std::vector<IndicatedProcedure>& getOffers() const { return offers; }

 private:
  IChart* chart() const;
  ProcedureManager* procedureManager() const;
  std::optional<ChartPosition> currentPosition() const;
  bool insertDirect(bool afterCurrent);

  ICommonAppContext* context;
  std::vector<int> results;
  std::vector<IndicatedProcedure> offers;
  irr::gui::IGUIEditBox* edit = nullptr;
  irr::gui::IGUIListBox* resultList = nullptr;
  irr::gui::IGUIStaticText* info = nullptr;
  irr::gui::IGUICheckBox* positionBox = nullptr;
  irr::gui::IGUIButton* recentButton = nullptr;
  irr::gui::IGUIButton* nearestButton = nullptr;
  irr::gui::IGUIButton* directButton = nullptr;
  irr::gui::IGUIListBox* procedureList = nullptr;
  irr::gui::IGUIButton* shortestButton = nullptr;
  IChartElement* element = nullptr;
  int index = 0;
  // The offer row chosen last and the element it was chosen for.
  int rememberedRow = 0;
  int rememberedIndex = NO_ELEMENT;
};

#endif
