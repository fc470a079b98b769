/*
 * Joins the texts that the METAR and the TAF each produce for themselves, in that order.
 */
#include "ReportTranslation.h"

#include "IChartElementReport.h"

std::string calcHTITranslation(const IChartElementReport* metar, const IChartElementReport* taf,
                               bool withMetar, bool withTaf, bool raw) {
  std::string text;
  // Tracks writing itself, not text length, so the separator also follows a report whose text was
  // empty.
  bool written = false;
  const IChartElementReport* reports[2] = {metar, taf};
  const bool wanted[2] = {withMetar, withTaf};
  for (int i = 0; i < 2; ++i) {
    if (!reports[i] || !wanted[i] || !reports[i]->isTranslatable()) continue;
    if (written) text += "\\";
    text += reports[i]->calcHTITranslation(raw);
    written = true;
  }
  return text;
}
