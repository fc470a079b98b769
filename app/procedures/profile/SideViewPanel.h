#ifndef SIDEVIEWPANEL_H_INCLUDED
#define SIDEVIEWPANEL_H_INCLUDED

#include "IPanel.h"
#include "PointCall.h"

#include <irrlicht.h>

#include <string>

class ButtonTexture;
class Drawer2D;
class ICommonAppContext;
class PanelManager;
class ProcedureManager;

// The rest of the flight plan seen from the side: distance along the route from the left edge to
// the right, altitude upwards. Over a gradient it draws the airspaces crossed, the legs' chart
// elements, the terrain the procedure manager painted, an altitude scale, the planned altitudes,
// the aircraft, the position highlighted on the 2D map and a handle for every leg whose target
// altitude may be dragged. Five buttons zoom the altitude axis, return to the automatic range,
// widen the panel and show it full screen. The profile belongs to the procedure manager: the
// panel looks it up in every call and tells profiles apart by the manager's generation count.
// Main thread only.
class SideViewPanel : public IPanel {
 public:
  explicit SideViewPanel(ICommonAppContext* context);
  ~SideViewPanel() override;
  SideViewPanel(const SideViewPanel&) = delete;
  SideViewPanel& operator=(const SideViewPanel&) = delete;

  void OnPageChange() override;
  void render(irr::core::rect<int> rect) override;
  // False when the panel used the event.
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "SideViewPanel"; }
  void OnProcedureChanged() override;

  // Shows or hides the five buttons at once (guiVisible is the callers' business).
  void setGUIVisible(bool visible);
  // A sample and an altitude in panel pixels, with the size and range of the last render.
  irr::core::vector2df transfromToScreenCoords(PointCall* profile, unsigned index,
                                               double altitude) const;
  // Sends the position of the sample under the screen position to the 2D map ("gotoPos").
  void emitSetPosition(const irr::core::vector2d<int>& position);

  // --- State, for the panel manager's tests and the program's.
  double getTopAltitude() const { return topAltitude; }
  double getAltitudeRange() const { return altitudeRange; }
  bool isAutoRange() const { return autoRange; }
  bool isExpanded() const { return expanded; }
  bool isGUIVisible() const { return guiVisible; }
  bool isAirspaceFillRunning() const { return airspaceFillRunning; }
  bool isPleaseWaitShown() const { return pleaseWaitShown; }
  const PointCall::AltitudeMark* getGrabbedHandle() const { return grabbedHandle; }
  irr::core::recti getPanelRect() const {
    return irr::core::recti(panelX, panelY, panelX + panelWidth, panelY + panelHeight);
  }
  int getHandleSize() const { return handleSize; }
  irr::gui::IGUIButton* getZoomInButton() const { return zoomInButton; }
  irr::gui::IGUIButton* getCenterButton() const { return centerButton; }
  irr::gui::IGUIButton* getZoomOutButton() const { return zoomOutButton; }
  irr::gui::IGUIButton* getExpandButton() const { return expandButton; }
  irr::gui::IGUIButton* getFullScreenButton() const { return fullScreenButton; }

 private:
  // --- Drawing (SideViewPanel.cpp), in the order render calls them.
  void placeButtons(const irr::core::recti& given);
  void drawBackground();
  void noticeProfile(PointCall* profile);
  void drawNothingToShow();
  void driveAirspaceFill(PointCall* profile);
  void updateRange(const PointCall& profile);
  void drawAirspaces(const PointCall& profile);
  void drawLocationMarks(const PointCall& profile);
  void drawTerrain(const PointCall& profile);
  void drawAltitudeScale(const PointCall& profile);
  void drawPlannedAltitudes(const PointCall& profile);
  void drawAircraft(const PointCall& profile);
  void drawHighlightedPosition(const PointCall& profile);
  void drawHandles(const PointCall& profile);
  void drawBusyIndicator();
  void finishFrame(const irr::core::recti& rect);
  // The wide text centred in box, clipped to clip, with the skin's font.
  void drawText(const std::wstring& text, const irr::core::recti& box, irr::video::SColor colour,
                const irr::core::recti& clip);
  irr::core::dimension2du textSize(const std::wstring& text) const;
  void setViewport(const irr::core::recti& viewport);
  void setScreenViewport();
  irr::core::recti panelRect() const { return getPanelRect(); }
  // The sample nearest to the position (0 for fewer than two samples), its distance in metres.
  unsigned nearestSample(const PointCall& profile, const ChartPosition& position,
                         double* distance) const;
  // The altitude a handle stands for: its own, or the planned one of its sample when automatic.
  double handleAltitude(const PointCall& profile, const PointCall::AltitudeMark& handle) const;

  // --- Input (SideViewPanelInput.cpp)
  bool onButton(irr::gui::IGUIElement* caller);
  bool onMouse(const irr::SEvent::SMouseInput& mouse);
  bool onTouch(const irr::SEvent& event);
  bool tapTest(bool inside, const irr::core::vector2di& at);
  // The profile that a grab may use: the current one while it is the one last drawn.
  PointCall* grabProfile() const;
  bool legInPlan(const IProcedure* leg) const;
  PanelManager* panelManager() const;
  int buttonHeight() const;
  uint32_t altitudeUnit() const;

  ICommonAppContext* context;
  Drawer2D* drawer;
  ProcedureManager* procedureManager;
  irr::video::IVideoDriver* driver = nullptr;
  irr::gui::IGUIEnvironment* guiEnvironment = nullptr;
  irr::video::ITexture* aircraftTexture = nullptr;
  irr::video::ITexture* tickTexture = nullptr;
  irr::video::ITexture* entryTexture = nullptr;
  irr::video::ITexture* courseTexture = nullptr;
  irr::video::ITexture* dragTexture = nullptr;
  irr::video::ITexture* pointerTexture = nullptr;
  irr::gui::IGUIButton* fullScreenButton = nullptr;
  irr::gui::IGUIButton* expandButton = nullptr;
  irr::gui::IGUIButton* zoomInButton = nullptr;
  irr::gui::IGUIButton* centerButton = nullptr;
  irr::gui::IGUIButton* zoomOutButton = nullptr;
  // The generation of the profile the last render saw (the manager's count).
  unsigned shownGeneration = 0;
  bool shownProfile = false;
  ButtonTexture* drawingButtonTexture = nullptr;
  bool guiVisible = false;
  unsigned screenWidth = 0, screenHeight = 0;
  int panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;
  uint32_t lastGuiInteraction = 0;
  double topAltitude = 0.0;
  bool autoRange = true;
  bool expanded = false;
  bool pleaseWaitShown = false;
  bool airspaceFillRunning = false;
  irr::core::array<irr::core::vector2df> profilePoints;
  bool touchDown[2] = {false, false};
  irr::core::vector2di touchPosition[2];
  double pinchStartDistance = 0.0;
  double pinchStartTop = 0.0;
  double altitudeRange = 0.0;
  int handleSize = 0;
  PointCall::AltitudeMark* grabbedHandle = nullptr;
  irr::core::vector2di pressPosition;
  bool tapCandidate = false;
  // The material of the terrain's draw, given back at the end of the frame.
  irr::video::E_MATERIAL_TYPE savedMaterial = irr::video::EMT_SOLID;
};

#endif
