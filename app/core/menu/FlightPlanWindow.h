#ifndef FLIGHTPLANWINDOW_H_INCLUDED
#define FLIGHTPLANWINDOW_H_INCLUDED

#include "MenuWindow.h"

#include <memory>

class SavedFlightPlansDialog;

// The flight-plan window at the left screen edge: the legs of the plan (select, move,
// delete), the remaining distance with the time and fuel at a typed speed and fuel flow, the
// help page and the saved plans ("data/fpl.ini").
class FlightPlanWindow : public MenuWindow {
 public:
  explicit FlightPlanWindow(MenuHost& host);
  ~FlightPlanWindow() override;
  FlightPlanWindow(const FlightPlanWindow&) = delete;
  FlightPlanWindow& operator=(const FlightPlanWindow&) = delete;

  irr::gui::IGUIWindow* getWindow() const override { return window; }
  irr::core::rect<irr::s32> getRect() const override { return rect; }
  void onOpened() override;
  bool processEvent(const irr::SEvent& event) override;
  void onProcedureChanged() override;

  // Refills the rows from the plan and enables the leg controls only for a plan with legs.
  void updateProcedureListBox();
  // Updates the plan's guidance, then shows the distance, ETAP and EFAP lines (n/A for an
  // empty plan).
  void updateProcInfos();
  // The totals of the plan as it stands, without updating its guidance.
  void showFigures();

  // The widgets, for the menu's tests.
  struct Widgets {
    irr::gui::IGUIStaticText* totalDistance = nullptr;
    irr::gui::IGUIStaticText* etapLabel = nullptr;
    irr::gui::IGUIEditBox* etapSpeed = nullptr;
    irr::gui::IGUIStaticText* etapValue = nullptr;
    irr::gui::IGUIStaticText* efapLabel = nullptr;
    irr::gui::IGUIEditBox* efapFlow = nullptr;
    irr::gui::IGUIStaticText* efapValue = nullptr;
    irr::gui::IGUIListBox* procedures = nullptr;
    irr::gui::IGUIButton* savedPlans = nullptr;
    irr::gui::IGUIButton* moveUp = nullptr;
    irr::gui::IGUIButton* moveDown = nullptr;
    irr::gui::IGUIButton* help = nullptr;
    irr::gui::IGUIButton* deleteProc = nullptr;
  };
  const Widgets& getWidgets() const { return w; }
  // The open delete question, null while none is open.
  irr::gui::IGUIElement* getDeleteBox() const { return deleteProcBox; }
  // The saved-plans dialog's owner (its result callback).
  SavedFlightPlansDialog& getSavedPlans() { return *savedPlans; }

 private:
  void build();
  bool onButton(irr::gui::IGUIElement* caller);

  irr::gui::IGUIWindow* window = nullptr;
  irr::core::rect<irr::s32> rect;
  Widgets w;
  irr::gui::IGUIElement* deleteProcBox = nullptr;
  std::unique_ptr<SavedFlightPlansDialog> savedPlans;
};

#endif
