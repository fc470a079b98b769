#include "Context.h"

#include "AppHomePath.h"
#include "ConcurrentImageLoader.h"
#include "EventReceiver.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "Logger.h"
#include "MissingFileScreen.h"
#include "ProgramDirectory.h"
#include "StringUtils.h"
#include "ThreadInfo.h"
#include "Timing.h"
#include "UnitConverter.h"
#include "UrlOpener.h"

#include <cmath>
#include <vector>

namespace {

// Half away from zero.
irr::s32 roundToInt(double x) {
  return x >= 0 ? irr::s32(x + 0.5) : -irr::s32(0.5 - x);
}

void logBoth(const char* text) {
  if (logger) logger->log(text, 3, 0);
}

}  // namespace

Context::Context(irr::IrrlichtDevice* device, const char* programPath, bool registerAndLoad) {
  threadInfo = new ThreadInfo(nullptr);
  this->device = device;
  lastScreenSize = device->getVideoDriver()->getScreenSize();

  calculateScreenDependentParams();
  lastFrameTime = irr::u32(getMilliSecs());

  imageLoader = new ConcurrentImageLoader(device);

  programDirectory = new ProgramDirectory(getAppHomePathFromArgV0(programPath));
  programDirectory->createFolders();

  IniFile settings(getPath("data/config.ini"));

  mainLogger = new Logger(getPath("Logs/"));
  unitConverter = new units::UnitConverter(true);

  logBoth("cpp: Create Managers\n");

  eventReceiver = new EventReceiver(this, 200);
  device->setEventReceiver(eventReceiver);

  if (registerAndLoad) {
    logBoth("cpp: Load Settings\n");
    loadSettingFromIni(settings);
    unitConverter->readDefaultUnitsFromIni(settings, "");
  }
}

Context::~Context() {
  // From here on no event reaches the application.
  device->setEventReceiver(nullptr);

  delete unitConverter;
  unitConverter = nullptr;
  delete eventReceiver;
  eventReceiver = nullptr;
  delete threadInfo;
  threadInfo = nullptr;
  delete imageLoader;  // joins its thread
  imageLoader = nullptr;
  delete programDirectory;
  programDirectory = nullptr;

  // Last: everything above may log, and threads of managers log until they are joined.
  delete mainLogger;
  mainLogger = nullptr;

  resizeCallbacks.clear();
  freeResizeCallbackIds.clear();
}

// --- ICommonAppContext

IMultiEventReceiver* Context::getEventReceiver() {
  return eventReceiver;
}

Drawer2D* Context::getDrawer() {
  return nullptr;
}

irr::IrrlichtDevice* Context::getIrrlichtDevice() {
  return device;
}

FlexibleFont* Context::getFlexibleFont() {
  return nullptr;
}

irr::s32 Context::getRecommendedButtonWidth() {
  return recommendedButtonWidth;
}

irr::s32 Context::getRecommendedButtonHeight() {
  return recommendedButtonHeight;
}

std::string Context::getPath(const std::string& relPath) {
  return programDirectory->getAbsolutePath(relPath);
}

void Context::setSoftInputVisibility(bool visible) {
  (void)visible;
}

void Context::gotoURL(const std::string& url) {
  openUrlInBrowser(url);
}

void Context::gotoLocationApp(ChartPosition pos) {
  const std::string url = buildLocationUrl(pos.latitude, pos.longitude);
  if (!url.empty()) gotoURL(url);
}

void Context::assertExistance(std::string path) {
  assertFileExists(
      device, path, [this] { yieldAndUpdate(); },
      [](const std::string& line) {
        if (logger) logger->log(line, 3, 0);
      });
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
  imageLoader->update();

  const irr::u32 wait = frameWaitMs(irr::u32(getMilliSecs()), lastFrameTime);
  if (wait > 0) delay(wait);
  lastFrameTime = irr::u32(getMilliSecs());

  const irr::core::dimension2d<irr::u32> size = device->getVideoDriver()->getScreenSize();
  if (size != lastScreenSize) {
    logBoth("screen change detected\n");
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
  logBoth("processing screen change\n");
  runResizeCallbacks();
  return 1;
}

double Context::calculateScreenDependentParams() {
  screenSize = device->getVideoDriver()->getScreenSize();
  screenArea = irr::s32(screenSize.Width * screenSize.Height);
  const double s = std::sqrt(double(screenArea));
  recommendedButtonWidth = roundToInt(0.12649 * s);
  recommendedButtonHeight = roundToInt(0.049410625 * s);
  recommendedDialogWidth = roundToInt(0.37947 * s);
  portrait = irr::s32(screenSize.Height) > irr::s32(screenSize.Width);
  return portrait ? 1.0 : 2.0;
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

void Context::setShallExit(bool exit) {
  shallExitFlag = exit;
}

bool Context::shallExit() const {
  return shallExitFlag;
}

void Context::OnMustFreeMemory() {
  // The chart database of the panel manager is what holds memory that can be freed.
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
