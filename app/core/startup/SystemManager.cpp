#include "startup/SystemManager.h"

#include "startup/AppHomePath.h"
#include "CMBox.h"
#include "Context.h"
#include "ElementBinder.h"
#include "input/EventReceiver.h"
#include "startup/FileSearch.h"
#include "FileTree.h"
#include "FileUtils.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "IrrCompat.h"
#include "startup/MissingFileScreen.h"
#include "RemovalList.h"
#include "Skin.h"
#include "startup/StandardSettings.h"
#include "StringUtils.h"
#include "Timing.h"

#include <irrlicht.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

// The number of storage candidates, counted once per process (-1: not yet).
int linuxMountPointCount = -1;

const char* const STORAGE_SUFFIX = ".Veltrin/";
// The keys of "data/data.ini" that hold the image, terrain, chart data and log locations.
const char* const STORAGE_KEYS[4] = {"Backgrounds", "Terrain", "Data", "Logs"};

std::string workingDirectory()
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
// process ends with status 1, so a launcher or script sees that start-up failed. Without a
// context there is no screen, only the error output. Never returns.
[[noreturn]] void abortInitWithError(SystemManager* systemManager, Context* context,
                                     const std::wstring& text)
{
    std::cerr << convertWStringToUtf8String(text) << std::endl;
    irr::IrrlichtDevice* device = context ? context->device : nullptr;
    if (device) {
        irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
        if (FlexibleFont* font = LoadFFont(systemManager, context->fontManager, "Roboto")) {
            // A message wider than the window could not be read: it is made to fit.
            const irr::core::dimension2du screen = device->getVideoDriver()->getScreenSize();
            const irr::f32 fit = font->calculateOptimalScale(
                text.c_str(), irr::core::dimension2du(screen.Width * 9 / 10, screen.Height * 9 / 10));
            if (fit > 0.f && fit < font->getDefaultScale().X)
                font->setDefaultScale(irr::core::vector2df(fit, fit));
            if (skin)
                skin->setFont(font);
        }
        showFatalScreenUntilClosed(device, text);
    }
    // The image loader's thread already runs: end at once instead of running static destructors
    // under it.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(EXIT_FAILURE);
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Settings files and the deferred-delete list are small; anything larger is not read.
constexpr size_t MAX_SMALL_FILE_BYTES = IniFile::kMaxFileBytes;

// Before a default replaces a settings file, a different file that was there is kept beside it
// (under a free backup name: an earlier backup is never replaced), so a user's settings are never lost
// without a trace. `mode`, when not negative, is the permission of the copy; otherwise it keeps
// the original's. A file too large or unreadable to copy is moved aside whole. `backup` receives
// the backup's path, empty when there was nothing to keep. False when a file was there to keep
// and no backup could be made: the caller must then leave it as it is.
bool keepBackup(const std::string& path, const std::string& replacement, std::string& backup,
                int mode = -1)
{
    backup.clear();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    std::string old;
    const bool readable = readWholeFileCapped(path, old, MAX_SMALL_FILE_BYTES);
    if (readable && old == replacement)
        return true;
    // With the original's mode, the same file kept again (a choice not made this time) keeps
    // its one copy.
    const bool kept = (mode < 0 || !readable) ? keepAsBackup(path, MAX_SMALL_FILE_BYTES, &backup)
                                              : !(backup = writeNewBackup(path, old, mode)).empty();
    if (!kept)
        std::cerr << "Could not keep a copy of " << path << "; it is left as it is" << std::endl;
    return kept;
}

void replaceKeepingBackup(const std::string& path, const std::string& content, int mode = -1)
{
    std::string backup;
    if (keepBackup(path, content, backup, mode))
        saveFileAtomically(path, content, mode);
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

struct MountEntry {
    std::string path, type, options;
};

// The second, third and fourth fields (path, file system type, options) of every line of a
// mount table.
std::vector<MountEntry> readMountTable(const std::string& mountsFile)
{
    std::vector<MountEntry> entries;
    std::string table;
    // The kernel's table is a few kilobytes; a cap keeps a wrong file from filling memory.
    if (!readWholeFileCapped(mountsFile, table, MAX_SMALL_FILE_BYTES))
        return entries;
    std::string fields[4];
    int field = 0;
    bool inField = false;
    auto finishLine = [&]() {
        if (!fields[1].empty())
            entries.push_back({decodeMountPath(fields[1]), fields[2], fields[3]});
        for (std::string& f : fields)
            f.clear();
        field = 0;
        inField = false;
    };
    for (const char c : table) {
        if (c == '\n') {
            finishLine();
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inField)
                ++field;
            inField = false;
            continue;
        }
        inField = true;
        if (field < 4)
            fields[field].push_back(c);
    }
    finishLine();
    return entries;
}

// Whether files written there outlive a restart: file systems in memory or of the kernel's own
// do not keep them.
bool keepsFiles(const MountEntry& entry)
{
    static const char* const volatileTypes[] = {
        "tmpfs",  "devtmpfs", "ramfs",      "proc",     "sysfs",       "cgroup",  "cgroup2",
        "devpts", "mqueue",   "debugfs",    "tracefs",  "securityfs",  "pstore",  "bpf",
        "configfs", "fusectl", "hugetlbfs", "autofs",   "binfmt_misc", "efivarfs", "nsfs",
        "rpc_pipefs", "squashfs"};
    for (const char* type : volatileTypes) {
        if (entry.type == type)
            return false;
    }
    return true;
}

// Whether the options of the mount say read-only.
bool mountedReadOnly(const std::string& options)
{
    size_t begin = 0;
    while (begin <= options.size()) {
        const size_t end = std::min(options.find(',', begin), options.size());
        if (options.compare(begin, end - begin, "ro") == 0)
            return true;
        begin = end + 1;
    }
    return false;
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

SystemManager::SystemManager(Context* context, Drawer2D* /*drawer*/, const char* programPath,
                             const Environment& environment)
    : m_context(context), m_device(context ? context->device : nullptr),
      m_mountsFile(environment.mountsFile)
{
    // 1. Program directory
    std::string cdir = workingDirectory();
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
        abortInitWithError(this, m_context, shortage);

    // 3. The application skin
    createSkin();

    // 4. The location window, hidden; only the dialog of step 5 shows it.
    createLocationWindow();

    const std::string marker = getFirstStartMarker();
    std::printf("apphome: %s ss: %s\n", m_appHome.c_str(), marker.c_str());

    // 5. First start of this settings format
    bool firstStartDone = true;
    if (!fileExist(marker))
        firstStartDone = writeFirstStartFiles();

    // 6. The marker could not be written: say so for one frame and go on. (A storage choice
    // that could not be saved has said so already and leaves the marker out on purpose.)
    if (firstStartDone && !fileExist(marker)) {
        std::cerr << "Unknown error: data could not be created." << std::endl;
        showUnknownErrorFrame();
    }

    // 6b. Storage locations that were chosen once but can no longer be read: the user is told
    // and asked again, rather than the data silently moving beside the program.
    const std::string storageProblem = storageSettingsProblem();
    const bool storageKnown =
        storageProblem.empty() || askAgainForStorageLocations(storageProblem);

    // 7. Deferred deletes
    runDeferredDeletes();

    // 8. Storage paths
    const std::array<std::string, 4> storage = readStoragePaths();
    m_imagePath = storage[0];
    m_terrainPath = storage[1];
    m_dataPath = storage[2];
    m_logPath = storage[3];

    // 9. Storage directories, and the package folder beside the program, which the package
    // lists need on every start, not only on the first.
    if (storageKnown)
        createStorageDirectories();
    mkdir(m_appHome + "data/Packages");

    // 10. No runs of "/" in any path
    m_imagePath = cleanPath(m_imagePath);
    m_terrainPath = cleanPath(m_terrainPath);
    m_dataPath = cleanPath(m_dataPath);
    m_logPath = cleanPath(m_logPath);
    m_appHome = cleanPath(m_appHome);
}

SystemManager::~SystemManager()
{
    delete m_locationGUI;
    m_locationGUI = nullptr;
    if (m_locationWindow) {
        m_locationWindow->remove();
        m_locationWindow->drop();
        m_locationWindow = nullptr;
    }
}

std::function<void(SystemManager&)> SystemManager::locationDialogObserver;

irr::gui::IGUIComboBox* SystemManager::getLocationList(int kind) const
{
    irr::gui::IGUIComboBox* const lists[4] = {m_logList, m_terrainList, m_imageList, m_chartList};
    return kind >= 0 && kind < 4 ? lists[kind] : nullptr;
}

irr::gui::IGUIStaticText* SystemManager::getLocationFreeText(int kind) const
{
    irr::gui::IGUIStaticText* const texts[4] = {m_logFreeText, m_terrainFreeText, m_imageFreeText,
                                                m_chartFreeText};
    return kind >= 0 && kind < 4 ? texts[kind] : nullptr;
}

void SystemManager::createSkin()
{
    if (!m_context)
        return;
    m_skin = m_context->createSkin([this](const std::string& name) { return getAbsolutePath(name); });
    // Opaque from the start, so every start looks the same; the location dialog sets it too.
    if (m_skin)
        m_skin->setGUITransparency(255);
}

void SystemManager::createLocationWindow()
{
    if (!m_device)
        return;
    irr::gui::IGUIEnvironment* env = m_device->getGUIEnvironment();
    IniFile definition;
    readIniWithAssetSupport(m_device->getFileSystem(),
                            getAbsolutePath("media/GUI/location.gui").c_str(), definition);
    const irr::core::dimension2du screen = m_device->getVideoDriver()->getScreenSize();
    m_locationWindow =
        addWindowForRatio(env, definition,
                          irr::core::recti(0, 0, irr::s32(screen.Width), irr::s32(screen.Height)),
                          false, nullptr, -1);
    m_locationWindow->grab();
    m_locationWindow->getCloseButton()->setVisible(false);
    m_locationWindow->setDrawTitlebar(false);
    const irr::core::recti area = m_locationWindow->getRelativePosition();
    m_locationGUI = new GUI(env, definition,
                            irr::core::recti(10, 10, area.getWidth() - 20, area.getHeight() - 20),
                            m_locationWindow, true);

    using namespace irr::gui;
    ElementBinder elements(*m_locationGUI);
    elements.bind(m_logList, "logBox", EGUIET_COMBO_BOX);
    elements.bind(m_logFreeText, "logFreeText", EGUIET_STATIC_TEXT);
    elements.bind(m_okButton, "okButton", EGUIET_BUTTON);
    elements.bind(m_terrainList, "terrainBox", EGUIET_COMBO_BOX);
    elements.bind(m_terrainFreeText, "terrainFreeText", EGUIET_STATIC_TEXT);
    elements.bind(m_imageFreeText, "imageFreeText", EGUIET_STATIC_TEXT);
    elements.bind(m_imageList, "imageBox", EGUIET_COMBO_BOX);
    elements.bind(m_chartFreeText, "chartFreeText", EGUIET_STATIC_TEXT);
    elements.bind(m_chartList, "chartBox", EGUIET_COMBO_BOX);
    for (const ElementBinder::Fault& fault : elements.getFaults())
        std::cerr << "media/GUI/location.gui: no " << fault.id << std::endl;
    // The engine's combo box has no item height of its own: its rows follow the dialog's font,
    // which is sized to the recommended button height.
    m_locationWindow->setVisible(false);
}

void SystemManager::showUnknownErrorFrame()
{
    if (!m_device)
        return;
    m_context->yieldAndUpdate();
    drawFatalFrame(m_device, L"Unknown error: data could not be created.");
}

std::string SystemManager::storageSettingsProblem() const
{
    const std::string path = m_appHome + "data/data.ini";
    if (!pathExists(path))
        return std::string(); // never chosen: the first start asks
    std::string text;
    if (!readWholeFileCapped(path, text, MAX_SMALL_FILE_BYTES))
        return "cannot be read";
    IniFile ini;
    ini.setFromString(text);
    // The dialog writes every location as an absolute directory; anything else would put that
    // kind of data beside the program without the user having chosen it. A location that is gone
    // (a card that is not plugged in) or cannot be written is no better.
    for (const char* key : STORAGE_KEYS) {
        const std::string& base = ini.get("", key);
        if (base.empty() || base[0] != '/')
            return "names no location for " + std::string(key);
        struct stat st;
        if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return "names " + textForLog(base) + " for " + key + ", which is not there";
        if (::access(base.c_str(), W_OK | X_OK) != 0)
            return "names " + textForLog(base) + " for " + key + ", which cannot be written";
    }
    return std::string();
}

bool SystemManager::askAgainForStorageLocations(const std::string& problem)
{
    const std::string path = m_appHome + "data/data.ini";
    std::cerr << "The storage settings " << path
              << " could not be read or name no usable location: " << problem << std::endl;
    if (!m_device)
        return true; // nobody to ask: the locations stay as the file gives them
    // Nothing of the damaged file is lost: it stays beside as "data.ini.bak" (or the next free
    // backup name). A file that cannot even be read, or a folder in its place, is moved there
    // whole, so the new choice can take its place.
    std::string text;
    std::string backup;
    bool moved = false;
    if (readWholeFileCapped(path, text, MAX_SMALL_FILE_BYTES)) {
        keepAsBackup(path, MAX_SMALL_FILE_BYTES, &backup);
    } else {
        backup = moveToNewBackup(path);
        moved = !backup.empty();
    }
    const std::wstring unusable =
        L"The storage settings in data/data.ini could not be used: " + convertUtf8ToWString(problem) + L".";
    if (backup.empty()) {
        // A choice could only be stored over the one copy of the old settings.
        std::cerr << "Could not keep " << path << " as a backup; it is left as it is" << std::endl;
        showMessageUntilDismissed((unusable + L"\nNo backup of them could be made, so they are left as "
                                              L"they are. You will be asked again at the next start.")
                                      .c_str());
        return false;
    }
    const std::wstring notice = unusable + L" They are kept as data/" +
                                convertUtf8ToWString(fileNameOf(backup)) +
                                L".\nPlease choose the storage locations again.";
    const bool chosen = runLocationDialog(notice);
    // Without a choice everything stays as it was, so the next start asks again.
    if (!chosen && moved)
        renameWithoutReplacing(backup, path);
    return chosen;
}

bool SystemManager::runLocationDialog(const std::wstring& notice)
{
    using namespace irr;
    if (!m_device)
        return false;
    if (!m_okButton || !m_logList || !m_terrainList || !m_imageList || !m_chartList) {
        // A dialog that cannot be confirmed would hold the start for ever: the storage stays in
        // the program directory instead.
        std::cerr << "The storage-location dialog is incomplete; the data stays beside the program"
                  << std::endl;
        return false;
    }
    gui::IGUIEnvironment* env = m_device->getGUIEnvironment();

    if (m_skin)
        m_skin->setGUITransparency(255);
    EventReceiver* receiver = new EventReceiver(m_context, 200);
    m_device->setEventReceiver(receiver);

    FlexibleFontManager* fontManager = m_context->fontManager;
    FlexibleFont* font = LoadFFont(this, fontManager, "Roboto");
    if (font) {
        const f32 s = font->calculateOptimalScale(
            L"OOOOOOOO", core::dimension2du(u32(std::max(1, m_context->recommendedButtonWidth)),
                                            u32(std::max(1, m_context->recommendedButtonHeight))));
        font->setDefaultScale(core::vector2df(s, s));
        env->getSkin()->setFont(font);
    }

    m_locationWindow->setVisible(true);
    env->setFocus(m_locationWindow);
    const core::recti shownAt = m_locationWindow->getRelativePosition();
    if (!notice.empty())
        new CMBox(m_device, notice, 0.75f, 0.75f, L"OK", nullptr);

    std::vector<MountPoint> candidates;
    std::vector<std::wstring> freeTexts;
    std::vector<std::string> dirs;
    int listedCount = 0;
    // The candidate count the lists were filled for: a count that differs from what the fill
    // found (a card taken out in between) must not refill, and so reset, the lists every frame.
    int filledFor = -1;
    gui::IGUIComboBox* const lists[4] = {m_logList, m_terrainList, m_imageList, m_chartList};
    gui::IGUIStaticText* const texts[4] = {m_logFreeText, m_terrainFreeText, m_imageFreeText,
                                           m_chartFreeText};

    bool confirmed = false;
    while (!confirmed && m_device->run()) {
        const int count = getUsableDirCount();
        if (count != filledFor) {
            updateUsableDirs(candidates, listedCount, freeTexts, dirs);
            filledFor = count;
        }
        m_locationWindow->setRelativePosition(shownAt);
        m_locationWindow->updateAbsolutePosition();
        if (locationDialogObserver)
            locationDialogObserver(*this);

        while (!confirmed && receiver->isEventAvailable()) {
            const SEvent event = receiver->popEvent();
            if (event.EventType != EET_GUI_EVENT)
                continue;
            m_locationGUI->Update(event.GUIEvent);
            if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
                event.GUIEvent.Caller == m_okButton) {
                bool all = true;
                for (gui::IGUIComboBox* list : lists)
                    all = all && list->getSelected() >= 0;
                if (all)
                    confirmed = true;
                else
                    new CMBox(m_device, L"Please select a location.", 0.75f, 0.75f, L"OK", nullptr);
            } else if (event.GUIEvent.EventType == gui::EGET_COMBO_BOX_CHANGED) {
                for (size_t i = 0; i < 4; ++i) {
                    if (event.GUIEvent.Caller != lists[i])
                        continue;
                    const s32 index = lists[i]->getSelected();
                    if (index >= 0 && size_t(index) < freeTexts.size() && texts[i])
                        texts[i]->setText(freeTexts[size_t(index)].c_str());
                }
            }
        }
        if (confirmed)
            break;
        drawDialogFrame();
    }

    m_locationWindow->setVisible(false);
    m_device->setEventReceiver(nullptr);
    showState(m_device, L"Please wait...");
    delete receiver;

    // The chosen base directory of a list; with no candidate at all (nothing to choose from) the
    // program directory, where the data would lie without a choice.
    auto chosen = [&](gui::IGUIComboBox* list) {
        const s32 index = list->getSelected();
        if (index >= 0 && size_t(index) < dirs.size())
            return dirs[size_t(index)] + "/";
        return m_appHome;
    };
    m_imagePath = chosen(m_imageList) + STORAGE_SUFFIX;
    m_terrainPath = chosen(m_terrainList) + STORAGE_SUFFIX;
    m_dataPath = chosen(m_chartList) + STORAGE_SUFFIX;
    m_logPath = chosen(m_logList) + STORAGE_SUFFIX;

    if (font) {
        fontManager->removeFont(font);
        env->getSkin()->setFont(env->getBuiltInFont());
        font->drop();
    }
    if (!confirmed && !notice.empty()) {
        // Asked again: closing the window chooses nothing. Nothing is stored or created, and the
        // next start asks again.
        return false;
    }
    std::printf("Data saved at: %s\n", (m_appHome + "data/data.ini").c_str());
    std::fflush(stdout);
    IniFile ini;
    ini.set("", "Vendor", "Veltrin");
    ini.set("", "SubId", "");
    if (!storePaths(ini)) {
        // Without the first-start marker the next start asks again; this run keeps the data
        // beside the program.
        std::cerr << "Could not save the storage locations into " << m_appHome << "data/data.ini"
                  << std::endl;
        showMessageUntilDismissed(L"The storage locations could not be saved.\n"
                                  L"You will be asked again at the next start.");
        m_choiceNotSaved = true;
        return false;
    }

    // The eight storage directories, each on the medium chosen for it.
    for (const std::string* base : {&m_imagePath, &m_terrainPath, &m_dataPath})
        mkdir(base->substr(0, base->size() - 1));
    mkdir(m_imagePath + "Images");
    mkdir(m_terrainPath + "Terrain");
    mkdir(m_dataPath + "ChartData");
    mkdir(m_logPath.substr(0, m_logPath.size() - 1));
    mkdir(m_logPath + "Logs");
    return true;
}

void SystemManager::showMessageUntilDismissed(const wchar_t* text)
{
    using namespace irr;
    CMBox* box = new CMBox(m_device, text, 0.75f, 0.75f, L"OK", nullptr);
    box->grab(); // closing removes and drops it: the own reference tells when
    while (box->getParent() && m_device->run()) {
        if (locationDialogObserver)
            locationDialogObserver(*this);
        drawDialogFrame();
    }
    box->remove();
    box->drop();
}

void SystemManager::drawDialogFrame()
{
    // Not only with the focus: without a window manager nothing gives it before the first click.
    if (!m_device->isWindowMinimized()) {
        irr::video::IVideoDriver* driver = m_device->getVideoDriver();
        compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                           irr::video::SColor(255, 0, 0, 0));
        m_device->getGUIEnvironment()->drawAll();
        driver->endScene();
    }
    delay(10);
}

std::string SystemManager::getFirstStartMarker() const
{
    return m_appHome + "data/" + std::to_string(CONFIG_MAJOR) + "." +
           std::to_string(CONFIG_MINOR) + "_data_created";
}

bool SystemManager::writeFirstStartFiles()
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
        saveFileAtomically(aircrafts, standardAircraftsINI);

    // The storage locations are asked for once; without a screen they stay beside the program.
    // Where "data" cannot hold the choice, asking would only repeat at every start.
    const std::string dataDir = m_appHome + "data";
    struct stat st;
    if (!fileExist(m_appHome + "data/data.ini") && ::stat(dataDir.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode) && ::access(dataDir.c_str(), W_OK) == 0) {
        runLocationDialog();
        if (m_choiceNotSaved)
            return false;
    }

    saveFileAtomically(getFirstStartMarker(), "");
    return true;
}

bool SystemManager::writeStandardConfig(std::string* backup)
{
    IniFile ini;
    ini.setFromString(standardConfigINI);
    ini.set("", "major", std::to_string(CONFIG_MAJOR));
    ini.set("", "minor", std::to_string(CONFIG_MINOR));
    const std::string path = m_appHome + "data/config.ini";
    std::string kept;
    const bool keptOrNone = keepBackup(path, ini.toString(), kept);
    if (keptOrNone)
        ini.save(path);
    if (backup)
        *backup = kept;
    return keptOrNone;
}

std::array<std::string, 4> SystemManager::readStoragePaths() const
{
    const IniFile ini(m_appHome + "data/data.ini");
    std::array<std::string, 4> paths;
    for (size_t i = 0; i < 4; ++i) {
        std::string base = ini.get("", STORAGE_KEYS[i]);
        // Every path is absolute: a missing or relative base lies in the program directory, never
        // in whatever the working directory happens to be.
        if (base.empty() || base[0] != '/')
            base = m_appHome + base;
        // A location written without its "/" still names that folder, not a name beside it.
        if (base.back() != '/')
            base += '/';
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
    if (!readWholeFileCapped(listPath, list, MAX_SMALL_FILE_BYTES))
        return;

    const std::array<std::string, 4> storage = readStoragePaths();
    std::vector<std::string> roots;
    for (const std::string& root : {m_appHome + "data", storage[0], storage[1], storage[2], storage[3]}) {
        const std::string real = realPathOf(root);
        if (!real.empty())
            roots.push_back(real);
    }

    const auto resolve = [&](const std::string& line) { return resolvePath(line, m_appHome, storage); };
    const auto refused = [](const std::string& line) {
        std::cerr << "Deferred delete outside the data folders skipped: " << line << std::endl;
    };
    for (const std::string& path : readRemovalList(list, resolve, realPathOf, roots, refused))
        std::remove(path.c_str());
    std::remove(listPath.c_str());
}

std::string SystemManager::getAbsolutePath(const std::string& path) const
{
    return resolvePath(path, m_appHome, {m_imagePath, m_terrainPath, m_dataPath, m_logPath});
}

bool SystemManager::savePaths()
{
    return storePaths(IniFile(m_appHome + "data/data.ini"));
}

bool SystemManager::storePaths(IniFile ini) const
{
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
    // The file also holds the account data of the data packages: owner only.
    return ini.save(m_appHome + "data/data.ini", 0600);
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
    if (preference == SMP_AUTO || !m_device)
        return;
    new CMBox(m_device,
              L"Manual screen orientation changes are not supported on desktop operating systems.",
              0.75f, 0.75f, L"OK", nullptr);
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
    for (const MountEntry& entry : readMountTable(mountsFile)) {
        const std::string& path = entry.path;
        if (path.compare(0, 5, "/run/") == 0 || !keepsFiles(entry) || mountedReadOnly(entry.options))
            continue;
        // A place mounted over again is still one place.
        if (std::any_of(result.begin(), result.end(),
                        [&path](const MountPoint& m) { return m.path == path; }))
            continue;
        if (::access(path.c_str(), R_OK | W_OK) != 0)
            continue;
        uint64_t free = 0, total = 0;
        // A file system without blocks (proc, sysfs, cgroup) cannot hold data.
        if (!getFileSystemSpace(path, free, total) || total == 0)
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
    const auto listed = [&result](const std::string& path) {
        return std::any_of(result.begin(), result.end(),
                           [&path](const MountPoint& m) { return m.path == path; });
    };
    const std::string home = homeDirectory();
    if (!home.empty() && !listed(home) && getFileSystemSpace(home, free, total))
        result.emplace_back("User home: " + home, home, free, total);
    std::string program = m_appHome;
    if (!program.empty() && program.back() == '/')
        program.pop_back();
    if (!program.empty() && !listed(program) && getFileSystemSpace(program, free, total))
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
    return getFreeOfTotalText(free, total);
}

FlexibleFont* LoadFFont(SystemManager* systemManager, FlexibleFontManager* fontManager,
                        const std::string& name, std::string* problem)
{
    auto fail = [problem](const std::string& why) -> FlexibleFont* {
        if (problem)
            *problem = why;
        return nullptr;
    };
    if (!systemManager || !fontManager)
        return fail("No font can be loaded before the fonts are set up");
    const std::string listPath = systemManager->getAbsolutePath("media/sdff/fonts.ini");
    // Only a readable plain file is read: a folder in its place would read as a file of
    // impossible size.
    struct stat st;
    if (::stat(listPath.c_str(), &st) != 0)
        return fail("The font list " + listPath + " is missing");
    if (!S_ISREG(st.st_mode) || ::access(listPath.c_str(), R_OK) != 0)
        return fail("The font list " + listPath + " is not a readable file");
    irr::io::IFileSystem* fileSystem = fontManager->getDevice()->getFileSystem();
    IniFile list;
    readIniWithAssetSupport(fileSystem, listPath.c_str(), list);
    const std::string file = list.get(name, "File");
    // The list names a file beside it, nothing elsewhere.
    if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
        file == "." || file == "..")
        return fail("The font list " + listPath + " names no font file for \"" + textForLog(name) + "\"");
    const std::string fontPath = systemManager->getAbsolutePath("media/sdff/" + file);
    if (::stat(fontPath.c_str(), &st) != 0)
        return fail("The font file " + fontPath + " is missing");
    FlexibleFont* font = fontManager->getFont(fontPath.c_str());
    if (!font)
        return fail("The font file " + fontPath + " cannot be loaded");
    font->setDefaultMaterialType(fontManager->getSDFFMaterialType());
    float fatness = convertStringTo<float>(list.get(name, "Regular"));
    if (!std::isfinite(fatness))
        fatness = 0.f;
    font->setDefaultFatness(fatness);
    return font;
}
