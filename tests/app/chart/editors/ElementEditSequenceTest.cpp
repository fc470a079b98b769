// The order of an element editor's forms, run over ini images without forms: the lists of the
// airport (runways, frequencies), the airspace and the ground geometry.
#include "AirspaceElement.h"
#include "ChartIni.h"
#include "ElementEditSequence.h"
#include "GroundGeometryElement.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lists as the airport editor runs them: runways, then frequencies.
std::vector<ElementEditSequence::List> airportLists() {
  // Form 1 is shown once for each entry that "RunCnt" gives, and the entry's section is the prefix
  // plus its number: "Run0", "Run1". The limit caps the count; the cases below show it at 1000.
  ElementEditSequence::List runways{1, "RunCnt", "Run", kMaxIniElementCount, nullptr};
  runways.prepare = [](IniFile& ini, const std::string& section, int entry) {
    // The first runway gets no approach counts; its section stays as it was.
    if (entry < 1) return;
    for (const char* key : {"App0Cnt", "App1Cnt"}) {
      if (ini.get(section, key).empty()) ini.set(section, key, "0");
    }
  };
  ElementEditSequence::List frequencies{2, "FreqCnt", "Freq", kMaxIniElementCount, nullptr};
  frequencies.prepare = [](IniFile& ini, const std::string& section, int) {
    // Set without looking at the old value: a stored 2 becomes 1, while the keys of the second
    // frequency stay in the section.
    ini.set(section, "Count", "1");
  };
  return {runways, frequencies};
}

std::vector<ElementEditSequence::List> vertexList(const char* countKey, const char* prefix,
                                                  int limit) {
  // With an empty prefix the section is the bare number, "0", "1" and so on.
  return {{1, countKey, prefix, limit, nullptr}};
}

// Runs the sequence to its end, confirming every form: the sections shown ("form:section").
std::vector<std::string> run(ElementEditSequence& sequence, IniFile& ini) {
  std::vector<std::string> shown;
  // The longest case shows 100000 forms, so the guard is reached only by a sequence that does not
  // end, which then fails instead of hanging.
  for (int guard = 0; guard < 300000; ++guard) {
    // Each call stands for the user confirming the form on screen. The first one confirms the
    // element's main form, so the step it returns is already the first list entry.
    const ElementEditSequence::Step step = sequence.confirmed(ini);
    if (step.finished) return shown;
    shown.push_back(std::to_string(step.form) + ":" + step.section);
  }
  ADD_FAILURE() << "the sequence never finished";
  return shown;
}

IniFile imageOf(const std::string& text) {
  IniFile ini;
  ini.setFromString(text);
  return ini;
}

}  // namespace

TEST(ElementEditSequence, CountsGiveTheListFormsAndTooLargeOnesAreLowered) {
  struct Case {
    const char* image;
    int kind;  // 0 airport, 1 airspace, 2 ground geometry
    size_t forms;
    const char* first;  // the first form shown, "" for none
    const char* last;
    const char* storedCount;  // the first list's count key afterwards
    size_t told = 0;          // lines saying a count was lowered
  };
  // Leading digits count, so "4x" gives 4 forms, while "two", "x1", a negative or a missing count
  // gives none. Only a count above the limit is written back: 100001 becomes 100000, but "4x"
  // stays as it is. A number too long for any integer type is lowered like other large ones. With
  // both airport counts at 5000, each list is cut to 1000, which makes 2000 forms and two log
  // lines.
  const Case cases[] = {
      {"RunCnt=3\nFreqCnt=2\n", 0, 5, "1:Run0", "2:Freq1", "3"},
      {"RunCnt=0\nFreqCnt=2\n", 0, 2, "2:Freq0", "2:Freq1", "0"},
      {"RunCnt=-1\nFreqCnt=0\n", 0, 0, "", "", "-1"},
      {"RunCnt=two\nFreqCnt=x1\n", 0, 0, "", "", "two"},
      {"FreqCnt=3\n", 0, 3, "2:Freq0", "2:Freq2", ""},
      {"RunCnt=5000\nFreqCnt=5000\n", 0, 2000, "1:Run0", "2:Freq999", "1000", 2},
      {"VCount=3\n", 1, 3, "1:0", "1:2", "3"},
      {"VCount=0\n", 1, 0, "", "", "0"},
      {"VCount=-1\n", 1, 0, "", "", "-1"},
      {"VCount=4x\n", 1, 4, "1:0", "1:3", "4x"},
      {"VCount=five\n", 1, 0, "", "", "five"},
      {"VCount=5000\n", 1, 5000, "1:0", "1:4999", "5000"},
      {"VCount=100001\n", 1, 100000, "1:0", "1:99999", "100000", 1},
      {"posCount=3\n", 2, 3, "1:p0", "1:p2", "3"},
      {"posCount=0\n", 2, 0, "", "", "0"},
      {"posCount=-1\n", 2, 0, "", "", "-1"},
      {"posCount=none\n", 2, 0, "", "", "none"},
      {"posCount=5000\n", 2, 5000, "1:p0", "1:p4999", "5000"},
      {"posCount=99999999999999999999\n", 2, 100000, "1:p0", "1:p99999", "100000", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    std::vector<std::string> logged;
    const auto log = [&logged](const std::string& line) { logged.push_back(line); };
    const char* countKey = c.kind == 0 ? "RunCnt" : c.kind == 1 ? "VCount" : "posCount";
    ElementEditSequence sequence(
        c.kind == 0   ? airportLists()
        : c.kind == 1 ? vertexList("VCount", "", AirspaceElement::kMaxIniVertices)
                      : vertexList("posCount", "p", GroundGeometryElement::kMaxIniPoints),
        log);
    IniFile ini = imageOf(c.image);
    const std::vector<std::string> shown = run(sequence, ini);
    ASSERT_EQ(shown.size(), c.forms);
    if (!shown.empty()) {
      EXPECT_EQ(shown.front(), c.first);
      EXPECT_EQ(shown.back(), c.last);
    }
    // The count keys stand ahead of any section header, so they are read from the section with the
    // empty name.
    EXPECT_EQ(ini.get("", countKey), c.storedCount);
    EXPECT_EQ(logged.size(), c.told);
  }
}

TEST(ElementEditSequence, RunwaysFromTheSecondOnGetApproachCountsAndEveryFrequencyCountOne) {
  // Three states of the approach counts: Run1 has no section at all, Run2 has one stored count and
  // one empty one, and Run0 must stay untouched.
  IniFile ini = imageOf(
      "RunCnt=3\nFreqCnt=2\n"
      "[Run2]\nApp0Cnt=2\nApp1Cnt=\n"
      "[Freq0]\nName=TWR\nCount=2\nMHZ0=118\nMHZ1=121\n");
  ElementEditSequence sequence(airportLists());
  EXPECT_EQ(run(sequence, ini),
            (std::vector<std::string>{"1:Run0", "1:Run1", "1:Run2", "2:Freq0", "2:Freq1"}));
  EXPECT_FALSE(ini.isAvailable("Run0", "App0Cnt"));
  EXPECT_FALSE(ini.isAvailable("Run0", "App1Cnt"));
  EXPECT_EQ(ini.get("Run1", "App0Cnt"), "0");
  EXPECT_EQ(ini.get("Run1", "App1Cnt"), "0");
  EXPECT_EQ(ini.get("Run2", "App0Cnt"), "2") << "a stored count stays";
  EXPECT_EQ(ini.get("Run2", "App1Cnt"), "0") << "an empty one is set";
  EXPECT_EQ(ini.get("Freq0", "Count"), "1");
  EXPECT_EQ(ini.get("Freq0", "MHZ1"), "121");
  EXPECT_EQ(ini.get("Freq1", "Count"), "1");
}

TEST(ElementEditSequence, ALoweredCountKeepsTheSectionsOfTheDroppedEntries) {
  // Two runways are stored but RunCnt is 1, as after a user has lowered the count. Only Run0 may
  // be shown, and Run1 must come through unchanged.
  IniFile ini = imageOf(
      "RunCnt=1\nFreqCnt=0\n[Run0]\nDir=90\n[Run1]\nDir=270\nApp0Cnt=1\n[Freq0]\nName=A\n");
  ElementEditSequence sequence(airportLists());
  EXPECT_EQ(run(sequence, ini), std::vector<std::string>{"1:Run0"});
  EXPECT_EQ(ini.get("Run1", "Dir"), "270");
  EXPECT_EQ(ini.get("Run1", "App0Cnt"), "1");
  EXPECT_EQ(ini.get("Freq0", "Name"), "A");
  EXPECT_FALSE(ini.isAvailable("Freq0", "Count")) << "a skipped list prepares nothing";
}

TEST(ElementEditSequence, ASingleFormEditorFinishesAtItsFormAndTellsWhereItStands) {
  IniFile ini;
  ElementEditSequence single;
  // Without lists the main form is the only one, so the first confirmation ends the sequence.
  EXPECT_TRUE(single.confirmed(ini).finished);

  IniFile image = imageOf("VCount=2\n");
  ElementEditSequence vertices(vertexList("VCount", "", 10));
  // Until the first confirmation the main form is showing, and -1 says that no list has begun.
  EXPECT_EQ(vertices.currentList(), -1);
  EXPECT_EQ(vertices.confirmed(image).section, "0");
  EXPECT_EQ(vertices.currentList(), 0);
  EXPECT_EQ(vertices.count(), 2);
  EXPECT_EQ(vertices.entry(), 0);
  EXPECT_EQ(vertices.confirmed(image).section, "1");
  EXPECT_EQ(vertices.entry(), 1);
  // Two entries take three confirmations: one for the main form and one for each vertex.
  EXPECT_TRUE(vertices.confirmed(image).finished);
}
