#include "SystemManager.h"

#include "AppHomePath.h"
#include "FileSearch.h"
#include "FileTree.h"
#include "IniFile.h"
#include "StandardSettings.h"
#include "StringUtils.h"

#include <irrlicht.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

// The number of storage candidates, counted once per process (-1: not yet).
int linuxMountPointCount = -1;

const char* const STORAGE_SUFFIX = ".Veltrin/";

std::string currentWorkingDirectory()
{
    std::vector<char> buf(2048);
    for (;;) {
        if (::getcwd(buf.data(), buf.size()))
            return std::string(buf.data());
        if (errno != ERANGE || buf.size() >= (size_t(1) << 20))
            return std::string();
        buf.resize(buf.size() * 2);
    }
}

// The fatal start-up screen: the text stays on screen until the window is closed, then the
// process ends with status 1, so a launcher or script sees that start-up failed. Never returns.
[[noreturn]] void abortInitWithError(SystemManager* systemManager, const std::wstring& text)
{
    (void)systemManager;
    std::cerr << convertWStringToUtf8String(text) << std::endl;
    // GUI: the screen itself (the "Roboto" font of the skin, showState redrawn every 100 ms while
    // the device runs) comes with the fonts and the status screen; until then the text above is
    // all the user gets.
    std::exit(1);
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The whole file, or false when it is not a regular file that can be read.
bool readWholeFile(const std::string& path, std::string& content, mode_t* mode = nullptr)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (mode)
        *mode = st.st_mode & 07777;
    content.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

// writeStringToFile keeps the permission of the file it replaces; giving the file `mode` first
// means the new text is never readable by anyone else, not even for a moment.
bool writeFileWithMode(const std::string& path, const std::string& content, mode_t mode)
{
    bool created = false;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            ::chmod(path.c_str(), mode);
    } else {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::fchmod(fd, mode); // the umask may have taken bits away
            ::close(fd);
            created = true;
        }
    }
    const bool ok = writeStringToFile(path, content);
    if (!ok && created)
        ::unlink(path.c_str());
    return ok;
}

// Before a default replaces a settings file, a different file that was there is kept beside it as
// "<file>.bak", so a user's settings are never lost without a trace. `mode`, when not negative,
// is the permission of the copy; otherwise it keeps the original's.
void keepBackup(const std::string& path, const std::string& replacement, int mode = -1)
{
    std::string old;
    mode_t oldMode = 0600;
    if (!readWholeFile(path, old, &oldMode) || old == replacement)
        return;
    const mode_t backupMode = mode >= 0 ? mode_t(mode) : oldMode;
    if (!writeFileWithMode(path + ".bak", old, backupMode))
        std::cerr << "Could not keep a copy of " << path << " before replacing it" << std::endl;
}

void replaceKeepingBackup(const std::string& path, const std::string& content, int mode = -1)
{
    keepBackup(path, content, mode);
    if (mode >= 0)
        writeFileWithMode(path, content, mode_t(mode));
    else
        writeStringToFile(path, content);
}

std::string resolvePath(const std::string& path, const std::string& appHome,
                        const std::array<std::string, 4>& storage)
{
    if (!path.empty() && path[0] == '/')
        return path;
    static const char* const prefixes[4] = {"Images/", "Terrain/", "ChartData/", "Logs/"};
    for (size_t i = 0; i < 4; ++i) {
        if (path.compare(0, std::char_traits<char>::length(prefixes[i]), prefixes[i]) == 0)
            return storage[i] + path;
    }
    return appHome + path;
}

std::string realPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string result(real);
    std::free(real);
    return result;
}

bool isInside(const std::string& real, const std::string& root)
{
    if (root.empty() || real.empty())
        return false;
    if (real == root)
        return true;
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return real.compare(0, prefix.size(), prefix) == 0;
}

// Mount paths in the mount table escape blanks, tabs, line feeds and backslashes as three octal
// digits ("\040"); a card named "My Card" is only found under its real name.
std::string decodeMountPath(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size()) {
            const char a = raw[i + 1], b = raw[i + 2], c = raw[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(char((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(raw[i]);
    }
    return out;
}

// The second field of every line of a mount table.
std::vector<std::string> readMountPaths(const std::string& mountsFile)
{
    std::vector<std::string> paths;
    FILE* f = std::fopen(mountsFile.c_str(), "rb");
    if (!f)
        return paths;
    // 0: first field, 1: blanks after it, 2: the path, 3: rest of the line
    int state = 0;
    std::string path;
    auto finishLine = [&]() {
        if (!path.empty())
            paths.push_back(decodeMountPath(path));
        path.clear();
        state = 0;
    };
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                finishLine();
                continue;
            }
            const bool blank = c == ' ' || c == '\t';
            switch (state) {
            case 0:
                if (blank)
                    state = 1;
                break;
            case 1:
                if (!blank) {
                    path.push_back(c);
                    state = 2;
                }
                break;
            case 2:
                if (blank)
                    state = 3;
                else
                    path.push_back(c);
                break;
            default:
                break;
            }
        }
    }
    std::fclose(f);
    finishLine();
    return paths;
}

bool fileSystemSpace(const std::string& path, uint64_t& free, uint64_t& total)
{
    struct statvfs st;
    if (::statvfs(path.c_str(), &st) != 0)
        return false;
    free = uint64_t(st.f_bsize) * uint64_t(st.f_bfree);
    total = uint64_t(st.f_frsize) * uint64_t(st.f_blocks);
    return true;
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return std::string();
}

} // namespace

SystemManager::SystemManager(Context* context, Drawer2D* drawer, const char* programPath)
    : SystemManager(context, drawer, programPath, Environment())
{
}

SystemManager::SystemManager(Context* context, Drawer2D* drawer, const char* programPath,
                             const Environment& environment)
    : m_context(context), m_mountsFile(environment.mountsFile)
{
    (void)drawer; // the skin's, once it exists

    // 1. Program directory
    std::string cdir = currentWorkingDirectory();
    if (!cdir.empty() && cdir.back() != '/' && cdir.back() != '\\')
        cdir += '/';
    std::printf("cdir: %s\n", cdir.c_str());
    m_appHome = cdir;
    if (programPath)
        m_appHome = getAppHomePathFromArgV0(programPath);
    if (!environment.programDirectory.empty()) {
        m_appHome = environment.programDirectory;
        if (m_appHome.back() != '/')
            m_appHome += '/';
    }
    std::cout << "apphome: " << m_appHome << std::endl;

    // 2. Memory check, before any file is touched
    const uint64_t totalMemory =
        environment.systemMemory ? environment.systemMemory() : getSystemMemory();
    std::cout << "actualRam: " << totalMemory << " bytes" << std::endl;
    const std::wstring shortage = memoryShortageText(totalMemory);
    if (!shortage.empty())
        abortInitWithError(this, shortage);

    // 3. GUI: the skin (a classic engine skin wrapped by the application Skin in mode "Dark",
    //    made the GUI environment's skin) comes with the skin and the 2D drawer.

    // 4. GUI: the location window from "media/GUI/location.gui" (hidden; shown only by the
    //    location dialog of step 5) comes with the GUI definitions.

    const std::string marker = getFirstStartMarker();
    std::printf("apphome: %s ss: %s\n", m_appHome.c_str(), marker.c_str());

    // 5. First start of this settings format
    if (!fileExist(marker))
        writeFirstStartFiles();

    // 6. The marker could not be written: say so for one frame and go on.
    if (!fileExist(marker)) {
        std::cerr << "Unknown error: data could not be created." << std::endl;
        // GUI: one frame of the text, white and centred on black with the skin's default font,
        // after the context's yieldAndUpdate, comes with the skin.
    }

    // 7. Deferred deletes
    runDeferredDeletes();

    // 8. Storage paths
    const std::array<std::string, 4> storage = readStoragePaths();
    m_imagePath = storage[0];
    m_terrainPath = storage[1];
    m_dataPath = storage[2];
    m_logPath = storage[3];

    // 9. Storage directories
    createStorageDirectories();

    // 10. No runs of "/" in any path
    m_imagePath = cleanPath(m_imagePath);
    m_terrainPath = cleanPath(m_terrainPath);
    m_dataPath = cleanPath(m_dataPath);
    m_logPath = cleanPath(m_logPath);
    m_appHome = cleanPath(m_appHome);
}

SystemManager::~SystemManager()
{
    // GUI: the location GUI and window are removed here, and the engine skin that the application
    // skin wraps goes back to the GUI environment before the skin is deleted, once they exist.
}

std::string SystemManager::getFirstStartMarker() const
{
    return m_appHome + "data/" + std::to_string(CONFIG_MAJOR) + "." +
           std::to_string(CONFIG_MINOR) + "_data_created";
}

void SystemManager::writeFirstStartFiles()
{
    std::printf("cpp: Create Data\n");
    std::fflush(stdout);
    for (const char* dir : {"data", "customElements", "Screenshots", "data/Packages"})
        mkdir(m_appHome + dir);
    std::remove((m_appHome + "data/recent").c_str());

    replaceKeepingBackup(m_appHome + "data/calibration.ini", standardCalibrationINI);
    writeStandardConfig();
    replaceKeepingBackup(m_appHome + "data/extSensorConfig.ini", standardExtSensorConfigINI);
    // The hotspot key is a secret: owner only, the copy of an old file too.
    replaceKeepingBackup(m_appHome + "data/hotspot.ini", standardHotspotINI, 0600);

    // The aircraft profiles are the user's own; any file there, even one this process cannot
    // read, stays.
    const std::string aircrafts = m_appHome + "data/aircrafts.ini";
    if (!pathExists(aircrafts))
        writeStringToFile(aircrafts, standardAircraftsINI);

    if (!fileExist(m_appHome + "data/data.ini")) {
        // GUI: the one-time location dialog (choice of the four storage base directories among
        // getUsableDirs, written to "data/data.ini" with mode 0600, then the eight storage
        // directories) comes with the GUI definitions, the skin and the SDF fonts of
        // "media/sdff/fonts.ini". Until then the storage locations stay in the program directory.
    }

    writeStringToFile(getFirstStartMarker(), "");
}

void SystemManager::writeStandardConfig()
{
    IniFile ini;
    ini.setFromString(standardConfigINI);
    ini.set("", "major", std::to_string(CONFIG_MAJOR));
    ini.set("", "minor", std::to_string(CONFIG_MINOR));
    const std::string path = m_appHome + "data/config.ini";
    keepBackup(path, ini.toString());
    ini.save(path);
}

std::array<std::string, 4> SystemManager::readStoragePaths() const
{
    const IniFile ini(m_appHome + "data/data.ini");
    std::array<std::string, 4> paths;
    static const char* const keys[4] = {"Backgrounds", "Terrain", "Data", "Logs"};
    for (size_t i = 0; i < 4; ++i) {
        std::string base = ini.get("", keys[i]);
        // Every path is absolute: a missing or relative base lies in the program directory, never
        // in whatever the working directory happens to be.
        if (base.empty() || base[0] != '/')
            base = m_appHome + base;
        paths[i] = base + STORAGE_SUFFIX;
    }
    return paths;
}

void SystemManager::createStorageDirectories() const
{
    // One level each: a base directory on a medium that is not mounted must not be created on the
    // root file system.
    for (const std::string* path : {&m_imagePath, &m_terrainPath, &m_dataPath, &m_logPath})
        mkdir(path->substr(0, path->size() - 1));
    mkdir(m_imagePath + "Images");
    mkdir(m_terrainPath + "Terrain");
    mkdir(m_dataPath + "ChartData");
    mkdir(m_logPath + "Logs");
}

void SystemManager::runDeferredDeletes()
{
    const std::string listPath = m_appHome + "data/remList.txt";
    std::string list;
    if (!readWholeFile(listPath, list))
        return;

    const std::array<std::string, 4> storage = readStoragePaths();
    std::vector<std::string> roots;
    for (const std::string& root : {m_appHome + "data", storage[0], storage[1], storage[2], storage[3]}) {
        const std::string real = realPath(root);
        if (!real.empty())
            roots.push_back(real);
    }

    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string line = list.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;

        std::string path = resolvePath(line, m_appHome, storage);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        bool acceptable = line.find('\0') == std::string::npos;
        for (size_t pos = 0; acceptable && pos <= path.size();) {
            size_t next = path.find('/', pos);
            if (next == std::string::npos)
                next = path.size();
            if (path.compare(pos, next - pos, "..") == 0)
                acceptable = false;
            pos = next + 1;
        }
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        acceptable = acceptable && slash != std::string::npos && !name.empty() && name != ".";

        // The folder is resolved with every link in it; the entry itself, even a link, is what
        // gets deleted.
        const std::string parent = acceptable ? realPath(path.substr(0, slash + 1)) : std::string();
        if (acceptable && parent.empty())
            continue; // nothing there to delete
        bool inside = false;
        for (const std::string& root : roots)
            inside = inside || isInside(parent, root);
        if (!acceptable || !inside) {
            std::cerr << "Deferred delete outside the data folders skipped: " << line << std::endl;
            continue;
        }
        std::remove((parent == "/" ? parent + name : parent + "/" + name).c_str());
    }
    std::remove(listPath.c_str());
}

std::string SystemManager::getAbsolutePath(const std::string& path) const
{
    return resolvePath(path, m_appHome, {m_imagePath, m_terrainPath, m_dataPath, m_logPath});
}

void SystemManager::savePaths()
{
    const std::string file = m_appHome + "data/data.ini";
    IniFile ini(file);
    const std::pair<const std::string*, const char*> pairs[4] = {{&m_imagePath, "Backgrounds"},
                                                                 {&m_terrainPath, "Terrain"},
                                                                 {&m_dataPath, "Data"},
                                                                 {&m_logPath, "Logs"}};
    const std::string suffix = STORAGE_SUFFIX;
    for (const auto& pair : pairs) {
        const std::string& path = *pair.first;
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            ini.set("", pair.second, path.substr(0, path.size() - suffix.size()));
    }
    // The file also holds the account data of the data packages.
    ini.save(file, 0600);
}

uint64_t SystemManager::getSystemMemory()
{
    struct sysinfo info;
    if (::sysinfo(&info) != 0)
        return 262144;
    return uint64_t(info.totalram) * uint64_t(info.mem_unit);
}

int SystemManager::getCPUCoreCount()
{
    return ::get_nprocs();
}

void SystemManager::setScreenModePreference(ScreenModePreference preference)
{
    if (preference == SMP_AUTO)
        return;
    // GUI: the message box "Manual screen orientation changes are not supported on desktop
    // operating systems." with the button "OK" comes with the dialogs. Nothing is stored.
}

bool SystemManager::mkdir(const std::string& path)
{
    return makeDirectory(path);
}

std::vector<MountPoint> SystemManager::getUsableMountPoints() const
{
    return getUsableMountPoints(m_mountsFile);
}

std::vector<MountPoint> SystemManager::getUsableMountPoints(const std::string& mountsFile)
{
    std::vector<MountPoint> result;
    for (const std::string& path : readMountPaths(mountsFile)) {
        if (path.compare(0, 5, "/run/") == 0)
            continue;
        if (::access(path.c_str(), R_OK | W_OK) != 0)
            continue;
        uint64_t free = 0, total = 0;
        // A file system without blocks (proc, sysfs, cgroup) cannot hold data.
        if (!fileSystemSpace(path, free, total) || total == 0)
            continue;
        result.emplace_back(path, path, free, total);
    }
    std::stable_sort(result.begin(), result.end(), mountpointMoreFree);
    return result;
}

std::vector<MountPoint> SystemManager::getUsableDirs() const
{
    std::vector<MountPoint> result = getUsableMountPoints();
    uint64_t free = 0, total = 0;
    const std::string home = homeDirectory();
    if (!home.empty() && fileSystemSpace(home, free, total))
        result.emplace_back("User home: " + home, home, free, total);
    std::string program = m_appHome;
    if (!program.empty() && program.back() == '/')
        program.pop_back();
    if (!program.empty() && fileSystemSpace(program, free, total))
        result.emplace_back(program, program, free, total);
    std::stable_sort(result.begin(), result.end(), mountpointMoreFree);
    return result;
}

void SystemManager::updateUsableDirs(std::vector<MountPoint>& list, int& listedCount,
                                     std::vector<std::wstring>& freeTexts,
                                     std::vector<std::string>& dirs)
{
    list = getUsableDirs();
    listedCount = int(list.size());
    if (list.empty())
        return;

    freeTexts.assign(list.size(), std::wstring());
    dirs.assign(list.size(), std::string());
    irr::gui::IGUIComboBox* const lists[4] = {m_logList, m_terrainList, m_imageList, m_chartList};
    irr::gui::IGUIStaticText* const texts[4] = {m_logFreeText, m_terrainFreeText, m_imageFreeText,
                                                m_chartFreeText};
    for (irr::gui::IGUIComboBox* box : lists) {
        if (box)
            box->clear();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        dirs[i] = list[i].path;
        freeTexts[i] = freeSpaceText(list[i].free, list[i].total);
        const std::wstring label = convertUtf8ToWString(list[i].label);
        for (irr::gui::IGUIComboBox* box : lists) {
            if (box)
                box->addItem(label.c_str(), 0);
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        if (lists[i])
            lists[i]->setSelected(0);
        if (texts[i])
            texts[i]->setText(freeTexts[0].c_str());
    }
}

int SystemManager::getUsableDirCount() const
{
    if (linuxMountPointCount < 0)
        linuxMountPointCount = int(getUsableDirs().size());
    return linuxMountPointCount;
}

std::wstring SystemManager::memoryShortageText(uint64_t totalMemory)
{
    if (totalMemory >= MIN_SYSTEM_MEMORY)
        return std::wstring();
    return L"Error: Not enough memory (" + std::to_wstring(totalMemory / 1000000) +
           L"MB RAM) installed.\nAt least " + std::to_wstring(MIN_SYSTEM_MEMORY / 1000000) +
           L"MB RAM are required to run \"Veltrin - Quorrel\".";
}

std::wstring SystemManager::freeSpaceText(uint64_t free, uint64_t total)
{
    return convertStringToWString(getHumanReadableSpace(double(free), 1000.0)) + L" free of " +
           convertStringToWString(getHumanReadableSpace(double(total), 1000.0));
}
