#include "ReportText.h"

#include "Metar.h"
#include "Taf.h"

ReportText parseReportText(const std::string& text) {
  ReportText result;
  const std::vector<std::string> tokens = splitReportTokens(text);
  if (tokens.size() < 2) return result;
  const std::string& kind = tokens[0];
  const bool isMetar = kind == "METAR" || kind == "SPECI";
  // An amended forecast files as a TAF, so it replaces the forecast it amends.
  const bool isTaf = kind == "TAF" || kind == "TAF.AMD";
  if (!isMetar && !isTaf) return result;
  result.station = tokens[1];
  const ReportLines lines = makeReportLines(tokens);
  if (isMetar) {
    result.report.reset(new Metar(lines));
  } else {
    result.report.reset(new Taf(lines));
  }
  return result;
}
