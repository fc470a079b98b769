#ifndef AMETARTAFBASE_H_INCLUDED
#define AMETARTAFBASE_H_INCLUDED

#include "IChartElementReport.h"

#include <string>
#include <vector>

// A report's text as received: lines of tokens. A line may hold empty tokens (a lone "="
// cleaned away); the list may be empty.
using ReportLines = std::vector<std::vector<std::string>>;

// Common part of METARs and TAFs: keeps the lines of tokens and decodes them on demand.
class AMetarTafBase : public IChartElementReport {
 public:
  // Copies the lines and strips " =\t_;" from both ends of every token; a token that becomes
  // empty keeps its place.
  explicit AMetarTafBase(const ReportLines& lines);

  // A report longer than anyone reads (2000 characters, 400 a line) is shown up to there in
  // whole groups, after the line "[Report cut: too long to show in full]" and ending in " ...".
  std::string calcHTITranslation(bool raw) const override;

  // One line of the report with its plain-English sentences (each ending in a line feed;
  // empty when no group of the line is recognised). Remarks give no sentences.
  struct DecodedLine {
    std::string text;       // the line's tokens joined by single spaces
    std::string sentences;
  };
  std::vector<DecodedLine> decode() const;

  // The first token of the first line that is not "TAF", "AMD" or "COR"; empty when there
  // is none. Only the first line counts; "METAR" and "SPECI" are not skipped.
  std::string getIdentifier() const;

  // Tokens joined by single spaces, lines by a line feed; empty for a report without lines.
  std::string tokenToString() const;

  // When the report was observed or issued: its first DDHHMMZ group of the first line, before
  // any remarks, as minutes since the start of its day of month 1; false without one.
  bool getIssueMinute(int& minuteOfMonth) const;

  const ReportLines& getLines() const { return lines; }

 protected:
  // Copy constructor for newCopy: the tokens are taken as they stand (already clean).
  AMetarTafBase(const AMetarTafBase&) = default;

  ReportLines lines;
};

// True when `report` was observed or issued before `than`: both carry a time group, which
// gives only the day of the month, so a gap of more than half a month is a month's turn (a
// 010005Z report is newer than a 302355Z one). False when either has no time.
bool isOlderReport(const IChartElementReport& report, const IChartElementReport& than);

// True for a token that opens a line of its own: longer than one character and beginning
// "FM", or exactly "BECMG" or "TEMPO".
bool indicatesNewLine(const std::string& token);

// The remark marker: decoding and the sky condition stop there (remarks are not groups).
bool isRemarkMarker(const std::string& token);

// The line rule of every source: start with one empty line, a token for which
// indicatesNewLine holds opens a new line; a list without tokens gives no lines.
ReportLines makeReportLines(const std::vector<std::string>& tokens);

// The lines joined by a line feed, the tokens of each by single spaces; empty for no lines.
std::string joinReportLines(const ReportLines& lines);

// Cuts a report text at every blank, tab, carriage return and line feed; runs of them give
// no empty tokens.
std::vector<std::string> splitReportTokens(const std::string& text);

#endif
