/*
 * Checks what start-up does on disk without a window: each test lays out a temporary program
 * directory, starts a manager on it and then looks at the files, modes and paths that result. The
 * start runs inside the constructor, so files must be in place before it, and several tests drop
 * the returned object at once. A marker file in the data folder decides whether default settings
 * get written, which is why tests about other matters create it first. Memory size and mount table
 * are passed in through the environment structure, so results don't depend on the machine. Tests
 * that end the process or give up root do so in a child process.
 */
#include "FileUtils.h"
#include "IniFile.h"
#include "startup/StandardSettings.h"
#include "startup/SystemManager.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ends in "/" because file names are appended to it directly.
const std::string FIXTURES = std::string(VELTRIN_FIXTURES_DIR) + "/startup/";

// Eight times 2^30 bytes, far above the 999000000 that start-up demands, so the memory check never
// ends a test that uses this.
uint64_t plentyOfMemory()
{
    return 8589934592ull;
}

// Passes null for the first three arguments, so no window, drawing object or program path is
// involved and the program directory comes from the environment. The default mount table doesn't
// exist, which counts as a table without usable mounts.
std::unique_ptr<SystemManager> start(const std::string& programDirectory,
                                     const std::string& mountsFile = "/nonexistent/mounts")
{
    SystemManager::Environment env;
    env.programDirectory = programDirectory;
    env.mountsFile = mountsFile;
    env.systemMemory = plentyOfMemory;
    return std::make_unique<SystemManager>(nullptr, nullptr, nullptr, env);
}

// Returns -1 for a path that can't be examined, a value no real mode can equal, so a missing file
// fails the comparison. The mask 07777 keeps the set-id and sticky bits too: a folder with 02770
// would not pass as 0770.
int permissions(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Follows symbolic links, so a link to a directory counts as one. A missing path gives false.
bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A program directory that has started before: marker present, so start-up writes no defaults.
void markStarted(const TempFolder& t)
{
    writeFile(t / "data/3.1_data_created", "");
}

// Clears the process's file mode mask for the lifetime of the object. The mask takes bits away
// from the mode a program asks for: under 022 a folder requested with 0770 would end up 0750, and
// the test would measure the mask and not the request. The destructor puts the old mask back,
// since it applies to the whole process and later tests share it.
class UmaskZero {
public:
    // One call both sets the new mask and returns the previous one.
    UmaskZero() : m_old(::umask(0)) {}
    ~UmaskZero() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

// --- Storage locations and path resolution

TEST(SystemManagerPaths, ResolvesTheFourStoragePrefixesAndEverythingElseUnderTheProgram)
{
    TempFolder t;
    markStarted(t);
    const std::string r = t.path();
    // Runs of "/" in a stored base are cleaned; a missing base stays in the program directory; a
    // base without its "/" names the folder itself.
    writeFile(t / "data/data.ini", "Vendor = Veltrin\nBackgrounds = " + r + "//img/\nData = " + r +
                                       "/chart/\nLogs = " + r + "/log\nSubId = \n");
    // The bases have to exist before the start, because start-up makes its own folders inside a
    // base but doesn't create a missing base.
    for (const char* dir : {"img", "chart", "log"})
        ASSERT_EQ(::mkdir((t / dir).c_str(), 0700), 0);

    // Must come before the start, which is when the storage directories checked for 0770 below are
    // made.
    UmaskZero umaskZero;
    // The trailing "/" is deliberate: other tests pass the directory without it, and both forms
    // must give a home path ending in exactly one "/".
    auto sm = start(r + "/");
    const std::string home = r + "/";
    EXPECT_EQ(sm->getAppHome(), home);
    EXPECT_EQ(sm->getImagePath(), r + "/img/.Veltrin/");
    EXPECT_EQ(sm->getTerrainPath(), home + ".Veltrin/");
    EXPECT_EQ(sm->getDataPath(), r + "/chart/.Veltrin/");
    EXPECT_EQ(sm->getLogPath(), r + "/log/.Veltrin/");

    // A storage prefix counts only with its "/" and in its exact case. "Images/tiles/1.png" goes
    // to the image location, while "Images", "images/x" and "LogsX/a" stay under the program
    // directory. An absolute path comes back unchanged and an empty one gives the program
    // directory itself.
    const std::pair<std::string, std::string> cases[] = {
        {"", home},
        {"/etc/x", "/etc/x"},
        {"Images", home + "Images"},
        {"images/x", home + "images/x"},
        {"Images/tiles/1.png", r + "/img/.Veltrin/Images/tiles/1.png"},
        {"Terrain/N47E008.hgt", home + ".Veltrin/Terrain/N47E008.hgt"},
        {"ChartData/Packages/a.sci", r + "/chart/.Veltrin/ChartData/Packages/a.sci"},
        {"Logs/log.txt", r + "/log/.Veltrin/Logs/log.txt"},
        {"LogsX/a", home + "LogsX/a"},
        {"data/config.ini", home + "data/config.ini"},
        {"media/GUI/location.gui", home + "media/GUI/location.gui"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sm->getAbsolutePath(c.first), c.second) << "'" << c.first << "'";

    // Storage directories, 0770 each.
    for (const std::string& dir :
         {r + "/img/.Veltrin", r + "/img/.Veltrin/Images", r + "/chart/.Veltrin/ChartData",
          r + "/log/.Veltrin/Logs", home + ".Veltrin/Terrain"}) {
        EXPECT_TRUE(isDirectory(dir)) << dir;
        EXPECT_EQ(permissions(dir), 0770) << dir;
    }
}

// Covers the ways a base can be incomplete: "store/" is relative and is joined to the program
// directory, the value for Logs is empty and the key Data is absent, and both of those fall back
// to the program directory.
TEST(SystemManagerPaths, RelativeOrMissingBasesLieInTheProgramDirectoryAndMissingMediaAreNotCreated)
{
    TempFolder t;
    markStarted(t);
    // A card that is not mounted: its directory must not appear on the root file system.
    writeFile(t / "data/data.ini",
              "Backgrounds = store/\nTerrain = " + t / "card/" + "\nLogs = \n");
    // Only "store" is made here; "card" is left out so that it plays the unmounted medium.
    ASSERT_EQ(::mkdir((t / "store").c_str(), 0700), 0);
    auto sm = start(t.path());
    EXPECT_EQ(sm->getAppHome(), t.path() + "/");
    EXPECT_EQ(sm->getImagePath(), t / "store/.Veltrin/");
    // The location is still reported as configured although its base is missing, so a card
    // inserted later is found under the same path.
    EXPECT_EQ(sm->getTerrainPath(), t / "card/.Veltrin/");
    EXPECT_EQ(sm->getDataPath(), t / ".Veltrin/");
    EXPECT_EQ(sm->getLogPath(), t / ".Veltrin/");
    EXPECT_TRUE(isDirectory(t / "store/.Veltrin/Images"));
    EXPECT_TRUE(isDirectory(t / ".Veltrin/ChartData"));
    EXPECT_TRUE(isDirectory(t / ".Veltrin/Logs"));
    EXPECT_FALSE(exists(t / "card"));
}

// Leaves the environment's program directory unset, so the manager has to take it from the program
// path: "<folder>/veltrin" gives "<folder>/". No file of that name is created, so the path is
// handled as text.
TEST(SystemManagerPaths, ProgramDirectoryComesFromTheProgramPath)
{
    TempFolder t;
    markStarted(t);
    SystemManager::Environment env;
    env.mountsFile = "/nonexistent/mounts";
    env.systemMemory = plentyOfMemory;
    const std::string programPath = t / "veltrin";
    SystemManager sm(nullptr, nullptr, programPath.c_str(), env);
    EXPECT_EQ(sm.getAppHome(), t.path() + "/");
    EXPECT_EQ(sm.getAbsolutePath("data/config.ini"), t / "data/config.ini");
    EXPECT_TRUE(isDirectory(t / ".Veltrin/Logs"));
}

TEST(SystemManagerPaths, SavePathsStoresBaseDirectoriesOnlyForStoragePathsAndKeepsOtherKeys)
{
    TempFolder t;
    markStarted(t);
    writeFile(t / "data/data.ini", "Vendor = Veltrin\nBackgrounds = " + t / "img/" +
                                       "\nTerrain = " + t / "ter/" + "\nSubId = 42\nToken = x\n");
    auto sm = start(t.path());
    // The setters take the full storage path, while the settings file holds the base in front of
    // it. Saving therefore cuts ".Veltrin/" off the end: "usb/.Veltrin/" is stored as "usb/", and
    // the next start appends it again.
    sm->setTerrainPath(t / "usb/.Veltrin/");
    sm->setImagePath(t / "elsewhere/"); // not a storage path: its key stays
    sm->savePaths();

    // Read afresh from disk, so the checks see what was really written and not values held in the
    // manager.
    IniFile ini(t / "data/data.ini");
    EXPECT_EQ(ini.get("", "Terrain"), t / "usb/");
    EXPECT_EQ(ini.get("", "Backgrounds"), t / "img/");
    EXPECT_EQ(ini.get("", "Data"), t.path() + "/"); // program directory + ".Veltrin/"
    EXPECT_EQ(ini.get("", "Vendor"), "Veltrin");
    EXPECT_EQ(ini.get("", "SubId"), "42");
    EXPECT_EQ(ini.get("", "Token"), "x");
    EXPECT_EQ(permissions(t / "data/data.ini"), 0600);

    // The base is created between saving and the next start. Without it the path would still
    // resolve, but the Terrain folder checked below would not be made.
    ASSERT_EQ(::mkdir((t / "usb").c_str(), 0700), 0);
    auto next = start(t.path());
    EXPECT_EQ(next->getTerrainPath(), t / "usb/.Veltrin/");
    EXPECT_TRUE(isDirectory(t / "usb/.Veltrin/Terrain"));
}

// --- Mount points and usable directories

TEST(SystemManagerMounts, KeepsReadableWritableMountsWithSpaceFromTheSecondField)
{
    TempFolder t;
    // The blank in the name matters: a mount table separates its fields with blanks, so it writes
    // one inside a path as the octal escape \040, which the reader must turn back.
    const std::string card = t / "my card";
    const std::string disk = t / "disk";
    ASSERT_EQ(::mkdir(card.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
    std::string runDir;
    // Looks for a real folder below /run that this user can read and write; if several qualify,
    // the last one is used. Its row must be left out of the result, and on a machine without such
    // a folder the row is simply not added.
    for (const char* candidate : {"/run/lock", "/run/user", "/run/shm", "/run/systemd"}) {
        if (isDirectory(candidate) && ::access(candidate, R_OK | W_OK) == 0)
            runDir = candidate;
    }
    std::string table = "proc /proc proc rw,relatime 0 0\n"              // no blocks
                        "/dev/sdb1 " + t / "my\\040card" + " vfat rw 0 0\n" // escaped blank
                        "/dev/sdc1\t\t" + disk + "\text4\trw 0 0\n"         // tabs
                        "/dev/sdd1 " + t / "gone" + " ext4 rw 0 0\n"        // missing
                        "lonefield\n"
                        "\n";
    if (!runDir.empty())
        table += "tmpfs " + runDir + " tmpfs rw 0 0\n";
    // Writable places whose files do not outlive a restart, or mounted read-only.
    const std::string memory = t / "memory", readOnly = t / "readonly";
    // Both folders are writable by their mode, so an access check alone would accept them. Only
    // the file system type in the third field, or the "ro" option in the fourth, can rule them
    // out.
    ASSERT_EQ(::mkdir(memory.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0700), 0);
    // The second row names the same folder with a trailing "/". In the last row "ro" follows
    // "relatime", so the options have to be searched as a list and not just at their start.
    table += "tmpfs " + memory + " tmpfs rw,nosuid 0 0\n"
             "devtmpfs " + memory + "/ devtmpfs rw 0 0\n"
             "cgroup2 " + memory + " cgroup2 rw 0 0\n"
             "/dev/sdf1 " + readOnly + " ext4 relatime,ro 0 0\n";
    table += "/dev/sde1 " + disk + " ext4 rw 0 0"; // last line without line feed: a duplicate
    writeFile(t / "mounts", table);

    const std::vector<MountPoint> mounts = SystemManager::getUsableMountPoints(t / "mounts");
    // A multiset keeps repeated paths, so offering "disk" twice, once for each of its two rows,
    // fails the comparison. A plain set would hide that.
    std::multiset<std::string> paths;
    for (const MountPoint& m : mounts) {
        paths.insert(m.path);
        EXPECT_EQ(m.label, m.path);
        EXPECT_GT(m.total, 0u);
        EXPECT_LE(m.free, m.total);
    }
    EXPECT_EQ(paths, (std::multiset<std::string>{card, disk})) << "each place once";
    // A table that can't be opened gives an empty list and no error.
    EXPECT_TRUE(SystemManager::getUsableMountPoints(t / "missing").empty());
}

// In a child process that gave up root: 0 when the candidates are exactly the writable mount, the
// home directory and the program directory (both read-only).
int offersAsOrdinaryUser(const std::string& mounts, const std::string& open, const std::string& readOnly)
{
    // Root passes access checks whatever the mode bits say, so the read-only folder would look
    // writable to it. The code 2 keeps a failure to give up root apart from a wrong list, which
    // returns 1.
    if (!dropRootPrivileges())
        return 2;
    ::setenv("HOME", readOnly.c_str(), 1);
    SystemManager::Environment env;
    env.programDirectory = readOnly;
    env.mountsFile = mounts;
    env.systemMemory = plentyOfMemory;
    // No first-start file can be written here, which start-up survives.
    SystemManager sm(nullptr, nullptr, nullptr, env);
    std::multiset<std::string> labels;
    for (const MountPoint& m : sm.getUsableDirs())
        labels.insert(m.label);
    // The program directory is the home folder here: one place, offered once.
    const std::multiset<std::string> expected = {open, "User home: " + readOnly};
    return labels == expected ? 0 : 1;
}

TEST(SystemManagerMounts, MountsTheUserCannotWriteAreNotOfferedButHomeAndProgramAre)
{
    TempFolder t;
    // The child runs as another user, who needs search permission on this folder to reach anything
    // inside it.
    ASSERT_EQ(::chmod(t.path().c_str(), 0755), 0);
    const std::string open = t / "open";
    const std::string readOnly = t / "readonly";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    // The mode given to mkdir is reduced by the process's mask, so it is set again here; otherwise
    // the folder might not be writable for the unprivileged child.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0);
    writeFile(t / "mounts", "a " + open + " ext4 rw 0 0\nb " + readOnly + " ext4 rw 0 0\n");
    ::chmod((t / "mounts").c_str(), 0644);

    // Giving up root and changing HOME can't be undone for the other tests, so both happen in a
    // child process. _Exit hands over the result as exit code without running the exit handlers
    // and static destructors inherited from the parent.
    EXPECT_EXIT(std::_Exit(offersAsOrdinaryUser(t / "mounts", open, readOnly)),
        ::testing::ExitedWithCode(0), "");
}

TEST(SystemManagerMounts, UsableDirsAddHomeAndProgramDirectoryRoomiestFirst)
{
    TempFolder t;
    markStarted(t);
    ASSERT_EQ(::mkdir((t / "home").c_str(), 0700), 0);
    writeFile(t / "mounts", "/dev/root / ext4 rw 0 0\n/dev/x " + t.path() + " ext4 rw 0 0\n");
    const char* oldHome = std::getenv("HOME");
    // Copied before HOME is changed, because the text behind the pointer from getenv may not
    // survive setenv.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", (t / "home").c_str(), 1);
    auto sm = start(t.path(), t / "mounts");
    // Taken while HOME still points into the test's folder; the variable is restored straight
    // afterwards, before any check.
    const std::vector<MountPoint> dirs = sm->getUsableDirs();
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");

    std::multiset<std::string> labels;
    for (const MountPoint& m : dirs)
        labels.insert(m.label);
    EXPECT_EQ(labels.count("User home: " + t / "home"), 1u);
    EXPECT_EQ(labels.count(t.path()), 1u); // the mount is the program directory: offered once
    for (size_t i = 1; i < dirs.size(); ++i)
        EXPECT_GE(dirs[i - 1].free, dirs[i].free) << i;

    // The dialog's texts and directories follow the list, index for index.
    std::vector<MountPoint> list;
    // Starts at a count no list can have, so the comparison below shows that the call filled it
    // in.
    int listed = -1;
    std::vector<std::wstring> texts;
    std::vector<std::string> paths;
    // HOME is already restored here, so this list may differ from the one above. The checks
    // therefore compare the four results with one another and not with the earlier list.
    sm->updateUsableDirs(list, listed, texts, paths);
    ASSERT_EQ(listed, int(list.size()));
    ASSERT_EQ(texts.size(), list.size());
    ASSERT_EQ(paths.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(paths[i], list[i].path);
        EXPECT_EQ(texts[i], SystemManager::freeSpaceText(list[i].free, list[i].total));
    }

    // The count is taken once per process: a medium mounted later does not change it.
    const int count = sm->getUsableDirCount();
    writeFile(t / "mounts", "/dev/root / ext4 rw 0 0\n/dev/x " + t.path() + " ext4 rw 0 0\n" +
                                "/dev/y " + t / "home" + " ext4 rw 0 0\n");
    EXPECT_EQ(sm->getUsableDirCount(), count);
}

TEST(SystemManagerMounts, FreeSpaceTextUsesUnitsOfThousand)
{
    // With units of 1024 the first value would read 1.86GB. The second line shows that the two
    // amounts pick their units separately: 50000 bytes become 50.00KB, while 150000000 bytes are
    // already given as 0.15GB.
    EXPECT_EQ(SystemManager::freeSpaceText(2000000000ull, 4000000000ull), L"2.00GB free of 4.00GB");
    EXPECT_EQ(SystemManager::freeSpaceText(50000, 150000000), L"50.00KB free of 0.15GB");
}

TEST(SystemManagerMounts, SortingPutsTheRoomiestFirst)
{
    // The third value is the free space, which decides the order. The total of 1 is filler and
    // plays no part in the comparison.
    std::vector<MountPoint> list = {{"a", "/a", 2000000000ull, 1}, {"b", "/b", 10000000000ull, 1},
                                    {"c", "/c", 2000000000ull, 1}};
    // Equal free space satisfies this comparison in both directions, which makes it unfit for
    // sorting: the standard sort functions require a strict order. The sort below uses the other
    // comparison for that reason.
    EXPECT_TRUE(mountpointGeq(list[0], list[2]));
    std::stable_sort(list.begin(), list.end(), mountpointMoreFree);
    EXPECT_EQ(list[0].path, "/b");
    EXPECT_EQ(list[1].path, "/a"); // equal free space keeps the order found
}

// --- Memory check

TEST(SystemManagerMemory, NeedsAtLeast999MillionBytes)
{
    // An empty text means there is enough memory, and the limit itself still counts as enough.
    EXPECT_EQ(SystemManager::memoryShortageText(999000000), L"");
    // One byte below the limit. The megabytes are cut off and not rounded, so 998999999 bytes show
    // as 998MB; rounding would print the contradictory 999MB.
    EXPECT_EQ(SystemManager::memoryShortageText(998999999),
              L"Error: Not enough memory (998MB RAM) installed.\nAt least 999MB RAM are required "
              L"to run \"Veltrin - Quorrel\".");
    // A failed query reports 262144 bytes: 0 megabytes.
    EXPECT_NE(SystemManager::memoryShortageText(262144).find(L"(0MB RAM)"), std::wstring::npos);
    // These two ask the real machine, so only lower bounds can be checked.
    EXPECT_GT(SystemManager::getSystemMemory(), 0u);
    EXPECT_GE(SystemManager::getCPUCoreCount(), 1);
}

TEST(SystemManagerMemory, TooLittleMemoryStopsBeforeAnyFileIsTouched)
{
    TempFolder t;
    // The shortage ends the process with code 1, so the start runs in a child process, and the
    // pattern is matched against what that child writes to its error stream.
    EXPECT_EXIT(
        {
            SystemManager::Environment env;
            env.programDirectory = t.path();
            env.systemMemory = [] { return uint64_t(998999999); };
            SystemManager sm(nullptr, nullptr, nullptr, env);
        },
        ::testing::ExitedWithCode(1), "Not enough memory \\(998MB RAM\\)");
    // The child shares the file system with this process, so anything it had written before ending
    // would show up here.
    EXPECT_FALSE(exists(t / "data"));
    EXPECT_FALSE(exists(t / ".Veltrin"));
}

// --- Default settings files and the first start

TEST(SystemManagerDefaults, FirstStartWritesTheDefaultFilesByteForByteOnce)
{
    TempFolder t;
    // A list left from earlier use, which the first start has to remove.
    writeFile(t / "data/recent", "old list");
    {
        // The block limits the cleared mask to the start itself, so the files written later in
        // this test get their usual modes.
        UmaskZero umaskZero;
        start(t.path());
    }
    for (const char* name :
         {"calibration.ini", "config.ini", "extSensorConfig.ini", "hotspot.ini", "aircrafts.ini"})
        EXPECT_EQ(readFile(t / "data" + "/" + name), readFile(FIXTURES + name)) << name;
    EXPECT_EQ(readFile(t / "data/aircrafts.ini"), standardAircraftsINI);
    // The mask was zero during the start, so 0600 is what the writer itself asked for. The file
    // holds the hotspot's key.
    EXPECT_EQ(permissions(t / "data/hotspot.ini"), 0600);
    EXPECT_TRUE(exists(t / "data/3.1_data_created"));
    EXPECT_EQ(readFile(t / "data/3.1_data_created"), "");
    EXPECT_FALSE(exists(t / "data/recent"));
    for (const char* dir : {"customElements", "Screenshots", "data/Packages"}) {
        EXPECT_TRUE(isDirectory(t / dir)) << dir;
        EXPECT_EQ(permissions(t / dir), 0770) << dir;
    }
    // No location dialog has run: the storage locations stay in the program directory.
    EXPECT_FALSE(exists(t / "data/data.ini"));
    for (const char* dir : {".Veltrin/Images", ".Veltrin/Terrain", ".Veltrin/ChartData", ".Veltrin/Logs"})
        EXPECT_TRUE(isDirectory(t / dir)) << dir;

    // With the marker there, a user's changes stay.
    writeFile(t / "data/calibration.ini", "AccLenBias = 0.5\n");
    ::remove((t / "data/aircrafts.ini").c_str());
    // One file was changed and one deleted, and neither is put back: the marker alone decides, not
    // whether the individual files are present.
    start(t.path());
    EXPECT_EQ(readFile(t / "data/calibration.ini"), "AccLenBias = 0.5\n");
    EXPECT_FALSE(exists(t / "data/aircrafts.ini"));
    EXPECT_FALSE(exists(t / "data/calibration.ini.bak"));
}

TEST(SystemManagerDefaults, NewFormatReplacesTheSettingsKeepingBackupCopies)
{
    TempFolder t;
    const std::string oldConfig = "major = 2\nminor = 9\nPanelCount = 3\n";
    const std::string oldHotspot = "Key = my\\ secret\\ key\nSSID = plane\n";
    writeFile(t / "data/config.ini", oldConfig);
    writeFile(t / "data/calibration.ini", "AccLenBias = 0.25\n");
    writeFile(t / "data/extSensorConfig.ini", standardExtSensorConfigINI); // already the default
    // Made readable for others on the next line, so that the checks for 0600 show that neither the
    // new file nor the backup takes over the old file's mode.
    writeFile(t / "data/hotspot.ini", oldHotspot);
    ::chmod((t / "data/hotspot.ini").c_str(), 0644);
    writeFile(t / "data/aircrafts.ini", "aircraftCount = 2\n");
    writeFile(t / "data/data.ini", "Backgrounds = " + t / "" + "\n");
    // The format version is part of the marker's name. A marker for 2.9 doesn't count as one for
    // 3.1, so the defaults are written although the program has run before.
    writeFile(t / "data/2.9_data_created", "");

    start(t.path());

    EXPECT_EQ(readFile(t / "data/config.ini"), readFile(FIXTURES + "config.ini"));
    EXPECT_EQ(readFile(t / "data/calibration.ini"), standardCalibrationINI);
    EXPECT_EQ(readFile(t / "data/hotspot.ini"), standardHotspotINI);
    EXPECT_EQ(readFile(t / "data/config.ini.bak"), oldConfig);
    EXPECT_EQ(readFile(t / "data/calibration.ini.bak"), "AccLenBias = 0.25\n");
    EXPECT_EQ(readFile(t / "data/hotspot.ini.bak"), oldHotspot);
    EXPECT_EQ(permissions(t / "data/hotspot.ini.bak"), 0600);
    EXPECT_EQ(permissions(t / "data/hotspot.ini"), 0600);
    EXPECT_FALSE(exists(t / "data/extSensorConfig.ini.bak")); // nothing to keep
    // The user's aircraft and storage locations stay.
    EXPECT_EQ(readFile(t / "data/aircrafts.ini"), "aircraftCount = 2\n");
    EXPECT_EQ(readFile(t / "data/data.ini"), "Backgrounds = " + t / "" + "\n");
    EXPECT_TRUE(exists(t / "data/3.1_data_created"));

    // Restoring the default over the default keeps the earlier copy.
    auto sm = start(t.path());
    sm->writeStandardConfig();
    EXPECT_EQ(readFile(t / "data/config.ini.bak"), oldConfig);
}

TEST(SystemManagerDefaults, NewFormatNeverReplacesASettingsFileItCouldNotKeep)
{
    TempFolder t;
    // Too large to copy: moved aside whole, then the default takes its place.
    const std::string large(IniFile::kMaxFileBytes + 1, 'x');
    // One byte more than the settings reader's size limit.
    writeFile(t / "data/calibration.ini", large);
    // Every backup name taken: no copy can be made, so the file stays as it is.
    const std::string oldConfig = "major = 2\nminor = 9\nPanelCount = 3\n";
    writeFile(t / "data/config.ini", oldConfig);
    // Backup names run from "config.ini.bak" through "config.ini.1.bak" up to the number
    // MAX_BACKUPS, which is included. The loop must fill the last one too, or a copy would still
    // find a free name.
    writeFile(t / "data/config.ini.bak", "taken");
    for (int i = 1; i <= MAX_BACKUPS; ++i)
        writeFile(t / "data/config.ini." + std::to_string(i) + ".bak", "taken");
    writeFile(t / "data/2.9_data_created", "");

    start(t.path());

    EXPECT_EQ(readFile(t / "data/calibration.ini"), standardCalibrationINI);
    EXPECT_EQ(readFile(t / "data/calibration.ini.bak"), large);
    // The file that couldn't be kept is left alone, while calibration.ini was still replaced: one
    // failure doesn't stop the others from being handled.
    EXPECT_EQ(readFile(t / "data/config.ini"), oldConfig);
}

namespace {

// Numbers stay as text and are compared as text with the settings file, so "0.5" and "0.50" would
// count as different. The portrait field holds "1" or "0", the form the settings file uses.
struct LayoutEntry {
    std::string kind, type, page, portrait;
    std::string rect[4];
};

// The default layout as its table describes it: "| page | layout | P22: 3D-Map (0, 0 – 0.5, 1); …"
std::map<std::string, LayoutEntry> readLayoutTable()
{
    std::map<std::string, LayoutEntry> layout;
    const std::string text = readFile(FIXTURES + "defaultLayout.txt");
    // Captures the page, the layout's name and the cell with the panels. A dot doesn't match a
    // line break here, so a match stays within one table row.
    const std::regex row(R"(\| (\d) \| (landscape|portrait) \| (.*) \|)");
    // Captures the name, the kind, an optional type in capitals and four numbers. The three
    // escaped bytes are the UTF-8 form of the dash between the corners. "P22: 3D-Map (0, 0 – 0.5,
    // 1)" gives P22, 3D-Map, an empty type and 0, 0, 0.5, 1.
    const std::regex entry(
        R"((P\d+): (\S+)(?: ([A-Z_]+))? \(([-\d.]+), ([-\d.]+) \xE2\x80\x93 ([-\d.]+), ([-\d.]+)\))");
    for (std::sregex_iterator r(text.begin(), text.end(), row), end; r != end; ++r) {
        // Needs a variable of its own: the iterator below refers to this string while it runs, and
        // a temporary would already be gone.
        const std::string body = (*r)[3];
        for (std::sregex_iterator e(body.begin(), body.end(), entry); e != end; ++e) {
            LayoutEntry le{(*e)[2], (*e)[3], (*r)[1], (*r)[2] == "portrait" ? "1" : "0", {}};
            for (int i = 0; i < 4; ++i)
                le.rect[i] = (*e)[4 + i];
            // A name that appears twice overwrites its first entry, which then shows as a wrong
            // total where the table's size is checked.
            layout[(*e)[1]] = le;
        }
    }
    return layout;
}

} // namespace

TEST(SystemManagerDefaults, DefaultConfigurationHoldsTheWholeLayout)
{
    TempFolder t;
    start(t.path());
    const IniFile ini(t / "data/config.ini");

    EXPECT_EQ(ini.get("", "major"), "3");
    EXPECT_EQ(ini.get("", "minor"), "1");
    // One more than the highest panel number and not the number of panels: the nine numbers 117 to
    // 125 are unused, so 160 panels plus 9 gaps make 169.
    EXPECT_EQ(ini.get("", "PanelCount"), "169");
    EXPECT_EQ(ini.get("", "blacklist"), "AMA, PROTECT, FIR, O, DO, OTHER, UIR, E, CTA, AOR, AOR-S, "
                                        "MVA, MVA-S, MRVA, ZONE");
    EXPECT_EQ(ini.get("", "font"), "Ubuntu (Regular)");
    EXPECT_EQ(ini.get("", "units"), "ft|nm|knots");
    EXPECT_TRUE(ini.isAvailable("", "preLandingReminder"));
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(ini.get("", "D" + std::to_string(i)), "0");

    // The indices are fixed per kind and have gaps, 10 and 14 among them, so they can't be derived
    // from a position in this list.
    const std::map<std::string, std::string> factoryIndex = {
        {"AttitudeIndicator", "0"}, {"TurnCoordinator", "1"}, {"2D-Map", "2"},
        {"3D-Map", "3"}, {"Altimeter", "4"}, {"Compass", "5"}, {"OneSegmentPanel", "6"},
        {"WarningLamp", "7"}, {"VerticalSpeedIndicator", "8"}, {"Ground/AirSpeedIndicator", "9"},
        {"G-Meter", "11"}, {"BatteryPanel", "12"}, {"CheckListPanel", "13"}, {"Details", "15"},
        {"SideViewPanel", "16"}, {"GlideInfoPanel", "17"}};
    const std::map<std::string, LayoutEntry> layout = readLayoutTable();
    // Stops the test if the table was missing or its patterns matched too little; the loop below
    // would otherwise check few panels, or none, and still pass.
    ASSERT_EQ(layout.size(), 160u);
    EXPECT_EQ(ini.data.size(), 161u); // the panels and the global section
    for (int n = 117; n <= 125; ++n)
        EXPECT_FALSE(ini.isSectionAvailable("P" + std::to_string(n))) << n;
    for (const auto& [name, le] : layout) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ini.get(name, "FactoryName"), le.kind);
        // A kind missing from the map makes at() throw, which fails the test instead of comparing
        // with an empty index.
        EXPECT_EQ(ini.get(name, "FactoryIndex"), factoryIndex.at(le.kind));
        EXPECT_EQ(ini.get(name, "Page"), le.page);
        EXPECT_EQ(ini.get(name, "Portrait"), le.portrait);
        const char* keys[4] = {"ViewPortSX", "ViewPortSY", "ViewPortTX", "ViewPortTY"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ini.get(name, keys[i]), le.rect[i]) << keys[i];
        EXPECT_EQ(ini.isAvailable(name, "Type"),
                  le.kind == "OneSegmentPanel" || le.kind == "WarningLamp");
        if (le.kind == "OneSegmentPanel") {
            EXPECT_EQ(ini.get(name, "Type"), le.type);
        }
        if (le.kind == "WarningLamp") {
            EXPECT_EQ(ini.get(name, "Type"), "DEFAULTSENSORS");
        }
        if (le.kind == "2D-Map") {
            // These two maps carry a reduced set of settings, so their expected values differ from
            // those of the other 2D maps.
            const bool small = name == "P159" || name == "P162";
            EXPECT_EQ(ini.get(name, "bgType"), small ? "none" : "auto");
            // Keys are case-sensitive: "bgType" and "bgtype" are two separate entries, and the
            // small maps have just the first.
            EXPECT_EQ(ini.isAvailable(name, "bgtype"), !small);
            EXPECT_EQ(ini.get(name, "airspacesBelow"), small ? "9999" : "17000");
            EXPECT_EQ(ini.isAvailable(name, "useRTT"), !small);
        }
    }

    // Keys that differ from their kind's usual set.
    const std::tuple<const char*, const char*, const char*> specials[] = {
        {"P1", "planeSize", "0.09"},        {"P94", "planeSize", "0.1"},
        {"P1", "terrain", "1"},             {"P0", "pfdVertRatio", "0.325"},
        {"P22", "pfdVertRatio", "0.3"},     {"P0", "water", "1"},
        {"P0", "Sensor3", "-1"},            {"P32", "renderBank", ""},
        {"P32", "renderAltBar", "0"},       {"P160", "renderTrueAirspeed", "1"},
        {"P46", "planeWidth", "20.0"},      {"P4", "noseLength", "10"},
        {"P5", "terrain", "1"},             {"P30", "standAlone", "0"},
        {"P48", "trafficFilterAlt", "0"},   {"P27", "SensorCount", ""},
        {"P44", "SensorCount", ""},         {"P88", "maxDist", "10000000"},
        {"P19", "Color", ""},               {"P19", "Color.A", "255"},
        {"P19", "Font", "Roboto"},          {"P128", "Font", "Roboto"},
        {"P3", "DrawText?", "1"},           {"P20", "speedFallOff", "1.0"},
        {"P73", "Color.A", "255"},          {"P0", "pfdSize", "0.142857143"},
    };
    for (const auto& [section, key, value] : specials) {
        // Some expected values are empty, as for "renderBank" in P32, so the value alone wouldn't
        // prove that the key was written.
        EXPECT_TRUE(ini.isAvailable(section, key)) << section << " " << key;
        EXPECT_EQ(ini.get(section, key), value) << section << " " << key;
    }
    // Guards against giving panels too many keys: P22 has "pfdVertRatio" like P0 but no "water",
    // and P94 has "planeSize" like P1 but no "terrain".
    const std::pair<const char*, const char*> absent[] = {
        {"P94", "privateHeliports"}, {"P94", "terrain"}, {"P160", "Sight"}, {"P32", "Sensor0"},
        {"P161", "SensorCount"},    {"P164", "maxDist"}, {"P20", "Font"},  {"P61", "Font"},
        {"P62", "Color.A"},         {"P33", "Color"},    {"P22", "water"}, {"P57", "water"},
    };
    for (const auto& [section, key] : absent)
        EXPECT_FALSE(ini.isAvailable(section, key)) << section << " " << key;
}

// --- Deferred deletes

TEST(SystemManagerDeletes, DeletesOnlyInsideTheDataFoldersAndStorageLocations)
{
    TempFolder t;
    markStarted(t);
    const std::string r = t.path();
    // The card's base is made before the start, so that the file written below it lies exactly
    // where "ChartData/b.sci" resolves to.
    ASSERT_EQ(::mkdir((t / "card").c_str(), 0700), 0);
    writeFile(t / "data/data.ini", "Data = " + r + "/card/\n");
    writeFile(t / "data/Packages/a.sci", "a");
    writeFile(t / "data/old.txt", "o");
    writeFile(t / "data/last.txt", "l");
    writeFile(t / "card/.Veltrin/ChartData/b.sci", "b");
    writeFile(t / "outside.txt", "keep");
    writeFile(t / "elsewhere/victim.txt", "keep");
    writeFile(t / "elsewhere/target.txt", "keep");
    // Two kinds of link are tried. This one leads to a folder, so deleting through it would hit a
    // file outside. The next one points to a file and is itself an entry of the data folder, so
    // removing it is allowed while its target must stay.
    ASSERT_EQ(::symlink((t / "elsewhere").c_str(), (t / "data/escape").c_str()), 0);
    ASSERT_EQ(::symlink((t / "elsewhere/target.txt").c_str(), (t / "data/link.txt").c_str()), 0);
    // One path per line, in the forms start-up has to tell apart. A check of the text alone would
    // be fooled by "data/../outside.txt" and "data/escape/victim.txt", which both begin inside the
    // data folder but end outside it.
    writeFile(t / "data/remList.txt", r + "/data/Packages/a.sci\n"   // absolute, inside
                                          "data/old.txt\n"            // program path
                                          "\n"
                                          "ChartData/b.sci\n"         // storage location
                                          "data/../outside.txt\n"     // climbs out
                                          + r + "/outside.txt\n"      // absolute, outside
                                          "data/escape/victim.txt\n"  // through a link
                                          "data/link.txt\n"           // the link itself
                                          "data/missing.txt\n"
                                          "data/last.txt");           // no line feed
    start(r);

    EXPECT_FALSE(exists(t / "data/Packages/a.sci"));
    EXPECT_FALSE(exists(t / "data/old.txt"));
    EXPECT_FALSE(exists(t / "card/.Veltrin/ChartData/b.sci"));
    EXPECT_FALSE(exists(t / "data/last.txt"));
    EXPECT_FALSE(exists(t / "data/link.txt"));
    EXPECT_EQ(readFile(t / "outside.txt"), "keep");
    EXPECT_EQ(readFile(t / "elsewhere/victim.txt"), "keep");
    EXPECT_EQ(readFile(t / "elsewhere/target.txt"), "keep");
    // Deleting a folder's last listed file doesn't take the folder with it.
    EXPECT_TRUE(isDirectory(t / "data/Packages"));
    // The list goes even though some entries were refused and one was missing, so these aren't
    // tried again at every start.
    EXPECT_FALSE(exists(t / "data/remList.txt"));
}

TEST(SystemManagerDeletes, ALastLineWithAndWithoutLineFeedBothCount)
{
    // Each ending gets a fresh program directory, since the first start uses up both the files and
    // the list.
    for (const char* ending : {"", "\n"}) {
        TempFolder t;
        markStarted(t);
        writeFile(t / "data/a", "a");
        writeFile(t / "data/b", "b");
        // "data/b" is the entry at risk: a reader that stops at the end of the file before
        // handling what it has just read would drop it when no line feed follows.
        writeFile(t / "data/remList.txt", std::string("data/a\ndata/b") + ending);
        start(t.path());
        EXPECT_FALSE(exists(t / "data/a")) << '"' << ending << '"';
        EXPECT_FALSE(exists(t / "data/b")) << '"' << ending << '"';
        EXPECT_FALSE(exists(t / "data/remList.txt"));
    }
}
