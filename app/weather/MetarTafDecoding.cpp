// The plain-English decoding of a report's lines (AMetarTafBase::calcHTITranslation).
#include "AMetarTafBase.h"
#include "MetarTafParsers.h"

#include "HyperTextUtils.h"
#include "StringUtils.h"
#include "UnitFactors.h"

#include <cmath>

namespace {

const char* const kTextStart = "\\T\"";
const char* const kTextEnd = "\"\\n";
const char* const kStyleStart = "\\ \\S0\\128\\196\\255\\0\\";
const char* const kElementEnd = "\\n";
const char* const kDegree = "\xC2\xB0";

// The most of a report's text that is shown, and of one of its lines: far beyond the longest
// real TAF and the longest real METAR with remarks, far below what one text element can draw.
// Only whole tokens are shown, so no group is misread from a part.
constexpr size_t kShownReportChars = 2000;
constexpr size_t kShownLineChars = 400;
// The most of one line's sentences that is shown (whole sentences): more than the sentences of
// a line of kShownLineChars can reach, a guard below what one text element can draw.
constexpr size_t kShownSentenceChars = 8000;
// Stands before a report that is not shown in full, where a box of any size shows it; the
// text shown ends in kCutEnd.
const char* const kCutMark = "[Report cut: too long to show in full]";
const char* const kCutEnd = " ...";

std::string num(long value) { return std::to_string(value); }
std::string rounded(double value) { return std::to_string(std::lround(value)); }
std::string twoDigits(int value) { return (value >= 0 && value < 10 ? "0" : "") + num(value); }
std::string kmh(double knots) { return rounded(knots * MPS_PER_KNOT * 3.6); }
std::string fahrenheit(int celsius) { return rounded(celsius * 1.8 + 32); }

// The lines as far as their text (tokens and separators) stays within kShownReportChars, and
// each line within kShownLineChars; `cut` tells whether anything was left out. What follows
// the first token that does not fit is left out too: the report is shown up to a point.
ReportLines shownLines(const ReportLines& lines, bool& cut) {
  ReportLines shown;
  size_t used = 0;
  cut = false;
  for (const auto& line : lines) {
    shown.emplace_back();
    size_t lineUsed = 0;
    for (const std::string& token : line) {
      // One separator before every token but the report's first.
      const size_t need = token.size() + (used > 0 ? 1 : 0);
      if (used + need > kShownReportChars || lineUsed + need > kShownLineChars) {
        cut = true;
        if (shown.back().empty()) shown.pop_back();
        return shown;
      }
      shown.back().push_back(token);
      used += need;
      lineUsed += need;
    }
    if (line.empty()) ++used;  // the line feed of an empty line
  }
  return shown;
}

// The sentences up to the last whole one within kShownSentenceChars, then the mark of a cut.
std::string shownSentences(const std::string& sentences) {
  if (sentences.size() <= kShownSentenceChars) return sentences;
  const size_t end = sentences.rfind('\n', kShownSentenceChars - 1);
  return (end == std::string::npos ? std::string() : sentences.substr(0, end + 1)) + kCutEnd + "\n";
}

// The sentences of one line, one per recognised group. Stops at the remark marker and tells
// the caller, so the lines after it give no sentences either.
void decodeLine(const std::vector<std::string>& line, std::string& out, bool& inRemarks) {
  int visibility = -1;
  VisibilityBound bound = VisibilityBound::EXACT;
  double gust = -1;
  Ceiling::Type cloudType = Ceiling::NONE;
  bool isCB = false;
  std::vector<Phenomena::Data> phenomena;
  int fromDay = -1, fromHour = -1, toDay = -1, toHour = -1;
  int day = -1, hour = -1, minute = -1, direction = -1, from = -1, to = -1, height = -1;
  int probability = -1, temperature = -9999, dewPoint = -9999;
  double speed = -1, pressure = -1;

  for (size_t i = 0; i < line.size() && !inRemarks; ++i) {
    const std::string& token = line[i];
    if (isRemarkMarker(token)) {
      inRemarks = true;
    } else if (parseValidity(fromDay, fromHour, toDay, toHour, token)) {
      if (toDay == fromDay) {
        out += "Valid from " + num(fromHour) + " to " + num(toHour) + " UTC at day " +
               num(fromDay) + " of this month\n";
      } else {
        out += "Valid from " + num(fromHour) + " UTC of day " + num(fromDay) + " to " +
               num(toHour) + " UTC of day " + num(toDay) + " of this month\n";
      }
    } else if (parseFM(day, hour, minute, token)) {
      out += "Valid from " + num(hour) + ":" + twoDigits(minute) + " UTC of day " + num(day) +
             " of this month\n";
    } else if ((gust = -1, parseWind(direction, speed, gust, token))) {
      // The gust is reset before every wind group: a group without one leaves it alone.
      out += direction == -1 ? std::string("Wind variable")
                             : "Wind from " + num(direction) + kDegree;
      out += " at " + rounded(speed) + "kt (" + kmh(speed) + "km/h)";
      if (gust >= 0) out += " gusts: " + rounded(gust) + "kt (" + kmh(gust) + "km/h)";
      out += "\n";
    } else if (parseVariableWind(from, to, token)) {
      out += "Wind variable from " + num(from) + kDegree + " to " + num(to) + kDegree + "\n";
    } else if (parseClouds(cloudType, height, isCB, token)) {
      if (cloudType == Ceiling::SKY_CLEAR) {
        out += "No significant clouds\n";
      } else {
        out += std::string(isCB ? "Cumulonimbus clouds " : "Clouds ") +
               ceilingTranslation[cloudType] + " at " + num(height) + "feet (" +
               rounded(height * 0.3048) + "m) AGL\n";
      }
    } else if (token == "CAVOK") {
      out += "Clouds and visibility ok\n";
    } else if (token == "TEMPO") {
      out += "Temporary weather changes:\n";
    } else if (token == "BECMG") {
      out += "Becoming:\n";
    } else if (token == "NOSIG") {
      out += "No significant changes expected in the following 2 hours.\n";
    } else if (token == "TCU") {
      out += "Towering cumulus clouds\n";
    } else if (token == "CB") {
      out += "Cumulonimbus clouds\n";
    } else if (parseProbability(probability, token)) {
      out += num(probability) + "% probability:\n";
    } else if (parseTempAndDewpoint(temperature, dewPoint, token)) {
      out += "Temperature: " + num(temperature) + " \xC2\xB0" "C (" + fahrenheit(temperature) +
             " \xC2\xB0" "F) Dewpoint: " + num(dewPoint) + " \xC2\xB0" "C (" +
             fahrenheit(dewPoint) + " \xC2\xB0" "F)\n";
    } else if (parseAltimeterSetting(pressure, token)) {
      out += "QNH/Altimeter Setting: " + rounded(pressure) + "mBar " +
             roundToString<char>(pressure * 0.029530027140389832, 2) + "Hg\n";
    } else if (parseIssueTime(day, hour, minute, token)) {
      out += "Issue time: " + twoDigits(hour) + ":" + twoDigits(minute) + " of day " + num(day) +
             " of this month\n";
    } else if (parsePhenomena(phenomena, token)) {
      for (size_t p = 0; p < phenomena.size(); ++p) {
        if (p > 0) out += ' ';
        out += phenomena[p].getTranslation();
      }
      out += "\n";
      phenomena.clear();
    } else if (i + 1 < line.size() && parseVisibility(visibility, token, line[i + 1], &bound)) {
      // "P6SM" is no visibility of 6 SM: it says more than that.
      out += std::string("Visibility ") +
             (bound == VisibilityBound::MORE_THAN   ? "more than "
              : bound == VisibilityBound::LESS_THAN ? "less than "
                                                    : "") +
             roundToString<char>(visibility / 1852.0, 2) + "NM (" +
             roundToString<char>(visibility / 1000.0, 1) + "km)\n";
    }
  }
}

std::vector<AMetarTafBase::DecodedLine> decodeLines(const ReportLines& lines) {
  std::vector<AMetarTafBase::DecodedLine> decoded;
  bool inRemarks = false;
  for (const auto& line : lines) {
    decoded.push_back({joinSeparatedString(line, ' '), std::string()});
    decodeLine(line, decoded.back().sentences, inRemarks);
  }
  return decoded;
}

}  // namespace

std::vector<AMetarTafBase::DecodedLine> AMetarTafBase::decode() const {
  return decodeLines(lines);
}

std::string AMetarTafBase::calcHTITranslation(bool raw) const {
  // A report of any length from outside is shown only as far as it stays readable.
  bool cut = false;
  const ReportLines shown = shownLines(lines, cut);
  // Report text comes from outside: escaped, so it can never end its element or open another.
  if (raw) {
    std::string text = cut ? std::string(kCutMark) + "\n" : std::string();
    text += joinReportLines(shown);
    if (cut) text += kCutEnd;
    return kTextStart + escapeHTIText(text + "\n") + kTextEnd;
  }
  std::vector<DecodedLine> decoded = decodeLines(shown);
  if (cut && !decoded.empty()) decoded.back().text += kCutEnd;
  std::string out = cut ? kTextStart + std::string(kCutMark) + kTextEnd : std::string();
  for (size_t l = 0; l < decoded.size(); ++l) {
    if (!out.empty()) out += "\\";
    out += kTextStart + escapeHTIText(decoded[l].text) + kTextEnd;
    out += kStyleStart;
    out += kTextStart + shownSentences(decoded[l].sentences) + kTextEnd;
    out += kElementEnd;
  }
  return out;
}
