#ifndef MAP3DINPUT_H_INCLUDED
#define MAP3DINPUT_H_INCLUDED

#include "IPanel.h"

#include <irrlicht.h>

#include <array>
#include <cstdint>

class GUI;
class ICommonAppContext;
class Map3DLayerSwitches;
struct Map3DSettings;

// The camera values the input turns and the frame reads; the view owns them.
struct Map3DViewControl {
  int& viewMode;  // 0 chase view, 1 pilot view, 2 pilot view zoomed
  double& zoom;   // of the zoomed pilot view, 0 .. 6
  float& fieldOfView;  // radians
  double& chaseDistance;
  float& userPitch;  // degrees, the lasting turn of the chase view
  float& userYaw;
  float& dragPitch;  // degrees, the turn of a running drag
  float& dragYaw;
  bool& buttonsShown;
  bool& pressed;  // a drag of the view is under way
  uint32_t& buttonsShownTime;
  const irr::core::rect<int>& panelRect;  // where the view was drawn last
};

// The view's GUI: its six buttons and its options window (null when its definition is missing,
// then options is null too).
struct Map3DViewGUI {
  // QNH, plus, centre, minus, options, help.
  std::array<irr::gui::IGUIButton*, 6> buttons{};
  irr::gui::IGUIWindow* optionsWindow = nullptr;
  GUI* options = nullptr;
};

// What the user does with a 3D view: a press shows its six buttons; a drag turns the chase
// view and a tap turns it towards the tapped point; two fingers move the camera or zoom the
// pilot view; the buttons open the altimeter setting, zoom, re-centre, open the options and the
// manual. The options window edits the layers and the two read-out switches and stores them.
// Main thread only, in the panel manager's event dispatch.
class Map3DInput {
 public:
  enum Button { QNH = 0, PLUS, CENTRE, MINUS, OPTIONS, HELP };

  // panel: the view, whose own notifications rebuild its terrain nodes and whose
  // applyCurrentConfiguration writes its layout section.
  Map3DInput(ICommonAppContext* context, IPanel* panel, Map3DViewControl control,
             Map3DViewGUI gui, Map3DLayerSwitches& switches, Map3DSettings& settings);
  ~Map3DInput();

  Map3DInput(const Map3DInput&) = delete;
  Map3DInput& operator=(const Map3DInput&) = delete;

  // False when the event was consumed: only the plus, minus, centre, Ok and apply-to-all clicks.
  bool processEvent(const irr::SEvent& event);
  // Replaces the current layers by those of a preference profile; 0 gives back the own ones.
  void applyOptimizedSettings(IPanel::OptimizedSettings profile);
  // Hides the buttons and the options window.
  void OnHideGUI();

  bool isTapArmed() const { return tapArmed; }

 private:
  bool onMouse(const irr::SEvent::SMouseInput& mouse);
  bool onTouch(const irr::SEvent& event);
  bool onClick(irr::gui::IGUIElement* caller);
  void showButtons();
  void hideButtons();
  bool isOverVisibleButton(int x, int y) const;
  void zoomIn();
  void zoomOut();
  void setZoom(double value);
  void showOptions();
  void hideOptions();
  // Ok (this view) or apply to all (every 3D view, the layout is rebuilt: the view is gone
  // when this returns).
  void storeOptions(bool toAll);
  void showManual(const char* page);
  irr::gui::IGUIElement* option(const char* id) const;

  ICommonAppContext* context;
  IPanel* panel;
  irr::gui::IGUIEnvironment* env;
  Map3DViewControl view;
  Map3DViewGUI gui;
  Map3DLayerSwitches& switches;
  Map3DSettings& settings;

  // The pointer at the last left press and at the last movement of the running drag, relative
  // to the panel; (-1, -1): none.
  irr::core::vector2di pressPoint{0, 0};
  irr::core::vector2di pressPosition{-1, -1};
  // Set when a press on the view has ended: only then does a tap turn the view.
  bool tapArmed = false;
  std::array<bool, 2> fingerDown{};
  std::array<irr::core::vector2di, 2> finger{};
  double gestureDistance = 0.0;
  double gestureChaseDistance = 0.0;
  double gestureZoom = 0.0;
  // False while two fingers are down: the mouse events they cause are not handled.
  bool singlePointer = true;
};

#endif
