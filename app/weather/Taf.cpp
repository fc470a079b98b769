/*
 * Builds a forecast from its lines and clones it polymorphically.
 */
#include "Taf.h"

Taf::Taf(const ReportLines& lines) : AMetarTafBase(lines) {}

std::unique_ptr<IChartElementReport> Taf::newCopy() const {
  return std::unique_ptr<IChartElementReport>(new Taf(*this));
}
