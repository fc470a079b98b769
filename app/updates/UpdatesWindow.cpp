// The data-package window: its construction from "media/GUI/updates.gui" (or the portrait
// variant), its rebuild after a size change, and its modal loop with the catalogue list, the
// installed list, Download, Remove, Check and Help.
#include "UpdateManager.h"

#include "AccountWindows.h"
#include "CMBox.h"
#include "ElementBinder.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IniFile.h"
#include "InstalledData.h"
#include "IrrCompat.h"
#include "ManualPage.h"
#include "MoveDataWindow.h"
#include "StringUtils.h"
#include "WindowClosing.h"

#include <irrlicht.h>

using namespace irr;

namespace {

// startGUI shows this before anything else when isDataPresent finds neither a package nor chart or
// terrain data.
const wchar_t kNoDataText[] = L"No data installed.\nUse an account to download chart/terrain data.";
const wchar_t kNoServiceText[] =
    L"No account service is set up: name one as \"rpcEndpoint\" in desktopConfig.ini in the "
    L"program folder.\nThe installed packages and the storage options work without one.";
// SColor reads the number as ARGB, so this is an opaque grey.
const video::SColor kWindowBackground(0xff808080);

}  // namespace

// Both outputs are cleared first, so every false return leaves them null. On success the window
// covers the whole screen and `definition` holds the GUI built inside it.
bool addFullscreenGUIWindow(IrrlichtDevice* device, const std::string& path,
                            gui::IGUIWindow*& window, std::unique_ptr<GUI>& definition) {
  window = nullptr;
  definition.reset();
  if (!device) return false;
  IniFile ini;
  readIniWithAssetSupport(device->getFileSystem(), path.c_str(), ini);
  // An empty "EleCount" stands for a definition that could not be read or has no elements. It is
  // tested before the window is added, so a failure leaves nothing behind in the GUI environment.
  if (ini.get("", "EleCount").empty()) return false;
  gui::IGUIEnvironment* guienv = device->getGUIEnvironment();
  const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
  window = guienv->addWindow(core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)), false,
                             L"", nullptr, -1);
  window->getCloseButton()->setVisible(false);
  window->setDrawTitlebar(false);
  window->setDraggable(false);
  // The rectangle is given by two corners: on a 1280 x 800 screen it runs from (10, 10) to (1260,
  // 780).
  definition = std::make_unique<GUI>(
      guienv, ini, core::rect<s32>(10, 10, s32(screen.Width) - 20, s32(screen.Height) - 20), window,
      false);
  return true;
}

// The definition goes before the window it was built in. remove() detaches the window from its
// parent and drop() gives back the reference taken by grab() in initScreenRelated, so the two must
// stay paired. The element pointers are cleared because they point into the removed window;
// without a window the method only clears them.
void UpdateManager::removeWindow() {
  updatesGUI.reset();
  if (updatesWindow) {
    updatesWindow->remove();
    updatesWindow->drop();
  }
  updatesWindow = nullptr;
  subIdText = availUpdatesText = installedText = nullptr;
  changeButton = closeButton = checkButton = helpButton = moveDataButton = downloadButton =
      removeButton = nullptr;
  upAvailList = installedList = nullptr;
}

// Binds all elements before looking at the faults, so one message can name everything that is
// lacking. After false some pointers may already be set, and the caller has to call removeWindow.
// The text is a clause that initScreenRelated puts behind the file name.
bool UpdateManager::bindWindowElements() {
  ElementBinder elements(*updatesGUI);
  elements.bind(subIdText, "subId", gui::EGUIET_STATIC_TEXT);
  elements.bind(changeButton, "Change", gui::EGUIET_BUTTON);
  elements.bind(availUpdatesText, "AvailUpdatesText", gui::EGUIET_STATIC_TEXT);
  elements.bind(installedText, "InstalledText", gui::EGUIET_STATIC_TEXT);
  elements.bind(closeButton, "Close", gui::EGUIET_BUTTON);
  elements.bind(checkButton, "Check", gui::EGUIET_BUTTON);
  elements.bind(helpButton, "Help", gui::EGUIET_BUTTON);
  elements.bind(moveDataButton, "moveData", gui::EGUIET_BUTTON);
  elements.bind(upAvailList, "UpAvailList", gui::EGUIET_LIST_BOX);
  elements.bind(downloadButton, "Download", gui::EGUIET_BUTTON);
  elements.bind(installedList, "InstalledList", gui::EGUIET_LIST_BOX);
  elements.bind(removeButton, "Remove", gui::EGUIET_BUTTON);
  if (elements.getFaults().empty()) return true;
  windowProblem = "it lacks " + elements.faultIds();
  return false;
}

// Builds the window anew and leaves it hidden; startGUI or OnScreenChanged shows it. The window
// survives only if bindWindowElements succeeded, which is why other methods test updatesWindow
// alone before using the elements.
void UpdateManager::initScreenRelated() {
  powerPromptBox = deletePromptBox = nullptr;
  finishedBox = downloadPromptBox = nullptr;
  removeWindow();
  windowProblem.clear();
  if (!env.device) return;
  // The application's own answer wins; without that hook a screen higher than wide counts as
  // portrait, so 800 x 1280 does and a square one does not.
  const bool portrait = env.isPortrait ? env.isPortrait() : screenHeight() > screenWidth();
  const std::string file = portrait ? "media/GUI/updates_portrait.gui" : "media/GUI/updates.gui";
  const bool built =
      addFullscreenGUIWindow(env.device, env.getPath(file), updatesWindow, updatesGUI);
  // Held until removeWindow: the GUI may be cleared before the manager goes.
  if (built) updatesWindow->grab();
  if (!built) {
    windowProblem = "it is missing or has no elements";
  } else if (bindWindowElements()) {
    subIdText->setText((L"Device Account Id: " + convertUtf8ToWString(subId)).c_str());
    const int confirmation = env.buttonStyle ? env.buttonStyle("confirmation") : -1;
    checkButton->setID(confirmation);
    downloadButton->setID(confirmation);
    removeButton->setID(env.buttonStyle ? env.buttonStyle("cancellation") : -1);
    // Shown only by the definition's own rules.
    moveDataButton->setVisible(false);
    const s32 itemHeight = env.buttonHeight ? env.buttonHeight() : 32;
    upAvailList->setItemHeight(itemHeight);
    installedList->setItemHeight(itemHeight);
    if (gui::IGUISkin* skin = env.device->getGUIEnvironment()->getSkin())
      upAvailList->setSpriteBank(skin->getSpriteBank());
  }
  // removeWindow leaves windowProblem alone, so the reason outlives the window and startGUI can
  // show it later. A missing file gives "media/GUI/updates.gui: it is missing or has no elements".
  if (!windowProblem.empty()) {
    removeWindow();
    windowProblem = file + ": " + windowProblem;
    if (env.log) env.log("The data-package window is not available: " + windowProblem + ".\n");
  }
  // The login, account-creation and move-data windows lie over this one.
  initAccountWindows();
  initMoveWindow();
  if (updatesWindow) updatesWindow->setVisible(false);
  accountJustCreated = false;
  catalogueFromWindow = false;
}

// What was visible has to be noted before the rebuild, because initScreenRelated hides the new
// window. windowRunning is not touched, so a running startGUI loop goes on with the new elements;
// if the rebuild fails, updatesWindow is null and that loop ends.
void UpdateManager::OnScreenChanged() {
  const bool windowVisible = updatesWindow && updatesWindow->isVisible();
  const AccountWindowsShown accountShown = accountWindowsShown();
  removeWindow();
  initScreenRelated();
  if (windowVisible && updatesWindow) {
    updatesWindow->setVisible(true);
    env.device->getGUIEnvironment()->setFocus(updatesWindow);
    // The new list starts empty: the kept catalogue shows until the service answers again.
    showCatalogueInList();
    requestCatalogue = true;
    fillInstalledListGUI();
    if (!hasAccountService()) showNoAccountService();
  }
  showAccountWindowsAgain(accountShown);
}

// Row i is installedPackages[i]. askToRemove uses the selected row as an index into that vector,
// so the order must stay the same.
void UpdateManager::fillInstalledListGUI() {
  if (!installedList) return;
  installedList->clear();
  for (const SubscriptionDataElement& package : installedPackages)
    installedList->addItem(convertUtf8ToWString(package.name).c_str());
}

// Row i is catalogue.rows()[i], the index handleWindowEvent passes to toggleRow. Rows are added
// without an icon, then refreshCatalogueIcons sets the check marks.
void UpdateManager::showCatalogueInList() {
  if (!upAvailList) return;
  upAvailList->clear();
  for (const PackageCatalogue::Row& row : catalogue.rows())
    upAvailList->addItem(row.text.c_str(), -1);
  refreshCatalogueIcons();
}

// Bounded by both counts, as the list and the catalogue can differ in length. Only rows whose icon
// changed are written again. An icon of -1 marks a row that cannot be toggled.
void UpdateManager::refreshCatalogueIcons() {
  if (!upAvailList) return;
  const std::vector<PackageCatalogue::Row>& rows = catalogue.rows();
  for (u32 i = 0; i < upAvailList->getItemCount() && i < rows.size(); ++i) {
    const s32 icon = rows[i].icon == PackageCatalogue::Icon::Checked     ? checkedSprite
                     : rows[i].icon == PackageCatalogue::Icon::Unchecked ? uncheckedSprite
                                                                         : -1;
    if (upAvailList->getIcon(i) != icon) upAvailList->setItem(i, rows[i].text.c_str(), icon);
  }
}

bool UpdateManager::isDataPresent() const {
  return !installedPackages.empty() || hasChartOrTerrainData(env.storage);
}

// With no data this enters startGUI, whose loop holds the caller until the window is closed.
void UpdateManager::checkInstalled() {
  // Chart or terrain data made with the tools counts as much as a package.
  if (isDataPresent()) return;
  if (updatesWindow) updatesWindow->getParent()->bringToFront(updatesWindow);
  startGUI();
}

// Shows the window and runs its own event and draw loop, returning only when that ends. It returns
// early if an update is under way or the window could not be built. Hooks in `env` may be unset,
// so each is tested before use.
void UpdateManager::startGUI() {
  if (env.showMessage && !isDataPresent()) env.showMessage(this, kNoDataText, 1, 120000);
  if (runState >= 1 && runState <= 3) {
    showMessage(L"Update process already running...");
    return;
  }
  if (!updatesWindow || !env.device) {
    showMessage(L"The data-package window cannot be shown: " + convertUtf8ToWString(windowProblem),
                false);
    return;
  }
  // Passes the lower edge of the installed list and the screen height: a list ending at 600 on a
  // screen 800 high gives 600 and 800. clearBand at the end undoes it.
  if (!(env.isPortrait && env.isPortrait()) && env.reserveBand)
    env.reserveBand(installedList->getAbsolutePosition().LowerRightCorner.Y, screenHeight());
  // The count is copied under the downloader's lock, and the inner block releases that lock before
  // continueUpgrades or a catalogue request runs.
  size_t pending = 0;
  {
    auto lock = downloader->lock();
    pending = downloader->shared().pending();
  }
  // Unfinished downloads come first. Otherwise the catalogue is asked for only while its list is
  // empty, so reopening the window keeps the rows already there.
  if (pending != 0) {
    continueUpgrades(true);
  } else if (hasAccountService() && !subId.empty() && upAvailList->getItemCount() == 0) {
    requestCatalogueFromWindow();
  }
  // The move-data window's location texts are filled here.
  fillInstalledListGUI();
  updatesWindow->setVisible(true);
  // Over the menu and panel windows opened before it.
  updatesWindow->getParent()->bringToFront(updatesWindow);
  env.device->getGUIEnvironment()->setFocus(updatesWindow);
  if (!hasAccountService())
    showNoAccountService();
  else if (subId.empty())
    showLoginWaiting();
  if (env.log) env.log("Data-package window shown\n");
  // The earlier setting is remembered and put back after the loop, so a caller that had messages
  // switched off finds them still off.
  const bool accepted = env.acceptsMessages ? env.acceptsMessages() : true;
  if (env.setAcceptMessages) env.setAcceptMessages(false);

  windowRunning = true;
  IMultiEventReceiver* events = env.appContext ? env.appContext->getEventReceiver() : nullptr;
  const ModalWindowScope modal(events, updatesWindow);
  // Ends when the device stops, a handler clears windowRunning, runState reaches 3 or the window
  // is gone. Members are read afresh on each pass because events and Update can change them.
  while (true) {
    if (!env.device->run()) {
      windowRunning = false;
      break;
    }
    if (!windowRunning || runState == 3 || !updatesWindow) break;
    downloadButton->setVisible(!catalogue.empty());
    // The conditions are tested again for each event, since the one before may have closed or
    // removed the window.
    while (windowRunning && updatesWindow && events && events->isEventAvailable()) {
      // The login and account-creation windows' cancel buttons take the key while they show.
      gui::IGUIButton* back = getAccountBackButton();
      if (!back && moveDataWindow && moveDataWindow->isVisible()) back = moveDataWindow->getCloseButton();
      // Set before each event because the previous one may have opened or closed a window on top.
      // The account windows come first, then the move-data window, then this one.
      setKeyCloseButtonOfItsWindow(env.device->getGUIEnvironment(), back ? back : closeButton);
      const SEvent event = events->popEvent();
      if (env.panelEvent) env.panelEvent(event);
      processEvent(event);
      if (event.EventType == EET_GUI_EVENT) handleWindowEvent(event);
    }
    drawWindowFrame();
    Update();
  }

  // Reached from every way out of the loop, including the loss of the window, hence the test
  // before hiding it.
  if (env.setAcceptMessages) env.setAcceptMessages(accepted);
  if (updatesWindow) updatesWindow->setVisible(false);
  if (env.clearBand) env.clearBand();
}

// Needs a built window: the elements are used untested, and both callers check updatesWindow
// first. The notice rows have icon -1, so clicking them toggles nothing.
void UpdateManager::showNoAccountService() {
  if (env.log) env.log("No account service is set up (rpcEndpoint).\n");
  subIdText->setText(L"No account service is set up.");
  upAvailList->clear();
  for (const wchar_t* line : {L"No account service is set up: name one as",
                              L"\"rpcEndpoint\" in desktopConfig.ini in the", L"program folder."})
    upAvailList->addItem(line, -1);
}

// Sensors and guidance are updated in every state. In states 1 and 2 a progress text takes the
// place of the window for that frame.
void UpdateManager::drawWindowFrame() {
  if (env.updateSensorsAndGuidance) env.updateSensorsAndGuidance();
  if (env.yieldAndUpdate) env.yieldAndUpdate();
  if (runState == 1) {
    showState(env.device, L"Checking for updates. Please wait...");
    return;
  }
  if (runState == 2) {
    showState(env.device, L"Downloading meta data of packages. Please wait...");
    return;
  }
  video::IVideoDriver* driver = env.device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, kWindowBackground);
  env.device->getGUIEnvironment()->drawAll();
  // Drawn after drawAll and thus over the GUI, so it is left out while an account window shows.
  if (env.renderAfterGUI && !isAccountWindowVisible()) env.renderAfterGUI();
  if (env.renderInput) env.renderInput();
  driver->endScene();
}

// The window's definition sees the event first, then the account windows; only an event they
// answer with NOT_MINE reaches the switch.
void UpdateManager::handleWindowEvent(const SEvent& event) {
  const SEvent::SGUIEvent& g = event.GUIEvent;
  if (updatesGUI) updatesGUI->Update(g);
  // The move-data definition takes the event next, then the login and account-creation windows.
  const AccountWindowEvent account = processAccountWindowEvent(event);
  if (account == AccountWindowEvent::CLOSE_DATA_WINDOW) windowRunning = false;
  if (account != AccountWindowEvent::NOT_MINE) return;
  switch (g.EventType) {
    case gui::EGET_BUTTON_CLICKED:
      handleWindowButton(g.Caller);
      break;
    case gui::EGET_LISTBOX_CHANGED:
    // Irrlicht sends this instead of LISTBOX_CHANGED when the selected row is clicked again;
    // without it a second click could not take a check mark back.
    case gui::EGET_LISTBOX_SELECTED_AGAIN: {
      if (!upAvailList || g.Caller != upAvailList) break;
      const s32 selected = upAvailList->getSelected();
      if (selected < 0 || upAvailList->getIcon(u32(selected)) < 0) break;
      catalogue.toggleRow(size_t(selected));
      refreshCatalogueIcons();
      break;
    }
    // The boxes are told apart by comparing the caller with the remembered pointers.
    case gui::EGET_MESSAGEBOX_YES:
      if (g.Caller == powerPromptBox) {
        requestInfoFiles = true;
      } else if (g.Caller == deletePromptBox) {
        deletePromptBox = nullptr;
        // The selection is read again because the list may have been refilled or removed while the
        // question was open.
        const s32 selected = installedList ? installedList->getSelected() : -1;
        if (selected < 0 || u32(selected) >= installedList->getItemCount()) break;
        markForDelete(convertWStringToUtf8String(installedList->getListItem(u32(selected))));
        fillInstalledListGUI();
        showMessage(L"Data will be deleted on next start.");
        if (env.log) env.log("Shown: Data will be deleted on next start.\n");
      }
      break;
    default:
      // Check boxes and the location list belong to the move-data window.
      break;
  }
}

// A null caller must stop here: without a window the button pointers are null too and would match.
// The test for a missing service stands before the Check and Change branches, so those can count
// on a service.
void UpdateManager::handleWindowButton(gui::IGUIElement* caller) {
  if (!caller) return;
  if (caller == closeButton) {
    // Only clears the flag; startGUI then leaves its loop and hides the window.
    windowRunning = false;
  } else if (caller == helpButton) {
    ManualPage::open("UpdateManager.hti");
  } else if (caller == removeButton) {
    askToRemove();
  } else if ((caller == checkButton || caller == changeButton) && !hasAccountService()) {
    showMessage(kNoServiceText, false);
  } else if (caller == checkButton) {
    if (runState != 0)
      showMessage(L"Another update process is running already.\nPlease try again in a few seconds.",
                  false);
    else
      requestCatalogueFromWindow();
  } else if (caller == changeButton) {
    showLoginToChangeAccount();
  } else if (caller == moveDataButton) {
    showMoveGUI();
  } else if (caller == downloadButton) {
    if (catalogue.empty()) return;
    // In battery state 1 the request waits for Yes in handleWindowEvent; No leaves
    // requestInfoFiles unset.
    if (env.batteryState && env.batteryState() == 1) {
      powerPromptBox =
          new CMBox(env.device,
                    L"It is safer to connect your tablet to an external power source before "
                    L"updating.\nDo you wish to continue?",
                    0.75f, 0.75f, L"Yes", L"No", -1, -1, true);
    } else {
      requestInfoFiles = true;
    }
  }
}

// Only asks; the Yes branch of handleWindowEvent marks the package. No selection is -1, and with
// three packages only rows 0 to 2 pass.
void UpdateManager::askToRemove() {
  const s32 selected = installedList->getSelected();
  if (selected < 0 || size_t(selected) >= installedPackages.size()) {
    showMessage(L"No package selected.", false);
    return;
  }
  const std::string& name = installedPackages[size_t(selected)].name;
  if (env.log) env.log("Asked: Do you really want to delete " + name + " ?\n");
  deletePromptBox =
      new CMBox(env.device, L"Do you really want to delete " + convertUtf8ToWString(name) + L" ?",
                0.75f, 0.75f, L"Yes", L"No", -1, -1, true);
}
