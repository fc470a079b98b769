/*
 * Turns single weather-report tokens into numbers, flags and word-table entries. The parsers for
 * fixed layouts check length and marker letters, read digit fields through readDigits and test the
 * ranges, while visibility and weather codes need longer paths with their own helpers. Visibility
 * is brought to metres, wind to knots and pressure to hPa, so callers never see the reported unit.
 * Weather codes pass through two tables: pairCodes turns two letters into a category and an index,
 * and getTranslation later turns those into a word. Nothing is remembered between calls; what
 * carries over, such as a visibility already found, lives in the caller's variables.
 */
#include "MetarTafParsers.h"
#include "UnitFactors.h"

#include <cmath>

// Indexed by Ceiling::Type. NONE is 5, one past the end, so index it only with a type from a
// parseClouds call that returned true.
const char* const ceilingTranslation[5] = {"sky clear", "few", "scattered", "broken", "overcast"};

namespace {

// Report numbers never need more; longer digit runs are garbage and could overflow.
constexpr size_t kMaxDigits = 6;
constexpr double kStatuteMile = 1609.34;
constexpr double kNauticalMile = 1852.0;
// In metres, the largest result of toVisibility; 99999 still passes and 100000 is refused.
constexpr int kMaxVisibility = 99999;

// One row of pairCodes: `category` selects the entry of wordTables and `index` the word inside it.
struct Code {
  const char* code;
  int category;
  int index;
};

// Positions matter in these word lists, because pairCodes refers to them by number. Here
// parsePhenomena also writes 0 for "-" and 2 for "+", so "light" and "heavy" must keep their
// places.
const char* const intensityWords[] = {"light", "moderate", "heavy", "in vicinity", "recent"};
const char* const descriptorWords[] = {"shallow", "partial", "patches",  "low drifting", "blowing",
                                       "shower",  "thunderstorm", "freezing", "wind shear"};
const char* const precipitationWords[] = {"drizzle",     "rain",         "snow",
                                          "snow grains", "ice crystals", "ice pellets",
                                          "hail",        "small hail",   "unknown precipitation"};
const char* const obscurationWords[] = {"mist", "fog", "smoke", "volcanic ash", "widespread dust",
                                        "sand", "haze", "spray"};
const char* const otherWords[] = {"dust/sand whirls", "squalls", "funnel cloud tornado waterspout",
                                  "sandstorm", "duststorm"};

// The lists differ in length, so each travels with its count, which getTranslation uses as its
// bound.
struct WordTable {
  const char* const* words;
  int count;
};
// The order must match Phenomena::Category. The counts are written by hand: adding a word means
// raising its count, and a count beyond the list would let getTranslation read past the end.
const WordTable wordTables[] = {{intensityWords, 5},
                                {descriptorWords, 9},
                                {precipitationWords, 9},
                                {obscurationWords, 8},
                                {otherWords, 5}};

// For example {"SN", 2, 2} leads to wordTables[2].words[2], "snow". A new code needs its word in
// the table first, otherwise it translates to the empty text or to another word.
const Code pairCodes[] = {
    {"VC", 0, 3}, {"RE", 0, 4}, {"MI", 1, 0}, {"PR", 1, 1}, {"BC", 1, 2}, {"DR", 1, 3},
    {"BL", 1, 4}, {"SH", 1, 5}, {"TS", 1, 6}, {"FZ", 1, 7}, {"WS", 1, 8}, {"DZ", 2, 0},
    {"RA", 2, 1}, {"SN", 2, 2}, {"SG", 2, 3}, {"IC", 2, 4}, {"PL", 2, 5}, {"GR", 2, 6},
    {"GS", 2, 7}, {"UP", 2, 8}, {"BR", 3, 0}, {"FG", 3, 1}, {"FU", 3, 2}, {"VA", 3, 3},
    {"DU", 3, 4}, {"SA", 3, 5}, {"HZ", 3, 6}, {"PY", 3, 7}, {"PO", 4, 0}, {"SQ", 4, 1},
    {"FC", 4, 2}, {"SS", 4, 3}, {"DS", 4, 4}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters pos ... pos + len - 1, all of them digits (positional fields carry no sign: a
// negative day, direction or height would collide with the -1 the callers use for "none").
bool readDigits(const std::string& s, size_t pos, size_t len, int& value) {
  // The digit limit keeps the largest value at 999999, which fits an int, and the last test keeps
  // the loop inside the string.
  if (len == 0 || len > kMaxDigits || pos + len > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    if (!isDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
  }
  // Written only after the last digit has passed, so a failed read leaves the caller's value as it
  // was.
  value = v;
  return true;
}

// An optional minus sign and one to six digits.
bool readInteger(const std::string& s, int& value) {
  const bool negative = !s.empty() && s[0] == '-';
  const size_t start = negative ? 1 : 0;
  int v = 0;
  // An empty string or a lone "-" arrives here with length 0, which readDigits refuses. A second
  // minus fails as a non-digit.
  if (!readDigits(s, start, s.size() - start, v)) return false;
  value = negative ? -v : v;
  return true;
}

// Digits with at most one decimal point (a leading minus allowed): at least one digit and at
// most six in all.
bool readNumber(const std::string& s, double& value) {
  size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  size_t digits = 0;
  bool point = false;
  double whole = 0, fraction = 0, scale = 1;
  for (; i < s.size(); ++i) {
    if (s[i] == '.') {
      if (point) return false;
      point = true;
    } else if (isDigit(s[i])) {
      if (++digits > kMaxDigits) return false;
      // After the point each digit weighs a tenth of the one before: "1.25" gives whole 1 and
      // fraction 0.2 + 0.05.
      if (point) {
        scale /= 10;
        fraction += (s[i] - '0') * scale;
      } else {
        whole = whole * 10 + (s[i] - '0');
      }
    } else {
      return false;
    }
  }
  // Refuses "", "-" and "."; forms such as ".5" and "5." hold a digit and pass.
  if (digits == 0) return false;
  value = negative ? -(whole + fraction) : whole + fraction;
  return true;
}

bool endsWith(const std::string& s, const char* suffix) {
  const std::string end(suffix);
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Metres within the range a visibility can take, rounded half away from zero.
bool toVisibility(double metres, int& visibility) {
  // Tested before rounding, so 99999.4 becomes 99999 while 99999.5 is refused. The negated form
  // also turns away NaN, for which both comparisons are false.
  if (!(metres >= 0 && metres < kMaxVisibility + 0.5)) return false;
  visibility = static_cast<int>(std::lround(metres));
  return true;
}

// The metres factor of a statute or nautical mile unit in the last two characters; 0 for
// anything else.
double mileFactor(const std::string& token) {
  if (endsWith(token, "SM")) return kStatuteMile;
  if (endsWith(token, "NM")) return kNauticalMile;
  return 0;
}

// A visibility group with its own unit: [P|M]number or fraction + SM/NM; the bound of P or M.
bool parseMileVisibility(int& visibility, const std::string& token, VisibilityBound& bound) {
  if (token.size() < 3) return false;
  const double factor = mileFactor(token);
  if (factor == 0) return false;
  // Traced for "P6SM": the body is "P6", the P sets MORE_THAN and is removed, and 6 * 1609.34
  // rounds to 9656 metres.
  std::string body = token.substr(0, token.size() - 2);
  bound = VisibilityBound::EXACT;
  if (!body.empty() && (body[0] == 'P' || body[0] == 'M')) {
    bound = body[0] == 'P' ? VisibilityBound::MORE_THAN : VisibilityBound::LESS_THAN;
    body.erase(0, 1);
  }
  double value = 0;
  if (readNumber(body, value)) return toVisibility(value * factor, visibility);
  const size_t slash = body.find('/');
  if (slash == std::string::npos) return false;
  int numerator = 0, denominator = 0;
  // Reached when the body is not a plain number. "1/2SM" gives 0.5 * 1609.34, rounded to 805
  // metres; a zero denominator is refused before the division.
  if (!readInteger(body.substr(0, slash), numerator) ||
      !readInteger(body.substr(slash + 1), denominator) || denominator == 0) {
    return false;
  }
  // Without the cast, 1/2 would be divided as integers and give 0.
  return toVisibility(static_cast<double>(numerator) / denominator * factor, visibility);
}

// Day of month, hour (24 ends a day in validity periods) and minute of a time group. Other
// six-digit groups (the turbulence and icing groups 5xxxxx and 6xxxxx of military TAFs) must
// not read as a validity on day 52.
bool isTime(int day, int hour, int maxHour, int minute = 0) {
  // maxHour is 24 for validity periods and 23 for clock times, where hour 24 is refused.
  return day >= 1 && day <= 31 && hour >= 0 && hour <= maxHour && minute >= 0 && minute <= 59;
}

}  // namespace

const char* Phenomena::Data::getTranslation() const {
  // Data is a plain struct that anyone can fill, so both numbers are checked before they index the
  // tables.
  if (category < 0 || category > 4) return "";
  const WordTable& table = wordTables[category];
  if (index < 0 || index >= table.count) return "";
  return table.words[index];
}

bool parseValidity(int& fromDay, int& fromHour, int& toDay, int& toHour, const std::string& token) {
  int a = 0, b = 0, c = 0, d = 0;
  if (token.size() == 6) {
    if (!readDigits(token, 0, 2, a) || !readDigits(token, 2, 2, b) || !readDigits(token, 4, 2, d) ||
        !isTime(a, b, 24) || !isTime(a, d, 24)) {
      return false;
    }
    // The short form holds one day, stored as both start and end; decodeLine compares the two to
    // choose its sentence. "120618" is day 12, 6 to 18 UTC.
    fromDay = a;
    fromHour = b;
    toDay = a;
    toHour = d;
    return true;
  }
  if (token.size() == 9 && token[4] == '/' && readDigits(token, 0, 2, a) &&
      readDigits(token, 2, 2, b) && readDigits(token, 5, 2, c) && readDigits(token, 7, 2, d) &&
      isTime(a, b, 24) && isTime(c, d, 24)) {
    fromDay = a;
    fromHour = b;
    toDay = c;
    toHour = d;
    return true;
  }
  return false;
}

bool parseFM(int& day, int& hour, int& minute, const std::string& token) {
  int d = 0, h = 0, m = 0;
  // The length test comes first, so the characters and fields read after it exist. "FM121830"
  // gives day 12, 18:30.
  if (token.size() != 8 || token[0] != 'F' || token[1] != 'M' || !readDigits(token, 2, 2, d) ||
      !readDigits(token, 4, 2, h) || !readDigits(token, 6, 2, m) || !isTime(d, h, 23, m)) {
    return false;
  }
  day = d;
  hour = h;
  minute = m;
  return true;
}

bool parseWind(int& direction, double& speed, double& gust, const std::string& token) {
  // With at least seven characters, the length of `rest` computed below cannot wrap below zero,
  // even for the three-letter unit.
  if (token.size() < 7) return false;
  const bool knots = endsWith(token, "KT");
  if (!knots && !endsWith(token, "MPS")) return false;
  const size_t unitLength = knots ? 2 : 3;
  const double factor = knots ? 1 : 1 / MPS_PER_KNOT;
  int dir = -1;
  // For VRB the digits are not read and dir stays -1, which decodeLine prints as a variable wind.
  if (token.compare(0, 3, "VRB") != 0 && !readDigits(token, 0, 3, dir)) return false;
  // Speeds and gusts take two or three digits (100 kt and more are written in full).
  const std::string rest = token.substr(3, token.size() - 3 - unitLength);
  const size_t g = rest.find('G');
  // Without a G, g is npos and substr takes all of `rest`. "24015G25KT" leaves "15G25": speed 15,
  // gust 25.
  const std::string speedText = rest.substr(0, g);
  int speedValue = 0, gustValue = -1;
  if (speedText.size() < 2 || speedText.size() > 3 ||
      !readDigits(speedText, 0, speedText.size(), speedValue)) {
    return false;
  }
  if (g != std::string::npos) {
    const std::string gustText = rest.substr(g + 1);
    if (gustText.size() < 2 || gustText.size() > 3 ||
        !readDigits(gustText, 0, gustText.size(), gustValue)) {
      return false;
    }
    // Every check has passed by now, so a refused token never leaves a gust behind without its
    // speed and direction.
    gust = gustValue * factor;
  }
  speed = speedValue * factor;
  direction = dir;
  return true;
}

bool parseVariableWind(int& from, int& to, const std::string& token) {
  int a = 0, b = 0;
  if (token.size() != 7 || token[3] != 'V' || !readDigits(token, 0, 3, a) ||
      !readDigits(token, 4, 3, b)) {
    return false;
  }
  from = a;
  to = b;
  return true;
}

bool parseClouds(Ceiling::Type& type, int& height, bool& isCB, const std::string& token) {
  isCB = false;
  if (token == "SKC" || token == "NSC" || token == "NCD" || token == "CLR") {
    type = Ceiling::SKY_CLEAR;
    height = -1;
    return true;
  }
  // A layer needs three letters and three digits, so six characters at least.
  if (token.size() <= 5) return false;
  type = Ceiling::NONE;
  const std::string cover = token.substr(0, 3);
  if (cover == "FEW") {
    type = Ceiling::FEW;
  } else if (cover == "SCT") {
    type = Ceiling::SCATTERED;
  } else if (cover == "BKN") {
    type = Ceiling::BROKEN;
  } else if (cover == "OVC") {
    type = Ceiling::OVERCAST;
  } else {
    return false;
  }
  int hundreds = 0;
  if (!readDigits(token, 3, 3, hundreds)) return false;
  // What follows the three digits is not checked, only searched for a closing CB: "BKN025CB" is
  // broken at 2500 feet with isCB set, while "SCT020TCU" reads as a plain layer at 2000.
  isCB = endsWith(token, "CB");
  height = hundreds * 100;
  return true;
}

bool parseProbability(int& probability, const std::string& token) {
  if (token.compare(0, 4, "PROB") != 0) return false;
  int value = 0;
  if (!readInteger(token.substr(4), value)) return false;
  probability = value;
  return true;
}

// Walks the token once as a small state machine. "M05/M12" passes states 2, 3, 4, 5 and 6 and
// gives -5 and -12; "12/" ends in state 4 and is refused, since the dew point needs a digit.
bool parseTempAndDewpoint(int& temperature, int& dewPoint, const std::string& token) {
  if (token.size() < 3) return false;
  // States: 1 start, 2 after the temperature's M, 3 temperature digits, 4 after '/',
  // 5 after the dew point's M, 6 dew point digits.
  int state = 1;
  bool tempNegative = false, dewNegative = false;
  int temp = 0, dew = 0;
  size_t tempDigits = 0, dewDigits = 0;
  for (const char c : token) {
    const bool digit = isDigit(c);
    switch (state) {
      case 1:
        if (c == 'M') {
          tempNegative = true;
          state = 2;
          // Skips the digit code below the switch, because the M is no digit; the other `continue`
          // statements do the same for "/" and the second M.
          continue;
        }
        if (!digit) return false;
        state = 3;
        break;
      case 2:
        if (!digit) return false;
        state = 3;
        break;
      case 3:
        if (c == '/') {
          state = 4;
          continue;
        }
        if (!digit) return false;
        break;
      case 4:
        if (c == 'M') {
          dewNegative = true;
          state = 5;
          continue;
        }
        if (!digit) return false;
        state = 6;
        break;
      case 5:
      case 6:
        if (!digit) return false;
        state = 6;
        break;
    }
    // Here c is a digit of the temperature (state 3) or of the dew point (state 6).
    if (state == 3) {
      // Limits the digits while they are read, since the range test comes only after the loop and
      // temp could overflow before it.
      if (++tempDigits > kMaxDigits) return false;
      temp = temp * 10 + (c - '0');
    } else {
      if (++dewDigits > kMaxDigits) return false;
      dew = dew * 10 + (c - '0');
    }
  }
  // Beyond +-99 degrees the group is garbage, not weather.
  if (state != 6 || temp > 99 || dew > 99) return false;
  temperature = tempNegative ? -temp : temp;
  dewPoint = dewNegative ? -dew : dew;
  return true;
}

bool parseAltimeterSetting(double& pressure, const std::string& token) {
  if (token.size() < 2 || (token[0] != 'Q' && token[0] != 'A')) return false;
  int value = 0;
  if (!readInteger(token.substr(1), value)) return false;
  // "A2992" is 29.92 inches, about 1013.2 hPa; a Q value is already in hPa.
  pressure = token[0] == 'Q' ? value : value * 0.01 * 33.86383613011467;
  return true;
}

bool parseIssueTime(int& day, int& hour, int& minute, const std::string& token) {
  int d = 0, h = 0, m = 0;
  // The closing Z is what separates this group from the six-digit validity form.
  if (token.size() != 7 || token[6] != 'Z' || !readDigits(token, 0, 2, d) ||
      !readDigits(token, 2, 2, h) || !readDigits(token, 4, 2, m) || !isTime(d, h, 23, m)) {
    return false;
  }
  day = d;
  hour = h;
  minute = m;
  return true;
}

// Reads signs singly and letters in pairs. "+TSRA" yields heavy, thunderstorm and rain, in that
// order.
bool parsePhenomena(std::vector<Phenomena::Data>& list, const std::string& token) {
  if (token.empty()) return false;
  std::vector<Phenomena::Data> found;
  bool pairStart = true;
  char first = 0;
  for (const char c : token) {
    if (c == '+' || c == '-') {
      // A sign may stand only between pairs, so "R+A" is refused.
      if (!pairStart) return false;
      found.push_back({c == '+' ? 2 : 0, Phenomena::IntensityProximity});
      continue;
    }
    if (pairStart) {
      first = c;
      pairStart = false;
      continue;
    }
    pairStart = true;
    const Code* match = nullptr;
    for (const Code& code : pairCodes) {
      if (code.code[0] == first && code.code[1] == c) {
        match = &code;
        break;
      }
    }
    if (!match) return false;
    // Data takes the index first and the category second, the reverse of the order in Code.
    found.push_back({match->index, match->category});
  }
  // pairStart is false when a letter is left without its partner, as in "RAS".
  if (!pairStart || found.empty()) return false;
  // Appends without clearing, so a caller reusing the list must empty it between groups, as
  // decodeLine does.
  list.insert(list.end(), found.begin(), found.end());
  return true;
}

bool parseVisibility(int& visibility, const std::string& token, const std::string& next,
                     VisibilityBound* bound) {
  // This also stops the fraction of "1 1/2SM" from being read again when decodeLine moves on to
  // it, because the whole visibility is already set.
  if (visibility >= 0) return false;
  VisibilityBound tokenBound = VisibilityBound::EXACT;
  if (bound) *bound = tokenBound;
  double value = 0;
  if (!readNumber(token, value)) {
    if (!parseMileVisibility(visibility, token, tokenBound)) return false;
    if (bound) *bound = tokenBound;
    return true;
  }
  // A whole number before a fraction of miles ("1 1/2SM") counts in that unit; any other
  // number is metres.
  const double factor = mileFactor(next);
  // A separate variable, so a `next` that fails to parse leaves `visibility` untouched and the
  // token can still be read as metres.
  int fraction = -1;
  VisibilityBound fractionBound = VisibilityBound::EXACT;
  if (factor != 0 && parseMileVisibility(fraction, next, fractionBound) &&
      fractionBound == VisibilityBound::EXACT) {
    // For "1 1/2SM" the whole mile rounds to 1609 and the fraction to 805, together 2414 metres.
    int whole = 0;
    if (!toVisibility(value * factor, whole)) return false;
    return toVisibility(static_cast<double>(whole) + fraction, visibility);
  }
  return toVisibility(value, visibility);
}
