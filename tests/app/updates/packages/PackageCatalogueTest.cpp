/*
 * Tests the list of chart packages a user can tick, and the choice of a whole region that ticks
 * several at once. The catalogue is built from the packages received and those installed, and it
 * yields display rows and entries, each entry knowing its row. Regions qualify from those entries,
 * and a region choice then works on the same catalogue, asking about optional packages and setting
 * the ticks. The helpers keep the data small enough for sizes and ticks to be counted by hand.
 */
#include "PackageCatalogue.h"
#include "RegionSelection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Icon = PackageCatalogue::Icon;

std::vector<std::wstring> texts(const PackageCatalogue& c) {
  std::vector<std::wstring> out;
  for (const auto& row : c.rows()) out.push_back(row.text);
  return out;
}

// Stands in for the function that draws the line under a heading. It returns the heading's length,
// so "Raster Charts:" gives "--14" and the test sees which text was passed in.
std::wstring dashes(const std::wstring& heading) {
  return L"--" + std::to_wstring(heading.size());
}

}  // namespace

TEST(PackageCatalogue, ListsNewAndNewerEntriesInHeadingOrder) {
  std::vector<std::string> logged;
  PackageCatalogue c;
  // The first list holds name, version and size of what is offered, the second what is installed.
  // The offer is deliberately out of order: Data-Alps comes last but is listed first, because the
  // order of the headings decides.
  c.build({{"POI-All", 1, 2000000},
           {"Image-Europe", 1, 100000000},
           {"Terrain-Europe", 5, 99999999},
           {"OSM-Europe", 2, 10},
           {"../evil", 1, 1},
           {"Data-Europe", 3, 0},
           {"Data-Alps", 4, 1}},
          {{"Data-Europe", 3, 0}, {"OSM-Europe", 1, 0}}, dashes,
          [&](const std::string& line) { logged.push_back(line); });

  EXPECT_EQ(texts(c),
            (std::vector<std::wstring>{
                L"Aviation Vector Charts:", L"--23", L"Data-Alps ~0.00MB",
                L"Ground (Taxiways/Water/Landmarks/..) Charts:", L"--44", L"OSM-Europe ~0.00MB",
                L" Terrain (Relief/Mountains/Oceans):", L"--35", L"Terrain-Europe ~100.00MB",
                L"Raster Charts:", L"--14", L"Image-Europe ~0.10GB", L"Other packages:", L"--15",
                L"POI-All ~2.00MB"}));
  // The same version installed is hidden; the newer one is an update, preticked and counted.
  ASSERT_EQ(c.entries().size(), 5u);
  EXPECT_EQ(c.updateCount(), 1u);
  // Entry 1 is OSM-Europe, offered as version 2 and installed as 1. Data-Europe has version 3 on
  // both sides and gets no entry at all, which leaves five of the seven offered.
  EXPECT_TRUE(c.entries()[1].update);
  EXPECT_EQ(c.tickedNames(), std::vector<std::string>{"OSM-Europe"});
  EXPECT_EQ(c.updatePrompt(),
            L"1 chart data packages can be updated.\nDo you whish to update now?");
  EXPECT_EQ(logged.size(), 1u);  // "../evil"

  // Headings never take a tick; entries toggle.
  c.toggleRow(0);
  c.toggleRow(1);
  c.toggleRow(99);
  EXPECT_EQ(c.rows()[0].icon, Icon::None);
  // Entry indices and row indices differ because of the heading rows, so the row is taken from the
  // entry. Data-Alps gains a tick and the preticked OSM-Europe loses its own.
  c.toggleRow(c.entries()[0].row);
  c.toggleRow(c.entries()[1].row);
  EXPECT_EQ(c.tickedNames(), std::vector<std::string>{"Data-Alps"});

  // A second build replaces the first one completely, ticks included.
  c.build({}, {}, dashes, nullptr);
  EXPECT_TRUE(c.rows().empty());
  EXPECT_TRUE(c.updatePrompt().empty());
}

TEST(PackageCatalogue, SizesSwitchToGigabytesAboveNinetyNineMillionBytes) {
  const struct {
    uint64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {100000000, L"0.10GB"}, {99999999, L"100.00MB"}, {0, L"0.00MB"}, {123456789012, L"123.46GB"}};
  // The unit is chosen from the exact byte count, before rounding: 99999999 is still shown in
  // megabytes and rounds to 100.00MB, while one byte more gives 0.10GB.
  for (const auto& c : cases) EXPECT_EQ(catalogueSizeText(c.bytes), c.text) << c.bytes;
}

namespace {

// A catalogue with the region packages of Europe, optionally without some.
PackageCatalogue europe(const std::vector<std::string>& without) {
  std::vector<SubscriptionDataElement> received;
  for (const char* name : {"POI-All", "Data-Europe", "OSM-Europe", "Data-Rest", "OSM-Rest",
                           "Terrain-Europe", "Tiles-Europe", "Data-USA"})
    if (std::find(without.begin(), without.end(), name) == without.end())
      received.push_back({name, 1, 1000000});
  PackageCatalogue c;
  c.build(received, {}, nullptr, nullptr);
  return c;
}

}  // namespace

TEST(RegionSelection, TheTableHoldsTwentyRegionsWithTheirPackages) {
  const auto& d = easyDefinitions();
  ASSERT_EQ(d.size(), 20u);
  EXPECT_EQ(d[5].name, L"Carribean");
  EXPECT_EQ(d[5].tilesPackages, std::vector<std::string>{"Tiles-Carribean"});
  EXPECT_EQ(d[6].dataPackages,
            (std::vector<std::string>{"POI-All", "Data-Central-America", "OSM-Central-America",
                                      "Data-Rest", "OSM-Rest"}));
  // The last 21 characters are exactly this country name, so the check fails if an accented letter
  // is stored as more than one character.
  EXPECT_EQ(d[9].countries.substr(d[9].countries.size() - 21),
            L"S\u00e3o Tom\u00e9 and Pr\u00edncipe");
  EXPECT_EQ(d[19].name, L"West Asia");
}

TEST(RegionSelection, HostileSizesSumToTheTopOfTheRange) {
  std::vector<SubscriptionDataElement> received;
  for (const char* name : {"POI-All", "Data-Europe", "OSM-Europe", "Data-Rest", "OSM-Rest",
                           "Terrain-Europe", "Tiles-Europe"})
    received.push_back({name, 1, UINT64_MAX / 2 + 1});
  PackageCatalogue c;
  c.build(received, {}, nullptr, nullptr);
  const auto items = qualifyingRegions(c.entries());
  ASSERT_EQ(items.size(), 1u);
  // Each size is 2^63, so two of them already exceed 64 bits. Plain addition of the five data
  // packages would wrap around to 2^63; the sum has to stop at the maximum instead. Terrain is a
  // single package and keeps its exact size.
  EXPECT_EQ(items[0].dataSize, UINT64_MAX);
  EXPECT_EQ(items[0].terrainSize, UINT64_MAX / 2 + 1);
  EXPECT_EQ(items[0].totalSize, UINT64_MAX);
}

TEST(RegionSelection, RegionsQualifyByTheirDataPackagesAndAskForTheRest) {
  // One missing data package is enough to rule the region out, though its other packages are all
  // offered.
  EXPECT_TRUE(qualifyingRegions(europe({"POI-All"}).entries()).empty());

  PackageCatalogue full = europe({});
  const auto items = qualifyingRegions(full.entries());
  ASSERT_EQ(items.size(), 1u);  // not USA: "OSM-USA" is missing
  EXPECT_EQ(easyDefinitions()[items[0].definitionIndex].name, L"Europe");
  // At 1000000 bytes each, the five data packages make the lower figure; terrain and tiles raise
  // it to seven.
  EXPECT_EQ(regionButtonCaption(items[0]), L"Europe (5.00MB - 7.00MB)");

  // A question is expected only for an optional package that is on offer. The five data packages
  // are ticked in each case and every yes adds one, so "no terrain" with a yes for tiles gives 6.
  struct Case {
    const char* what;
    std::vector<std::string> without;
    std::vector<bool> answers;
    std::vector<RegionChoice::Question> asked;
    size_t ticked;
  };
  using Q = RegionChoice::Question;
  const Case cases[] = {
      {"No twice", {}, {false, false}, {Q::Terrain, Q::Tiles}, 5},
      {"Yes twice", {}, {true, true}, {Q::Terrain, Q::Tiles}, 7},
      {"no terrain", {"Terrain-Europe"}, {true}, {Q::Tiles}, 6},
      {"neither", {"Terrain-Europe", "Tiles-Europe"}, {}, {}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackageCatalogue catalogue = europe(c.without);
    catalogue.toggleRow(
        catalogue.entries().back().row);  // ticked by hand before: the press unticks it
    const auto regions = qualifyingRegions(catalogue.entries());
    ASSERT_EQ(regions.size(), 1u);
    // The choice acts on the catalogue passed to it, so its effect is read from the catalogue's
    // ticks below.
    RegionChoice choice(regions[0], catalogue);
    std::vector<Q> asked;
    for (Q q = choice.next(); q != Q::Done; q = choice.next()) {
      EXPECT_FALSE(choice.questionText(q).empty());
      asked.push_back(q);
      // The question was added to the list just before, so its answer is at size minus one.
      choice.answer(c.answers[asked.size() - 1]);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(catalogue.tickedNames().size(), c.ticked);
    // A colon marks the heading rows, as no package name or size here contains one.
    for (const auto& row : catalogue.rows())
      if (row.text.find(L':') != std::wstring::npos) EXPECT_EQ(row.icon, Icon::None) << row.text;
  }
}
