/*
 * Turns report text into lines of cleaned tokens and reads a report's name and time from them.
 * splitReportTokens cuts the text and makeReportLines groups the tokens; the constructor then
 * cleans its own copy once, so that later reads can compare tokens exactly. Name, text and issue
 * minute are worked out afresh from those lines on each call, and isOlderReport compares two issue
 * minutes.
 */
#include "AMetarTafBase.h"

#include "MetarTafParsers.h"
#include "StringUtils.h"

#include <cstring>

namespace {
// Stripped from both ends of every token: separators and the report end mark that sources
// leave on tokens ("Q1013=").
const char* const uglyChars = " =\t_;";

// strchr also finds the string's closing null, so without the first test a null character would
// count as ugly.
bool isUgly(char c) { return c != '\0' && std::strchr(uglyChars, c) != nullptr; }

void cleanToken(std::string& token) {
  size_t begin = 0;
  while (begin < token.size() && isUgly(token[begin])) ++begin;
  // Stopping at begin lets a token of nothing but ugly characters, such as "==", end up empty.
  size_t end = token.size();
  while (end > begin && isUgly(token[end - 1])) --end;
  token = token.substr(begin, end - begin);
}
}  // namespace

AMetarTafBase::AMetarTafBase(const ReportLines& lines) : lines(lines) {
  for (auto& line : this->lines) {
    for (auto& token : line) cleanToken(token);
  }
}

std::string AMetarTafBase::getIdentifier() const {
  if (lines.empty()) return std::string();
  for (const auto& token : lines.front()) {
    if (token != "TAF" && token != "AMD" && token != "COR") return token;
  }
  return std::string();
}

std::string AMetarTafBase::tokenToString() const {
  return joinReportLines(lines);
}

bool AMetarTafBase::getIssueMinute(int& minuteOfMonth) const {
  if (lines.empty()) return false;
  for (const auto& token : lines.front()) {
    if (isRemarkMarker(token)) return false;
    int day = 0, hour = 0, minute = 0;
    if (parseIssueTime(day, hour, minute, token)) {
      minuteOfMonth = ((day - 1) * 24 + hour) * 60 + minute;
      return true;
    }
  }
  return false;
}

bool isOlderReport(const IChartElementReport& report, const IChartElementReport& than) {
  const auto* a = dynamic_cast<const AMetarTafBase*>(&report);
  const auto* b = dynamic_cast<const AMetarTafBase*>(&than);
  int minuteA = 0, minuteB = 0;
  if (!a || !b || !a->getIssueMinute(minuteA) || !b->getIssueMinute(minuteB)) return false;
  // Reports of one airport that reach us lie days apart at most, never half a month.
  constexpr int HALF_MONTH = 15 * 24 * 60;
  // With 302355Z as `report` (43195) and 010005Z as `than` (5) the gap is 43190, above 21600, so
  // `report` is older; swapped, it is -43190 and the answer is false.
  const int gap = minuteA - minuteB;
  if (gap > HALF_MONTH) return true;    // `than` is of the next month
  if (gap < -HALF_MONTH) return false;  // `report` is of the next month
  return gap < 0;
}

std::string joinReportLines(const ReportLines& lines) {
  std::string text;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) text += '\n';
    text += joinSeparatedString(lines[l], ' ');
  }
  return text;
}

bool indicatesNewLine(const std::string& token) {
  if (token.size() > 1 && token[0] == 'F' && token[1] == 'M') return true;
  return token == "BECMG" || token == "TEMPO";
}

bool isRemarkMarker(const std::string& token) { return token == "RMK"; }

ReportLines makeReportLines(const std::vector<std::string>& tokens) {
  ReportLines lines(1);
  for (const auto& token : tokens) {
    if (indicatesNewLine(token)) lines.emplace_back();
    lines.back().push_back(token);
  }
  // Only an empty token list leaves the last line empty, as a new line gets its token at once. A
  // list that begins with "TEMPO" keeps an empty first line.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> splitReportTokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string current;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!current.empty()) tokens.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}
