#ifndef INTERCEPTPROCEDUREFACTORY_H_INCLUDED
#define INTERCEPTPROCEDUREFACTORY_H_INCLUDED

#include "GeneralProcedureFactory.h"

#include <irrlicht.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class GUI;

// The factory of intercept legs: the offer "Intercept Airway/Radial" for VORs, NDBs and
// waypoints, and its setup dialog ("media/GUI/intercept.gui", "_portrait.gui" on a screen
// taller than wide): an airway segment that ends at the element, or a typed radial, to or from
// the element, and the intercept angle (25 to 90 degrees).
class InterceptProcedureFactory : public GeneralProcedureFactory {
 public:
  explicit InterceptProcedureFactory(ICommonAppContext* context);
  ~InterceptProcedureFactory() override;

  std::vector<IndicatedProcedure> getPossibleProcedures(IChartElement* element,
                                                        int chartIndex) override;
  bool areProceduresPossible(IChartElement* element) override;
  // A leg with the values of the last accepted setup, with the panel manager's chart database;
  // null when its element does not load.
  IProcedure* Create() override;
  // Null for a record without a usable location.
  IProcedure* CreateFromIni(IChart* chart, IniFile* file, const std::string& section,
                            unsigned index) override;
  std::string getName() const override { return "Intercept Airway/Radial"; }
  IProcedure::Type getType() const override { return IProcedure::Intercept; }
  // The modal dialog for the offer's element (loaded again by its chart index): 0 cancelled
  // (also by a change of the screen size), 1 "next" (after the active leg), 2 "binsert" (where
  // the plan grows least). Every setup starts from the defaults.
  int setup(IndicatedProcedure& offer, IChartElement* element) override;
  // The dialog is built again for the new screen.
  void OnScreenChanged() override;

  // What the next Create makes.
  double getCourseToElement() const { return courseToElement; }
  double getInterceptOffset() const { return interceptOffset; }
  bool isTo() const { return to; }

  // The dialog's elements by their ids; null when the definition lacks one.
  irr::gui::IGUIElement* getElement(const char* id) const;
  irr::gui::IGUIWindow* getWindow() const { return window; }
  // The chart index of the airway segment behind each row of the list.
  const std::vector<int>& getAirwayRows() const { return rowIndices; }
  // Where the attitude indicator and the compass show while the dialog is open.
  irr::core::rect<irr::s32> getAttitudeRect() const { return attPort; }
  irr::core::rect<irr::s32> getCompassRect() const { return compPort; }

 private:
  void initScreenRelated();
  void removeDialog();
  void setDefaults();
  void updateGuiVisibility();
  // Fills the airway list with the segments that end within 100 m of the centre.
  void findAirways(IChart* chart, const ChartPosition& centre, bool centreIsElement);
  // Reads the dialog into the values of the next leg; false (with a message) when they are
  // refused.
  bool readValues(IChart* chart, const ChartPosition& centre);
  void message(const wchar_t* text);
  bool isChecked(const char* id) const;
  void setChecked(const char* id, bool checked);
  void showDialog();
  void placeOverlays();

  int chartIndex = 0;
  double courseToElement = 0.0;
  double interceptOffset = 45.0;
  bool to = true;

  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* window = nullptr;
  irr::core::rect<irr::s32> attPort, compPort;
  // Row text -> chart index of the segment, ordered by the text; the rows in list order.
  std::map<std::string, int> airways;
  std::vector<int> rowIndices;
};

#endif
