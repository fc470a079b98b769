// libFuzzer target for weather report texts: the input is one METAR or TAF text (any bytes).
// It makes the report as the FIS-B path does, and a METAR of the same tokens whatever the
// first word, decodes both (raw and line by line) and runs every group reader on every token.
// Besides memory errors it checks that no value leaves its range and that no sentence shows
// "nan" or "inf".
// Libraries: weather
// Seeds: tests/fixtures/weather
#include "Metar.h"
#include "MetarTafParsers.h"
#include "ReportText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void decode(const AMetarTafBase& report) {
  check(!report.calcHTITranslation(true).empty());
  report.calcHTITranslation(false);
  for (const auto& line : report.decode()) {
    check(line.sentences.find("nan") == std::string::npos);
    check(line.sentences.find("inf") == std::string::npos);
  }
}

void readToken(const std::string& token, const std::string& next) {
  int a = 0, b = 0, c = 0, d = 0;
  double x = 0, y = -1, z = 0;
  if (parseWind(a, x, y, token)) check(std::isfinite(x) && std::isfinite(y) && x >= 0);
  Ceiling::Type type = Ceiling::NONE;
  bool cb = false;
  if (parseClouds(type, a, cb, token)) check(type >= Ceiling::SKY_CLEAR && type <= Ceiling::OVERCAST);
  if (parseTempAndDewpoint(a, b, token)) check(a >= -99 && a <= 99 && b >= -99 && b <= 99);
  if (parseAltimeterSetting(z, token)) check(std::isfinite(z));
  int visibility = -1;
  if (parseVisibility(visibility, token, next)) check(visibility >= 0 && visibility <= 99999);
  parseValidity(a, b, c, d, token);
  parseFM(a, b, c, token);
  parseIssueTime(a, b, c, token);
  parseVariableWind(a, b, token);
  parseProbability(a, token);
  std::vector<Phenomena::Data> list;
  if (parsePhenomena(list, token)) {
    for (const auto& entry : list) check(entry.getTranslation()[0] != '\0');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ReportText parsed = parseReportText(text);
  if (parsed.report) decode(*parsed.report);
  const std::vector<std::string> tokens = splitReportTokens(text);
  const Metar metar(makeReportLines(tokens));
  decode(metar);
  for (size_t i = 0; i < tokens.size(); ++i)
    readToken(tokens[i], i + 1 < tokens.size() ? tokens[i + 1] : std::string());
  return 0;
}
