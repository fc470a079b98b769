// Marks, and the page pieces, ini and label conventions the point elements share.
#include "MarkElement.h"
#include "PointElementPage.h"

#include "ChartPageTesting.h"
#include "IniFile.h"

#include <gtest/gtest.h>

using namespace chart_testing;

namespace {

const std::string kRemarksHeading = "\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n";

}  // namespace

TEST(MarkElement, PageOfRemarksAsTheDetailsPanelShowsThem) {
  struct Case {
    std::string remarks;
    std::string page;   // exact markup
    std::string shown;  // the text element as the reader holds it
  };
  const std::vector<Case> cases = {
      {"", "\\T\"No detailed description available.\"\\n", "No detailed description available."},
      {";          ", "\\R" + kRemarksHeading + "\\\\T\"\n\"\\n\\n", "\n"},
      {"a;          b\\nc", "\\R" + kRemarksHeading + "\\\\T\"a\nb\nc\"\\n\\n", "a\nb\nc"},
      // Text from a chart file can never end its element: shown exactly as written.
      {"say \"hi\" in C:\\dir",
       "\\R" + kRemarksHeading + "\\\\T\"say \\\"hi\\\" in C:\\\\dir\"\\n\\n",
       "say \"hi\" in C:\\dir"},
      // Quotes at both ends stay although the reader strips one at each end of a text.
      {"\"Tower\" only \"",
       "\\R" + kRemarksHeading + "\\\\T\"\\\"\\\"Tower\\\" only \\\"\\\"\"\\n\\n",
       "\"Tower\" only \""},
  };
  for (const Case& c : cases) {
    MarkElement mark;
    mark.remarks = c.remarks;
    const std::string page = mark.createHTI(nullptr);
    EXPECT_EQ(page, c.page) << c.remarks;
    const ParsedPage parsed = parsePage(page);
    ASSERT_TRUE(parsed.parsed) << parsed.error;
    EXPECT_NE(parsed.dump.find("TEXT: " + c.shown + "\n"), std::string::npos) << parsed.dump;
  }
  EXPECT_EQ(MarkElement().createHTI(nullptr).size(), 40u);
}

TEST(MarkElement, PagePiecesJoinAsTheReaderExpects) {
  EXPECT_EQ(PointElementPage::row({"A", "B", "C"}), "\\RA\\B\\C\\n");
  EXPECT_EQ(PointElementPage::heading("FSS:"), "\\S1\\0\\135\\255\\0\\\\T\"FSS:\"\\n\\n");
  // Only the semicolon breaks: a backslash-n stays for the texts that keep it.
  EXPECT_EQ(PointElementPage::breakSemicolonLines("a;          b\\n;         c"),
            "a\nb\\n;         c");
  // Replacements do not rescan what they inserted or overlap.
  EXPECT_EQ(PointElementPage::prepareRemarks("\\\\nx;          ;          "), "\\\nx\n\n");
}

TEST(MarkElement, IniFormKeepsTheFieldsAndReadsMissingKeysAsEmpty) {
  MarkElement mark;
  mark.longitude = 11.123456;
  mark.latitude = 48.987654;
  mark.name = "Field";
  mark.remarks = "r";
  IniFile ini;
  mark.writeToIni(&ini);
  EXPECT_EQ(ini.get("", "Long"), "11.123456");
  EXPECT_EQ(ini.get("", "Lat"), "48.987654");
  EXPECT_EQ(ini.get("", "Type"), "MARK");
  EXPECT_EQ(mark.createDescriptionString(), ini.toString());

  MarkElement read;
  ASSERT_TRUE(read.setFromIni(&ini));
  EXPECT_EQ(read.getPosition(), ChartPosition(11.123456, 48.987654));
  EXPECT_EQ(read.name, "Field");
  EXPECT_EQ(read.getRemarks(), "r");

  IniFile empty;
  ASSERT_TRUE(read.setFromIni(&empty));
  EXPECT_EQ(read.name, "");  // not "unnamed"
  EXPECT_EQ(read.getPosition(), ChartPosition(0, 0));
  EXPECT_EQ(read.getRemarks(), "");
}

TEST(MarkElement, LabelsAndSearch) {
  MarkElement mark;
  EXPECT_EQ(mark.getIndicatedLabel(false, nullptr), "unnamed");
  mark.name = "Field";
  EXPECT_EQ(mark.getIndicatedLabel(false, nullptr), "Field");
  EXPECT_EQ(mark.getIndicatedLabel(true, nullptr), "Field - Mark");
  EXPECT_EQ(mark.getTrieInsertionNameCount(), 0);
  EXPECT_EQ(mark.getAreaDefiningPointCount(), 1);
  MarkElement other;
  mark.merge(&other);
  EXPECT_EQ(mark.name, "Field");
  EXPECT_FALSE(mark.equals(&mark));
}
