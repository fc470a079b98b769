#ifndef SYSTEMMANAGER_H_INCLUDED
#define SYSTEMMANAGER_H_INCLUDED

#include "startup/MountPoint.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Context;
class Drawer2D;
class FlexibleFont;
class FlexibleFontManager;
class GUI;
class IniFile;
class Skin;

namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIButton;
class IGUIComboBox;
class IGUIStaticText;
class IGUIWindow;
} // namespace gui
} // namespace irr

// The program's view of the computer it runs on: the program directory, the four storage
// locations for images, terrain, chart data and logs, the default settings files, memory and
// processors, and the application skin. The context creates exactly one at start-up; its
// constructor is the program's first contact with the disk. Without a context (tools, tests of
// the files) it does everything but the screens: no skin, no dialog, no fatal screen.
class SystemManager {
public:
    // The settings format of "data/config.ini"; its first start writes the default files.
    static constexpr int CONFIG_MAJOR = 3;
    static constexpr int CONFIG_MINOR = 1;

    // Below this much RAM the program refuses to start.
    static constexpr uint64_t MIN_SYSTEM_MEMORY = 999000000;

    enum ScreenModePreference { SMP_AUTO = 0, SMP_LANDSCAPE = 1, SMP_PORTRAIT = 2, SMP_DYNAMIC = 3 };

    // What start-up takes from the machine. The defaults are the real machine; tests point them
    // at a fixture.
    struct Environment {
        // When not empty, the program directory (with or without a trailing "/") instead of the
        // one derived from the program path and the working directory.
        std::string programDirectory;
        // The mount table the storage candidates are read from.
        std::string mountsFile = "/proc/mounts";
        // Total RAM in bytes; empty asks the system (getSystemMemory).
        std::function<uint64_t()> systemMemory;
    };

    // Runs the start-up sequence: program directory, memory check, skin, first-start files with
    // the one-time storage-location dialog, deferred deletes, storage paths and directories.
    // `programPath` is argv[0] and may be null. Does not return when the computer has too little
    // memory. The context's device, font manager and sizes are used as they are at the call; the
    // context creates the skin (with its drawer) when asked. `drawer` is no longer used.
    SystemManager(Context* context, Drawer2D* drawer, const char* programPath);
    SystemManager(Context* context, Drawer2D* drawer, const char* programPath,
                  const Environment& environment);
    ~SystemManager();

    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    // The application skin, which the context creates and owns; null without a context.
    Skin* getSkin() const { return m_skin; }

    // --- The storage-location dialog
    // Called once per pass of the dialog's loop, before its events are handled: tests answer the
    // dialog through it. Unset by default.
    static std::function<void(SystemManager&)> locationDialogObserver;

    // The dialog's window (hidden unless the dialog runs) and its widgets; null without a
    // context or when "media/GUI/location.gui" does not define them.
    irr::gui::IGUIWindow* getLocationWindow() const { return m_locationWindow; }
    irr::gui::IGUIButton* getLocationOkButton() const { return m_okButton; }
    // 0 logs, 1 terrain, 2 images, 3 chart data.
    irr::gui::IGUIComboBox* getLocationList(int kind) const;
    irr::gui::IGUIStaticText* getLocationFreeText(int kind) const;

    // --- Paths
    // A program path made absolute: a path beginning with "/" stays; "Images/", "Terrain/",
    // "ChartData/" and "Logs/" (case-sensitive, tested in this order) lead to their storage
    // location; everything else, the empty path included, to the program directory. The prefix
    // stays part of the result.
    std::string getAbsolutePath(const std::string& path) const;

    std::string getAppHome() const { return m_appHome; }
    std::string getImagePath() const { return m_imagePath; }
    std::string getTerrainPath() const { return m_terrainPath; }
    std::string getDataPath() const { return m_dataPath; }
    std::string getLogPath() const { return m_logPath; }

    // Replace a storage path in memory only; savePaths stores them.
    void setImagePath(const std::string& path) { m_imagePath = path; }
    void setTerrainPath(const std::string& path) { m_terrainPath = path; }
    void setDataPath(const std::string& path) { m_dataPath = path; }
    void setLogPath(const std::string& path) { m_logPath = path; }

    // Writes the base directory of every storage path that ends with ".Veltrin/" into
    // "data/data.ini"; the file's other keys stay. False when the file could not be written.
    bool savePaths();

    // --- Default files
    // Replaces "data/config.ini" by the default configuration. A different file that was there is
    // kept as "data/config.ini.bak" (or the next free backup name); `backup` receives its path,
    // empty when none was kept. False when a file was there that could not be kept: it is left
    // as it is, not replaced.
    bool writeStandardConfig(std::string* backup = nullptr);

    // --- The machine
    // Total RAM in bytes; 262144 when it cannot be asked.
    static uint64_t getSystemMemory();
    static int getCPUCoreCount();
    // Screen orientation cannot be chosen on a desktop: any preference but automatic shows a
    // message box saying so. Nothing is stored.
    void setScreenModePreference(ScreenModePreference preference);

    // The one directory `path` with permission 0770; true when this call created it. Safe from
    // any thread.
    static bool mkdir(const std::string& path);

    // --- Storage candidates
    // Writable mounted file systems of the mount table, the roomiest first. Mounts under "/run/"
    // are never offered.
    std::vector<MountPoint> getUsableMountPoints() const;
    static std::vector<MountPoint> getUsableMountPoints(const std::string& mountsFile);

    // Every storage candidate: the usable mount points, the home directory and the program
    // directory, the roomiest first.
    std::vector<MountPoint> getUsableDirs() const;

    // Refills `list` with the current candidates and sets `listedCount` to their number. When
    // there are any, `freeTexts` and `dirs` get one entry per candidate, and the location
    // dialog's lists (once it exists) are refilled with the first entry selected.
    void updateUsableDirs(std::vector<MountPoint>& list, int& listedCount,
                          std::vector<std::wstring>& freeTexts, std::vector<std::string>& dirs);

    // The number of candidates, counted on the first call and then kept for the process.
    int getUsableDirCount() const;

    // --- Helpers of the start-up sequence, public for their callers and tests
    // The fatal text for `totalMemory` bytes of RAM, or an empty text when that is enough.
    static std::wstring memoryShortageText(uint64_t totalMemory);

    // "<free> free of <total>" with sizes in units of 1000, as the candidate lists show it.
    static std::wstring freeSpaceText(uint64_t free, uint64_t total);

    // Deletes the paths listed in "data/remList.txt", one per line, then the list itself. Only
    // paths inside the program's "data/" folder or a storage location are deleted; others are
    // reported on the error output and skipped. Relative paths are program paths.
    void runDeferredDeletes();

    // "data/" + major + "." + minor + "_data_created" under the program directory.
    std::string getFirstStartMarker() const;

private:
    void createSkin();
    void createLocationWindow();
    // Runs the dialog until OK confirms a choice or the window closes, and stores the choice;
    // true when it was stored. A notice is shown in a message box over the dialog; with one,
    // closing the window stores nothing.
    bool runLocationDialog(const std::wstring& notice = std::wstring());
    // Why "data/data.ini" is of no use, or an empty text when it is (or does not exist): it
    // cannot be read, or one of the four locations is not an absolute path of a folder that
    // exists and can be written.
    std::string storageSettingsProblem() const;
    // Says what is wrong with the storage settings, keeps them as "data/data.ini.bak" (or the
    // next free backup name) and asks for the locations again; false when the user was asked and
    // chose nothing. When no backup can be made it says so, asks nothing and leaves the file.
    bool askAgainForStorageLocations(const std::string& problem);
    // A message box with OK, shown until the user closes it or the window.
    void showMessageUntilDismissed(const wchar_t* text);
    // One frame of a dialog's loop: the GUI on black while the window is active, then a pause.
    void drawDialogFrame();
    void showUnknownErrorFrame();
    // False when the storage choice could not be saved: no marker, the next start asks again.
    bool writeFirstStartFiles();
    // The four storage paths (image, terrain, data, log) as "data/data.ini" names them.
    std::array<std::string, 4> readStoragePaths() const;
    void createStorageDirectories() const;
    // Stores the base directories of the storage paths into `ini` and writes it as
    // "data/data.ini".
    bool storePaths(IniFile ini) const;

    // The location dialog: built from "media/GUI/location.gui" at every start with a device,
    // shown only while the dialog runs. The window is grabbed so that removing it stays safe.
    GUI* m_locationGUI = nullptr;
    irr::gui::IGUIWindow* m_locationWindow = nullptr;
    irr::gui::IGUIComboBox* m_logList = nullptr;
    irr::gui::IGUIStaticText* m_logFreeText = nullptr;
    irr::gui::IGUIComboBox* m_terrainList = nullptr;
    irr::gui::IGUIStaticText* m_terrainFreeText = nullptr;
    irr::gui::IGUIStaticText* m_imageFreeText = nullptr;
    irr::gui::IGUIComboBox* m_imageList = nullptr;
    irr::gui::IGUIStaticText* m_chartFreeText = nullptr;
    irr::gui::IGUIComboBox* m_chartList = nullptr;
    irr::gui::IGUIButton* m_okButton = nullptr;

    std::string m_appHome;
    std::string m_imagePath;
    std::string m_terrainPath;
    std::string m_dataPath;
    std::string m_logPath;

    Skin* m_skin = nullptr;
    Context* m_context;
    irr::IrrlichtDevice* m_device = nullptr;
    std::string m_mountsFile;
    // A confirmed storage choice could not be written into "data/data.ini".
    bool m_choiceNotSaved = false;
};

// The signed-distance-field font that "media/sdff/fonts.ini" lists under `name` (its "File",
// beside the list), with the font manager's SDF material and the listed "Regular" fatness. Null
// when the name is not listed or the font cannot be loaded; `problem`, when given, then says
// why in one line naming the file. The font manager keeps the font.
FlexibleFont* LoadFFont(SystemManager* systemManager, FlexibleFontManager* fontManager,
                        const std::string& name, std::string* problem = nullptr);

#endif
