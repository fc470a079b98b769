#ifndef REPORTTEXT_H_INCLUDED
#define REPORTTEXT_H_INCLUDED

#include "AMetarTafBase.h"

#include <memory>
#include <string>

// One METAR or TAF text (a FIS-B text product, a line typed or read from a file) made into a
// report. The text is cut at any white space (FIS-B TAFs put a line feed before each change
// group). The first token names the kind and stays in the report: "METAR" or "SPECI" give a
// Metar, "TAF" or "TAF.AMD" a Taf; the second token is the station.
struct ReportText {
  std::unique_ptr<AMetarTafBase> report;  // null when the text is no METAR or TAF
  std::string station;                    // the second token; empty when there is none
};

// A text of another kind, or one without a station token, gives a null report.
ReportText parseReportText(const std::string& text);

#endif
