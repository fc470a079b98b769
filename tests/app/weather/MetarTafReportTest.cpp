// Weather reports as lines of tokens and their decoding into hypertext sentences.
#include <gtest/gtest.h>

#include "FISDataManager.h"
#include "FlexibleFont.h"
#include "Metar.h"
#include "ReportText.h"
#include "ReportTranslation.h"
#include "Taf.h"

#include <string>
#include <vector>

namespace {

// Opens each block of sentences in the decoded markup. The report's own lines stand in plain \T
// elements without this style, so a search for it finds the sentences and not the lines.
const std::string kStyleStart = "\\ \\S0\\128\\196\\255\\0\\\\T\"";

// Goes past parseReportText and its check of the kind word, so that the tests can make reports
// from single groups.
ReportLines linesOf(const std::string& text) { return makeReportLines(splitReportTokens(text)); }

// The sentence block of every line of a decoded report.
std::vector<std::string> sentenceBlocks(const AMetarTafBase& report) {
  const std::string markup = report.calcHTITranslation(false);
  std::vector<std::string> blocks;
  // Steps from block to block: at moves behind the style prefix, the block runs up to the closing
  // quote and two markup line breaks, and the next search starts inside the block just read. The
  // \n searched for is a backslash and an n, while the sentences hold real line feeds, so those do
  // not end a block.
  for (size_t at = markup.find(kStyleStart); at != std::string::npos;
       at = markup.find(kStyleStart, at)) {
    at += kStyleStart.size();
    const size_t end = markup.find("\"\\n\\n", at);
    if (end == std::string::npos) break;
    blocks.push_back(markup.substr(at, end - at));
  }
  return blocks;
}

// The sentences of all lines of a METAR made from the text.
std::string sentencesOf(const std::string& text) {
  // A Metar serves here for change groups such as FM121805 too. Such a group as the first token
  // leaves an empty line before it, which adds nothing to the result.
  std::string all;
  for (const auto& block : sentenceBlocks(Metar(linesOf(text)))) all += block;
  return all;
}

}  // namespace

TEST(MetarTafReport, LinesTokensAndIdentifier) {
  const Taf taf(linesOf("TAF EDDF 121100Z 1212/1318 24010KT 9999 SCT030 PROB30 TEMPO 1214/1218 "
                        "TSRA BECMG 1300/1302 VRB03KT FM131200 27015KT"));
  // PROB30 opens no line, so it ends the first line although it stands right before TEMPO in the
  // text.
  EXPECT_EQ(taf.tokenToString(),
            "TAF EDDF 121100Z 1212/1318 24010KT 9999 SCT030 PROB30\nTEMPO 1214/1218 TSRA\n"
            "BECMG 1300/1302 VRB03KT\nFM131200 27015KT");
  // A Taf passes over TAF, AMD and COR to find the station, while a Metar returns its first token,
  // here the kind word.
  EXPECT_EQ(taf.getIdentifier(), "EDDF");
  EXPECT_EQ(Taf(linesOf("TAF AMD COR EDDF 121100Z")).getIdentifier(), "EDDF");
  EXPECT_EQ(Metar(linesOf("METAR EDDF 121850Z")).getIdentifier(), "METAR");
  EXPECT_EQ(Taf(linesOf("TAF AMD\nBECMG EDDF")).getIdentifier(), "");  // first line only

  // Cleaning strips " =\t_;" at both ends only; an emptied token keeps its place.
  const Metar cleaned({{"METAR", "_;", "Q1013=", "M05/M08", "=", "=A_B="}});
  EXPECT_EQ(cleaned.getLines(), (ReportLines{{"METAR", "", "Q1013", "M05/M08", "", "A_B"}}));
  // Each emptied token still gets its separator, hence the two blanks.
  EXPECT_EQ(cleaned.tokenToString(), "METAR  Q1013 M05/M08  A_B");

  const Metar empty(linesOf(" \t\r\n"));
  EXPECT_TRUE(empty.getLines().empty());
  EXPECT_EQ(empty.getIdentifier(), "");
  EXPECT_EQ(empty.tokenToString(), "");

  // A first token that opens a line keeps the empty first line; "FM" alone opens one, "F"
  // and decorated change words do not.
  EXPECT_EQ(makeReportLines({"FM", "F", "TEMPOX", "PROB30", "BECMG"}),
            (ReportLines{{}, {"FM", "F", "TEMPOX", "PROB30"}, {"BECMG"}}));
}

TEST(MetarTafReport, CopiesAndTexts) {
  const Metar metar(linesOf("METAR EDDF 121850Z 24012KT"));
  const auto copy = metar.newCopy();
  ASSERT_EQ(copy->getType(), IChartElementReport::METAR);
  EXPECT_EQ(copy->calcHTITranslation(false), metar.calcHTITranslation(false));
  const auto tafCopy = Taf(linesOf("TAF EDDF")).newCopy();
  EXPECT_EQ(tafCopy->getType(), IChartElementReport::TAF);
  EXPECT_EQ(tafCopy->calcHTITranslation(true), "\\T\"TAF EDDF\n\"\\n");

  struct Case {
    std::string text;
    IChartElementReport::Type type;  // checked when a report comes
    bool report;
    std::string station;
  };
  // A report needs a known kind word in capitals and a station after it. SPECI makes a METAR
  // report and TAF.AMD a TAF, and leading blanks or a tab do not matter.
  const Case cases[] = {
      {"METAR KCXP 240355Z AUTO 32003KT", IChartElementReport::METAR, true, "KCXP"},
      {"SPECI KSNS 240356Z 00000KT", IChartElementReport::METAR, true, "KSNS"},
      {"TAF KNID 2323/2423\n     BECMG 2401/2403", IChartElementReport::TAF, true, "KNID"},
      {"  TAF.AMD\tKSFO 240520Z", IChartElementReport::TAF, true, "KSFO"},
      {"PIREP KXYZ 240355Z", IChartElementReport::METAR, false, ""},
      {"WINDS SFO 240000Z", IChartElementReport::METAR, false, ""},
      {"METAR", IChartElementReport::METAR, false, ""},
      {"metar KCXP", IChartElementReport::METAR, false, ""},
  };
  for (const auto& c : cases) {
    const ReportText parsed = parseReportText(c.text);
    ASSERT_EQ(parsed.report != nullptr, c.report) << c.text;
    if (!c.report) continue;
    EXPECT_EQ(parsed.report->getType(), c.type) << c.text;
    EXPECT_EQ(parsed.station, c.station) << c.text;
  }
  // The kind word stays the first token; the line feed before a change group does not matter.
  EXPECT_EQ(parseReportText("TAF KNID 2323/2423\n     BECMG 2401/2403").report->tokenToString(),
            "TAF KNID 2323/2423\nBECMG 2401/2403");
}

TEST(MetarTafReport, DecodesTheExampleMetarExactly) {
  // The sentences follow the order of the groups, and EDDF gives none. Traced: 12kt * 1.852 =
  // 22.2, shown as 22km/h; 9999 m / 1852 = 5.399, shown as 5.40NM; FEW020 is 20 * 100 = 2000 feet
  // or 609.6 m, shown as 610m; 17 * 9 / 5 + 32 = 62.6, shown as 63F; 1012 mBar / 33.8639 = 29.88
  // inches.
  const Metar metar(
      linesOf("EDDF 121850Z 24012G25KT 200V270 9999 -SHRA FEW020CB 17/12 Q1012 NOSIG"));
  // The literals break before C and F because both are hex digits and would be drawn into the \xB0
  // escape.
  EXPECT_EQ(metar.calcHTITranslation(false),
            "\\T\"EDDF 121850Z 24012G25KT 200V270 9999 -SHRA FEW020CB 17/12 Q1012 NOSIG\"\\n"
            "\\ \\S0\\128\\196\\255\\0\\\\T\""
            "Issue time: 18:50 of day 12 of this month\n"
            "Wind from 240\xC2\xB0 at 12kt (22km/h) gusts: 25kt (46km/h)\n"
            "Wind variable from 200\xC2\xB0 to 270\xC2\xB0\n"
            "Visibility 5.40NM (10.0km)\n"
            "light shower rain\n"
            "Cumulonimbus clouds few at 2000feet (610m) AGL\n"
            "Temperature: 17 \xC2\xB0" "C (63 \xC2\xB0" "F) Dewpoint: 12 \xC2\xB0" "C (54 \xC2\xB0" "F)\n"
            "QNH/Altimeter Setting: 1012mBar 29.88Hg\n"
            "No significant changes expected in the following 2 hours.\n"
            "\"\\n\\n");
  EXPECT_EQ(metar.calcHTITranslation(true),
            "\\T\"EDDF 121850Z 24012G25KT 200V270 9999 -SHRA FEW020CB 17/12 Q1012 NOSIG\n\"\\n");

  const Metar none(ReportLines{});
  EXPECT_EQ(none.calcHTITranslation(false), "");
  EXPECT_EQ(none.calcHTITranslation(true), "\\T\"\n\"\\n");
}

TEST(MetarTafReport, DecodesTheFourLineTaf) {
  const Taf taf(linesOf("TAF EDDF 121100Z 1212/1318 24010KT 9999 SCT030 PROB30 TEMPO 1214/1218 "
                        "TSRA BECMG 1300/1302 VRB03KT FM131200 27015KT"));
  const std::string markup = taf.calcHTITranslation(false);
  EXPECT_EQ(markup.substr(0, markup.find("\"\\n")),
            "\\T\"TAF EDDF 121100Z 1212/1318 24010KT 9999 SCT030 PROB30");
  // One block per line. The probability stands at the end of the first block because PROB30
  // belongs to that line. 1212/1318 spans two days and names both; 1214/1218 stays within day 12
  // and names it once.
  EXPECT_EQ(sentenceBlocks(taf),
            (std::vector<std::string>{
                "Issue time: 11:00 of day 12 of this month\n"
                "Valid from 12 UTC of day 12 to 18 UTC of day 13 of this month\n"
                "Wind from 240\xC2\xB0 at 10kt (19km/h)\n"
                "Visibility 5.40NM (10.0km)\n"
                "Clouds scattered at 3000feet (914m) AGL\n"
                "30% probability:\n",
                "Temporary weather changes:\n"
                "Valid from 14 to 18 UTC at day 12 of this month\n"
                "thunderstorm rain\n",
                "Becoming:\n"
                "Valid from 0 to 2 UTC at day 13 of this month\n"
                "Wind variable at 3kt (6km/h)\n",
                "Valid from 12:00 UTC of day 13 of this month\n"
                "Wind from 270\xC2\xB0 at 15kt (28km/h)\n"}));
  // Lines are separated by one backslash, the last one ends the report.
  EXPECT_NE(markup.find("\"\\n\\n\\\\T\"TEMPO 1214/1218 TSRA\"\\n"), std::string::npos);
  EXPECT_EQ(markup.substr(markup.size() - 5), "\"\\n\\n");
  EXPECT_EQ(taf.calcHTITranslation(true),
            "\\T\"TAF EDDF 121100Z 1212/1318 24010KT 9999 SCT030 PROB30\nTEMPO 1214/1218 TSRA\n"
            "BECMG 1300/1302 VRB03KT\nFM131200 27015KT\n\"\\n");
}

TEST(MetarTafReport, SentencesOfSingleGroups) {
  struct Case {
    std::string line;
    std::string sentences;
  };
  // A leading X is a token that gives no sentence. A second wind after PROB30 gets its own
  // sentence, but the 4000 after PROB40 or after the BECMG period gets none. 24005MPS shows that
  // rounding comes last: 5 m/s is 9.72kt, shown as 10kt, and 9.72 * 1.852 = 18.0 gives 18km/h,
  // where 10 * 1.852 would give 18.5. M05 is -5, and -5 * 9 / 5 + 32 = 23F. Issue times pad the
  // hour (02:03), FM times do not (9:00).
  const Case cases[] = {
      {"X 27015G25KT PROB30 18005KT", "Wind from 270\xC2\xB0 at 15kt (28km/h) gusts: 25kt (46km/h)\n"
                                      "30% probability:\nWind from 180\xC2\xB0 at 5kt (9km/h)\n"},
      {"X VRB02KT", "Wind variable at 2kt (4km/h)\n"},
      {"X SKC NSC NCD CLR", "No significant clouds\nNo significant clouds\n"
                            "No significant clouds\nNo significant clouds\n"},
      {"FM121805", "Valid from 18:05 UTC of day 12 of this month\n"},
      {"FM120900", "Valid from 9:00 UTC of day 12 of this month\n"},
      {"X 9999 PROB40 4000 BKN010", "Visibility 5.40NM (10.0km)\n40% probability:\n"
                                    "Clouds broken at 1000feet (305m) AGL\n"},
      {"X 1 1/2SM BR", "Visibility 1.30NM (2.4km)\nmist\n"},
      {"X M1/4SM FG", "Visibility less than 0.22NM (0.4km)\nfog\n"},
      {"X P6SM SKC", "Visibility more than 5.21NM (9.7km)\nNo significant clouds\n"},
      {"BECMG 1220/1222 4000", "Becoming:\nValid from 20 to 22 UTC at day 12 of this month\n"},
      {"X CAVOK TCU CB OVC100CB", "Clouds and visibility ok\nTowering cumulus clouds\n"
                                  "Cumulonimbus clouds\nCumulonimbus clouds overcast at 10000feet "
                                  "(3048m) AGL\n"},
      {"X M05/M08 A2992", "Temperature: -5 \xC2\xB0" "C (23 \xC2\xB0" "F) Dewpoint: -8 \xC2\xB0"
                          "C (18 \xC2\xB0" "F)\nQNH/Altimeter Setting: 1013mBar 29.92Hg\n"},
      {"X 010203Z 24005MPS", "Issue time: 02:03 of day 1 of this month\n"
                             "Wind from 240\xC2\xB0 at 10kt (18km/h)\n"},
      // Remarks give no sentences ("PK WND 28045/1955" is no temperature), the line keeps them.
      {"X 10SM RMK AO2 PK WND 28045/1955 TS OHD MOV E SLP253", "Visibility 8.69NM (16.1km)\n"},
      // Hostile groups give nothing: no visibility of 0 m, no division by zero, no overflow.
      {"X = 1/0SM M999999/1 12345678901 99999999999KT Q99999999999 A", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sentencesOf(c.line), c.sentences) << c.line;
  }

  // Remarks end the decoding of the report: a change group after them gives no sentence, but
  // every token is still shown.
  const Metar remarks(linesOf("METAR X 17/12 RMK AO2 FMXXXX 28045KT"));
  // The line opened by FMXXXX keeps its block, but the block is empty, as the effect of RMK holds
  // on across lines.
  EXPECT_EQ(sentenceBlocks(remarks),
            (std::vector<std::string>{"Temperature: 17 \xC2\xB0" "C (63 \xC2\xB0" "F) Dewpoint: "
                                      "12 \xC2\xB0" "C (54 \xC2\xB0" "F)\n", ""}));
  EXPECT_EQ(remarks.tokenToString(), "METAR X 17/12 RMK AO2\nFMXXXX 28045KT");
}

TEST(MetarTafReport, ReportTextCannotBreakTheMarkup) {
  // Built from token lists directly, so the quotes and backslashes reach the markup as given. Each
  // quote and backslash gets a backslash before it; the # gets one at the start of the second
  // line, but not at the end of the first.
  const Metar hostile({{"EDDF", "\"\\n\\T\"x", "#"}, {"#", "BECMG\\"}});
  EXPECT_EQ(hostile.calcHTITranslation(true), "\\T\"EDDF \\\"\\\\n\\\\T\\\"x #\n\\# BECMG\\\\\n\"\\n");
  const std::string decoded = hostile.calcHTITranslation(false);
  EXPECT_EQ(decoded.substr(0, decoded.find(kStyleStart)),
            "\\T\"EDDF \\\"\\\\n\\\\T\\\"x #\"\\n");
}

TEST(MetarTafReport, JoinsTheReportsOfOneAirport) {
  const Metar metar(linesOf("METAR EDDF 24012KT"));
  const Taf taf(linesOf("TAF EDDF 1212/1318"));
  const std::string m = metar.calcHTITranslation(false), t = taf.calcHTITranslation(false);
  // The two flags after the reports choose METAR and TAF, the last one the raw form. One backslash
  // joins the two parts; a report that is null or not chosen adds neither text nor backslash.
  EXPECT_EQ(calcHTITranslation(&metar, &taf, true, true, false), m + "\\" + t);
  EXPECT_EQ(calcHTITranslation(&metar, &taf, false, true, false), t);
  EXPECT_EQ(calcHTITranslation(&metar, nullptr, true, true, true), metar.calcHTITranslation(true));
  EXPECT_EQ(calcHTITranslation(nullptr, &taf, true, false, false), "");
  // A report without lines writes nothing but still counts as written.
  const Metar empty(ReportLines{});
  EXPECT_EQ(calcHTITranslation(&empty, &taf, true, true, false), "\\" + t);

  // The same from an airport's cache record (the details page's call).
  CachedFISData record(0);
  EXPECT_EQ(calcHTITranslation(static_cast<CachedFISData*>(nullptr), true, true, false), "");
  EXPECT_EQ(calcHTITranslation(&record, true, true, false), "");
  // The TAF goes in first to show that the output order, METAR before TAF, does not depend on the
  // order of insertion. newCopy hands over copies, so metar and taf stay usable for the
  // comparison.
  record.replaceReport(taf.newCopy(), 1);
  record.replaceReport(metar.newCopy(), 1);
  EXPECT_EQ(calcHTITranslation(&record, true, true, false), m + "\\" + t);
  EXPECT_EQ(calcHTITranslation(&record, false, true, true), taf.calcHTITranslation(true));
}

namespace {

// The bodies of the text elements of a markup, escapes left in.
std::vector<std::string> textBodies(const std::string& markup) {
  std::vector<std::string> bodies;
  // The search goes on from the closing quote of the body just read, so text inside a body is not
  // taken for a new element. A body without a closing quote runs to the end of the markup.
  for (size_t at = markup.find("\\T\""); at != std::string::npos; at = markup.find("\\T\"", at)) {
    at += 3;
    size_t end = at;
    // The body ends at the first quote that no backslash escapes.
    for (; end < markup.size(); ++end) {
      // A backslash takes the next character with it: \" does not end the body, while in \\" the
      // second backslash is used up and the quote ends it.
      if (markup[end] == '\\') {
        ++end;
      } else if (markup[end] == '"') {
        break;
      }
    }
    bodies.push_back(markup.substr(at, end - at));
    at = end;
  }
  return bodies;
}

// Adds whole pieces until the length is reached, so the text can be longer by part of a piece. An
// empty piece would loop forever.
std::string repeated(const std::string& piece, size_t length) {
  std::string text;
  while (text.size() < length) text += piece;
  return text;
}

}  // namespace

TEST(MetarTafReport, AReportTooLongToDrawIsShownCutWithAMark) {
  const std::string mark = "[Report cut: too long to show in full]";
  // One text element draws at most this many characters (four vertices each).
  const size_t drawable = FlexibleFont::MAX_VERTICES / 4;
  struct Case {
    const char* name;
    std::string text;
    const char* start;  // what the shown report begins with
  } cases[] = {
      {"groups", "METAR KMCO 170553Z " + repeated("27010KT 9999 FEW030 12/04 Q1013 ", 100000),
       "METAR KMCO 170553Z 27010KT 9999 FEW030 12/04 Q1013 27010KT"},
      // Short groups give the longest sentences for their length.
      {"short groups", "METAR KMCO 170553Z " + repeated("Q1 1/2 ", 100000),
       "METAR KMCO 170553Z Q1"},
      {"lines", "TAF KMCO 170520Z 1706/1812 " + repeated("TEMPO 1706/1712 3SM BR ", 100000),
       "TAF KMCO 170520Z 1706/1812"},
      {"one token", "METAR KMCO 170553Z " + std::string(100000, 'A'), "METAR KMCO 170553Z"},
  };
  // The "one token" case has no blank within its last 100000 characters, so the cut must fall
  // inside a token.
  for (const Case& c : cases) {
    const ReportText parsed = parseReportText(c.text);
    ASSERT_NE(parsed.report, nullptr);
    for (bool raw : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (raw ? ", raw" : ", decoded"));
      const std::string markup = parsed.report->calcHTITranslation(raw);
      const std::vector<std::string> bodies = textBodies(markup);
      ASSERT_GE(bodies.size(), raw ? 1u : 2u);
      // The mark comes first, where any box shows it; the text shown ends in " ...".
      ASSERT_EQ(bodies.front().rfind(mark, 0), 0u) << bodies.front().substr(0, 80);
      EXPECT_EQ(markup.find(mark, markup.find(mark) + 1), std::string::npos) << "one mark";
      // In raw markup the text follows the mark in the same element, after one separating
      // character; in decoded markup the mark's element comes first and the first report line is
      // the second.
      const std::string shown = raw ? bodies.front().substr(mark.size() + 1) : bodies[1];
      EXPECT_EQ(shown.rfind(c.start, 0), 0u) << shown.substr(0, 80);
      EXPECT_NE(markup.find(" ..."), std::string::npos);
      // The limit is per element, not for the whole markup. Sizes are in bytes with the escapes
      // still in, so they are not below the number of characters drawn.
      for (const std::string& body : bodies) EXPECT_LT(body.size(), drawable);
      // Readable: a few pages, not the 100000 characters received.
      EXPECT_LT(markup.size(), 40000u);
    }
  }
  // A report of ordinary length is shown whole, without a mark.
  const Taf taf(linesOf("TAF EDDF 121100Z 1212/1318 24010KT 9999 SCT030 BECMG 1300/1302 VRB03KT"));
  EXPECT_EQ(taf.calcHTITranslation(false).find(mark), std::string::npos);
  EXPECT_EQ(taf.calcHTITranslation(true).find(mark), std::string::npos);
}
