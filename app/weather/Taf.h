#ifndef TAF_H_INCLUDED
#define TAF_H_INCLUDED

#include "AMetarTafBase.h"

// A terminal aerodrome forecast: one line for the header and initial conditions, one per
// change group.
class Taf : public AMetarTafBase {
 public:
  explicit Taf(const ReportLines& lines);

  Type getType() const override { return TAF; }

  std::unique_ptr<IChartElementReport> newCopy() const override;
};

#endif
