// The METAR/TAF group readers: accepted shapes, their values, and the tokens they refuse
// (overlapping shapes, garbage that must not turn into a number).
#include <gtest/gtest.h>

#include "MetarTafParsers.h"

#include <cmath>
#include <string>
#include <vector>

// Runs tables of tokens through the group readers, which return whether they accept a token and
// write its values through reference parameters. The outputs are preset to values such as -7 that
// no expected result uses, so a refused token can be shown to have left them alone. Three readers
// differ: parseClouds() clears its CB flag even when it refuses, parsePhenomena() appends to a
// list, and parseVisibility() also reads its output, to see whether a visibility is already known,
// and looks at the following token. Results are in knots, feet, metres and hectopascals, whatever
// unit the token used.
TEST(MetarTafParsers, ValidityAndChangeTimes) {
  struct Case {
    std::string token;
    bool ok;
    std::vector<int> values;
  };
  // Two shapes are accepted. 1218/1318 gives day and hour of both ends; the older 121824 names one
  // day and two hours, so the day is returned twice: 12, 18, 12, 24. Hour 24 is valid as an end,
  // hour 25 is not.
  const Case validity[] = {
      {"1218/1318", true, {12, 18, 13, 18}},
      {"121824", true, {12, 18, 12, 24}},
      {"R27L/1200", false, {}},  // runway visual range, also nine characters
      {"12-8/1318", false, {}},
      {"-12345", false, {}},  // a sign is no day
      {"12345", false, {}},
      {"1218/13189", false, {}},
      // Days, hours and minutes out of range: the icing and turbulence groups of military
      // TAFs (520009) are no validity on day 52.
      {"520009", false, {}},
      {"3218/0118", false, {}},
      {"1225/1318", false, {}},
  };
  for (const auto& c : validity) {
    // All four outputs are compared after a refusal as well, so a reader that stored the first day
    // before finding a bad second half would fail.
    int a = -7, b = -7, d = -7, e = -7;
    EXPECT_EQ(parseValidity(a, b, d, e, c.token), c.ok) << c.token;
    if (c.ok) EXPECT_EQ((std::vector<int>{a, b, d, e}), c.values) << c.token;
    else EXPECT_EQ((std::vector<int>{a, b, d, e}), (std::vector<int>{-7, -7, -7, -7})) << c.token;
  }
  // Unlike the end of a validity, a change time cannot be hour 24: FM122400 is refused, as is
  // minute 60.
  const Case times[] = {
      {"FM121800", true, {12, 18, 0}},  {"FM120905", true, {12, 9, 5}},
      {"FM12180", false, {}},           {"FM1218000", false, {}},
      {"FX121800", false, {}},          {"FM12-800", false, {}},
      {"FM122400", false, {}},          {"FM121860", false, {}},
  };
  for (const auto& c : times) {
    int d = -7, h = -7, m = -7;
    EXPECT_EQ(parseFM(d, h, m, c.token), c.ok) << c.token;
    if (c.ok) EXPECT_EQ((std::vector<int>{d, h, m}), c.values) << c.token;
  }
  // The final Z is what tells an issue time from a validity: 121720 without it has the same six
  // digit shape as 121824 above.
  const Case issue[] = {
      {"121720Z", true, {12, 17, 20}}, {"121720", false, {}}, {"1217200Z", false, {}},
      {"12172AZ", false, {}},          {"001720Z", false, {}},
  };
  for (const auto& c : issue) {
    int d = -7, h = -7, m = -7;
    EXPECT_EQ(parseIssueTime(d, h, m, c.token), c.ok) << c.token;
    if (c.ok) EXPECT_EQ((std::vector<int>{d, h, m}), c.values) << c.token;
  }
}

TEST(MetarTafParsers, WindGroups) {
  struct Case {
    std::string token;
    bool ok;
    int direction;
    double speed, gust;  // gust -1: not written
  };
  // Direction takes three digits and the speed two or three, so 270105G120KT splits into 270, 105
  // and 120, while one or four speed digits are refused. VRB is returned as direction -1. Metres
  // per second are converted: 5 / 0.514444444 is about 9.72 kt.
  const Case cases[] = {
      {"27015KT", true, 270, 15, -1},
      {"27015G25KT", true, 270, 15, 25},
      {"VRB03KT", true, -1, 3, -1},
      {"24005MPS", true, 240, 5 / 0.514444444, -1},
      {"00000KT", true, 0, 0, -1},
      // Speeds of 100 kt and more are written with three digits and read in full.
      {"270105G120KT", true, 270, 105, 120},
      {"2701KT", false, 0, 0, 0},
      {"27015KMH", false, 0, 0, 0},
      {"27015GKT", false, 0, 0, 0},     // a gust mark without digits
      {"-1015KT", false, 0, 0, 0},      // a sign would read as "variable"
      {"2701234KT", false, 0, 0, 0},
      {"ABC15KT", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int direction = -7;
    // The gust starts at -1 because the reader leaves it alone when none is written; the caller
    // has to preset it.
    double speed = -7, gust = -1;
    EXPECT_EQ(parseWind(direction, speed, gust, c.token), c.ok) << c.token;
    // The numbers in a refused row are only fillers, so they must not be compared.
    if (!c.ok) {
      EXPECT_EQ(direction, -7) << c.token;
      continue;
    }
    EXPECT_EQ(direction, c.direction) << c.token;
    EXPECT_NEAR(speed, c.speed, 1e-9) << c.token;
    EXPECT_NEAR(gust, c.gust, 1e-9) << c.token;
  }
  int from = -7, to = -7;
  EXPECT_TRUE(parseVariableWind(from, to, "180V240"));
  EXPECT_EQ(from, 180);
  EXPECT_EQ(to, 240);
  // Each token breaks one rule: too short, wrong separator, a letter among the digits of a token
  // with the right length, too long.
  for (const char* bad : {"180V24", "180X240", "18AV240", "180V2400"})
    EXPECT_FALSE(parseVariableWind(from, to, bad)) << bad;
}

TEST(MetarTafParsers, CloudLayers) {
  struct Case {
    std::string token;
    bool ok;
    Ceiling::Type type;
    int height;
    bool cb;
  };
  // The three digits count hundreds of feet, so BKN020 is 20 x 100 = 2000 ft. The codes for no
  // cloud are accepted with height -1. TCU is allowed as a suffix but does not set the flag, which
  // stands for CB alone.
  const Case cases[] = {
      {"BKN020CB", true, Ceiling::BROKEN, 2000, true},
      {"FEW250", true, Ceiling::FEW, 25000, false},
      {"SCT030TCU", true, Ceiling::SCATTERED, 3000, false},
      {"OVC008", true, Ceiling::OVERCAST, 800, false},
      {"NSC", true, Ceiling::SKY_CLEAR, -1, false},
      {"SKC", true, Ceiling::SKY_CLEAR, -1, false},
      {"NCD", true, Ceiling::SKY_CLEAR, -1, false},
      {"CLR", true, Ceiling::SKY_CLEAR, -1, false},
      {"VV001", false, Ceiling::NONE, 0, false},
      {"OVC///", false, Ceiling::NONE, 0, false},
      {"OVC-01", false, Ceiling::NONE, 0, false},  // a sign would read as "no layer"
      {"XYZ010", false, Ceiling::NONE, 0, false},
  };
  for (const auto& c : cases) {
    Ceiling::Type type = Ceiling::NONE;
    int height = -7;
    // Starts as true so that the clearing shows, on accepted layers without CB as well as on
    // refused tokens.
    bool cb = true;
    EXPECT_EQ(parseClouds(type, height, cb, c.token), c.ok) << c.token;
    EXPECT_EQ(cb, c.cb) << c.token;  // cleared even on false
    if (!c.ok) continue;
    EXPECT_EQ(type, c.type) << c.token;
    EXPECT_EQ(height, c.height) << c.token;
  }
  // The table is indexed by the enum value, so its texts must stay in the order of Ceiling::Type.
  EXPECT_STREQ(ceilingTranslation[Ceiling::OVERCAST], "overcast");
}

TEST(MetarTafParsers, ProbabilityTemperatureAndPressure) {
  int p = -7;
  EXPECT_TRUE(parseProbability(p, "PROB30"));
  EXPECT_EQ(p, 30);
  EXPECT_TRUE(parseProbability(p, "PROB40"));
  EXPECT_EQ(p, 40);
  // Missing digits, a sign, a letter, too many digits and a wrong prefix; p is set back before
  // each call because the accepted tokens above changed it.
  for (const char* bad : {"PROB", "PROB-", "PROBX", "PROB1234567", "PRO30"}) {
    p = -7;
    EXPECT_FALSE(parseProbability(p, bad)) << bad;
    EXPECT_EQ(p, -7) << bad;
  }

  struct TempCase {
    std::string token;
    bool ok;
    int temperature, dewPoint;
  };
  // M stands for minus, so M05/M08 is -5 and -8, and M00 is plain 0. Each side needs two digits,
  // which keeps the visibility 1/2SM from passing as a temperature. The long dew point would not
  // fit an int.
  const TempCase temps[] = {
      {"M05/M08", true, -5, -8}, {"12/M01", true, 12, -1},     {"17/12", true, 17, 12},
      {"M00/M00", true, 0, 0},   {"12/", false, 0, 0},         {"M/05", false, 0, 0},
      {"1/2SM", false, 0, 0},    {"M999999/1", false, 0, 0},   {"100/01", false, 0, 0},
      {"12/34567890123", false, 0, 0}, {"12/M", false, 0, 0},  {"MM1/2", false, 0, 0},
  };
  for (const auto& c : temps) {
    int t = -7, d = -7;
    EXPECT_EQ(parseTempAndDewpoint(t, d, c.token), c.ok) << c.token;
    // In 12/M the temperature is readable and the dew point is not; neither may be stored.
    EXPECT_EQ(t, c.ok ? c.temperature : -7) << c.token;
    EXPECT_EQ(d, c.ok ? c.dewPoint : -7) << c.token;
  }

  double pressure = -7;
  EXPECT_TRUE(parseAltimeterSetting(pressure, "Q1013"));
  EXPECT_DOUBLE_EQ(pressure, 1013);
  // The A group counts hundredths of an inch of mercury: 29.92 x 33.8639 is about 1013.2 hPa,
  // hence the tolerance instead of an exact comparison.
  EXPECT_TRUE(parseAltimeterSetting(pressure, "A2992"));
  EXPECT_NEAR(pressure, 1013.2, 0.05);
  // QNH3022INS begins with Q like a valid group, so the first letter alone does not decide. Eleven
  // digits would overflow an int.
  for (const char* bad : {"Q", "A", "Q-", "Q10.13", "A12345678901", "QNH3022INS"}) {
    pressure = -7;
    EXPECT_FALSE(parseAltimeterSetting(pressure, bad)) << bad;
    EXPECT_EQ(pressure, -7) << bad;
  }
}

TEST(MetarTafParsers, WeatherPhenomena) {
  struct Case {
    std::string token;
    bool ok;
    std::string words;
  };
  // After any signs, the token is read in pairs of letters, and one code may translate to several
  // words, as FC does. A refusal appends nothing: RAS starts with the valid RA, yet no "rain" is
  // left in the list.
  const Case cases[] = {
      {"+TSRA", true, "heavy thunderstorm rain"},
      {"VCSH", true, "in vicinity shower"},
      {"-", true, "light"},
      {"+-RA", true, "heavy light rain"},
      {"FZRA", true, "freezing rain"},
      {"REDZ", true, "recent drizzle"},
      {"BCFG", true, "patches fog"},
      {"FC", true, "funnel cloud tornado waterspout"},
      {"R+A", false, ""},
      {"RAS", false, ""},  // half a pair left
      {"NSW", false, ""},
      {"R24", false, ""},
      {"ra", false, ""},  // codes are upper case
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::vector<Phenomena::Data> list{{1, Phenomena::Precipitation}};  // kept, appended to
    EXPECT_EQ(parsePhenomena(list, c.token), c.ok) << c.token;
    std::string words;
    // Starts at 1 to skip the entry that was there before the call, so an empty result means that
    // the reader added nothing.
    for (size_t i = 1; i < list.size(); ++i) words += (i > 1 ? " " : "") + std::string(list[i].getTranslation());
    EXPECT_EQ(words, c.words) << c.token;
    EXPECT_STREQ(list[0].getTranslation(), "rain");
  }
  // A Data pairs an index with a category, and the text is looked up by both. An index or category
  // outside the tables gives an empty text, not a null pointer.
  EXPECT_STREQ((Phenomena::Data{1, Phenomena::IntensityProximity}).getTranslation(), "moderate");
  EXPECT_STREQ((Phenomena::Data{0, 5}).getTranslation(), "");
  EXPECT_STREQ((Phenomena::Data{9, Phenomena::Other}).getTranslation(), "");
}

TEST(MetarTafParsers, Visibility) {
  struct Case {
    std::string token, next;
    bool ok;
    int metres;
  };
  // Statute miles are multiplied by 1609.344 and rounded: 1/2SM is 804.67, so 805. A whole number
  // followed by a fraction with a unit is one value: 1 and 3/4SM make 1.75 miles, 2816 m. The
  // limit applies after conversion, so 99SM, about 159325 m, is refused although its number is
  // small.
  const Case cases[] = {
      {"9999", "FEW020", true, 9999},
      {"0800", "", true, 800},
      {"10SM", "", true, 16093},
      {"P6SM", "", true, 9656},
      {"1/2SM", "", true, 805},
      {"1", "1/2SM", true, 2414},
      {"1", "3/4SM", true, 2816},
      {"5NM", "", true, 9260},
      {"1", "9999", true, 1},  // a number after a number brings no unit
      {"M1/4SM", "", true, 402},
      {"1", "M1/4SM", true, 1},  // a bound belongs to a group of its own
      {"5KM", "", false, 0},
      {"1/0SM", "", false, 0},  // no division by zero
      {"", "FEW020", false, 0},  // a cleaned "=" is no visibility of 0 m
      {".", "FEW020", false, 0},
      {"-", "FEW020", false, 0},
      {"PSM", "", false, 0},
      {"-500", "", false, 0},
      {"12345678901", "", false, 0},
      {"100000", "", false, 0},  // beyond 99999 m
      {"99SM", "", false, 0},
      {"999999", "1/2SM", false, 0},
  };
  for (const auto& c : cases) {
    // The -1 means that no visibility has been read yet and is needed for the call to accept
    // anything; a value already there makes the reader refuse, as the last check shows.
    int visibility = -1;
    EXPECT_EQ(parseVisibility(visibility, c.token, c.next), c.ok) << c.token << " " << c.next;
    EXPECT_EQ(visibility, c.ok ? c.metres : -1) << c.token << " " << c.next;
  }
  int visibility = 9999;  // only the first visibility group counts
  EXPECT_FALSE(parseVisibility(visibility, "4000", "BKN010"));
  EXPECT_EQ(visibility, 9999);
}

TEST(MetarTafParsers, VisibilityKeepsItsBound) {
  struct Case {
    std::string token, next;
    VisibilityBound bound;
  };
  // The prefix changes only the bound, not the distance: P6SM is still 9656 m in the table above,
  // so a caller that ignores the bound loses the "more than".
  const Case cases[] = {
      {"P6SM", "", VisibilityBound::MORE_THAN},  {"M1/4SM", "", VisibilityBound::LESS_THAN},
      {"P5NM", "", VisibilityBound::MORE_THAN},  {"10SM", "", VisibilityBound::EXACT},
      {"1", "1/2SM", VisibilityBound::EXACT},    {"9999", "FEW020", VisibilityBound::EXACT},
  };
  for (const auto& c : cases) {
    int visibility = -1;
    // Preset to something other than the expected bounds, so that one left unwritten fails, EXACT
    // included.
    VisibilityBound bound = VisibilityBound(-1);
    // The bound is an optional last argument; the test before this one calls the reader without
    // it.
    EXPECT_TRUE(parseVisibility(visibility, c.token, c.next, &bound)) << c.token;
    EXPECT_EQ(bound, c.bound) << c.token;
  }
}
