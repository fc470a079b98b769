/*
 * Builds METARs from split lines and copies them, summary included.
 */
#include "Metar.h"

Metar::Metar(const ReportLines& lines) : AMetarTafBase(lines) {}

std::unique_ptr<IChartElementReport> Metar::newCopy() const {
  return std::unique_ptr<IChartElementReport>(new Metar(*this));
}
