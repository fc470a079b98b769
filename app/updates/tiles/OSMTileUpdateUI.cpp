/*
 * Decides whether a due map tile update runs, and shows it while it does. dirtyCheckEtc goes
 * through the conditions and the optional question, then executeUpdate starts the updater and
 * polls it once per frame. The loop and the updater's worker meet only through getProgress and
 * cancel. Both methods leave their message box in errorBox, which stays set until forgetErrorBox
 * clears it.
 */
#include "OSMTileUpdateUI.h"

#include "CMBox.h"
#include "ModalFrame.h"
#include "ProgressDialog.h"

#include <irrlicht.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace irr;

// Indexed by the updater's state number, so the order must follow its states.
const wchar_t* const stateDescription[6] = {
    L"Collecting OpenStreetMap tile information...",
    L"Deleting unused OpenStreetMap tiles...",
    L"Downloading new OpenStreetMap tiles...",
    L"Nothing to do.",
    L"Error writing file while downloading OpenStreetMap tiles.",
    L"Error while downloading OpenStreetMap tiles.",
};

namespace {

const wchar_t kNoTileServerText[] =
    L"The map tiles are due for an update, but no tile server is set up: name one as "
    L"\"tileHost\" (and \"tileKey\") in desktopConfig.ini.";

// A state outside 0 to 5 gives an empty text instead of a read past the table.
const wchar_t* describe(int state) { return state >= 0 && state < 6 ? stateDescription[state] : L""; }

}  // namespace

OSMTileUpdateUI::OSMTileUpdateUI(Environment environment, const std::string& tileFolder,
                                 const std::string& infoFolder, const std::string& baseUrl)
    : env(std::move(environment)), updater(tileFolder, infoFolder, baseUrl) {}

std::wstring OSMTileUpdateUI::progressText(const TileUpdateProgress& p) {
  std::wstring text = describe(p.state);
  // A total of 0 would divide by zero, so the count is left out until it is known. 50 of 200 gives
  // "25.00%".
  if (p.total != 0 && p.state <= OSMTileUpdater::DOWNLOADING) {
    wchar_t percent[32];
    std::swprintf(percent, 32, L"%.2f", double(p.done) / double(p.total) * 100.0);
    text += L"\n" + std::to_wstring(p.done) + L" tiles of " + std::to_wstring(p.total) + L" downloaded (" + percent +
            L"%)";
  }
  return text;
}

void OSMTileUpdateUI::dirtyCheckEtc(bool ask) {
  // States below IDLE belong to a run still under way, perhaps one just cancelled; no second one
  // is started over it.
  if (updater.getProgress().state < OSMTileUpdater::IDLE) return;
  if (!env.device || !updater.checkDirty()) return;
  if (!updater.hasServer()) {
    // Due tiles that cannot be fetched are said once per check, not tried.
    std::printf("Map tiles are due, but no tile server is set up (tileHost).\n");
    errorBox = new CMBox(env.device, kNoTileServerText, 0.75f, 0.75f, L"OK", nullptr, -1, -1, false);
    return;
  }
  if (!ask) {
    executeUpdate();
    return;
  }
  std::printf("Asked: OpenStreetMap tiles should be updated.\n");
  std::fflush(stdout);
  // Other input is dropped while the question is open; a closed window is no answer.
  const bool yes = askYesNoInModalLoop(env.device, L"OpenStreetMap tiles should be updated do you whish to update now?",
                                       0.9f, 0.9f, video::SColor(255, 0, 0, 0), env.modalFrameUpdate);
  if (yes) executeUpdate();
}

void OSMTileUpdateUI::executeUpdate() {
  updater.checkDirtyAndDownload();
  // The run has already been started, so without a device or context it goes on without a progress
  // screen or error box.
  if (!env.device || !env.appContext) return;
  ProgressDialog dialog(env.appContext);
  dialog.setGUIVisible(true);
  TileUpdateProgress progress;
  for (bool first = true; env.device->run(); first = false) {
    // The worker counts per batch; a frame every 40 ms is plenty.
    if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // One snapshot per pass, so the text, the bar and the end test agree.
    progress = updater.getProgress();
    // An inactive window is not drawn, but the loop keeps polling and still notices the end.
    if (env.device->isWindowActive()) {
      const double fraction = progress.total == 0 ? 0.0 : double(progress.done) / double(progress.total);
      if (dialog.renderAll(progressText(progress).c_str(), fraction)) {
        updater.cancel();
        break;
      }
    }
    // Tested after drawing, so the final state gets a frame too.
    if (progress.state > OSMTileUpdater::DOWNLOADING) break;
  }
  // A run that ends in another state closes without a box.
  if (progress.state == OSMTileUpdater::WRITE_ERROR || progress.state == OSMTileUpdater::DOWNLOAD_ERROR)
    errorBox = new CMBox(env.device, describe(progress.state), 0.75f, 0.75f, L"OK", nullptr, -1, -1, false);
}
