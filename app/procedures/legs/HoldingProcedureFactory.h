#ifndef HOLDINGPROCEDUREFACTORY_H_INCLUDED
#define HOLDINGPROCEDUREFACTORY_H_INCLUDED

#include "GeneralProcedureFactory.h"

#include "AircraftState.h"
#include "ChartPosition.h"

#include <irrlicht.h>

#include <string>

// The factory of holdings: one offer "Holding" for waypoints, NDBs, VORs and the present
// position, a setup dialog for the inbound course, the leg length and the side of the turns,
// and legs from that dialog or from a saved flight plan.
class HoldingProcedureFactory : public GeneralProcedureFactory {
 public:
  // The dialog is built hidden, for the screen size of this moment.
  explicit HoldingProcedureFactory(ICommonAppContext* context);
  ~HoldingProcedureFactory() override;
  HoldingProcedureFactory(const HoldingProcedureFactory&) = delete;
  HoldingProcedureFactory& operator=(const HoldingProcedureFactory&) = delete;

  // One offer with the parameter "cpos": "1" for the present position (no element), else "0".
  std::vector<IndicatedProcedure> getPossibleProcedures(IChartElement* element,
                                                        int chartIndex) override;
  // No element (the present position), waypoints, NDBs and VORs.
  bool areProceduresPossible(IChartElement* element) override;
  // A holding from the last setup: at the present position of that moment (location kind 0),
  // or at the offer's element with the panel manager's chart database (null when it does not
  // load).
  IProcedure* Create() override;
  // Null for a record whose location is no position.
  IProcedure* CreateFromIni(IChart* chart, IniFile* file, const std::string& section,
                            unsigned index) override;
  std::string getName() const override { return "Holding"; }
  IProcedure::Type getType() const override { return IProcedure::Holding; }
  // The modal dialog: 0 back or cancelled (also by a change of the screen size), 1 "Add
  // Directly", 2 "Insert". A holding at the present position without one is refused with a
  // message (0). A course or leg length that is no number in range gets a message and the
  // dialog stays.
  int setup(IndicatedProcedure& offer, IChartElement* element) override;
  // The dialog is built anew for the new screen size.
  void OnScreenChanged() override;

  // The course a new holding starts with: the bearing from the aircraft to the fix, or the
  // aircraft's heading while the fix is closer than one standard-rate turn's diameter at the
  // aircraft's Vno (vno below 0: none), or when there is no fix or no position; 0 without a
  // heading.
  static double defaultCourse(const AircraftState& aircraft, const ChartPosition* fix, double vno);
  // The diameter of a 3 deg/s turn at vno knots in metres; at 120 kt for a vno below 0.
  static double referenceDiameter(double vno);
  // A course as the dialog shows it: the whole degrees, truncated.
  static std::wstring courseText(double course);

  // The dialog's values, as the last setup left them.
  double holdingCourse = 0.0;  // degrees
  double legLength = 2.0;      // NM
  bool rightTurns = true;

 private:
  void initScreenRelated();
  void removeDialog();
  // The values of the edit boxes into the dialog values; false, with a message, when one is no
  // number in its range.
  bool readValues();
  void message(const wchar_t* text);

  int freePosition = 0;  // 1 the present position, 0 a chart element
  int chartIndex = 0;
  ChartPosition position;
  irr::s32 screenWidth = 0, screenHeight = 0;

  irr::gui::IGUIWindow* window = nullptr;
  irr::gui::IGUIEditBox* courseBox = nullptr;
  irr::gui::IGUIEditBox* lengthBox = nullptr;
  irr::gui::IGUICheckBox* rightBox = nullptr;
  irr::gui::IGUICheckBox* leftBox = nullptr;
  irr::gui::IGUIButton* backButton = nullptr;
  irr::gui::IGUIButton* helpButton = nullptr;
  irr::gui::IGUIButton* generalButton = nullptr;
  irr::gui::IGUIButton* insertButton = nullptr;
  irr::gui::IGUIButton* addButton = nullptr;
};

#endif
