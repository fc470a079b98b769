// Libraries: core
#include "Aircraft.h"
#include "AircraftManager.h"
#include "IniFile.h"
#include "startup/StandardSettings.h"
#include "StringUtils.h"
#include "TempFolder.h"
#include "UnicodeCfgParser.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// Puts the lines under the section header itself, so callers pass bare "key = value" lines and the
// profile is read as it would be from a file.
Aircraft readSection(const std::string& sectionText)
{
    return Aircraft(iniOf("[A]\n" + sectionText), "A");
}

// Shows a value in its stored form. The "<missing>" default tells a key that was not written from
// one written with an empty value.
std::string written(const Aircraft& aircraft, const std::string& key)
{
    IniFile ini;
    aircraft.writeToIni(ini, "A");
    return ini.get("A", key, "<missing>");
}

TEST(Aircraft, NewProfileIsWrittenWithItsDefaults)
{
    IniFile ini;
    Aircraft().writeToIni(ini, "A0");
    // The whole section is compared, so a key added to or dropped from the written form fails
    // here. There is no L0 because the list count is 0.
    const IniFile::KeyMap expected = {
        {"Name", "new aircraft"}, {"Vso", "55"},  {"Vs", "58"},   {"Vfe", "105"},
        {"Vno", "145"},           {"Vne", "200"}, {"Vsse", "-1"}, {"Vbe", "-1"},
        {"Vbg", "-1"},            {"inverseGlideRatio", "-1"},    {"icaoAddress", "-1"},
        {"callsign", ""},         {"ListCount", "0"},
    };
    EXPECT_EQ(ini.getSection("A0"), expected);
}

// The defaults belong to a profile made without a file. One read from a section gets 0 for an
// absent number: Vso is 0 here, not 55, and the ICAO address is 0, which is not the value written
// as -1.
TEST(Aircraft, MissingKeysReadAsZeroNotAsDefaults)
{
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
    struct Case {
        const char* key;
        const char* value;
        const char* writtenBack;
    };
    // Reading stops at the first character that does not belong to the number, so "12kt" gives 12,
    // and text without a leading number gives 0. The address is unsigned but written signed:
    // 4294967295 has the same 32 bits as -1 and comes back as "-1".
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
    struct Case {
        std::vector<std::string> items;
        const char* stored;
        std::vector<std::string> readBack;
    };
    // The bar has no escape, so an item "A|B" returns as two items. An empty list is stored as ""
    // and returns as one empty item, so those two cases do not survive a round trip, while an
    // empty item after a last bar does.
    const Case cases[] = {
        {{"Fuel on", "Flaps 10"}, "Fuel on|Flaps 10", {"Fuel on", "Flaps 10"}},
        {{}, "", {""}},
        {{"A|B"}, "A|B", {"A", "B"}},
        {{"Text", ""}, "Text|", {"Text", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Aircraft a;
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
    // ListCount alone decides how many lists there are. L1 is counted but has no keys, so it comes
    // out nameless with one empty item; L2 has a key but lies beyond the count.
    const Aircraft two = readSection("ListCount = 2\nL0.Name = One\nL0 = a|b\nL2 = ignored\n");
    ASSERT_EQ(two.getCheckListCount(), 2);
    EXPECT_EQ(two.checkLists[0].name, "One");
    EXPECT_EQ(two.checkLists[1].name, "");
    EXPECT_EQ(two.checkLists[1].items, std::vector<std::string>{""});

    // A count from the file is bounded on both sides before lists are made: a negative one gives
    // none, and one too large for 32 bits stops at the limit.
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
    // The new list gets index 3, which also shows that the two removals before it changed nothing.
    EXPECT_EQ(a.createCheckList(), 3);
    // Removing a list moves the later ones down, so "b" takes index 0 and an index kept from
    // before now means another list.
    a.removeCheckList(0);
    EXPECT_EQ(a.getCheckList(0)->name, "b");
}

class AircraftManagerTest : public ::testing::Test {
protected:
    // Each call writes the same file name, so a second call replaces the content for managers made
    // afterwards. A manager that was already constructed has read its profiles from the earlier
    // text.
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

    // Read before the save, because saving overwrites the same file.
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
    // With false the call reports false and leaves the file alone, which the surviving A2 section
    // proves. With true the file is written anew from the two loaded profiles, so A2, which was
    // never loaded, is lost.
    EXPECT_FALSE(manager.saveAircrafts(false));
    EXPECT_TRUE(IniFile(path).isSectionAvailable("A2"));  // not written
    ASSERT_TRUE(manager.saveAircrafts(true));
    EXPECT_FALSE(IniFile(path).isSectionAvailable("A2"));
    EXPECT_EQ(IniFile(path).get("", "aircraftCount"), "2");
}

TEST_F(AircraftManagerTest, CurrentIndexComesFromTheFileUnchecked)
{
    struct Case {
        const char* top;
        int current;
        bool hasCurrent;
    };
    // The index is passed on as the file states it, and getAircraft answers null when it is out of
    // range, so callers have to test the pointer. 4294967296 is 2 to the power of 32: cut to 32
    // bits it would become a valid 0, but it is read as -1 and selects nothing.
    const Case cases[] = {
        {"aircraftCount = 2\n", 0, true},
        {"aircraftCount = 2\ncurrentAircraft = -1\n", -1, false},
        {"aircraftCount = 2\ncurrentAircraft = 5\n", 5, false},
        {"aircraftCount = -3\n", 0, false},
        {"aircraftCount = 2\ncurrentAircraft = 4294967296\n", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        AircraftManager manager(file(std::string(c.top) + "[A0]\nName = a\n"));
        EXPECT_EQ(manager.getCurrentAircraftIndex(), c.current);
        EXPECT_EQ(manager.getAircraft(manager.getCurrentAircraftIndex()) != nullptr, c.hasCurrent);
    }
    // A file that does not exist is no error: the manager starts empty with index 0, and that
    // index has no profile yet.
    AircraftManager missing(dir / "none.ini");
    EXPECT_EQ(missing.getAircraftCount(), 0);
    EXPECT_EQ(missing.getCurrentAircraftIndex(), 0);
    EXPECT_EQ(missing.getAircraft(0), nullptr);
}

TEST_F(AircraftManagerTest, AnUnusableFileGivesTheDefaultInMemoryAndIsKeptAsBak)
{
    const std::string path = dir / "aircrafts.ini";
    const char randomBytes[] = "\x8f\x01[\0\xff=\nName = \x7f";
    struct Case {
        const char* name;
        std::string content;
        const char* said;
    } cases[] = {
        {"random bytes", std::string(randomBytes, sizeof(randomBytes) - 1), "is damaged"},
        {"truncated", std::string(standardAircraftsINI).substr(0, 8), "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both paths are cleared so that each case starts without the copy the case before it left
        // behind. remove_all does not mind a path that is absent.
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(path + ".bak");
        writeFile(path, c.content);
        testing::internal::CaptureStderr();
        // The last argument is the text to take the profiles from when the file cannot be used.
        // The messages are written while the constructor runs, so the capture encloses just this
        // line.
        AircraftManager manager(path, nullptr, nullptr, standardAircraftsINI);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path + " " + c.said), std::string::npos) << said;
        EXPECT_NE(said.find("kept as " + path + ".bak"), std::string::npos) << said;
        ASSERT_EQ(manager.getAircraftCount(), 1);
        EXPECT_EQ(manager.getAircraft(0)->name, "Default");
        // The copy has to match byte for byte, including the zero byte, since it is what the user
        // has left of the old file.
        EXPECT_EQ(readFile(path + ".bak"), c.content);
        // With the copy kept, saving writes the profiles in memory.
        ASSERT_TRUE(manager.saveAircrafts(true));
        EXPECT_EQ(IniFile(path).get("A0", "Name"), "Default");
    }

    // A folder in its place is said and stays as it is: nothing is written there.
    std::filesystem::remove_all(path);
    std::filesystem::remove_all(path + ".bak");
    // create_directory returns true only when it makes a new folder, so the file of the last case
    // has to be removed first.
    ASSERT_TRUE(std::filesystem::create_directory(path));
    writeFile(path + "/inside", "x");
    testing::internal::CaptureStderr();
    AircraftManager blocked(path, nullptr, nullptr, standardAircraftsINI);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "is a folder, not a file; the default aircraft is used; it is left as it is"),
              std::string::npos);
    EXPECT_EQ(blocked.getAircraftCount(), 1);
    // Saving has to fail here instead of replacing the folder, and the file inside shows that its
    // content was not touched.
    EXPECT_FALSE(blocked.saveAircrafts(true));
    EXPECT_EQ(readFile(path + "/inside"), "x");
}

TEST_F(AircraftManagerTest, EveryValueReadsAsItsLeadingNumberAndNoneRefusesTheFile)
{
    // Profile A0 holds the value, A1 beside it is read as it is either way.
    struct Case {
        const char* key;
        const char* value;
        const char* read;  // as written back
    } cases[] = {
        {"Vso", "", "0"},
        {"Vso", "abc", "0"},
        {"Vso", "55.5", "55"},
        {"Vs", "-2", "-2"},
        {"Vne", "401", "401"},
        {"Vne", "1e308", "1"},
        {"Vne", "nan", "0"},
        {"Vno", " +12kt", "12"},
        // Beyond 32 bits a speed stays at the nearest end instead of wrapping round.
        {"Vne", "2147483648", "2147483647"},
        {"Vne", "99999999999999999999", "2147483647"},
        {"Vso", "-99999999999999999999", "-2147483648"},
        {"inverseGlideRatio", "", "0"},
        {"inverseGlideRatio", "abc", "0"},
        {"inverseGlideRatio", "101", "101"},
        {"inverseGlideRatio", "-1.5", "-1.5"},
        {"inverseGlideRatio", "1e308", "1e+308"},
        // No finite number: this one value is not given, and the log says so.
        {"inverseGlideRatio", "nan", "-1"},
        {"inverseGlideRatio", "inf", "-1"},
        {"inverseGlideRatio", "-inf", "-1"},
        {"inverseGlideRatio", "1e999", "-1"},
    };
    const std::string path = dir / "aircrafts.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // Starts from the default file and changes one key, so the checks of Name and Vbg below
        // show that an odd value does not spoil its neighbours.
        IniFile ini = iniOf(standardAircraftsINI);
        ini.set("", "aircraftCount", "2");
        ini.set("A0", c.key, c.value);
        ini.set("A1", "Name", "Other");
        ini.set("A1", "Vno", "99");
        writeFile(path, ini.toString());
        testing::internal::CaptureStderr();
        // The fallback has a name and a profile count of its own. Had the manager refused the
        // file, the count of 2 and the name "Default" below would both fail.
        AircraftManager manager(path, nullptr, nullptr, "aircraftCount = 1\n[A0]\nName = Fallback\n");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
        ASSERT_EQ(manager.getAircraftCount(), 2);
        const Aircraft& a = *manager.getAircraft(0);
        EXPECT_EQ(a.name, "Default");
        EXPECT_EQ(a.Vbg, 60);
        IniFile back;
        a.writeToIni(back, "A");
        EXPECT_EQ(back.get("A", c.key), c.read);
        EXPECT_EQ(manager.getAircraft(1)->name, "Other");
        EXPECT_EQ(manager.getAircraft(1)->Vno, 99);
        // The expected text doubles as the mark for a message: "-1" appears in the table just for
        // ratios that are not finite, so a new case that really reads as -1 would wrongly ask for
        // a log line.
        const bool notGiven = std::string(c.read) == "-1";
        // Silence is checked as well: the log has to be empty for every value that could be read,
        // even one read as 0 or held at a limit.
        EXPECT_EQ(said.empty(), !notGiven) << said;
        if (notGiven)
            EXPECT_NE(said.find("[A0] \"inverseGlideRatio\" = " + std::string(c.value) +
                                " is no number; read as -1 (not given)"),
                      std::string::npos)
                << said;
    }
}

TEST_F(AircraftManagerTest, TwelveProfilesKeepTheirOrder)
{
    AircraftManager manager(dir / "aircrafts.ini");
    // Twelve profiles are needed to reach two-digit section names, where the order as text and the
    // order as numbers part ways.
    for (int i = 0; i < 12; ++i) {
        auto a = std::make_unique<Aircraft>();
        a->name = "plane " + std::to_string(i);
        // The manager takes ownership and returns the new profile's index. Adding also makes the
        // profile current, hence index 11 after the loop.
        EXPECT_EQ(manager.addAircraft(std::move(a)), i);
    }
    EXPECT_EQ(manager.getCurrentAircraftIndex(), 11);
    ASSERT_TRUE(manager.saveAircrafts(true));

    const std::string text = readFile(dir / "aircrafts.ini");
    // The closing bracket keeps "[A1]" from matching "[A10]". In the file the sections stand in
    // text order, A1, A10, A11, A2, so loading has to go by the number in the name and not by the
    // position.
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
    // An index past the end removes nothing and gives null. A valid one passes ownership to the
    // caller, so the profile lives on after the manager has let go of it.
    EXPECT_EQ(manager.removeAircraft(1), nullptr);
    std::unique_ptr<Aircraft> removed = manager.removeAircraft(0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->name, "Default");
    EXPECT_EQ(manager.getAircraftCount(), 0);
    // With the last profile gone the index stays at 0, where there is no profile, so it must not
    // be used without a look at the count or the pointer.
    EXPECT_EQ(manager.getCurrentAircraftIndex(), 0);
}

TEST(Aircraft, FieldTableKeepsNamesWithSeparatorsInTheirOwnField)
{
    // Comma, semicolon and backslash all mean something to the table's format. A name that is a
    // single backslash is the hard case: left as it is, it could swallow the separator that
    // follows it.
    const std::vector<std::string> names = {"D-EABC", "Cub, red; \\old\\", ";;,,", "\\", "A\\,B"};
    for (const std::string& text : names) {
        SCOPED_TRACE(text);
        Aircraft a;
        a.name = text;
        // Adds text that looks like a further record. If it were not escaped, the parser would
        // find more than the twelve records expected below.
        a.callsign = text + ";callsign,X,INT";
        a.inverseGlideRatio = 9.35;
        UnicodeCfgParser parser(4);
        parser.parse(a.fieldTable());
        const auto& records = parser.getResult();
        // One for the name, eight speeds, the glide ratio, the ICAO address and the call sign. The
        // indices used below depend on this order.
        ASSERT_EQ(records.size(), 12u);
        // Widening character by character is right because the names in the list are plain ASCII.
        EXPECT_EQ(records[0], (UnicodeCfgParser::Record{L"Name", L"Aircraft name:",
                                                        std::wstring(text.begin(), text.end()), L"STRING"}));
        EXPECT_EQ(records[1][1], L"Vso (stall speed in landing config, lower end of white arc) [knots]:");
        EXPECT_EQ(records[1][2], L"55");
        EXPECT_EQ(records[9][2], L"9.35");
        EXPECT_EQ(records[10], (UnicodeCfgParser::Record{L"icaoAddress", L"ICAO Adress (useful to filter traffic):",
                                                         L"-1", L"INT"}));
        EXPECT_EQ(records[11][0], L"callsign");
        EXPECT_EQ(records[11][2], convertUtf8ToWString(a.callsign));
        EXPECT_EQ(records[11][3], L"STRING");
    }
}

TEST(CheckList, EditorTextSplitsAtLineFeedsAndDropsEmptyLines)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Just the line feed separates items. A carriage return stays at the end of its item, and a
    // line of spaces is kept as an item, because a line is dropped only when it has no characters
    // at all.
    const Case cases[] = {
        {"Fuel on\nFlaps 10\n", {"Fuel on", "Flaps 10"}},
        {"Fuel on\n\n\nFlaps 10", {"Fuel on", "Flaps 10"}},
        {"  \n", {"  "}},
        {"Mixture rich\r\nPrimer\r\n", {"Mixture rich\r", "Primer\r"}},
        {"", {}},
        {"\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckList::itemsOfEditorText(c.text), c.items);
    }
    // A checklist read with one empty item opens as one empty line and comes back empty.
    CheckList read{"Run-up", {""}};
    // Each item is followed by its own line feed, so one empty item gives "\n". Splitting drops
    // that empty line, and the list comes back with no items instead of one.
    EXPECT_EQ(read.editorText(), "\n");
    EXPECT_TRUE(CheckList::itemsOfEditorText(read.editorText()).empty());
    const CheckList twoItems{"Before take-off", {"Fuel on", "Flaps 10"}};
    EXPECT_EQ(CheckList::itemsOfEditorText(twoItems.editorText()), twoItems.items);
}

// Local profiles: 0 "Cub", 1 "cub", 2 "Piper" with the checklist "Start" and V-speeds of its own;
// current is 1.
const char* const localProfiles =
    "aircraftCount = 3\ncurrentAircraft = 1\n"
    "[A0]\nName = Cub\n[A1]\nName = cub\n"
    "[A2]\nName = Piper\nVno = 120\nListCount = 1\nL0.Name = Start\nL0 = Fuel on|Master on\n";

TEST_F(AircraftManagerTest, MergeAddsUnknownProfilesAndChecklistsByExactName)
{
    struct Case {
        const char* title;
        const char* imported;
        std::vector<std::string> names;  // of the profiles after the merge
        int piperLists;
        std::string lastChecklist;  // of Piper
    };
    // Names are compared exactly, so "piper" is not "Piper". Incoming profiles are matched against
    // those just added too: the second Glider finds the first and hands over its checklist, which
    // leaves four profiles, not five. In the first case "Start" exists already, so its imported
    // items are ignored and just "Landing" is added.
    const Case cases[] = {
        {"a shared checklist name is skipped, a new one appended",
         "aircraftCount = 1\n[A0]\nName = Piper\nVno = 99\nListCount = 2\nL0.Name = Start\nL0 = other\n"
         "L1.Name = Landing\nL1 = Flaps|Gear\n",
         {"Cub", "cub", "Piper"}, 2, "Landing:Flaps,Gear"},
        {"a new profile comes with all its keys",
         "aircraftCount = 1\n[A0]\nName = Robin\nVno = 133\nListCount = 1\nL0.Name = Start\nL0 = Key\n",
         {"Cub", "cub", "Piper", "Robin"}, 1, "Start:Fuel on,Master on"},
        {"names differ in case: another profile",
         "aircraftCount = 1\n[A0]\nName = piper\n", {"Cub", "cub", "Piper", "piper"}, 1, "Start:Fuel on,Master on"},
        {"an empty text changes nothing", "", {"Cub", "cub", "Piper"}, 1, "Start:Fuel on,Master on"},
        {"two imported profiles of one name merge into one",
         "aircraftCount = 2\n[A0]\nName = Glider\n[A1]\nName = Glider\nListCount = 1\nL0.Name = Tow\n",
         {"Cub", "cub", "Piper", "Glider"}, 1, "Start:Fuel on,Master on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        AircraftManager manager(file(localProfiles));
        // Merging succeeds even for an empty text, which simply brings nothing. Replacing with the
        // same text is refused, as the next test shows.
        EXPECT_TRUE(manager.importData(c.imported, true));
        // A second manager reads the file again, so the checks below also prove that the import
        // was saved.
        AircraftManager reloaded(manager.getFilePath());
        std::vector<std::string> names;
        for (int i = 0; i < reloaded.getAircraftCount(); ++i) names.push_back(reloaded.getAircraft(i)->name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(reloaded.getCurrentAircraftIndex(), 1);
        const Aircraft* piper = reloaded.getAircraft(2);
        EXPECT_EQ(piper->Vno, 120) << "a merged profile keeps its own speeds";
        // Has to be fatal: the line after it takes the last checklist, which must exist.
        ASSERT_EQ(piper->getCheckListCount(), c.piperLists);
        const CheckList& last = piper->checkLists.back();
        std::string shown = last.name + ":";
        for (size_t i = 0; i < last.items.size(); ++i) shown += (i ? "," : "") + last.items[i];
        EXPECT_EQ(shown, c.lastChecklist);
    }
    AircraftManager manager(file(localProfiles));
    manager.importData("aircraftCount = 1\n[A0]\nName = Robin\nVno = 133\nVs = 49\n", true);
    EXPECT_EQ(manager.getAircraft(3)->Vno, 133);
    EXPECT_EQ(manager.getAircraft(3)->Vs, 49);
    AircraftManager glider(file(localProfiles));
    // Uses the Glider case by its position in the table, so a case inserted before it has to move
    // this index.
    glider.importData(cases[4].imported, true);
    ASSERT_EQ(glider.getAircraft(3)->getCheckListCount(), 1);
    EXPECT_EQ(glider.getAircraft(3)->checkLists[0].name, "Tow");
}

TEST_F(AircraftManagerTest, ReplaceTakesTheTextButRefusesOneWithoutProfiles)
{
    AircraftManager manager(file(localProfiles));
    // Changed in memory and not saved, so the file still has its old text when it is read for
    // comparison further down.
    manager.getAircraft(2)->callsign = "HB-ABC";
    const std::string exported = manager.exportData();
    AircraftManager other(dir / "other.ini");
    ASSERT_TRUE(other.importData(exported, false));
    EXPECT_EQ(other.exportData(), exported) << "export then replace is the identity";
    EXPECT_EQ(readFile(dir / "other.ini"), exported);

    std::string five = "aircraftCount = 5\ncurrentAircraft = 3\n";
    for (int i = 0; i < 5; ++i) five += "[A" + std::to_string(i) + "]\nName = P" + std::to_string(i) + "\n";
    ASSERT_TRUE(other.importData(five, false));
    // Replacing also takes over the current index of the text: 3 selects P3.
    EXPECT_EQ(other.getAircraft(other.getCurrentAircraftIndex())->name, "P3");

    // Kept to show that a refused text leaves the file as it was, just as the count of 3 shows it
    // for the profiles in memory.
    const std::string before = readFile(dir / "aircrafts.ini");
    // None of these yields a profile: a count without sections is not enough, and neither is a
    // section whose name is not A with a number.
    for (const char* garbled : {"", "<html>Service unavailable</html>", "aircraftCount = 3\n", "[Air]\nName = x\n"}) {
        SCOPED_TRACE(garbled);
        EXPECT_FALSE(manager.importData(garbled, false));
        EXPECT_EQ(manager.getAircraftCount(), 3);
        EXPECT_EQ(readFile(dir / "aircrafts.ini"), before);
    }
}

TEST_F(AircraftManagerTest, HugeImportedCountsAreBounded)
{
    // Both counts are beyond the signed 32-bit range. They must not wrap round, and they must not
    // make the import create that many profiles or checklists.
    const std::string huge = "aircraftCount = 99999999999999\ncurrentAircraft = 0\n"
                             "[A0]\nName = Piper\nListCount = 4000000000\nL0.Name = New\n";
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merge" : "replace");
        AircraftManager manager(file(localProfiles));
        // The result is left aside on purpose of the check: whether accepted or not, what is in
        // memory afterwards has to keep to both limits.
        manager.importData(huge, merge);
        EXPECT_LE(manager.getAircraftCount(), AircraftManager::MAX_AIRCRAFTS);
        for (int i = 0; i < manager.getAircraftCount(); ++i)
            EXPECT_LE(manager.getAircraft(i)->getCheckListCount(), Aircraft::MAX_CHECKLISTS);
    }
    // Speeds are taken as the text states them, by either kind of import.
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merge" : "replace");
        AircraftManager manager(file(localProfiles));
        const char* const odd =
            "aircraftCount = 1\n[A0]\nName = Fast\nVne = 401\nVso = 55.5\nVs = \nVno = abc\nVfe = -2\n";
        EXPECT_TRUE(manager.importData(odd, merge));
        // No local profile is called "Fast", so merging appends it to the three and gives 4, while
        // replacing leaves it alone. In both cases it is the last one.
        ASSERT_EQ(manager.getAircraftCount(), merge ? 4 : 1);
        const Aircraft& fast = *manager.getAircraft(manager.getAircraftCount() - 1);
        EXPECT_EQ(fast.name, "Fast");
        EXPECT_EQ(std::vector<int>({fast.Vne, fast.Vso, fast.Vs, fast.Vno, fast.Vfe}),
                  std::vector<int>({401, 55, 0, 0, -2}));
        EXPECT_EQ(AircraftManager(manager.getFilePath()).getAircraftCount(), merge ? 4 : 1)
            << "the written file is read whole at the next start";
    }
    AircraftManager negative(file(localProfiles));
    // A negative count brings in nothing, although the text does contain a section A0.
    negative.importData("aircraftCount = -4\n[A0]\nName = X\n", true);
    EXPECT_EQ(negative.getAircraftCount(), 3);
}

}  // namespace
