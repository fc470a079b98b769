// The METAR and TAF texts of a real FIS-B capture (dump978's sample, decoded by its own
// uat2text): every one makes a report that decodes, change groups open lines, remarks give no
// sentences, and five reports read as a pilot would read them.
#include <gtest/gtest.h>

#include "Metar.h"
#include "ReportText.h"

#include <zlib.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The report texts of a uat2text listing: "Report type", "Report location" and "Report time"
// lines, then "Text:" and the text's lines up to an empty line, put together as the DLAC text
// was sent (kind, station, time, groups; the uplink's line feeds kept).
std::vector<std::string> readReportTexts(const std::string& path) {
  std::vector<std::string> texts;
  gzFile file = gzopen(path.c_str(), "rb");
  // A file that cannot be opened gives an empty list, which SetUp turns into a skip.
  if (!file) return texts;
  std::vector<std::string> lines;
  std::string line;
  char chunk[4096];
  // gzgets delivers at most 4095 characters per call, so a longer line comes in pieces; they
  // collect in line until the line feed arrives. Text after the last line feed of the file is not
  // taken over.
  while (gzgets(file, chunk, sizeof(chunk))) {
    line += chunk;
    if (line.back() != '\n') continue;
    line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  gzclose(file);
  std::map<std::string, std::string> fields;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const size_t colon = l.find(':');
    // The prefix " Report " is 8 characters long, so the key is what stands between it and the
    // colon: " Report type: TAF" gives fields["type"] = "TAF".
    if (l.rfind(" Report ", 0) == 0 && colon != std::string::npos) {
      fields[l.substr(8, colon - 8)] = l.substr(l.find_first_not_of(' ', colon + 1));
    } else if (l == " Text:" && fields.count("type")) {
      // Reached only with a type read since the last text. A location or time that was not listed
      // enters as an empty string, because operator[] creates it.
      std::string text = fields["type"] + " " + fields["location"] + " " + fields["time"];
      // Moves the outer index along, so the text's lines are not looked at again as fields; the
      // empty line that ends the text is passed by the outer ++i.
      for (++i; i < lines.size() && !lines[i].empty(); ++i) text += "\n" + lines[i];
      texts.push_back(text);
      fields.clear();
    }
  }
  return texts;
}

// Keeps the text beside its parse result, because the tests split it again and cut it at the
// remarks to check the report against it. parsed owns the report object.
struct RealReport {
  std::string text;
  ReportText parsed;
};

class MetarTafRealData : public testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(VELTRIN_SHARED_TESTDATA_DIR) +
                             "/uat-gdl90/dump978-sample-data.uat2text.txt.gz";
    const auto texts = readReportTexts(path);
    // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test's body, so the fixed
    // counts below are not compared with an empty list.
    if (texts.empty()) GTEST_SKIP() << "no uat2text listing at " << path;
    for (const auto& text : texts) {
      ReportText parsed = parseReportText(text);
      // Texts of other kinds come back without a report and are dropped here, so the tests may
      // dereference parsed.report unchecked.
      if (parsed.report) reports.push_back({text, std::move(parsed)});
    }
  }

  // Looks a report up by the text of its first decoded line, which ends before the first change
  // group. The first match in listing order wins. The pointer belongs to reports and stays valid
  // while the fixture lives; no match gives nullptr.
  const AMetarTafBase* find(const std::string& firstLine) const {
    for (const auto& r : reports) {
      const auto decoded = r.parsed.report->decode();
      if (!decoded.empty() && decoded[0].text == firstLine) return r.parsed.report.get();
    }
    return nullptr;
  }

  std::vector<RealReport> reports;
};

std::vector<std::string> texts(const std::vector<AMetarTafBase::DecodedLine>& lines) {
  std::vector<std::string> result;
  for (const auto& l : lines) result.push_back(l.text);
  return result;
}

// Keeps an entry for a line without sentences, so index n here and in texts() means the same line.
std::vector<std::string> sentences(const std::vector<AMetarTafBase::DecodedLine>& lines) {
  std::vector<std::string> result;
  for (const auto& l : lines) result.push_back(l.sentences);
  return result;
}

}  // namespace

TEST_F(MetarTafRealData, EveryReportDecodesWithChangeGroupsOnTheirOwnLines) {
  std::map<std::string, int> kinds;
  int withRemarks = 0;
  for (const auto& r : reports) {
    const AMetarTafBase& report = *r.parsed.report;
    const auto tokens = splitReportTokens(r.text);
    ++kinds[tokens[0]];
    EXPECT_EQ(report.getLines().front()[1], r.parsed.station);
    const auto decoded = report.decode();
    ASSERT_FALSE(decoded.empty()) << r.text;
    EXPECT_NE(decoded[0].sentences, "") << r.text;
    // The raw markup is the plain text in one element. The equality also needs reports without
    // characters that the markup escapes and short enough not to be cut.
    EXPECT_EQ(report.calcHTITranslation(true), "\\T\"" + report.tokenToString() + "\n\"\\n");

    // Every FM, BECMG and TEMPO opens a line, nothing else does.
    size_t opening = 0;
    for (const auto& token : tokens) opening += indicatesNewLine(token) ? 1 : 0;
    // The kind word opens no line of its own, hence the 1: the TAF.AMD for KSFO below has three FM
    // groups and so four lines.
    ASSERT_EQ(report.getLines().size(), 1 + opening) << r.text;
    for (size_t l = 1; l < report.getLines().size(); ++l)
      EXPECT_TRUE(indicatesNewLine(report.getLines()[l].front())) << r.text;

    for (const auto& line : decoded) {
      EXPECT_EQ(line.sentences.find("nan"), std::string::npos) << r.text;
      EXPECT_EQ(line.sentences.find("inf"), std::string::npos) << r.text;
    }

    // No sentence from a remark: the report cut at "RMK" decodes to the same sentences.
    const size_t rmk = r.text.find(" RMK ");
    if (rmk == std::string::npos) continue;
    ++withRemarks;
    const ReportText cut = parseReportText(r.text.substr(0, rmk));
    // The lists must also agree in length, so this holds only while no change group follows RMK:
    // such a group would open a further line with an empty entry.
    EXPECT_EQ(sentences(report.decode()), sentences(cut.report->decode())) << r.text;
  }
  // The counts belong to this one capture: 147 + 33 + 3 = 183. A kind that did not come reads as 0
  // through operator[].
  EXPECT_EQ(kinds["METAR"], 147);
  EXPECT_EQ(kinds["TAF"] + kinds["TAF.AMD"], 33);
  EXPECT_EQ(kinds["SPECI"], 3);
  EXPECT_EQ(reports.size(), 183u);  // PIREPs and WINDS make no report
  EXPECT_GT(withRemarks, 100);
}

TEST_F(MetarTafRealData, FiveReportsSentenceBySentence) {
  // The two UTF-8 bytes of the degree sign. Joined with + at run time, because a C or F right
  // after \xB0 in one literal would be read as a further hex digit.
  const std::string deg = "\xC2\xB0";
  struct Case {
    std::string firstLine;
    std::vector<std::string> lines, sentences;
  };
  // Some numbers traced: 1 3/4SM is 1.75 * 1609.344 = 2816 m, shown as 2.8km and, divided by 1852,
  // as 1.52NM; 5kt * 1.852 = 9.26, shown as 9km/h; OVC002 is 200 feet or 60.96 m, shown as 61m. A
  // period within one day names the day once (2403/2405), one that runs into the next day names
  // both (2403/2506).
  const Case cases[] = {
      {"METAR KMER 240355Z AUTO 10005KT 1 3/4SM OVC002 08/08 A3031 RMK AO1",
       {"METAR KMER 240355Z AUTO 10005KT 1 3/4SM OVC002 08/08 A3031 RMK AO1"},
       {"Issue time: 03:55 of day 24 of this month\nWind from 100" + deg +
        " at 5kt (9km/h)\nVisibility 1.52NM (2.8km)\nClouds overcast at 200feet (61m) AGL\n"
        "Temperature: 8 " + deg + "C (46 " + deg + "F) Dewpoint: 8 " + deg + "C (46 " + deg +
        "F)\nQNH/Altimeter Setting: 1026mBar 30.31Hg\n"}},
      {"METAR KMHR 240345Z 19003KT 1/4SM FG OVC002 08/08 A3029",
       {"METAR KMHR 240345Z 19003KT 1/4SM FG OVC002 08/08 A3029"},
       {"Issue time: 03:45 of day 24 of this month\nWind from 190" + deg +
        " at 3kt (6km/h)\nVisibility 0.22NM (0.4km)\nfog\nClouds overcast at 200feet (61m) AGL\n"
        "Temperature: 8 " + deg + "C (46 " + deg + "F) Dewpoint: 8 " + deg + "C (46 " + deg +
        "F)\nQNH/Altimeter Setting: 1026mBar 30.29Hg\n"}},
      {"SPECI KSCK 240402Z 13006KT 3SM BR OVC006 08/07 A3028 RMK AO2",
       {"SPECI KSCK 240402Z 13006KT 3SM BR OVC006 08/07 A3028 RMK AO2"},
       {"Issue time: 04:02 of day 24 of this month\nWind from 130" + deg +
        " at 6kt (11km/h)\nVisibility 2.61NM (4.8km)\nmist\nClouds overcast at 600feet (183m) "
        "AGL\nTemperature: 8 " + deg + "C (46 " + deg + "F) Dewpoint: 7 " + deg + "C (45 " +
        deg + "F)\nQNH/Altimeter Setting: 1025mBar 30.28Hg\n"}},
      {"TAF.AMD KSFO 240309Z 2403/2506 VRB04KT P6SM SKC",
       {"TAF.AMD KSFO 240309Z 2403/2506 VRB04KT P6SM SKC", "FM240800 08004KT P6SM FEW200",
        "FM242300 34004KT P6SM SKC", "FM250300 VRB04KT P6SM SKC"},
       {"Issue time: 03:09 of day 24 of this month\nValid from 3 UTC of day 24 to 6 UTC of day "
        "25 of this month\nWind variable at 4kt (7km/h)\nVisibility more than 5.21NM (9.7km)\n"
        "No significant clouds\n",
        "Valid from 8:00 UTC of day 24 of this month\nWind from 80" + deg +
            " at 4kt (7km/h)\nVisibility more than 5.21NM (9.7km)\nClouds few at 20000feet "
            "(6096m) AGL\n",
        "Valid from 23:00 UTC of day 24 of this month\nWind from 340" + deg +
            " at 4kt (7km/h)\nVisibility more than 5.21NM (9.7km)\nNo significant clouds\n",
        "Valid from 3:00 UTC of day 25 of this month\nWind variable at 4kt (7km/h)\n"
        "Visibility more than 5.21NM (9.7km)\nNo significant clouds\n"}},
      // A military TAF: its icing and turbulence groups (532009 ...) and the altimeter in
      // inches (QNH3023INS) give no sentence.
      {"TAF KNLC 2323/2423 VRB05KT 4800 HZ SCT015 532009 532909 533802 QNH3023INS",
       {"TAF KNLC 2323/2423 VRB05KT 4800 HZ SCT015 532009 532909 533802 QNH3023INS",
        "BECMG 2403/2405 26005KT 3200 BR BKN010 532009 532909 533802 QNH3026INS",
        "FM240600 VRB05KT 1600 BR BKN007 BKN220 500000 QNH3027INS",
        "TEMPO 2409/2415 VRB04KT 0800 FG OVC004",
        "BECMG 2418/2420 34005KT 4800 BR SCT007 QNH3018INS AUTOMATED SENSOR METWATCH 2402 TIL "
        "2523 T06/2413Z T15/2423Z FS30092"},
       {"Valid from 23 UTC of day 23 to 23 UTC of day 24 of this month\nWind variable at 5kt "
        "(9km/h)\nVisibility 2.59NM (4.8km)\nhaze\nClouds scattered at 1500feet (457m) AGL\n",
        "Becoming:\nValid from 3 to 5 UTC at day 24 of this month\nWind from 260" + deg +
            " at 5kt (9km/h)\nVisibility 1.73NM (3.2km)\nmist\nClouds broken at 1000feet (305m) "
            "AGL\n",
        "Valid from 6:00 UTC of day 24 of this month\nWind variable at 5kt (9km/h)\nVisibility "
        "0.86NM (1.6km)\nmist\nClouds broken at 700feet (213m) AGL\nClouds broken at 22000feet "
        "(6706m) AGL\n",
        "Temporary weather changes:\nValid from 9 to 15 UTC at day 24 of this month\nWind "
        "variable at 4kt (7km/h)\nVisibility 0.43NM (0.8km)\nfog\nClouds overcast at 400feet "
        "(122m) AGL\n",
        "Becoming:\nValid from 18 to 20 UTC at day 24 of this month\nWind from 340" + deg +
            " at 5kt (9km/h)\nVisibility 2.59NM (4.8km)\nmist\nClouds scattered at 700feet "
            "(213m) AGL\n"}},
  };
  for (const auto& c : cases) {
    const AMetarTafBase* report = find(c.firstLine);
    ASSERT_NE(report, nullptr) << c.firstLine;
    const auto decoded = report->decode();
    EXPECT_EQ(texts(decoded), c.lines);
    EXPECT_EQ(sentences(decoded), c.sentences) << c.firstLine;
  }
}
