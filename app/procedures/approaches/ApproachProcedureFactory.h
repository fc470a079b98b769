#ifndef APPROACHPROCEDUREFACTORY_H_INCLUDED
#define APPROACHPROCEDUREFACTORY_H_INCLUDED

#include "AppRunway.h"
#include "GeneralProcedureFactory.h"

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

class AirportElement;
class GUI;
class IApproachProfile;
class NumberEditBox;

// The factory of runway approaches: one offer per runway end of an airport, a setup dialog in
// which the pilot picks a profile (10 or 5 NM final, left or right traffic pattern), the final
// length and the altitude at the final approach fix and sees the descent rate that follows, the
// preview of an offer (airport sketch, landing arrow, own aircraft), and the legs
// (FinalApproach, TrafficPatternApproach) from the dialog or from a saved flight plan.
//
// The dialog's values live in the factory (final length in NM, fix altitude in feet, descent
// rate in ft/NM, the airport's elevation in feet) and are shown in its number boxes; without an
// engine device there is no dialog and setup cancels.
class ApproachProcedureFactory : public GeneralProcedureFactory {
 public:
  explicit ApproachProcedureFactory(ICommonAppContext* context);
  ~ApproachProcedureFactory() override;
  // For the application's table of procedure kinds.
  static IProcedureFactory* create(ICommonAppContext* context) {
    return new ApproachProcedureFactory(context);
  }
  ApproachProcedureFactory(const ApproachProcedureFactory&) = delete;
  ApproachProcedureFactory& operator=(const ApproachProcedureFactory&) = delete;

  // One offer per runway end, end 0 first, "RWY <end> Approach" with "RWY" (the runway's index)
  // and "otherSide" ("0" or "1"); none for anything but an airport.
  std::vector<IndicatedProcedure> getPossibleProcedures(IChartElement* element,
                                                        int chartIndex) override;
  // Any airport, with or without runways.
  bool areProceduresPossible(IChartElement* element) override;
  // The leg of the profile selected in the last setup.
  IProcedure* Create() override;
  // A FinalApproach or TrafficPatternApproach by the record's "appId"; null for any other.
  IProcedure* CreateFromIni(IChart* chart, IniFile* file, const std::string& section,
                            unsigned index) override;
  std::string getName() const override { return "Approach"; }
  IProcedure::Type getType() const override { return IProcedure::Approach; }
  // The modal setup dialog: 0 cancelled (also for an airport of unknown elevation, a runway
  // the airport does not have, a screen change), 1 "bnext", 2 "binsert". Leaves the attitude
  // and compass overlays on in the dialog's areas.
  int setup(IndicatedProcedure& offer, IChartElement* element) override;
  // The airport's sketch, the landing arrow of the offered end and the own aircraft.
  void renderPreview(IndicatedProcedure* offer, irr::core::rect<irr::s32> area) override;
  void OnScreenChanged() override;

  // Takes the offer's runway end and starts the dialog's values from profile 0. False, with
  // nothing changed, when the offer's "RWY" is not one of the airport's runways.
  bool prepare(const IndicatedProcedure& offer, const AirportElement& airport);
  // The descent rate from the fix altitude, final length and elevation, to 10 ft/NM (0 for a
  // final of 0), and the dialog's line that shows it.
  void updateDescentRate();
  // A new final length keeps the descent rate and moves the fix altitude.
  void finalLengthChanged(int lengthNM);
  void altitudeChanged(int altitudeFeet);
  // Selects the profile and puts its defaults into the dialog; an index out of range is ignored.
  void selectProfile(int index);

  // The point where a ray from origin leaves the box, trying the left, bottom, right and top
  // edges in turn; origin when it hits none (a zero direction).
  static irr::core::vector2d<double> boxIntersection(irr::core::rect<double> box,
                                                     irr::core::vector2d<double> origin,
                                                     irr::core::vector2d<double> direction);
  // value / 100 rounded half away from zero, times 100.
  static int roundToHundred(double value);

  // --- The dialog's values, for the profiles
  ICommonAppContext* getContext() const { return context; }
  const AppRunway& getRunway() const { return runway; }
  int getElevation() const { return elevation; }
  int getDescentRate() const { return descentRate; }
  void setDescentRate(int rate) { descentRate = rate; }
  int getFinalLength() const { return finalLength; }
  void setFinalLength(int lengthNM);
  int getAltitude() const { return altitude; }
  void setAltitude(int altitudeFeet);
  int getSelectedProfile() const { return selectedProfile; }
  const std::vector<std::unique_ptr<IApproachProfile>>& getProfiles() const { return profiles; }
  // The line "=> Descent Rate: <rate> ft/NM".
  std::wstring descentRateText() const;

  // --- The dialog, for its tests; null without a device.
  irr::gui::IGUIWindow* getWindow() const { return window; }
  irr::gui::IGUIElement* getElement(const std::string& id) const;
  NumberEditBox* getFinalLengthBox() const { return finalBox; }
  NumberEditBox* getAltitudeBox() const { return altitudeBox; }
  irr::core::rect<irr::s32> getArea(const std::string& id) const;

 private:
  void initScreenRelated();
  void removeScreenRelated();
  // Shows the window with its closer (its back button), the focus and the overlays in the
  // dialog's areas.
  void showDialog();
  void hideDialog();
  // What the dialog makes of one event: -1 go on, else the result of setup.
  int handleEvent(const irr::SEvent& event);
  void message(const wchar_t* text);

  std::vector<std::unique_ptr<IApproachProfile>> profiles;
  AppRunway runway;
  int elevation = 0;       // feet
  int descentRate = 500;   // ft/NM
  int finalLength = 10;    // NM
  int altitude = 5000;     // feet at the final approach fix
  int selectedProfile = 0;

  irr::IrrlichtDevice* device = nullptr;
  irr::gui::IGUIEnvironment* env = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* window = nullptr;
  NumberEditBox* finalBox = nullptr;
  NumberEditBox* altitudeBox = nullptr;
  irr::video::ITexture* arrowTexture = nullptr;
  irr::video::ITexture* planeTexture = nullptr;
};

#endif
