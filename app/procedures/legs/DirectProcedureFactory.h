#ifndef DIRECTPROCEDUREFACTORY_H_INCLUDED
#define DIRECTPROCEDUREFACTORY_H_INCLUDED

#include "GeneralProcedureFactory.h"

// The factory of direct-to legs: one offer "Direct" for airports, VORs, NDBs and waypoints, no
// setup dialog, legs with the general values it has held since it was made.
class DirectProcedureFactory : public GeneralProcedureFactory {
 public:
  explicit DirectProcedureFactory(ICommonAppContext* context);

  std::vector<IndicatedProcedure> getPossibleProcedures(IChartElement* element,
                                                        int chartIndex) override;
  bool areProceduresPossible(IChartElement* element) override;
  // A leg to the element of the last setup, with the panel manager's chart database; null when
  // that element does not load.
  IProcedure* Create() override;
  // Not read back yet: saved flight plans come later. Null.
  IProcedure* CreateFromIni(IChart* chart, IniFile* file, const std::string& section,
                            unsigned index) override;
  std::string getName() const override { return "Direct"; }
  IProcedure::Type getType() const override { return IProcedure::Direct; }
  // Keeps the offer's element for Create and answers 1 (after the active leg); no dialog.
  int setup(IndicatedProcedure& offer, IChartElement* element) override;

 private:
  int chartIndex = 0;
};

#endif
