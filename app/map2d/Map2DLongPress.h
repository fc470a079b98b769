#ifndef MAP2DLONGPRESS_H_INCLUDED
#define MAP2DLONGPRESS_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class AggregateGUIElement;
class IChart;
class IChartElementRenderer;
class ProcedureManager;
class ScrollBar;
namespace units {
class UnitConverter;
}

// The window a long press on the 2D map opens: the pressed position and the chart elements
// under the finger, most important first, each row with the actions that make sense for it:
// fly direct to it, insert it where the flight plan grows least, open its details. One window
// per map at most; opening a new one removes the old, and it goes with the map.
class Map2DLongPress {
 public:
  // One row of the window: the position row (isPosition 1) or an element row. The buttons
  // belong to the GUI environment (children of the window).
  struct LongTapMenuItem {
    explicit LongTapMenuItem(const ChartPosition& position) : position(position), isPosition(1) {}
    explicit LongTapMenuItem(int elementIndex) : elementIndex(elementIndex), isPosition(0) {}
    irr::gui::IGUIButton* infoButton = nullptr;
    irr::gui::IGUIButton* directButton = nullptr;
    irr::gui::IGUIButton* insertButton = nullptr;
    int elementIndex = 0;
    ChartPosition position;
    int isPosition;
  };

  // What the window uses of the map and the application; any of the functions may be empty.
  struct Services {
    irr::gui::IGUIEnvironment* env = nullptr;
    int screenWidth = 0, screenHeight = 0;
    int recommendedButtonWidth = 0, recommendedButtonHeight = 0;
    bool portrait = false;
    // A skin button style by name (-1 when unknown).
    std::function<int(const char*)> buttonStyle;
    std::function<IChart*()> chart;
    std::function<ProcedureManager*()> procedures;
    IChartElementRenderer** renderers = nullptr;
    units::UnitConverter* units = nullptr;
    // The chart indices of the elements under the position, ranked.
    std::function<std::vector<int>(const ChartPosition&)> candidates;
    // The modal details page of an element.
    std::function<void(int elementIndex)> showDetails;
    // Holds (true) and releases screen-size changes around a modal procedure choice.
    std::function<void(bool)> holdResizes;
    // The program's log: an opened window names its element rows there, in their order,
    // and the pressed position.
    std::function<void(const std::string&)> log;
  };

  explicit Map2DLongPress(const Services& services);
  ~Map2DLongPress();
  Map2DLongPress(const Map2DLongPress&) = delete;
  Map2DLongPress& operator=(const Map2DLongPress&) = delete;

  // Closes an open window and opens one for the position.
  void askForDirect(const ChartPosition& position);
  // Appends one row to the list and keeps its buttons in item.
  void addLongTapItem(AggregateGUIElement* list, float recommendedSpace, const std::wstring& title,
                      const std::wstring& subtitle, bool withInfo, bool withDirect,
                      bool withInsert, LongTapMenuItem& item, int id, int directId);
  // Carries out a click on one of the window's buttons; other events change nothing.
  void processLangTapGUIEvents(const irr::SEvent::SGUIEvent& event);
  void removeLongTapWin();
  // The modal choice of procedures for a chart element, screen changes held meanwhile.
  void chooseProcedure(int elementIndex);

  // The window before squaring, for a screen W x H: the middle band across the longer side.
  static irr::core::recti windowArea(int screenWidth, int screenHeight, bool portrait);
  // The title of the position row: "106.31699°W 39.22202°N".
  static std::wstring positionTitle(const ChartPosition& position);

  irr::gui::IGUIWindow* longTapWindow = nullptr;
  std::vector<LongTapMenuItem> longTapItems;
  irr::gui::IGUIButton* longTapCloseButton = nullptr;
  // The column of rows and its scroll bar (null with six rows or fewer) of the open window.
  AggregateGUIElement* longTapList = nullptr;
  ScrollBar* longTapScrollBar = nullptr;

 private:
  void onDirect(const LongTapMenuItem& item);
  void onInsert(const LongTapMenuItem& item);

  Services services;
};

#endif
