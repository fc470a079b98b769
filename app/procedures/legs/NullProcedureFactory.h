#ifndef NULLPROCEDUREFACTORY_H_INCLUDED
#define NULLPROCEDUREFACTORY_H_INCLUDED

#include "IProcedureFactory.h"

// The factory of no procedure: it offers nothing, writes no general values and makes
// NullProcedures.
class NullProcedureFactory : public IProcedureFactory {
 public:
  void writeGeneralValues(IProcedure* leg) override { (void)leg; }
  IProcedure* Create() override;
  // The file is not read: the leg is the same as Create's.
  IProcedure* CreateFromIni(IChart* chart, IniFile* file, const std::string& section,
                            unsigned index) override;
  std::string getName() const override { return "Unspecified"; }
  IProcedure::Type getType() const override { return IProcedure::Null; }
  void renderPreview(IndicatedProcedure* offer, irr::core::rect<irr::s32> area) override {
    (void)offer;
    (void)area;
  }
};

#endif
