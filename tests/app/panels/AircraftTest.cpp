// Libraries: core
#include "Aircraft.h"
#include "AircraftManager.h"
#include "IniFile.h"
#include "StandardSettings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

IniFile iniOf(const std::string& text)
{
    IniFile ini;
    ini.setFromString(text);
    return ini;
}

// The text holds only the keys; the section header is put in front here, and the constructor reads
// the profile from it.
Aircraft readSection(const std::string& sectionText)
{
    return Aircraft(iniOf("[A]\n" + sectionText), "A");
}

std::string written(const Aircraft& aircraft, const std::string& key)
{
    IniFile ini;
    aircraft.writeToIni(ini, "A");
    // The fallback text tells a key that was not written from one written with an empty value.
    return ini.get("A", key, "<missing>");
}

TEST(Aircraft, NewProfileIsWrittenWithItsDefaults)
{
    IniFile ini;
    Aircraft().writeToIni(ini, "A0");
    // The whole section is compared, so a key that is added, dropped or renamed fails here. With
    // no checklists only ListCount is written, without any L keys.
    const IniFile::KeyMap expected = {
        {"Name", "new aircraft"}, {"Vso", "55"},  {"Vs", "58"},   {"Vfe", "105"},
        {"Vno", "145"},           {"Vne", "200"}, {"Vsse", "-1"}, {"Vbe", "-1"},
        {"Vbg", "-1"},            {"inverseGlideRatio", "-1"},    {"icaoAddress", "-1"},
        {"callsign", ""},         {"ListCount", "0"},
    };
    EXPECT_EQ(ini.getSection("A0"), expected);
}

TEST(Aircraft, MissingKeysReadAsZeroNotAsDefaults)
{
    // Only a profile created in memory has 55, 58 and so on. One read from a file gets 0 for what
    // is missing, also where a new profile is written with -1, as for Vbg or icaoAddress.
    const Aircraft a = readSection("Name = Only\n");
    EXPECT_EQ(a.name, "Only");
    for (int32_t speed : {a.Vso, a.Vs, a.Vfe, a.Vno, a.Vne, a.Vsse, a.Vbe, a.Vbg})
        EXPECT_EQ(speed, 0);
    EXPECT_EQ(a.inverseGlideRatio, 0.0);
    EXPECT_EQ(a.icaoAddress, 0u);
    EXPECT_EQ(a.callsign, "");
    EXPECT_EQ(a.getCheckListCount(), 0);
}

TEST(Aircraft, NumbersReadTheirLeadingDecimalNumber)
{
    // Reading stops at the first character that does not belong to the number, so 12kt gives 12,
    // and text without a number gives 0. The address is held unsigned but written signed:
    // 4294967295 and -1 are the same 32 bits, and both come back as -1.
    struct Case {
        const char* key;
        const char* value;
        const char* writtenBack;
    };
    const Case cases[] = {
        {"Vso", "12kt", "12"},
        {"Vso", "abc", "0"},
        {"Vne", " -7", "-7"},
        {"inverseGlideRatio", "9.35", "9.35"},
        {"icaoAddress", "4000000", "4000000"},
        {"icaoAddress", "-1", "-1"},
        {"icaoAddress", "4294967295", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        const Aircraft a = readSection(std::string(c.key) + " = " + c.value + "\n");
        EXPECT_EQ(written(a, c.key), c.writtenBack);
    }
    EXPECT_EQ(readSection("icaoAddress = 4294967295\n").icaoAddress, 0xFFFFFFFFu);
    EXPECT_EQ(readSection("inverseGlideRatio = 9.35\n").inverseGlideRatio, 9.35);
}

TEST(Aircraft, ChecklistItemsAreJoinedAndSplitAtBars)
{
    // The bar is not escaped, so an item that contains one returns as two. An empty list is stored
    // as empty text and returns as one empty item, while a trailing empty item survives as the bar
    // at the end.
    struct Case {
        std::vector<std::string> items;
        const char* stored;
        std::vector<std::string> readBack;
    };
    const Case cases[] = {
        {{"Fuel on", "Flaps 10"}, "Fuel on|Flaps 10", {"Fuel on", "Flaps 10"}},
        {{}, "", {""}},
        {{"A|B"}, "A|B", {"A", "B"}},
        {{"Text", ""}, "Text|", {"Text", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Aircraft a;
        // createCheckList returns the index of the new list, and getCheckList turns it into a
        // pointer through which the aircraft's own list is filled.
        CheckList* list = a.getCheckList(a.createCheckList());
        ASSERT_NE(list, nullptr);
        list->name = "Before take-off";
        list->items = c.items;
        IniFile ini;
        a.writeToIni(ini, "A");
        EXPECT_EQ(ini.get("A", "L0"), c.stored);
        EXPECT_EQ(ini.get("A", "L0.Name"), "Before take-off");
        const Aircraft back(ini, "A");
        ASSERT_EQ(back.getCheckListCount(), 1);
        EXPECT_EQ(back.checkLists[0].items, c.readBack);
    }
}

TEST(Aircraft, ListCountGovernsWhichChecklistsAreRead)
{
    // The count decides, not the keys present: L1 is missing but still becomes a list with no name
    // and one empty item, while L2 lies beyond the count and is skipped.
    const Aircraft two = readSection("ListCount = 2\nL0.Name = One\nL0 = a|b\nL2 = ignored\n");
    ASSERT_EQ(two.getCheckListCount(), 2);
    EXPECT_EQ(two.checkLists[0].name, "One");
    EXPECT_EQ(two.checkLists[1].name, "");
    EXPECT_EQ(two.checkLists[1].items, std::vector<std::string>{""});

    // A count from the file is brought into the range 0 to MAX_CHECKLISTS, so a damaged file
    // cannot ask for billions of lists.
    EXPECT_EQ(readSection("ListCount = -5\n").getCheckListCount(), 0);
    EXPECT_EQ(readSection("ListCount = 99999999999\n").getCheckListCount(), Aircraft::MAX_CHECKLISTS);
}

TEST(Aircraft, ChecklistOperationsIgnoreIndicesOutOfRange)
{
    Aircraft a;
    for (const char* name : {"a", "b", "c"})
        a.getCheckList(a.createCheckList())->name = name;
    EXPECT_EQ(a.getCheckList(-1), nullptr);
    EXPECT_EQ(a.getCheckList(a.getCheckListCount()), nullptr);
    a.removeCheckList(-1);
    a.removeCheckList(3);
    EXPECT_EQ(a.getCheckListCount(), 3);
    // The new index equals the old count, which also shows that the two removals out of range took
    // nothing away.
    EXPECT_EQ(a.createCheckList(), 3);
    a.removeCheckList(0);
    // Removing a list moves the later ones down by one, so indices held from before point to other
    // lists.
    EXPECT_EQ(a.getCheckList(0)->name, "b");
}

// googletest builds a new fixture object for each test, so every test has its own folder. Within a
// test, file() writes to the same path each time and replaces the earlier content.
class AircraftManagerTest : public ::testing::Test {
protected:
    std::string file(const std::string& content)
    {
        writeFile(dir / "aircrafts.ini", content);
        return dir / "aircrafts.ini";
    }
    TempFolder dir;
};

TEST_F(AircraftManagerTest, DefaultFileRoundTrips)
{
    const std::string path = file(standardAircraftsINI);
    AircraftManager manager(path);
    ASSERT_EQ(manager.getAircraftCount(), 1);
    ASSERT_EQ(manager.getCurrentAircraftIndex(), 0);
    const Aircraft* a = manager.getAircraft(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Default");
    EXPECT_EQ(a->Vno, 120);
    EXPECT_EQ(a->Vbg, 60);
    EXPECT_EQ(a->inverseGlideRatio, 9.35);
    EXPECT_EQ(a->icaoAddress, Aircraft::NO_ICAO_ADDRESS);

    // This has to be read before saving, because saveAircrafts writes to the same path.
    const IniFile before(path);
    ASSERT_TRUE(manager.saveAircrafts(true));
    IniFile after(path);
    // The default file has no call sign; saving writes the empty one and nothing else changes.
    EXPECT_EQ(after.get("A0", "callsign", "<missing>"), "");
    after.removeValue("A0", "callsign");
    EXPECT_EQ(after.data, before.data);
}

TEST_F(AircraftManagerTest, LoadsCountProfilesAndSavingDropsTheRest)
{
    const std::string path =
        file("aircraftCount = 2\ncurrentAircraft = 1\n[A0]\nName = a\n[A1]\nName = b\n[A2]\nName = c\n");
    AircraftManager manager(path);
    ASSERT_EQ(manager.getAircraftCount(), 2);
    EXPECT_EQ(manager.getAircraft(manager.getCurrentAircraftIndex())->name, "b");
    // With false, nothing is written and the result is false. With true, the file is written anew
    // from the two loaded profiles, so [A2], which lay beyond aircraftCount, is lost.
    EXPECT_FALSE(manager.saveAircrafts(false));
    EXPECT_TRUE(IniFile(path).isSectionAvailable("A2"));  // not written
    ASSERT_TRUE(manager.saveAircrafts(true));
    EXPECT_FALSE(IniFile(path).isSectionAvailable("A2"));
    EXPECT_EQ(IniFile(path).get("", "aircraftCount"), "2");
}

TEST_F(AircraftManagerTest, CurrentIndexComesFromTheFileUnchecked)
{
    // The index is handed on as it stands in the file, even when no profile belongs to it. Callers
    // must therefore check the pointer from getAircraft for null. 4294967296 does not fit into 32
    // bits and reads as -1, not as its low bits, which would be 0.
    struct Case {
        const char* top;
        int current;
        bool hasCurrent;
    };
    const Case cases[] = {
        {"aircraftCount = 2\n", 0, true},
        {"aircraftCount = 2\ncurrentAircraft = -1\n", -1, false},
        {"aircraftCount = 2\ncurrentAircraft = 5\n", 5, false},
        {"aircraftCount = -3\n", 0, false},
        {"aircraftCount = 2\ncurrentAircraft = 4294967296\n", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        // The top keys belong to no section and so must stand before the first header.
        AircraftManager manager(file(std::string(c.top) + "[A0]\nName = a\n"));
        EXPECT_EQ(manager.getCurrentAircraftIndex(), c.current);
        EXPECT_EQ(manager.getAircraft(manager.getCurrentAircraftIndex()) != nullptr, c.hasCurrent);
    }
    // A file that does not exist gives an empty manager with index 0, which is no valid profile
    // either.
    AircraftManager missing(dir / "none.ini");
    EXPECT_EQ(missing.getAircraftCount(), 0);
    EXPECT_EQ(missing.getCurrentAircraftIndex(), 0);
    EXPECT_EQ(missing.getAircraft(0), nullptr);
}

TEST_F(AircraftManagerTest, TwelveProfilesKeepTheirOrder)
{
    AircraftManager manager(dir / "aircrafts.ini");
    for (int i = 0; i < 12; ++i) {
        auto a = std::make_unique<Aircraft>();
        a->name = "plane " + std::to_string(i);
        // addAircraft takes over ownership and returns the new index; the added profile also
        // becomes the current one.
        EXPECT_EQ(manager.addAircraft(std::move(a)), i);
    }
    EXPECT_EQ(manager.getCurrentAircraftIndex(), 11);
    ASSERT_TRUE(manager.saveAircrafts(true));

    const std::string text = readFile(dir / "aircrafts.ini");
    // Sections are stored in text order, so [A10] and [A11] stand before [A2]. Loading must
    // therefore go by number and not by position in the file, or plane 10 would end up third.
    EXPECT_LT(text.find("[A1]"), text.find("[A10]"));
    EXPECT_LT(text.find("[A11]"), text.find("[A2]"));

    AircraftManager reloaded(dir / "aircrafts.ini");
    ASSERT_EQ(reloaded.getAircraftCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(reloaded.getAircraft(i)->name, "plane " + std::to_string(i));
    EXPECT_EQ(reloaded.getCurrentAircraftIndex(), 11);
}

TEST_F(AircraftManagerTest, RemovingHandsTheProfileBack)
{
    AircraftManager manager(file(standardAircraftsINI));
    // With one profile loaded, index 1 is out of range and gives null without removing anything.
    EXPECT_EQ(manager.removeAircraft(1), nullptr);
    // Ownership passes to the caller, so the profile can still be read after the manager has
    // dropped it.
    std::unique_ptr<Aircraft> removed = manager.removeAircraft(0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->name, "Default");
    EXPECT_EQ(manager.getAircraftCount(), 0);
    // The index stays 0 although no profile is left, so it alone does not tell whether there is a
    // current aircraft.
    EXPECT_EQ(manager.getCurrentAircraftIndex(), 0);
}

}  // namespace
