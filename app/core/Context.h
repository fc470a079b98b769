#ifndef CONTEXT_H_INCLUDED
#define CONTEXT_H_INCLUDED

#include "ChartDatabaseEnvironment.h"
#include "ChartPosition.h"
#include "ChartServices.h"
#include "IChartElement.h"
#include "ICommonAppContext.h"
#include "LocationApp.h"
#include "LogbookManager.h"
#include "FlightStateIMU.h"
#include "MaterialManagerServices.h"
#include "MaterialServices.h"
#include "PanelServices.h"
#include "PreLandingReminderSource.h"
#include "SensorManager.h"
#include "SensorRegistration.h"
#include "dialogs/SensorSetupServices.h"
#include "zavude/ZavUdeSensorFactory.h"

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AircraftManager;
class BlockingProcedureCaller;
class IChart;
class IChartElementFactory;
class IRPC;
class IRequestSender;
class RateMeManager;
class UpdateManager;
class ConcurrentImageLoader;
class Drawer2D;
class EventReceiver;
class FlexibleFontManager;
class HWInputManager;
class IniFile;
class IProgressCallback;
class InputSystem;
class LanguageManager;
class MaterialManager;
class ShortcutManager;
class Logger;
class PanelManager;
class ProcedureManager;
class SensorManager;
class Skin;
class SystemManager;
class ThreadInfo;
class WifiControl;
namespace units {
class UnitConverter;
}

// The application object: creates every manager in a fixed order, owns them, hands them
// out through its public members and deletes them in a fixed order. It also paces the
// frames of every loop and turns window-size changes into re-layouts.
class Context : public ICommonAppContext,
                public PanelServices,
                public ChartServices,
                public MaterialServices,
                public MaterialManagerServices,
                public PreLandingReminderSource,
                public LocationApp {
 public:
  // device: the open window device (not owned). programPath: argv[0].
  // registerAndLoad: register the factories and load the settings (main passes true).
  Context(irr::IrrlichtDevice* device, const char* programPath, bool registerAndLoad);
  ~Context() override;

  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // --- ICommonAppContext
  IMultiEventReceiver* getEventReceiver() override;
  Drawer2D* getDrawer() override;
  irr::IrrlichtDevice* getIrrlichtDevice() override;
  // The application font; null when no font could be loaded.
  FlexibleFont* getFlexibleFont() override;
  irr::s32 getRecommendedButtonWidth() override;
  irr::s32 getRecommendedButtonHeight() override;
  // The program path made absolute by the system manager. Before it exists only an absolute
  // path resolves; anything else gives the empty string.
  std::string getPath(const std::string& relPath) override;
  // The desktop has no soft input to show.
  void setSoftInputVisibility(bool visible) override;
  void gotoURL(const std::string& url) override;

  // --- PanelServices: the managers the instruments read
  SensorManager* getSensorManager() override { return sensorManager; }
  ProcedureManager* getProcedureManager() override { return procedureManager; }
  AircraftManager* getAircraftManager() override { return aircraftManager; }
  PanelManager* getPanelManager() override { return panelManager; }
  units::UnitConverter* getUnitConverter() override { return unitConverter; }
  // The procedure manager's active leg; false while the flight plan is empty.
  bool getActiveLeg(ActiveLeg& leg) override;
  bool isPortrait() override { return portrait; }
  void writeLog(const std::string& text) override;

  // --- PreLandingReminderSource: the setting "preLandingReminder"
  std::wstring getPreLandingReminder() override { return preLandingReminder; }

  // --- ChartServices: the chart element factories
  // The factory of an IChartElement::Type; null for any other value.
  IChartElementFactory* getChartElementFactory(int type) override;
  // The ten factories, indexed by IChartElement::Type.
  IChartElementFactory** getChartElementFactories() { return chartElementFactories; }
  IChartElementRenderer** getChartElementRenderer() override { return chartElementRenderers; }
  int getStyle2D() const override { return style2D; }
  void setStyle2D(int style) override;
  // The element editors run in the panel manager's setup loop under the resize lock.
  ChartEditServices getChartEditServices() override;

  // --- MaterialServices and MaterialManagerServices: the named materials
  // Solid for every name before the material manager exists.
  irr::video::E_MATERIAL_TYPE getMaterialType(const std::string& name) override;
  MaterialManager* getMaterialManager() override { return materialManager; }

  // Creates the application skin once (later calls return it) and installs it in the GUI
  // environment; `resolvePath` turns program-relative media names into paths. The system
  // manager calls it as soon as the program directory is known. The context owns the skin.
  Skin* createSkin(const std::function<std::string(const std::string&)>& resolvePath);

  // Opens an outside web map centred on the position.
  void gotoLocationApp(ChartPosition pos) override;

  // Returns when the file can be read; otherwise shows the missing-file screen until the
  // window is closed and ends the program.
  void assertExistance(std::string path);

  // --- Frame service
  // Called once per frame by every loop: services the workers' hand-overs, keeps the
  // minimum frame time and processes a window-size change once it has been stable for
  // a second. 0: nothing waits; 2: a change waits; 1: a change was processed now, the
  // caller rebuilds what it laid out for the old size.
  int yieldAndUpdate();

  // Milliseconds to sleep so that a frame takes at least the minimum frame time, from
  // the millisecond clock now and at the end of the last frame (32-bit, wrapping).
  static irr::u32 frameWaitMs(irr::u32 nowMs, irr::u32 lastFrameMs);
  static constexpr irr::u32 MIN_FRAME_MS = 36;

  // Recomputes the screen-dependent sizes; returns the number pad's padding (1 in
  // portrait, 2 in landscape).
  double calculateScreenDependentParams();

  // Callbacks run after each processed size change, in ascending id order. Ids of
  // removed callbacks are reused first in, first out.
  int addResizeCallback(const std::function<void()>& callback);
  void removeResizeCallback(int id);

  // While held, a size change waits.
  void grabResizeLock();
  void dropResizeLock();
  bool isResizeLocked() const;

  // Holds the resize lock for as long as it lives.
  class ResizeLockGuard {
   public:
    explicit ResizeLockGuard(Context& context) : context(context) { context.grabResizeLock(); }
    ~ResizeLockGuard() { context.dropResizeLock(); }
    ResizeLockGuard(const ResizeLockGuard&) = delete;
    ResizeLockGuard& operator=(const ResizeLockGuard&) = delete;

   private:
    Context& context;
  };

  // --- Modal loops
  // The data step of every modal loop that keeps data flowing, as the main loop has it each
  // frame: the sensors, then the flight plan's guidance from them (an autopilot link sends
  // none once that stops). Neither while the sensors load or unload: the profile chooser runs
  // inside the load, with the sensor list half built.
  void updateSensorsAndGuidance();
  // The per-frame service of every toolkit modal loop (their update function), called after
  // the GUI is drawn and before the frame is shown: draws the input system, runs the data step
  // above, paces and services the frame as yieldAndUpdate does (a size change waits until the
  // loop is over) and drops the events queued meanwhile, so that no tap reaches the panels
  // later.
  void modalFrameUpdate();
  // The text-entry dialog (modal) in a modal loop served by modalFrameUpdate, under the
  // resize lock. True with the text in `out` when the positive answer was given; `out` is
  // unchanged otherwise. A password box shows middle dots.
  bool runEditBoxDialog(std::wstring& out, const wchar_t* title, const wchar_t* positiveLabel,
                        const wchar_t* negativeLabel, const wchar_t* defaultText,
                        bool isPasswordBox);
  // The modal choose-from-list dialog the same way: the index of the chosen label, -1 for
  // none (the program stops), which callers take as Cancel. Frames are cleared with bgColor,
  // or with the background colour when none is given.
  irr::s32 runChooseFromListDialog(const std::vector<irr::s32>& buttonIds,
                                   const std::vector<std::wstring>& buttonLabels,
                                   const std::wstring& headline, irr::s32 aggregationId,
                                   irr::s32 aggregatableId,
                                   std::optional<irr::video::SColor> bgColor = std::nullopt);

  void setShallExit(bool exit);
  bool shallExit() const;

  // The engine warns that memory runs short.
  void OnMustFreeMemory();
  void OnLanguageChanged();

  // The screen's rotation against the device's sensors: none on the desktop.
  double getScreenOrientationRoll(ThreadInfo* info);
  bool isRawGyro();

  // Applies a settings file to the running application: the unit converter's units and the
  // context's own setting. chooseProfile: the user first chooses a sensor profile.
  void reloadAllSettings(const IniFile& settings, bool chooseProfile);

  // The context's own setting: "preLandingReminder" of the top section (UTF-8).
  void loadSettingFromIni(const IniFile& ini);

  // Whether "data/config.ini" with these "major" and "minor" values is of the format this
  // program reads (SystemManager::CONFIG_MAJOR and CONFIG_MINOR). Values are read as
  // unsigned numbers; an empty or non-numeric value reads as 0, and "minor" only counts
  // when "major" is current.
  static bool isCurrentConfigVersion(const std::string& major, const std::string& minor);
  // Whether those values name a format at all: "major" is a number and, when it is the
  // current one, "minor" too. A file without them is damaged rather than of another format.
  static bool isConfigVersionReadable(const std::string& major, const std::string& minor);

  // --- Text input
  // The input system in use now: a size change replaces it, so loops fetch it every frame.
  InputSystem* getInputSystem() const { return inputSystem; }
  // Draws the input system in use now (after the GUI); every frame loop calls it once.
  void renderInputSystem();

  // --- Sensor and forwarder settings
  // The modal settings editor of a sensor or forwarder kind on a section; true on OK.
  // keepSensorsUpdated: the sensors and forwarders keep working while it is open.
  bool runSensorSettingsDialog(IniFile& ini, const std::string& section,
                               const std::wstring& fieldCode, const char* helpPage,
                               bool keepSensorsUpdated);
  // What the sensor kinds with settings or a network link need of the program.
  SensorKindServices sensorKindServices();

  // --- Sensor set-up (ContextSensorSetup.cpp)
  // What the configuration profiles and the position simulation need of the program.
  void addSensorSetupServices(SensorKindServices& services);
  // The profile chooser, the set-up dialog and the rebuild of its window.
  void addSensorSetupHooks(SensorManager::Environment& env);
  // What the set-up windows need; withPanels: the panels are drawn under them.
  SensorSetupServices sensorSetupServices(bool withPanels);
  // The current aircraft's Vno in knots; none without a current aircraft.
  std::optional<double> currentAircraftVno() const;
  // Replaces the interactive profile chooser when set (tests that start a whole context).
  static std::function<void(IniFile* ini)>& profileChooserOverride();
  // Replaces the preferences dialog of the panel manager's layout loads when set (tests that
  // start a whole context); the arguments are those of startPreferenceDialog.
  static std::function<void(bool atStartUp, bool reapply)>& preferenceDialogOverride();
  // The UDP port of the package-cache listener when not 0 (tests that start a whole context
  // listen on a port of their own).
  static int& lanCachePortOverride();
  // When set, makes the account service's transport in place of the HTTPS one (tests that
  // start a whole context watch what is sent); it gets "rpcEndpoint".
  static std::function<IRequestSender*(const std::string& endpoint)>& requestSenderOverride();

  // --- The main loop's frame
  // The clear colour of every frame: the skin's background, which follows the skin's mode.
  irr::video::SColor getBackgroundColor() const;
  // One frame up to its presentation: the scene begun and cleared with the background
  // colour, then everything drawn. The caller ends the scene (endScene), which shows it.
  void drawFrame();

  // The loading-screen steps of the panel manager's first layout load: three of the layout
  // and three of the chart database its first load creates.
  static constexpr int PANEL_LOAD_STEPS = 6;

  // The frame rate in a box at the upper left corner, when the layout asks for it ("drawFPS").
  void drawFPS();

  // --- Remote calls
  // The two actions of the rating prompt: open the product's store page ("storeURL"; nothing
  // without one), and send the user's feedback and wait for the answer (true when the service
  // took it).
  void startRating();
  bool sendFeedback(const std::string& text);
  // The remote-call settings of the top section of "desktopConfig.ini" in the program
  // directory (read, never written): "rpcEndpoint", the https URL of the JSON-RPC service,
  // and "storeURL". Empty when missing.
  std::string rpcEndpoint;
  std::string storeURL;
  // Whether an account service is named: without one no remote call is made at all.
  bool hasAccountService() const { return !rpcEndpoint.empty(); }
  // "tileHost" (host and optional port of the map tile server; none built in) and "tileKey"
  // (its path segment): the base of tile downloads, empty when no usable host is set.
  std::string tileBaseURL;
  // "weatherURL": the weather server of METAR and TAF requests, https and a host (a port
  // allowed); empty: web weather requests fail.
  std::string weatherURL;
  // The web pages of the same section: the maker's site (its FAQ and contact pages below it),
  // the video tutorials and the Varnexo sensor box. Empty when missing or not "https://".
  std::string homepageURL;
  std::string tutorialURL;
  std::string sensorBoxURL;
  // "locationMapURL": the web map that "Maps" of the details page opens at a place (its
  // "/maps/place/" pages); empty: Maps opens nothing.
  std::string locationMapURL;
  // The value of key when it is an https:// address; empty otherwise, with one log line.
  static std::string webAddressSetting(const IniFile& desktop, const std::string& key);
  static constexpr uint32_t CLIENT_STATS_CALL_ID = 9;
  static constexpr uint32_t FEEDBACK_CALL_ID = 10;

  // Told of every member the context creates or deletes, by member name, as it happens: the
  // fixed order of construction and teardown can be watched. Unset by default.
  static std::function<void(const char* member, bool created)> lifecycleObserver;

  // --- Members (null until created; the context owns all but the device)
  irr::IrrlichtDevice* device = nullptr;
  // The layout loads run the preferences dialog (a context made to register and load).
  bool layoutLoadsAskPreferences = false;
  FlexibleFontManager* fontManager = nullptr;
  // The application font is the panel manager's (getFlexibleFont).
  Drawer2D* drawer = nullptr;
  EventReceiver* eventReceiver = nullptr;
  // The on-screen keyboards and the other input methods; replaced at each size change.
  InputSystem* inputSystem = nullptr;
  // Keys that click buttons; a sub-receiver of the event receiver.
  ShortcutManager* shortcutManager = nullptr;
  // The serial input board: function keys, knob and backlight.
  HWInputManager* hwInputManager = nullptr;
  Logger* mainLogger = nullptr;
  ThreadInfo* threadInfo = nullptr;
  SystemManager* systemManager = nullptr;
  // The application skin (createSkin).
  Skin* skin = nullptr;
  units::UnitConverter* unitConverter = nullptr;
  ConcurrentImageLoader* imageLoader = nullptr;
  // The user-interface languages and the current phrase table (also the global lmgr).
  LanguageManager* languageManager = nullptr;
  SensorManager* sensorManager = nullptr;
  AircraftManager* aircraftManager = nullptr;
  // The named materials and the shader materials with their callbacks.
  MaterialManager* materialManager = nullptr;
  // The data packages: pending downloads, the download thread, installation, progress box.
  UpdateManager* updateManager = nullptr;
  // The device's Wi-Fi and the network set-up dialog of the UDP links.
  WifiControl* wifiControl = nullptr;
  // The transport and the client of every remote call, and the modal wait on one call.
  IRequestSender* requestSender = nullptr;
  IRPC* rpcClient = nullptr;
  BlockingProcedureCaller* blockingCaller = nullptr;
  // A transport and client of their own for the statistics: their answer may be slow, and one
  // client sends its calls one body after the other, so a slow one would hold up every call the
  // pilot waits for.
  IRequestSender* statsSender = nullptr;
  IRPC* statsClient = nullptr;
  // The rating prompt and the feedback dialog ("data/rateMe.ini"); its two actions are
  // startRating and sendFeedback.
  RateMeManager* rateMeManager = nullptr;
  // The instrument screen: panels, pages, the message banner, the manual.
  PanelManager* panelManager = nullptr;
  // The pilot's logbook and the automatic flight logging.
  LogbookManager* logbookManager = nullptr;
  // The pilot's flight plan: its legs, the active leg's guidance, the tunnel and the profile.
  ProcedureManager* procedureManager = nullptr;
  // One factory per IChartElement::Type, made with every context (whether or not it registers
  // and loads) and deleted in type order.
  IChartElementFactory* chartElementFactories[IChartElement::INVALID] = {};
  // Owned; made at "Set Up Factories" after the element factories.
  IChartElementRenderer* chartElementRenderers[IChartElement::INVALID] = {};
  int style2D = 0;

  // Set when start-up replaced "data/config.ini" by the default file: the text that tells the
  // user so, an update for a file of another format, damaged settings for a file that names
  // no format. Empty otherwise.
  std::wstring updateMessage;

  // Shown by the procedures before landing.
  std::wstring preLandingReminder;

  // Screen-dependent values
  irr::core::dimension2d<irr::u32> screenSize;
  irr::s32 screenArea = 0;
  irr::s32 recommendedButtonWidth = 0;
  irr::s32 recommendedButtonHeight = 0;
  irr::s32 recommendedDialogWidth = 0;
  bool portrait = false;

  // Frame service state
  irr::u32 lastFrameTime = 0;
  // How the frame pacing waits the given milliseconds (delay); tests on the test clock
  // advance it instead.
  std::function<void(irr::u32)> frameSleep;
  bool shallExitFlag = false;
  irr::s32 resizeLockCount = 0;
  irr::core::dimension2d<irr::u32> lastScreenSize;
  double lastScreenChangeTime = 0.0;
  bool screenChangePending = false;

  struct ResizeCallback {
    std::uint64_t serial;  // tells a callback from a later one under a reused id
    std::function<void()> call;
  };
  std::map<int, ResizeCallback> resizeCallbacks;
  int nextResizeCallbackId = 0;
  std::list<int> freeResizeCallbackIds;

 private:
  void runResizeCallbacks();
  // The sender, the client and the blocking caller, for the endpoint of the desktop settings.
  void createRemoteCalls();
  // Reports the client statistics once; the answer is not waited for.
  void sendClientStats();
  // The sensor manager with what it needs of the application.
  void createSensorManager();
  // What the logbook needs of the program (ContextLogbook.cpp).
  LogbookManager::Environment logbookEnvironment();
  // What the Zavude autopilot link needs of the program (its A/P dialog among it).
  ZavUdeSensorFactory::Environment zavudeEnvironment();
  // What the flight-state sensor, its factory and its dialogs need of the program.
  FlightStateEnvironment flightStateEnvironment();
  // The sensor-choice dialog of a flight-state sensor without engine.
  void chooseFlightStateSource(FlightStateIMU& sensor);
  // The calibration dialog of a flight-state sensor; false without an engine.
  bool calibrateFlightState(FlightStateIMU& sensor);
  // The one-time gyro calibration prompt; true for "Calibrate now".
  bool askGyroCalibration();
  // The panel manager with what it needs of the application (its fonts among it).
  void createPanelManager();
  // What the chart database the panel manager makes needs of the program.
  ChartDatabaseEnvironment chartDatabaseEnvironment();
  // The procedure manager, telling the panel manager of every leg change.
  void createProcedureManager();
  // The update manager with what it needs of the application.
  void createUpdateManager();
  // The panel layout of the settings, with the loading screen stepped by it.
  void loadPanels(IniFile& settings, IProgressCallback* loadingScreen);
  // The languages from "media/GUI/lang" and the choice kept in "data/language.ini".
  void createLanguageManager();
  // A new input system with the swipe input, as at start and after each size change.
  void createInputSystem();
  void createHWInputManager();
  // The ten chart element factories into their table.
  void createChartElementFactories();
  // Opens "data/config.ini" into `settings`, replacing a file of another format by the
  // default one.
  void openCheckedSettings(IniFile& settings);

  std::uint64_t nextResizeCallbackSerial = 0;
};

#endif
