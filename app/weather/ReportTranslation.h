#ifndef REPORTTRANSLATION_H_INCLUDED
#define REPORTTRANSLATION_H_INCLUDED

#include <string>

class CachedFISData;
class IChartElementReport;

// The hypertext of one airport's reports: the METAR's, then the TAF's calcHTITranslation(raw),
// separated by one backslash; a report is left out when it is missing, not translatable or
// switched off. Empty when nothing is written (also for a null record).
std::string calcHTITranslation(const IChartElementReport* metar, const IChartElementReport* taf,
                               bool withMetar, bool withTaf, bool raw);
std::string calcHTITranslation(CachedFISData* record, bool withMetar, bool withTaf, bool raw);

#endif
