/*
 * Exercises the elements a user adds, which have negative indices and one file each: index -2 is
 * e-2.ini. The tests start from three such files, change the set through the database and check
 * whether the count, the files, the name search and the leaves follow. Numbers run on from -1, so
 * a deletion moves the last element into the gap and a new element takes the next number. Some
 * tests open the folder again to see what a restart finds.
 */
#include "ChartDatabaseTesting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace chart_database_testing;

namespace {

// Three user elements XXU1..XXU3 at three places, in e-1.ini .. e-3.ini.
struct ThreeUserElements : DatabaseFixture {
  ThreeUserElements() {
    for (int i = 1; i <= 3; ++i) writeFile(file(-i), ndbIni(ident(-i), lon(-i), 49.25));
  }
  static std::string ident(int index) { return "XXU" + std::to_string(-index); }
  static double lon(int index) { return 7.25 - index; }  // -1 at 8.25, -3 at 10.25
  std::string file(int index) const {
    return temp / ("customElements/e" + std::to_string(index) + ".ini");
  }
  // The user indices in the leaf of the element once at index `place`.
  static std::vector<int> inLeafOf(ExtendedChart& chart, int place) {
    // The box of 0.2 by 0.1 degrees stays within one half-degree leaf: for -3 it spans 10.15 to
    // 10.35 E, inside the leaf from 10 to 10.5 E.
    std::vector<int> found;
    for (int leaf :
         chart.getOverlappingLeafes({lon(place) - 0.1, 49.3}, {lon(place) + 0.1, 49.2})) {
      for (int index : static_cast<AreaLeaf*>(chart.getArea(leaf))->getElements()) {
        if (index < 0) found.push_back(index);
      }
    }
    return found;
  }
  static std::string identAt(ExtendedChart& chart, int index) {
    IChartElement* element = chart.getChartElement(index);
    return element ? element->getTrieInsertionName(0) : "(none)";
  }
};

IniFile iniOf(const std::string& text) {
  IniFile ini;
  ini.setFromString(text);
  return ini;
}

}  // namespace

TEST(CustomElementsGui, DeletingMovesTheLastElementIntoTheFreedNumber) {
  ThreeUserElements f;
  auto chart = f.open();
  ASSERT_EQ(chart->getCustomElementCount(), 3);
  ASSERT_EQ(f.identAt(*chart, -1), "XXU1");
  // XXU3, the last element, takes over number -1 and its file name, so e-1.ini stays and e-3.ini
  // goes. Search and leaves must follow: XXU3 keeps its position but is now entered there as -1.
  chart->deleteCustomChartElement(-1);
  EXPECT_EQ(chart->getCustomElementCount(), 2);
  EXPECT_TRUE(exists(f.file(-1)));
  EXPECT_FALSE(exists(f.file(-3)));
  EXPECT_EQ(f.identAt(*chart, -1), "XXU3");
  EXPECT_EQ(f.identAt(*chart, -3), "(none)");
  EXPECT_EQ(chart->getMatchingChartElements("XXU3", 10), std::vector<int>{-1});
  EXPECT_TRUE(chart->getMatchingChartElements("XXU1", 10).empty());
  EXPECT_EQ(f.inLeafOf(*chart, -3), std::vector<int>{-1});
  EXPECT_TRUE(f.inLeafOf(*chart, -1).empty());
  EXPECT_TRUE(staticDataConsistent(*chart));

  chart->deleteCustomChartElement(-2);  // the last one: nothing moves
  EXPECT_EQ(chart->getCustomElementCount(), 1);
  EXPECT_FALSE(exists(f.file(-2)));
  EXPECT_EQ(f.identAt(*chart, -1), "XXU3");
  for (int outside : {0, -2, 1}) chart->deleteCustomChartElement(outside);
  EXPECT_EQ(chart->getCustomElementCount(), 1);

  // The comma expression closes the old database before the new one reads the folder.
  auto again = (chart.reset(), f.open());
  EXPECT_EQ(again->getCustomElementCount(), 1);
  EXPECT_EQ(f.identAt(*again, -1), "XXU3");
}

TEST(CustomElementsGui, AddingAndChangingFromIni) {
  ThreeUserElements f;
  auto chart = f.open();
  IniFile added = iniOf(ndbIni("XXNEW", 8.75, 49.75));
  // A new element gets the number after the last: three exist, so it is -4.
  EXPECT_EQ(chart->addCustomChartElementFromIni(&added), -4);
  EXPECT_EQ(chart->getCustomElementCount(), 4);
  EXPECT_EQ(chart->getMatchingChartElements("XXNEW", 10), std::vector<int>{-4});
  EXPECT_EQ(f.identAt(*chart, -4), "XXNEW");

  // The new position is in the leaf from 8 to 8.5 E, away from 9.25 E where -2 started, so the old
  // leaf must lose its entry.
  IniFile changed = iniOf(ndbIni("XXMOVED", 8.25, 49.75));
  chart->setCustomChartElementFromIni(&changed, -2);
  EXPECT_EQ(f.identAt(*chart, -2), "XXMOVED");
  EXPECT_EQ(chart->getMatchingChartElements("XXMOVED", 10), std::vector<int>{-2});
  EXPECT_TRUE(chart->getMatchingChartElements("XXU2", 10).empty());
  EXPECT_TRUE(f.inLeafOf(*chart, -2).empty());
  EXPECT_TRUE(staticDataConsistent(*chart));

  chart->setCustomChartElementFromIni(&changed, -6);  // beyond the next new number
  chart->setCustomChartElementFromIni(nullptr, -1);
  EXPECT_EQ(chart->getCustomElementCount(), 4);
  EXPECT_FALSE(exists(f.file(-6)));
  // User indices are negative, which leaves 0 to report that nothing was added.
  EXPECT_EQ(chart->addCustomChartElementFromIni(nullptr), 0);
}

TEST(CustomElementsGui, AnElementAddedDirectlyIsStoredWithItsTypeAndNamedFromTheNextLoad) {
  ThreeUserElements f;
  auto chart = f.open();
  EXPECT_EQ(chart->addCustomChartElement(nullptr), 0);
  // release() hands the element over, so the test must not use or delete it afterwards.
  EXPECT_EQ(chart->addCustomChartElement(elementFromIni(ndbIni("XXADDED", 8.5, 49.5)).release()),
            -4);
  // A point of interest writes no "Type" of its own.
  auto poi = elementFromIni("Type=POI\nname=XXPEAK\nLong=8.5\nLat=49.5\n");
  ASSERT_NE(poi, nullptr);
  EXPECT_EQ(chart->addCustomChartElement(poi.release()), -5);
  EXPECT_EQ(IniFile(f.file(-4)).get("", "Type"), "NDB");
  // The database has to add the type itself, because a file without one yields no element at the
  // next start.
  EXPECT_EQ(IniFile(f.file(-5)).get("", "Type"), "POI");
  EXPECT_EQ(f.identAt(*chart, -4), "XXADDED");
  EXPECT_NE(chart->getChartElement(-5), nullptr);
  // An element added this way can be fetched by index at once, but the name search finds it only
  // after the restart below.
  EXPECT_TRUE(chart->getMatchingChartElements("XXADDED", 10).empty());
  chart.reset();
  chart = f.open();
  EXPECT_EQ(chart->getCustomElementCount(), 5);
  EXPECT_EQ(chart->getMatchingChartElements("XXADDED", 10), std::vector<int>{-4});
  EXPECT_NE(chart->getChartElement(-5), nullptr);
}

TEST(CustomElementsGui, AnIniYieldingNoElementIsNotStored) {
  const char* const inis[] = {
      "Ident=XXNOTYPE\nLong=8\nLat=49\n",               // no "Type"
      "Type=SPACESHIP\nIdent=XXODD\nLong=8\nLat=49\n",  // no such factory
      "Type=AIRSPACE\nVCount=100001\n",                 // refused by the element
      "Type=NDB\nIdent=XXNAN\nLong=nan\nLat=49\n",      // a position that is no number
      "Type=NDB\nIdent=XXINF\nLong=8\nLat=inf\n",
      "Type=NDB\nIdent=XXHUGE\nLong=1e999\nLat=49\n",
  };
  for (const char* text : inis) {
    SCOPED_TRACE(text);
    ThreeUserElements f;
    auto chart = f.open();
    // A refused change must leave the old file byte for byte as it was.
    const std::string before = readFile(f.file(-2));
    IniFile ini = iniOf(text);
    EXPECT_EQ(chart->addCustomChartElementFromIni(&ini), 0);
    chart->setCustomChartElementFromIni(&ini, -2);
    EXPECT_EQ(chart->getCustomElementCount(), 3);
    EXPECT_FALSE(exists(f.file(-4)));
    EXPECT_EQ(readFile(f.file(-2)), before);
    EXPECT_EQ(f.identAt(*chart, -2), "XXU2");
  }
}

TEST(CustomElementsGui, StartUpStopsOnlyAtAMissingFile) {
  ThreeUserElements f;
  writeFile(f.file(-2), "Type=SPACESHIP\nIdent=XXODD\n");  // an unknown type in the middle
  writeFile(f.file(-5), ndbIni("XXAFTERGAP", 8, 49));
  auto chart = f.open();
  // The file of unknown type still counts and holds -2, so XXU3 stays at -3 as its file name says.
  // Reading ends at the missing e-4.ini, which leaves e-5.ini out.
  EXPECT_EQ(chart->getCustomElementCount(), 3);
  EXPECT_EQ(f.identAt(*chart, -2), "(none)");
  EXPECT_EQ(f.identAt(*chart, -3), "XXU3");
  EXPECT_EQ(chart->getMatchingChartElements("XXU3", 10), std::vector<int>{-3});
  EXPECT_TRUE(chart->getMatchingChartElements("XXAFTERGAP", 10).empty());
  EXPECT_EQ(f.identAt(*chart, -5), "(none)");
  EXPECT_EQ(f.logged("User element " + f.file(-2) + " yields no element; it keeps its number\n"),
            1);
}

// A read-only "customElements/": nothing changes and nothing is lost. Root ignores permission
// bits, so the changes run in a child that drops its privileges after the database is loaded.
TEST(CustomElementsGui, AReadOnlyFolderChangesNothing) {
  ThreeUserElements f;
  auto chart = f.open();
  ASSERT_EQ(::chmod((f.temp / "customElements").c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Failed expectations in the child would not reach the parent's test run, so the child counts
    // them and returns the number as its exit status.
    int failures = 0;
    auto check = [&](bool ok) { failures += ok ? 0 : 1; };
    check(dropRootPrivileges());
    IniFile added = iniOf(markIni("XXNEW", 8.75, 49.75));
    check(chart->addCustomChartElementFromIni(&added) == 0);
    check(chart->addCustomChartElement(elementFromIni(markIni("XXNEW", 8, 49)).release()) == 0);
    chart->setCustomChartElementFromIni(&added, -2);
    check(ThreeUserElements::identAt(*chart, -2) == "XXU2");
    chart->deleteCustomChartElement(-1);
    chart->deleteCustomChartElement(-3);
    check(chart->getCustomElementCount() == 3);
    for (int i = 1; i <= 3; ++i) {
      check(ThreeUserElements::identAt(*chart, -i) == ThreeUserElements::ident(-i));
      check(chart->getMatchingChartElements(ThreeUserElements::ident(-i), 10) ==
            std::vector<int>{-i});
    }
    ::_exit(failures);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child's changes in memory are not visible here, so the parent checks what is left on disk.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(IniFile(f.file(-i)).get("", "Ident"), ThreeUserElements::ident(-i));
  }
  EXPECT_FALSE(exists(f.file(-4)));
}
