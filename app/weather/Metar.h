#ifndef METAR_H_INCLUDED
#define METAR_H_INCLUDED

#include "AMetarTafBase.h"
#include "SkyCondition.h"

// A METAR (or SPECI). Keeps the summary for the map symbol, computed on first use.
class Metar : public AMetarTafBase {
 public:
  explicit Metar(const ReportLines& lines);

  Type getType() const override { return METAR; }

  // Copies the lines and the summary (a computed summary is not computed again).
  std::unique_ptr<IChartElementReport> newCopy() const override;

  // The summary of the report's tokens; computed on the first call with the airport's
  // longitude (degrees east, for the night test) and kept unchanged afterwards.
  const SkyCondition& getSkyCondition(double longitude) const;

 private:
  mutable SkyCondition skyCondition;
  mutable bool skyConditionDirty = true;
};

#endif
