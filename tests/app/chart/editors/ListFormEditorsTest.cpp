// The rules of the airport, airspace and ground geometry editors over ini images, without
// forms: which entry sections their list forms are shown on, what the editors write into the
// entries, and a line's width.
#include "IniFile.h"
#include "ListFormEditors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Confirms every form until the element would be stored: "form:section" of each list form.
std::vector<std::string> shownSections(std::vector<ElementEditSequence::List> lists, IniFile& ini) {
  ElementEditSequence sequence(std::move(lists));
  std::vector<std::string> shown;
  for (int guard = 0; guard < 3000; ++guard) {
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

TEST(ListFormEditors, EachEditorShowsItsEntriesOnItsSectionsAndPreparesThem) {
  IniFile airport = imageOf(
      "RunCnt=3\nFreqCnt=2\n[Run1]\nApp0Cnt=3\n[Freq1]\nName=INFO\nCount=2\nMHZ1=121\n");
  EXPECT_EQ(shownSections(airportEditLists(), airport),
            (std::vector<std::string>{"1:Run0", "1:Run1", "1:Run2", "2:Freq0", "2:Freq1"}));
  EXPECT_FALSE(airport.isAvailable("Run0", "App0Cnt")) << "the first runway gets no defaults";
  EXPECT_EQ(airport.get("Run1", "App0Cnt"), "3") << "a stored count stays";
  for (const char* runway : {"Run1", "Run2"}) {
    EXPECT_EQ(airport.get(runway, "App1Cnt"), "0") << runway;
  }
  EXPECT_EQ(airport.get("Run2", "App0Cnt"), "0");
  for (const char* frequency : {"Freq0", "Freq1"}) {
    EXPECT_EQ(airport.get(frequency, "Count"), "1") << frequency;
  }

  IniFile airspace = imageOf("VCount=3\n");
  EXPECT_EQ(shownSections(airspaceEditLists(), airspace),
            (std::vector<std::string>{"1:0", "1:1", "1:2"}));
  IniFile geometry = imageOf("posCount=2\n");
  EXPECT_EQ(shownSections(groundGeometryEditLists(), geometry),
            (std::vector<std::string>{"1:p0", "1:p1"}));

  // What the airport element accepts: 1,000 runways and frequencies.
  IniFile many = imageOf("RunCnt=5000\nFreqCnt=0\n");
  EXPECT_EQ(shownSections(airportEditLists(), many).size(), 1000u);
  EXPECT_EQ(many.get("", "RunCnt"), "1000");
}

TEST(ListFormEditors, ALinesWidthInHalfMetresIsStoredAsDecimetresOfItsAdditionalData) {
  struct Case {
    const char* geotype;
    const char* width;
    const char* before;  // "additionalData"
    const char* after;
  };
  const Case cases[] = {
      {"0", "4", "0", "20"},
      {"", "1", "0", "5"},  // no geometry type reads as a line
      {"0", "0", "7", "7"},
      {"0", "-3", "7", "7"},
      {"0", "wide", "7", "7"},
      {"0", "13107", "0", "65535"},
      {"0", "13108", "0", "65535"},
      {"0", "99999999999999999999", "0", "65535"},
      {"0", "4", "65543", "65556"},  // bits above the width stay
      {"1", "4", "9", "9"},          // an area's additionalData is its area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.geotype) + " / " + c.width + " / " + c.before);
    IniFile ini = imageOf(std::string("geotype=") + c.geotype + "\nwidth=" + c.width +
                          "\nadditionalData=" + c.before + "\n");
    storeLineWidth(ini);
    EXPECT_EQ(ini.get("", "additionalData"), c.after);
    EXPECT_EQ(ini.get("", "width"), c.width);
  }
}
