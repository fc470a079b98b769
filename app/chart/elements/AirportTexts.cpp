// The texts of an airport: labels, search names, frequency lists and the details page.
#include "AirportElement.h"
#include "ChartDisplay.h"

#include "Geodesy.h"
#include "HyperTextUtils.h"
#include "MathUtils.h"
#include "RemarksEncoding.h"
#include "RunwayGeometry.h"
#include "StringUtils.h"
#include "UnitConverter.h"

namespace {

// A heading row of the details page: bold, in the heading colour; the word follows.
const char* const kHeading = "\\\\S1\\0\\135\\255\\0\\\\T\"";

// Bytes above 0x7E never match, so the bytes of a multi-byte UTF-8 character stay inside their
// token. The parameter is unsigned because a plain char may be negative there and would compare
// differently.
bool isSeparator(unsigned char c) {
  return c == 0x09 || c == 0x20 || c == 0x23 || (c >= 0x26 && c <= 0x2F) ||
         (c >= 0x3A && c <= 0x3E) || (c >= 0x5B && c <= 0x5D) || c == 0x5F ||
         (c >= 0x7B && c <= 0x7E);
}

// The parts of a name between separators: those ended by a separator when at least two
// bytes long, the last one when not empty. A name without separators adds nothing.
void addTokens(const std::string& text, std::vector<std::string>& names) {
  std::string token;
  bool separated = false;
  for (char c : text) {
    if (isSeparator(static_cast<unsigned char>(c))) {
      separated = true;
      // One-byte parts are dropped here but kept at the end of the name: "St. A-Bar 7" gives "St",
      // "Bar" and "7", while "A" is lost. The empty part between the dot and the space falls to
      // the same test.
      if (token.size() >= 2) names.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (separated && !token.empty()) names.push_back(token);
}

// The designator of a runway end: its name, else that of its direction.
std::string endLabel(const Runway& runway, int end) {
  if (!runway.name[end].empty()) return runway.name[end];
  // The far end points the opposite way: a direction of 270 gives 450, which wraps to 90 before it
  // is turned into a label.
  return end == 0 ? dir2Label(float(runway.direction))
                  : dir2Label(float(Angle0to360(double(runway.direction) + 180.0)));
}

// In the page: double quotes become apostrophes, then the text is escaped.
std::string pageLabel(const Runway& runway, int end) {
  std::string label = endLabel(runway, end);
  for (char& c : label) {
    if (c == '"') c = '\'';
  }
  return escapeHTIText(label);
}

const char* sideWord(int32_t side) {
  return side == Runway::RIGHT ? "right" : side == Runway::LEFT ? "left" : "unknown";
}

// Every value without a case of its own reads as water, so a new surface constant needs a case
// here.
const char* surfaceWord(int32_t surface) {
  switch (surface) {
    case Runway::SOLID:
      return "solid";
    case Runway::CRACKED:
      return "cracked";
    case Runway::GRASS:
      return "grass";
    case Runway::UNKNOWN:
      return "unknown surface";
    default:
      return "water";
  }
}

// The details page asks only for grades up to 2, so the high grades never reach this function.
const char* gradeWord(int32_t grade) {
  return grade == 1 ? "Low" : grade == 0 ? "Unknown" : "Medium";
}

// The search resumes behind the inserted text, so a replacement that contains the searched text
// isn't replaced again. The searched text must not be empty: it would be found at every position
// and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string elevationText(int32_t feet, const units::UnitConverter* units) {
  // The marker must be caught before the conversion, which would turn it into an ordinary looking
  // altitude.
  if (feet == AirportElement::kUnknownElevation) return "-";
  return std::to_string(altitudeDisplayValue(feet, units)) + " " + altitudeUnitLabel(units);
}

// Lengths and widths in metres when distances are shown in metres or kilometres, else feet.
bool lengthsInMetres(const units::UnitConverter* units) {
  if (!units) return false;
  const uint32_t unit = units->getDefaultUnit(units::DISTANCE);
  return unit == units::METER || unit == units::KM;
}

// Gives the number alone; the caller adds the unit once, after the width. Zero and negative
// measures count as unknown.
std::string runwayMeasure(int32_t feet, bool metres) {
  if (feet <= 0) return "unknown";
  return std::to_string(metres ? roundHalfAwayFromZero<long long>(feet * 0.3048) : (long long)feet);
}

std::string remarksText(const std::string& remarks) {
  std::string plain;
  RemarksExtensions extensions;
  // The extension block is split off first, so its raw codes don't show on the page; only the IATA
  // code is put back, as a readable line.
  parseRemarksExtension(remarks, &plain, &extensions);
  const auto iata = extensions.find("i");
  if (iata != extensions.end()) plain += "\nIATA Code: " + iata->second;
  replaceAll(plain, ";          ", "\n");
  // This replaces a backslash followed by the letter n, two characters, with a real line break.
  // Escaping comes last so that it covers these breaks and the added IATA line as well.
  replaceAll(plain, "\\n", "\n");
  return escapeHTIText(plain);
}

}  // namespace

// The short label is the ident, or the name when there is no ident. With ident "XY01" and name
// "Bad Ort" the full one is "XY01 - Bad Ort - Airport".
std::string AirportElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
  if (!full) return ident.empty() ? name : ident;
  const std::string kind = heliport ? " - Heliport" : " - Airport";
  return ident.empty() ? name + kind : ident + " - " + name + kind;
}

// Collects the ident, the name, their parts and then the two extension values. Ident "XY01" with
// name "Bad Ort" gives "XY01", "Bad Ort", "Bad", "Ort". Duplicates are kept.
void AirportElement::recalculateInsertionNames() const {
  std::vector<std::string> names;
  if (!ident.empty()) names.push_back(ident);
  if (!name.empty()) names.push_back(name);
  addTokens(ident, names);
  addTokens(name, names);
  RemarksExtensions extensions;
  parseRemarksExtension(remarks, nullptr, &extensions);
  for (const char* key : {"i", "g"}) {
    const auto found = extensions.find(key);
    if (found != extensions.end()) names.push_back(found->second);
  }
  searchNames = std::move(names);
  searchNamesDirty = false;
}

int AirportElement::getTrieInsertionNameCount() const {
  // The list is cached, so a later change to ident, name or remarks shows only after the flag is
  // set again or recalculateInsertionNames() is called.
  if (searchNamesDirty) recalculateInsertionNames();
  return int(searchNames.size());
}

std::string AirportElement::getTrieInsertionName(int index) const {
  if (searchNamesDirty) recalculateInsertionNames();
  if (index < 0 || size_t(index) >= searchNames.size()) return std::string();
  return searchNames[size_t(index)];
}

FrequencyMap AirportElement::getNavFrequencies() const {
  FrequencyMap navigation;
  for (const Runway& runway : runways) {
    for (int end = 0; end < 2; ++end) {
      for (const Approach& approach : runway.approaches[end]) {
        // Approaches with the same end label and name share one key and add their frequencies to
        // its list. The label is used unescaped, unlike on the details page.
        navigation["RWY " + endLabel(runway, end) + " " + approach.name].push_back(
            Frequency{approach.mhz, approach.khz});
      }
    }
  }
  return navigation;
}

std::string AirportElement::createHTI(const units::UnitConverter* units) const {
  std::string page = "\\R\\T\"";
  if (isPrivate) page += "private ";
  page += towered ? "towered " : "uncontrolled (or no known tower) ";
  if (military) page += "military ";
  if (closed) page += "closed ";
  page += heliport ? "heliport" : "airport";
  if (glider) page += " (special e.g. glider/ultralight activities)";
  page += "\"\\n";
  // Only grades of 3 and above go without a warning.
  if (accuracy <= 2) {
    page += kHeading;
    page += "Warning: ";
    page += gradeWord(accuracy);
    page += " accuracy.\"\\n\\n";
  }
  page += kHeading;
  page += "Elevation: " + elevationText(elevation, units) + " \"\\n\\n";

  const bool metres = lengthsInMetres(units);
  for (const Runway& runway : runways) {
    const std::string label0 = pageLabel(runway, 0), label1 = pageLabel(runway, 1);
    page += kHeading;
    page += "RWY: " + label0 + "-" + label1 + "\"\\n\\n";
    // With metres chosen, a runway of 3000 by 150 feet reads "914 x 46 m".
    page += "\\\\T\"" + runwayMeasure(runway.length, metres) + " x " +
            runwayMeasure(runway.width, metres) + (metres ? " m" : " ft") + " (" +
            surfaceWord(runway.surface) + ")\n" +
            (runway.lights ? "Lights available" : "No known lights available") + "\"\\n";
    // A side value below 2 counts as known. The row is left out when neither a side nor the
    // pattern altitude is known; an altitude of 0 counts as known. The altitude belongs to the
    // airport, so it repeats under each runway, always in feet.
    const bool sides = runway.trafficSide[0] < 2 || runway.trafficSide[1] < 2;
    if (trafficPatternAltitude >= 0 || sides) {
      page += "\\\\T\"Traffic pattern: ";
      if (trafficPatternAltitude >= 0) page += std::to_string(trafficPatternAltitude) + " feet; ";
      if (sides) {
        page += "RWY " + label0 + ": " + sideWord(runway.trafficSide[0]) + ", RWY " + label1 +
                ": " + sideWord(runway.trafficSide[1]);
      }
      page += "\"\\n";
    }
  }
  if (!fuel.empty()) {
    page += kHeading;
    page += keepEndQuotes("Fuel: " + escapeHTIText(fuel)) + "\"\\n\\n";
  }
  if (!remarks.empty()) {
    page += kHeading;
    page += "Remarks:\"\\n\\n\\\\T\"" + keepEndQuotes(remarksText(remarks)) + "\"\\n";
  }
  page += "\\n";
  return page;
}
