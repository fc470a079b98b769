#include "Context.h"

#include "AircraftManager.h"
#include "startup/AppHomePath.h"
#include "AutopilotDialog.h"
#include "BMFontLoader.h"
#include "BlockingProcedureCaller.h"
#include "CURLRequestSender.h"
#include "ChartElementFactories.h"
#include "ChartElementRenderers.h"
#include "ChooseFromListDialog.h"
#include "ClientStats.h"
#include "DetailsPanel.h"
#include "ConcurrentImageLoader.h"
#include "Drawer2D.h"
#include "EditBoxDialog.h"
#include "input/EventReceiver.h"
#include "FactoryRegistration.h"
#include "FlexibleFont.h"
#include "FlightStateIMUFactory.h"
#include "FlexibleFontManager.h"
#include "GUIUtils.h"
#include "IrrCompat.h"
#include "Geodesy.h"
#include "input/HWInputManager.h"
#include "IniFile.h"
#include "OSMTileUpdater.h"
#include "InputSystem.h"
#include "input/KeyboardLayouts.h"
#include "LanguageManager.h"
#include "startup/LoadingProgressCallback.h"
#include "ManualPage.h"
#include "MaterialManager.h"
#include "Logger.h"
#include "MathUtils.h"
#include "ScreenGeometry.h"
#include "ShortcutManager.h"
#include "startup/MissingFileScreen.h"
#include "dialogs/PreferenceDialog.h"
#include "menu/Menu.h"
#include "PanelManager.h"
#include "ActiveLeg.h"
#include "ProcedureManager.h"
#include "SearchBoxHandler.h"
#include "ZavUdeLegGuidance.h"
#include "dialogs/SensorGUI.h"
#include "ProcedureCallAdapter.h"
#include "RateMeManager.h"
#include "RequestBasedJSONRPC2Client.h"
#include "SensorManager.h"
#include "SensorRegistration.h"
#include "Skin.h"
#include "startup/StandardSettings.h"
#include "FileUtils.h"
#include "StringUtils.h"
#include "startup/SystemManager.h"
#include "TerrainManager.h"
#include "ThreadInfo.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "UrlOpener.h"
#include "UpdateManager.h"
#include "WeatherServices.h"
#include "dialogs/WifiControl.h"
#include "input/WipeInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

void told(const char* member, bool created) {
  if (Context::lifecycleObserver) Context::lifecycleObserver(member, created);
}

// Deletes an owned member and clears it, telling the observer.
template <typename T>
void release(T*& member, const char* name) {
  if (!member) return;
  delete member;
  member = nullptr;
  told(name, false);
}

// A settings value as an unsigned number the way a stream reads it; false when it is empty or
// does not begin with a number.
bool readUnsigned(const std::string& value, unsigned& number) {
  std::istringstream in(value);
  in.imbue(std::locale::classic());
  number = 0;
  return bool(in >> number);
}

// The same, 0 when it is no number.
unsigned readUnsigned(const std::string& value) {
  unsigned number = 0;
  return readUnsigned(value, number) ? number : 0;
}

// The names the lifecycle observer hears for the chart element factories, by type.
const char* const chartElementFactoryNames[IChartElement::INVALID] = {
    "chartElementFactories[0]", "chartElementFactories[1]", "chartElementFactories[2]",
    "chartElementFactories[3]", "chartElementFactories[4]", "chartElementFactories[5]",
    "chartElementFactories[6]", "chartElementFactories[7]", "chartElementFactories[8]",
    "chartElementFactories[9]"};

// The on-screen keyboards every input system gets; the number pad's margin follows the screen's
// orientation.
std::vector<KeyboardDefinition> keyBoardDefs = standardKeyboardLayouts();

}  // namespace

std::function<void(const char* member, bool created)> Context::lifecycleObserver;

bool Context::isCurrentConfigVersion(const std::string& major, const std::string& minor) {
  if (readUnsigned(major) != unsigned(SystemManager::CONFIG_MAJOR)) return false;
  return readUnsigned(minor) == unsigned(SystemManager::CONFIG_MINOR);
}

Context::Context(irr::IrrlichtDevice* device, const char* programPath, bool registerAndLoad) {
  threadInfo = new ThreadInfo(nullptr);
  told("threadInfo", true);
  Drawer2D::initStaticVars();
  this->device = device;
  lastScreenSize = device->getVideoDriver()->getScreenSize();

  calculateScreenDependentParams();
  lastFrameTime = irr::u32(getMilliSecs());

  fontManager = new FlexibleFontManager(device);
  told("fontManager", true);
  BMFontLoader* fontLoader = new BMFontLoader(fontManager);
  fontManager->addFontLoader(fontLoader);
  fontLoader->drop();  // the font manager keeps it

  drawer = new Drawer2D(device);
  told("drawer", true);
  imageLoader = new ConcurrentImageLoader(device);
  told("imageLoader", true);

  // The program directory, the storage locations, the first-start files and the deferred
  // deletes: every path below resolves through it.
  systemManager = new SystemManager(this, drawer, programPath);
  told("systemManager", true);

  // The loading screen, stepped while the managers and the settings load.
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::video::ITexture* splash = driver->getTexture(getPath("media/loading.png").c_str());
  irr::video::ITexture* photo =
      driver->getTexture(getPath(LoadingProgressCallback::photoNameFor(getEpochSecs())).c_str());
  LoadingProgressCallback loadingScreen(device, splash, photo,
                                        LoadingProgressCallback::CONTEXT_STEP);
  loadingScreen.nextStep();

  createRemoteCalls();

  IniFile settings;
  openCheckedSettings(settings);

  mainLogger = new Logger(getPath("Logs/"));
  told("mainLogger", true);
  unitConverter = new units::UnitConverter(true);
  told("unitConverter", true);
  createLanguageManager();

  logLine("cpp: Create Managers\n");

  // The panel manager, and with it the application font: the GUI draws with it.
  createPanelManager();
  logLine("cpp: Load Font\n");
  panelManager->loadFontSettingsFromIni(&settings);

  createSensorManager();
  createProcedureManager();

  eventReceiver = new EventReceiver(this, 200);
  told("eventReceiver", true);
  device->setEventReceiver(eventReceiver);

  createInputSystem();
  createHWInputManager();
  shortcutManager = new ShortcutManager(device);
  told("shortcutManager", true);
  eventReceiver->addSubEventReceiver(shortcutManager);
  logbookManager = new LogbookManager(logbookEnvironment());
  told("logbookManager", true);

  rateMeManager = new RateMeManager(
      getPath(RateMeManager::FILE_NAME), 20, 20, 5, device, [this] { startRating(); },
      [this](const std::string& text) { return sendFeedback(text); }, RateMeManager::WallClock(),
      [this](const std::string& line) { writeLog(line + "\n"); });
  told("rateMeManager", true);
  sendClientStats();

  aircraftManager =
      new AircraftManager(getPath("data/aircrafts.ini"), this, panelManager, standardAircraftsINI);
  told("aircraftManager", true);
  materialManager = new MaterialManager(device, [](const std::string& line) {
    logLine(line + "\n");
    std::fprintf(stderr, "%s\n", line.c_str());
  });
  told("materialManager", true);
  drawer->setMaterialType(materialManager->getMaterialType("Alpha"));
  createUpdateManager();
  wifiControl = new WifiControl(this);
  told("wifiControl", true);

  logLine("cpp: Set Up Factories\n");
  createChartElementFactories();
  createChartElementRenderers(this, chartElementRenderers);
  loadingScreen.nextStep();

  if (registerAndLoad) {
    layoutLoadsAskPreferences = true;
    registerFactories(*sensorManager,
                      std::make_unique<FlightStateIMUFactory>(flightStateEnvironment()),
                      zavudeEnvironment(), sensorKindServices(), *panelManager, *procedureManager,
                      this);

    logLine("cpp: Load Settings\n");
    loadingScreen.nextStep();
    loadSettingFromIni(settings);
    unitConverter->readDefaultUnitsFromIni(settings, "");
    inputSystem->loadInputSettingsFromIni(settings);
    loadingScreen.nextStep();

    sensorManager->loadSensorSettingsFromIni(
        &settings, SensorManager::shouldChooseProfileAtStart(
                       hwInputManager->shouldAutoSelectPreviousSensors(), settings));
    loadingScreen.nextStep();
    loadPanels(settings, &loadingScreen);
    loadingScreen.nextStep();

    if (!updateMessage.empty()) {
      logLine(convertWStringToUtf8String(updateMessage) + "\n");
      panelManager->setMessage(this, updateMessage, PanelManager::MC_GREY, 30000);
    }
  }

  // The loading screen's images are not needed again.
  if (splash) driver->removeTexture(splash);
  if (photo) driver->removeTexture(photo);
}

ZavUdeSensorFactory::Environment Context::zavudeEnvironment() {
  // The product's link targets; the guidance is the flight plan's active leg.
  ZavUdeSensorFactory::Environment env = ZavUdeSensorFactory::defaultEnvironment();
  env.currentGuidance = [this](ProcedureData& leg) {
    IChart* chart = panelManager ? panelManager->getChart() : nullptr;
    return ZavUdeLegGuidance::fill(procedureManager, chart, unitConverter, leg);
  };
  env.askAutopilot = [this]() {
    const ResizeLockGuard hold(*this);
    return AutopilotDialog::run(device, [this]() {
      modalFrameUpdate();
      return true;
    });
  };
  return env;
}

std::string Context::webAddressSetting(const IniFile& desktop, const std::string& key) {
  const std::string value = desktop.get("", key);
  if (value.rfind("https://", 0) == 0) return value;
  logLine(value.empty() ? "desktopConfig.ini: no " + key + "; nothing opens for it.\n"
                        : "desktopConfig.ini: " + key + " is no https:// address; nothing opens for it.\n");
  return std::string();
}

void Context::createRemoteCalls() {
  IniFile desktop(getPath("desktopConfig.ini"));
  rpcEndpoint = desktop.get("", "rpcEndpoint");
  storeURL = desktop.get("", "storeURL");
  weatherURL = desktop.get("", "weatherURL");
  homepageURL = webAddressSetting(desktop, "homepageURL");
  tutorialURL = webAddressSetting(desktop, "tutorialURL");
  sensorBoxURL = webAddressSetting(desktop, "sensorBoxURL");
  locationMapURL = webAddressSetting(desktop, "locationMapURL");
  tileBaseURL = tileBaseAddress(desktop.get("", "tileHost"), desktop.get("", "tileKey"));
  requestSender = requestSenderOverride() ? requestSenderOverride()(rpcEndpoint)
                                          : new CURLRequestSender(rpcEndpoint, false);
  told("requestSender", true);
  rpcClient = new RequestBasedJSONRPC2Client(requestSender, 1, false);
  told("rpcClient", true);
  irr::video::ITexture* busy = device->getVideoDriver()->getTexture(getPath("media/waiting.png").c_str());
  blockingCaller = new BlockingProcedureCaller(rpcClient, device, drawer, busy);
  told("blockingCaller", true);
  statsSender = new CURLRequestSender(rpcEndpoint, false);
  told("statsSender", true);
  statsClient = new RequestBasedJSONRPC2Client(statsSender, 1, false);
  told("statsClient", true);
}

std::function<IRequestSender*(const std::string&)>& Context::requestSenderOverride() {
  static std::function<IRequestSender*(const std::string&)> make;
  return make;
}

void Context::sendClientStats() {
  if (!hasAccountService()) return;
  // Nothing is done with the answer: the adapter frees it and itself.
  auto* adapter = new ProcedureCallAdapter([](IRPCValue* result, uint32_t) { delete result; },
                                           [](int, const std::string&, IRPCValue* data, uint32_t) { delete data; });
  ClientStats stats;
  stats.os = "Linux";
  stats.memory = SystemManager::getSystemMemory();
  stats.cpuCount = uint32_t(std::max(0, SystemManager::getCPUCoreCount()));
  statsClient->callRemoteProcedure("sendClientStats", {ClientStats::create(stats)}, adapter, CLIENT_STATS_CALL_ID, true);
}

void Context::startRating() {
  if (!storeURL.empty()) gotoURL(storeURL);
}

bool Context::sendFeedback(const std::string& text) {
  if (!hasAccountService()) return false;
  rpcClient->callRemoteProcedure("sendFeedback", {createRPCValue(text)}, blockingCaller, FEEDBACK_CALL_ID, true);
  return blockingCaller->blockForResult(
      FEEDBACK_CALL_ID,
      [](IRPCValue* result, uint32_t) {
        delete result;
        return true;
      },
      [](int32_t, const std::string&, IRPCValue* data, uint32_t) {
        delete data;
        return false;
      });
}

void Context::createPanelManager() {
  PanelManager::Environment env;
  env.context = this;
  env.skin = skin;
  env.shortcuts = [this] { return shortcutManager; };
  env.startPreferenceDialog = [this](bool reapply) {
    if (!layoutLoadsAskPreferences) return;
    if (preferenceDialogOverride()) {
      preferenceDialogOverride()(true, reapply);
    } else {
      startPreferenceDialog(this, true, reapply);
    }
  };
  env.isPortrait = [this] { return portrait; };
  env.loadFont = [this](const std::string& name, std::string* problem) {
    return LoadFFont(systemManager, fontManager, name, problem);
  };
  env.reportFontProblem = [](const std::string& problem) {
    const std::string line = problem + "\n";
    logLine(line, 1, 0);
    std::fputs(line.c_str(), stderr);
  };
  env.log = env.reportFontProblem;
  // Fonts stay in the font manager's cache: windows that outlive a layout may still draw
  // with the one they were made with.
  env.yieldAndUpdate = [this] { return yieldAndUpdate(); };
  // The update manager comes later in the start: until then no download line is drawn.
  env.downloadIndicationY = [this] {
    return updateManager ? updateManager->getDownloadIndicationY() : irr::s32(screenSize.Height);
  };
  env.holdResizes = [this](bool hold) {
    if (hold) {
      grabResizeLock();
    } else {
      dropResizeLock();
    }
  };
  env.updateSensorsAndGuidance = [this] { updateSensorsAndGuidance(); };
  env.renderInputSystem = [this] { renderInputSystem(); };
  env.setNoMouseEventBox = [this](const irr::core::rect<irr::s32>* box) {
    if (eventReceiver) eventReceiver->setNoMouseEventBox(box);
  };
  env.makeMenu = [this](PanelManager&, bool useColoredButtons) -> IMenu* {
    return new Menu(this, useColoredButtons);
  };
  env.makeDetailsPanel = [this]() -> IDetailsPanel* { return new DetailsPanel(this, true); };
  // The destination search of the new-leg dialog and the details view, made at first use.
  auto search = std::make_shared<std::unique_ptr<SearchBoxHandler>>();
  env.searchBoxHandler = [this, search] {
    if (!*search) *search = std::make_unique<SearchBoxHandler>(this);
    return search->get();
  };
  env.chart = chartDatabaseEnvironment();
  env.makeWeather = [this](PanelManager& panels) -> std::unique_ptr<IWeatherServices> {
    return std::make_unique<WeatherServices>(panels, weatherURL);
  };
  panelManager = new PanelManager(std::move(env));
  told("panelManager", true);
  // The dialogs' help buttons open the manual window of the instrument screen.
  ManualPage::setOpener([this](const std::string& page) { panelManager->showManualPage(page); });
}

ChartDatabaseEnvironment Context::chartDatabaseEnvironment() {
  ChartDatabaseEnvironment chart;
  chart.context = this;
  chart.assertExistance = [this](const std::string& path) { assertExistance(path); };
  // The table is filled after the panel manager is made, before its first load.
  chart.factories = chartElementFactories;
  chart.imageLoader = imageLoader;
  chart.makeTerrainManager = [this](const std::string& terrainPath, bool checkAtStart,
                                    int treeType, int capacity) {
    TerrainManager::Environment base;
    base.systemMemory = [] { return SystemManager::getSystemMemory(); };
    base.cpuCoreCount = [] { return unsigned(std::max(1, SystemManager::getCPUCoreCount())); };
    return makeTerrainManager(this, terrainPath, checkAtStart, treeType, capacity,
                              std::move(base));
  };
  chart.deleteAllProcedures = [this] {
    if (procedureManager) procedureManager->deleteAllProcedures();
  };
  chart.log = [](const std::string& line) {
    logLine(!line.empty() && line.back() == '\n' ? line : line + "\n");
  };
  return chart;
}

std::function<void(bool atStartUp, bool reapply)>& Context::preferenceDialogOverride() {
  static std::function<void(bool, bool)> override;
  return override;
}

void Context::writeLog(const std::string& text) {
  logLine(text);
}

void Context::createProcedureManager() {
  procedureManager = new ProcedureManager(this);
  told("procedureManager", true);
}

bool Context::getActiveLeg(ActiveLeg& leg) {
  IProcedure* current = procedureManager ? procedureManager->getCurrentProcedure() : nullptr;
  if (!current || current == procedureManager->getNullProcedure()) return false;
  leg.bearing = current->getBearing();
  leg.length = current->getLength();
  leg.ete = current->getETE();
  leg.locationType = current->getLocationType();
  leg.locationChartIndex = current->getLocationChartIndex();
  leg.locationPosition = current->getLocationPosition();
  leg.checkAltitude = current->getCheckAltitude();
  leg.checkCourse = current->getCheckCourse();
  leg.checkGroundSpeed = current->getCheckGroundSpeed();
  leg.altitudeDeviates = current->getAltitudeWarning();
  leg.courseDeviates = current->getCourseWarning();
  leg.groundSpeedDeviates = current->getGroundSpeedWarning();
  return true;
}

void Context::loadPanels(IniFile& settings, IProgressCallback* loadingScreen) {
  // PANEL_LOAD_STEPS of the bar: the layout's and those of the chart database it makes.
  panelManager->loadPanelSettingsFromIni(&settings, loadingScreen, true, false);
}

void Context::drawFPS() {
  if (!panelManager || !panelManager->isShowFrameRate()) return;
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  irr::gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  if (!font) font = env->getBuiltInFont();
  const std::wstring text = L"FPS: " + std::to_wstring(device->getVideoDriver()->getFPS());
  const irr::core::dimension2du size = font->getDimension(text.c_str());
  const irr::core::rect<irr::s32> box(0, 0, irr::s32(size.Width) + 10, irr::s32(size.Height) + 6);
  device->getVideoDriver()->draw2DRectangle(irr::video::SColor(200, 0, 0, 0), box);
  font->draw(text.c_str(), box, irr::video::SColor(255, 255, 255, 255), true, true);
}

void Context::createSensorManager() {
  SensorManager::Environment env;
  env.getPath = [this](const std::string& relPath) { return getPath(relPath); };
  env.device = device;
  env.unitConverter = unitConverter;
  env.setMessage = [this](const void* owner, const std::wstring& text, int level, int ms) {
    if (panelManager)
      panelManager->setMessage(const_cast<void*>(owner), text, PanelManager::MESSAGECOLOR(level),
                               ms);
  };
  env.removeMessage = [this](const void* owner) {
    if (panelManager) panelManager->removeMessage(const_cast<void*>(owner));
  };
  env.onSensorsChanged = [this] {
    if (panelManager) panelManager->OnSensorChanged();
  };
  env.showPlaybackGUI = [this] {
    if (IMenu* menu = panelManager ? panelManager->getMenu() : nullptr) menu->showPlaybackGUI();
  };
  env.currentAircraft = [this]() -> std::optional<OwnAircraft> {
    const Aircraft* aircraft =
        aircraftManager ? aircraftManager->getAircraft(aircraftManager->getCurrentAircraftIndex())
                        : nullptr;
    if (!aircraft) return std::nullopt;
    return OwnAircraft{aircraft->icaoAddress, aircraft->callsign};
  };
  env.log = [](const std::string& line) { logLine(line + "\n"); };
  env.afterUpdate = [this] {
    if (logbookManager) logbookManager->update();
  };
  // A new set-up ends the flight being logged: the next sensors may be a simulation that
  // could never stop it.
  env.beforeUnload = [this] {
    if (logbookManager) logbookManager->endLogging(true);
  };
  addSensorSetupHooks(env);
  sensorManager = new SensorManager(std::move(env));
  told("sensorManager", true);
  // FIS-B uplinks reach the weather cache at the end of every sensor update.
  if (IWeatherServices* weather = panelManager ? panelManager->getWeather() : nullptr)
    sensorManager->registerSensorDataReceiver(weather->getSensorDataReceiver());
}

void Context::createInputSystem() {
  // The input system owns the swipe input.
  const std::vector<IInput*> additional = {
      new WipeInput(this, irr::video::SColor(0xFFFFFFFF), 10)};
  inputSystem = new InputSystem(this, keyBoardDefs, "media/change.png", additional, false);
  told("inputSystem", true);
}

void Context::createHWInputManager() {
  hwInputManager = new HWInputManager(this);
  told("hwInputManager", true);
}

void Context::createChartElementFactories() {
  std::fill(std::begin(chartElementFactories), std::end(chartElementFactories), nullptr);
  // This creation order is fixed; the table is indexed by type.
  const auto add = [this](IChartElement::Type type, IChartElementFactory* factory) {
    chartElementFactories[type] = factory;
    told(chartElementFactoryNames[type], true);
  };
  add(IChartElement::AIRSPACE, new AirspaceFactory(this));
  add(IChartElement::AIRWAY_SEGMENT, new AirwayFactory(this));
  add(IChartElement::WAYPOINT, new WaypointFactory(this));
  add(IChartElement::MARK, new MarkFactory(this));
  add(IChartElement::NDB, new NDBFactory(this));
  add(IChartElement::VOR, new VORFactory(this));
  add(IChartElement::AIRPORT, new AirportFactory(this));
  add(IChartElement::OBSTRUCTION, new ObstructionFactory(this));
  add(IChartElement::GROUNDGEOMETRY, new GroundGeometryFactory(this));
  add(IChartElement::POI, new POIFactory(this));
}

void Context::setStyle2D(int style) {
  style2D = style;
  if (panelManager) panelManager->OnChartStyleChanged();
}

ChartEditServices Context::getChartEditServices() {
  ChartEditServices services;
  if (panelManager) services.loop = panelManager->getSetupLoop();
  services.holdResizes = [this](bool hold) {
    if (hold) {
      grabResizeLock();
    } else {
      dropResizeLock();
    }
  };
  services.onChartChanged = [this] {
    if (panelManager) panelManager->OnChartChanged();
  };
  services.showMessage = [this](const std::wstring& text, int level, int durationMs) {
    static int notSavedKey;
    if (panelManager) {
      panelManager->setMessage(&notSavedKey, text, PanelManager::MESSAGECOLOR(level), durationMs);
    }
  };
  services.log = [this](const std::string& line) { writeLog(line + "\n"); };
  return services;
}

IChartElementFactory* Context::getChartElementFactory(int type) {
  if (type < 0 || type >= IChartElement::INVALID) return nullptr;
  return chartElementFactories[type];
}

void Context::renderInputSystem() {
  if (inputSystem) inputSystem->render();
}

void Context::openCheckedSettings(IniFile& settings) {
  const std::string path = getPath("data/config.ini");
  settings = IniFile(path);
  const std::string major = settings.get("", "major");
  if (isCurrentConfigVersion(major, settings.get("", "minor"))) return;
  // A file that exists but names no version it could have been written with is damaged, not
  // of an older format: the user is told so rather than of an update.
  struct stat st;
  const bool existed = ::lstat(path.c_str(), &st) == 0;
  const bool damaged = existed && !isConfigVersionReadable(major, settings.get("", "minor"));
  // Only a file that can be read is copied beside before the default replaces it.
  const bool copied = existed && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;

  // Settings of another format are not migrated: the default file takes their place, and the
  // old one stays beside it as "config.ini.bak".
  std::string backup;
  systemManager->writeStandardConfig(&backup);
  settings = IniFile(path);
  if (!isCurrentConfigVersion(settings.get("", "major"), settings.get("", "minor"))) {
    // The default could not be written: run on it from memory rather than read a format this
    // program does not know.
    std::fprintf(stderr, "Veltrin: %s could not be replaced by the default settings\n",
                 path.c_str());
    settings = IniFile();
    settings.setFromString(standardConfigINI);
  }
  if (damaged) {
    updateMessage = copied && !backup.empty()
                        ? L"The settings file data/config.ini was damaged and the default "
                          L"settings were restored; the damaged file is kept as data/" +
                              convertUtf8ToWString(fileNameOf(backup)) + L"."
                        : L"The settings file data/config.ini could not be read and the "
                          L"default settings are used.";
    return;
  }
  updateMessage = L"Veltrin has been updated to version " +
                  std::to_wstring(SystemManager::CONFIG_MAJOR) + L"." +
                  std::to_wstring(SystemManager::CONFIG_MINOR);
}

bool Context::isConfigVersionReadable(const std::string& major, const std::string& minor) {
  unsigned majorNumber = 0, minorNumber = 0;
  if (!readUnsigned(major, majorNumber)) return false;
  // "minor" only counts for the current major format.
  return majorNumber != unsigned(SystemManager::CONFIG_MAJOR) || readUnsigned(minor, minorNumber);
}

Context::~Context() {
  // From here on no event reaches the application.
  device->setEventReceiver(nullptr);
  if (IWeatherServices* weather = panelManager ? panelManager->getWeather() : nullptr) {
    if (sensorManager) sensorManager->unregisterSensorDataReceiver(weather->getSensorDataReceiver());
  }

  // Its download thread ends first; its hooks reach the panels and the procedures.
  release(updateManager, "updateManager");
  release(unitConverter, "unitConverter");
  // A flight still being logged is completed while the sensors, the chart, the aircraft and
  // the banner still serve it.
  release(logbookManager, "logbookManager");
  // The sensors take their messages back while the banner still exists. The panel manager
  // gives the skin the engine's own font back: nothing may draw with the font once its
  // manager has gone.
  if (sensorManager) sensorManager->unload();
  ManualPage::setOpener(nullptr);
  release(panelManager, "panelManager");
  release(procedureManager, "procedureManager");
  release(sensorManager, "sensorManager");
  release(drawer, "drawer");
  // Before the event receiver it unregisters from.
  release(inputSystem, "inputSystem");
  release(aircraftManager, "aircraftManager");
  release(eventReceiver, "eventReceiver");
  release(wifiControl, "wifiControl");
  // The compiled materials stay with the driver, which closes after the context.
  release(materialManager, "materialManager");
  if (fontManager) {
    // Reference counted: the fonts' materials only hold a forwarder that it detaches.
    fontManager->drop();
    fontManager = nullptr;
    told("fontManager", false);
  }
  release(threadInfo, "threadInfo");
  release(imageLoader, "imageLoader");  // joins its thread
  release(languageManager, "languageManager");
  lmgr = nullptr;
  // Closes the input board's line.
  release(hwInputManager, "hwInputManager");
  // Detaches its removal elements from the buttons that outlive it.
  release(shortcutManager, "shortcutManager");
  for (int type = 0; type < IChartElement::INVALID; ++type)
    release(chartElementFactories[type], chartElementFactoryNames[type]);
  deleteChartElementRenderers(chartElementRenderers);
  release(systemManager, "systemManager");
  if (skin) {
    // The engine skin it wrapped comes back.
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    if (env->getSkin() == skin) env->setSkin(skin->getParentSkin());
    skin->drop();
    skin = nullptr;
    told("skin", false);
  }
  // The blocking caller first, so that the client's ending of the open calls cannot reach it;
  // the client joins its worker before the sender goes.
  release(blockingCaller, "blockingCaller");
  release(rpcClient, "rpcClient");
  release(requestSender, "requestSender");
  release(statsClient, "statsClient");
  release(statsSender, "statsSender");
  release(rateMeManager, "rateMeManager");

  // Last: everything above may log, and threads of managers log until they are joined.
  release(mainLogger, "mainLogger");

  resizeCallbacks.clear();
  freeResizeCallbackIds.clear();
}

Skin* Context::createSkin(const std::function<std::string(const std::string&)>& resolvePath) {
  if (skin) return skin;
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  // The new engine skin's one reference passes to the application skin.
  skin = new Skin(env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC), device, drawer, resolvePath,
                  Skin::DARK);
  env->setSkin(skin);
  told("skin", true);
  return skin;
}

irr::video::E_MATERIAL_TYPE Context::getMaterialType(const std::string& name) {
  return materialManager ? materialManager->getMaterialType(name) : irr::video::EMT_SOLID;
}

// --- ICommonAppContext

IMultiEventReceiver* Context::getEventReceiver() {
  return eventReceiver;
}

Drawer2D* Context::getDrawer() {
  return drawer;
}

irr::IrrlichtDevice* Context::getIrrlichtDevice() {
  return device;
}

FlexibleFont* Context::getFlexibleFont() {
  return panelManager ? panelManager->getFlexibleFont() : nullptr;
}

irr::s32 Context::getRecommendedButtonWidth() {
  return recommendedButtonWidth;
}

irr::s32 Context::getRecommendedButtonHeight() {
  return recommendedButtonHeight;
}

std::string Context::getPath(const std::string& relPath) {
  if (!systemManager) return !relPath.empty() && relPath[0] == '/' ? relPath : std::string();
  return systemManager->getAbsolutePath(relPath);
}

void Context::setSoftInputVisibility(bool visible) {
  (void)visible;
}

void Context::gotoURL(const std::string& url) {
  // A web address the settings do not give opens nothing.
  if (url.empty()) return;
  openUrlInBrowser(url);
}

void Context::gotoLocationApp(ChartPosition pos) {
  const std::string url = buildLocationUrl(locationMapURL, pos.latitude, pos.longitude);
  if (!url.empty()) gotoURL(url);
}

void Context::assertExistance(std::string path) {
  assertFileExists(
      device, path, [this] { yieldAndUpdate(); },
      [](const std::string& line) {
        logLine(line);
      });
}

void Context::reloadAllSettings(const IniFile& settings, bool chooseProfile) {
  unitConverter->readDefaultUnitsFromIni(settings, "");
  loadSettingFromIni(settings);
  panelManager->unload(false);
  sensorManager->unload();
  device->run();
  IniFile sensorSettings = settings;  // the profile chooser may rewrite and save them
  sensorManager->loadSensorSettingsFromIni(&sensorSettings, chooseProfile);
  device->run();
  IniFile layout = settings;
  panelManager->loadPanelSettingsFromIni(&layout, nullptr, false, true);
  device->run();
  inputSystem->loadInputSettingsFromIni(settings);
  device->run();
  // The 3D terrain's grid spacing follows the distance unit.
  if (auto* terrain = dynamic_cast<TerrainManager*>(panelManager->getTerrainManager())) {
    terrain->setTerrain3DGridSize(
        TerrainManager::gridSizeForUnit(unitConverter->getDefaultUnit(units::DISTANCE)));
  }
}

void Context::loadSettingFromIni(const IniFile& ini) {
  preLandingReminder = convertUtf8ToWString(ini.get("", "preLandingReminder"));
}

// --- Frame service

irr::u32 Context::frameWaitMs(irr::u32 nowMs, irr::u32 lastFrameMs) {
  // A clock that went back counts as no time spent: the wait never exceeds one frame.
  const std::int64_t elapsed = TimeDiff(nowMs, lastFrameMs);
  const std::int64_t wait = std::int64_t(MIN_FRAME_MS) - elapsed;
  if (wait <= 0) return 0;
  return wait > std::int64_t(MIN_FRAME_MS) ? MIN_FRAME_MS : irr::u32(wait);
}

int Context::yieldAndUpdate() {
  // Answers of remote calls first: their handlers may queue more work for this frame.
  if (rpcClient) rpcClient->update();
  if (statsClient) statsClient->update();
  // The input board's keys and knob reach this frame's event handling.
  if (hwInputManager) hwInputManager->update();
  imageLoader->update();

  const irr::u32 wait = frameWaitMs(irr::u32(getMilliSecs()), lastFrameTime);
  if (wait > 0) {
    if (frameSleep) {
      frameSleep(wait);
    } else {
      delay(wait);
    }
  }
  lastFrameTime = irr::u32(getMilliSecs());

  const irr::core::dimension2d<irr::u32> size = device->getVideoDriver()->getScreenSize();
  if (size != lastScreenSize) {
    logLine("screen change detected\n");
    lastScreenSize = size;
    screenChangePending = true;
    lastScreenChangeTime = getSecs();
  } else if (!screenChangePending) {
    return 0;
  }
  if (resizeLockCount != 0) return 2;
  if (!(getSecs() - lastScreenChangeTime > 1.0)) return 2;

  screenChangePending = false;
  calculateScreenDependentParams();
  logLine("processing screen change\n");
  showState(device, L"Please wait...");
  if (skin) skin->OnScreenChanged();
  runResizeCallbacks();
  {
    IniFile settings(getPath("data/config.ini"));
    // The panels lay out again, keeping their page; the procedures follow here. The keyboards
    // follow the new size.
    if (panelManager) panelManager->OnScreenChanged(&settings);
    if (procedureManager) procedureManager->OnScreenChanged();
    release(inputSystem, "inputSystem");
    createInputSystem();
    inputSystem->loadInputSettingsFromIni(settings);
    // The aircraft manager's dialogs lay out with the new input system.
    if (aircraftManager) aircraftManager->OnScreenChanged();
  }
  if (sensorManager) sensorManager->OnScreenChanged();
  if (updateManager) updateManager->OnScreenChanged();
  // The panels, the menu and their windows are new: a GUI event still queued (also one the
  // building raised) may name an element freed by now, and a loop draining the queue later
  // would use it.
  if (eventReceiver) eventReceiver->dropGuiEvents();
  return 1;
}

double Context::calculateScreenDependentParams() {
  screenSize = device->getVideoDriver()->getScreenSize();
  screenArea = irr::s32(screenSize.Width * screenSize.Height);
  const ButtonSize button = recommendedButtonSize(screenSize.Width, screenSize.Height);
  recommendedButtonWidth = button.width;
  recommendedButtonHeight = button.height;
  recommendedDialogWidth = ::recommendedDialogWidth(screenSize.Width, screenSize.Height);
  portrait = irr::s32(screenSize.Height) > irr::s32(screenSize.Width);
  const double padPadding = portrait ? 1.0 : 2.0;
  keyBoardDefs[NUMBER_PAD].padding = padPadding;
  return padPadding;
}

int Context::addResizeCallback(const std::function<void()>& callback) {
  int id;
  if (!freeResizeCallbackIds.empty()) {
    id = freeResizeCallbackIds.front();
    freeResizeCallbackIds.pop_front();
  } else {
    id = nextResizeCallbackId++;
  }
  resizeCallbacks[id] = ResizeCallback{nextResizeCallbackSerial++, callback};
  return id;
}

void Context::removeResizeCallback(int id) {
  auto it = resizeCallbacks.find(id);
  if (it == resizeCallbacks.end()) return;
  resizeCallbacks.erase(it);
  freeResizeCallbackIds.push_back(id);
}

void Context::runResizeCallbacks() {
  // A callback may add or remove callbacks: walk a snapshot, and run an entry only while
  // it is still the one registered when the pass began.
  std::vector<std::pair<int, std::uint64_t>> snapshot;
  snapshot.reserve(resizeCallbacks.size());
  for (const auto& entry : resizeCallbacks) {
    snapshot.emplace_back(entry.first, entry.second.serial);
  }
  for (const auto& item : snapshot) {
    auto it = resizeCallbacks.find(item.first);
    if (it == resizeCallbacks.end() || it->second.serial != item.second) continue;
    // A copy: the callback may remove itself while it runs.
    const std::function<void()> call = it->second.call;
    if (call) call();
  }
}

void Context::grabResizeLock() {
  ++resizeLockCount;
}

void Context::dropResizeLock() {
  --resizeLockCount;
}

bool Context::isResizeLocked() const {
  return resizeLockCount != 0;
}

// --- Modal loops

void Context::updateSensorsAndGuidance() {
  if (!sensorManager || sensorManager->isLoadingOrUnloading()) return;
  sensorManager->Update();
  if (procedureManager) procedureManager->Update(false);
}

void Context::modalFrameUpdate() {
  renderInputSystem();
  updateSensorsAndGuidance();
  {
    // The loop's frame is still open: a re-layout (with its own frame) waits until the loop
    // is over, even for a caller that does not hold the lock itself.
    const ResizeLockGuard hold(*this);
    yieldAndUpdate();
  }
  if (eventReceiver) {
    while (eventReceiver->isEventAvailable()) eventReceiver->popEvent();
  }
}

bool Context::runEditBoxDialog(std::wstring& out, const wchar_t* title,
                               const wchar_t* positiveLabel, const wchar_t* negativeLabel,
                               const wchar_t* defaultText, bool isPasswordBox) {
  const ResizeLockGuard hold(*this);
  return startEditBoxDialog(out, getBackgroundColor(), device, title, positiveLabel,
                            negativeLabel, defaultText, true, isPasswordBox, L'\u00B7',
                            [this] { modalFrameUpdate(); });
}

irr::s32 Context::runChooseFromListDialog(const std::vector<irr::s32>& buttonIds,
                                          const std::vector<std::wstring>& buttonLabels,
                                          const std::wstring& headline, irr::s32 aggregationId,
                                          irr::s32 aggregatableId,
                                          std::optional<irr::video::SColor> bgColor) {
  const ResizeLockGuard hold(*this);
  return startChooseFromListDialog(device, buttonIds, buttonLabels, headline, aggregationId,
                                   aggregatableId, bgColor.value_or(getBackgroundColor()), true,
                                   [this] { modalFrameUpdate(); });
}

void Context::setShallExit(bool exit) {
  shallExitFlag = exit;
}

bool Context::shallExit() const {
  return shallExitFlag;
}

void Context::OnMustFreeMemory() {
  if (panelManager) panelManager->OnMustFreeMemory();
}

void Context::createLanguageManager() {
  languageManager = new LanguageManager(this, getPath("media/GUI/lang"),
                                        getPath("data/language.ini"), 0);
  languageManager->setLogFunction([](const std::string& text) { logLine(text + "\n"); });
  lmgr = languageManager;
  told("languageManager", true);
}

void Context::OnLanguageChanged() {
}

double Context::getScreenOrientationRoll(ThreadInfo* info) {
  (void)info;
  return 0.0;
}

bool Context::isRawGyro() {
  return true;
}

irr::video::SColor Context::getBackgroundColor() const {
  return skin ? skin->getBackgroundColor() : Skin::bgColor[Skin::DARK];
}

void Context::drawFrame() {
  compat::beginScene(device->getVideoDriver(), compat::ECBF_COLOR | compat::ECBF_DEPTH,
                     getBackgroundColor(), 1.f, 0);
  if (panelManager) panelManager->Render();
  device->getGUIEnvironment()->drawAll();
  if (updateManager) updateManager->Render();
  if (panelManager) {
    panelManager->renderInMenuPreview();
    panelManager->RenderAfterGUI();
  }
  renderInputSystem();
  drawFPS();
}
