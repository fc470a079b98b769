#ifndef PROCEDUREKINDSTANDIN_H_INCLUDED
#define PROCEDUREKINDSTANDIN_H_INCLUDED

#include "IProcedureFactory.h"

#include <string>

// Stands in for a procedure kind that is not built yet (holding, approach, intercept): it keeps
// the kind's name and type at its position in the registry, so that saved flight plans and the
// later kinds keep their places, and it offers and rebuilds nothing.
class ProcedureKindStandIn : public IProcedureFactory {
 public:
  ProcedureKindStandIn(std::string name, IProcedure::Type type)
      : name(std::move(name)), type(type) {}

  void writeGeneralValues(IProcedure* leg) override { (void)leg; }
  IProcedure* Create() override { return nullptr; }
  IProcedure* CreateFromIni(IChart* chart, IniFile* file, const std::string& section,
                            unsigned index) override;
  std::string getName() const override { return name; }
  IProcedure::Type getType() const override { return type; }
  void renderPreview(IndicatedProcedure* offer, irr::core::rect<irr::s32> area) override;

 private:
  std::string name;
  IProcedure::Type type;
};

#endif
