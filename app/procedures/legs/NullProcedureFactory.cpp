/*
 * Makes the procedure that stands for none, with this factory as its owner reference; both ways of
 * creating give the same leg.
 */
#include "NullProcedureFactory.h"

#include "NullProcedure.h"

IProcedure* NullProcedureFactory::Create() {
  return new NullProcedure(this);
}

IProcedure* NullProcedureFactory::CreateFromIni(IChart* chart, IniFile* file,
                                                const std::string& section, unsigned index) {
  (void)chart;
  (void)file;
  (void)section;
  (void)index;
  return Create();
}
