/*
 * Supplies the two longer overrides of a procedure kind that creates nothing and draws nothing;
 * the kind's name and type are answered in the header.
 */
#include "ProcedureKindStandIn.h"

// Reads nothing from the section and leaves the chart untouched. The casts to void only mark the
// parameters as deliberately unused.
IProcedure* ProcedureKindStandIn::CreateFromIni(IChart* chart, IniFile* file,
                                                const std::string& section, unsigned index) {
  (void)chart;
  (void)file;
  (void)section;
  (void)index;
  // Null means that no procedure was rebuilt, the same answer as Create gives, so a caller must
  // check the result before using it.
  return nullptr;
}

// Leaves the preview area as it was.
void ProcedureKindStandIn::renderPreview(IndicatedProcedure* offer,
                                         irr::core::rect<irr::s32> area) {
  (void)offer;
  (void)area;
}
