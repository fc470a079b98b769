#ifndef GENERALPROCEDUREFACTORY_H_INCLUDED
#define GENERALPROCEDUREFACTORY_H_INCLUDED

#include "IProcedureFactory.h"

#include <irrlicht.h>

#include <string>
#include <vector>

class IChart;
class IChartElement;
class ICommonAppContext;
enum class DialogStep;
namespace units {
class UnitConverter;
}

// The base of the real factories: the general values every new leg receives (turn rate, ground
// speed, position and altitude tolerance), the default preview of an offer and the aircraft's
// current position for the setup dialogs.
class GeneralProcedureFactory : public IProcedureFactory {
 public:
  // The standard values of this moment (setGeneralStandardValues).
  explicit GeneralProcedureFactory(ICommonAppContext* context);
  // Takes the general dialog's window and its elements out of the GUI.
  ~GeneralProcedureFactory() override;
  GeneralProcedureFactory(const GeneralProcedureFactory&) = delete;
  GeneralProcedureFactory& operator=(const GeneralProcedureFactory&) = delete;

  // Turn rate and ground speed into the leg, the tolerances in metres, altitude and course
  // checks on, the ground-speed check off. A value out of its sane range (turn rates 0.5 to
  // 10 deg/s, ground speeds 10 to 1000 kt, tolerances above 0) gives the standard value in its
  // place: a typed 0 must not make a leg whose geometry means nothing.
  void writeGeneralValues(IProcedure* leg) override;
  // The standard values (see setGeneralStandardValues), tolerances in metres.
  GuidanceSettings standardGeneralValues() const override;
  // The sketch of the offer's element by the renderer of its type; nothing for an element that
  // does not load or a type without a renderer.
  void renderPreview(IndicatedProcedure* offer, irr::core::rect<irr::s32> area) override;

  // 2.5 deg/s; the current aircraft's Vno (one of 0 or below, or above 1000 kt, counts as
  // none), else 120 kt; tolerances of 50 ft.
  void setGeneralStandardValues();
  // The default position sensor's position and altitude (feet, truncated); outputs without a
  // reading stay as they were.
  void fillAltAndPos(double& latitude, double& longitude, int& altitudeFeet);
  // The modal dialog of the general values (turn rate, ground speed, tolerances), for the
  // setups' "General" buttons; true when it ended with "Finish". Values are kept as typed,
  // however it ends; "Finish" with a value out of its range (see writeGeneralValues) says so
  // and stays open. "Back", a change of the screen size or a stopping device end it with
  // false. The overlay instruments are on while it runs and off after it.
  bool generalDialog();
  // Whether the element is a waypoint, an NDB or a VOR: the points a holding or an intercept
  // can be flown at. False for none.
  static bool isNavigationPoint(const IChartElement* element);
  // The elements whose names begin with the box's text (upper-cased), at most ten: their
  // indices ascending without duplicates in `indices`, one row each (the long label) in the
  // list. An element that does not load leaves both, so rows and indices stay
  // aligned.
  void findMatchingElements(irr::gui::IGUIEditBox* box, irr::gui::IGUIListBox* list,
                            std::vector<int>& indices);
  // The same over any chart, units and limit (null chart: no rows).
  static void findMatchingElements(IChart* chart, const units::UnitConverter& units,
                                   const std::wstring& text, int limit,
                                   irr::gui::IGUIListBox* list, std::vector<int>& indices);
  // Lays the general dialog out for the screen size of now, hidden, its edit boxes showing
  // the stored values.
  void initScreenRelated();
  // The general dialog again for the new screen size; the values stay.
  void OnScreenChanged() override;

  // The general dialog's elements, owned by the GUI; null without a device.
  struct GeneralDialog {
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIEditBox* turnRate = nullptr;
    irr::gui::IGUIEditBox* groundSpeed = nullptr;
    irr::gui::IGUIEditBox* positionTolerance = nullptr;
    irr::gui::IGUIEditBox* altitudeTolerance = nullptr;
    irr::gui::IGUIButton* back = nullptr;
    irr::gui::IGUIButton* help = nullptr;
    irr::gui::IGUIButton* finish = nullptr;
  };
  const GeneralDialog& getGeneralDialog() const { return dialog; }

  double turnRate = 2.5;       // degrees per second
  int groundSpeed = 120;       // knots
  int positionTolerance = 50;  // feet
  int altitudeTolerance = 50;  // feet

 protected:
  ICommonAppContext* context;

 private:
  int standardGroundSpeed() const;
  void showGeneralValues();
  void removeGeneralDialog();
  // What the dialog makes of one event: whether it goes on, ends after the frame or at once.
  DialogStep onGeneralDialogEvent(const irr::SEvent& event, bool& finished);
  // The values out of range, as the message says them; empty when all are good.
  std::wstring generalValueProblems() const;

  GeneralDialog dialog;
  irr::core::rect<irr::s32> dialogRect;
};

#endif
