/*
 * Carries the chosen kind of data between its owner and a file or the account, as a state machine
 * driven by syncState. A button click passes startAction's checks and sets the first state, and
 * updateState does the work of the state it finds. Steps that need the pilot end with a dialog
 * open, and its callback sets the next state and calls updateState again. Remote steps block for
 * their answer instead. fileName, payload, accountPassword and mergeMode carry data from step to
 * step, so exports run buildPayload first, and a file or a reply must fill payload before apply.
 */
#include "SyncManager.h"

#include "AccountCalls.h"
#include "BlockingProcedureCaller.h"
#include "CMBox.h"
#include "ChooseFromListDialog.h"
#include "EditBoxDialog.h"
#include "ElementBinder.h"
#include "FileUtils.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "IniFile.h"
#include "ItemSelectElement.h"
#include "ManualPage.h"
#include "Skin.h"
#include "StringUtils.h"
#include "SyncPayload.h"
#include "UpdateManager.h"

#include <cstdio>
#include <regex>

using namespace irr;

namespace {

// In the order of Kind: the constructor adds these as list rows, and startAction takes the
// selected row's number as the kind.
const wchar_t* const KIND_LABELS[SyncManager::KIND_COUNT] = {L"Aircrafts + Checklists",
                                                             L"Flightplans", L"Logbook"};
// Also indexed by Kind. The extensions must agree with calcRegexFromSelected, or the browser would
// filter out the files an export has written.
const char* const FILE_NAMES[SyncManager::KIND_COUNT] = {"export.aircrafts", "export.flightplans",
                                                         "export.logbook"};

// The file browser's looks, as the skin's aggregation styles number them.
constexpr s32 BROWSER_AGGREGATION = 2;
constexpr s32 BROWSER_LIST_ENTRY = 5;
constexpr s32 BROWSER_INVISIBLE = 4;
// The choice dialog's column and its entries.
constexpr s32 CHOICE_AGGREGATION = 4;
constexpr s32 CHOICE_ENTRY = 0;

const wchar_t* const NOT_READABLE = L"Error: The data could not be read.";

// Rejects the -1 that the list gives when nothing is selected, as well as numbers past the last
// kind.
bool inRange(int kind) { return kind >= 0 && kind < SyncManager::KIND_COUNT; }

core::rect<s32> screenRect(IrrlichtDevice* device) {
  const core::dimension2du s = device->getVideoDriver()->getScreenSize();
  return core::rect<s32>(0, 0, s32(s.Width), s32(s.Height));
}

// Keeps the element alive through a step that may end it: an import can reload the layout,
// which removes the menu and this window with it.
class KeepAlive {
 public:
  explicit KeepAlive(gui::IGUIElement* element) : element(element) { element->grab(); }
  // This may delete the element, so nothing may touch it once the guard's scope has ended.
  ~KeepAlive() { element->drop(); }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

 private:
  gui::IGUIElement* element;
};

}  // namespace

// The escaped dot must be there: "my.logbook" passes, "mylogbook" does not.
std::string calcRegexFromSelected(int kind) {
  switch (kind) {
    case SyncManager::AIRCRAFTS:
      return ".*\\.aircrafts";
    case SyncManager::FLIGHTPLANS:
      return ".*\\.flightplans";
    default:
      return ".*\\.logbook";
  }
}

// The base class is initialised before env, so environment.device is still read from the parameter
// before std::move empties it.
SyncManager::SyncManager(Environment environment)
    : IGUIElement(gui::EGUIET_ELEMENT, environment.device->getGUIEnvironment(),
                  environment.device->getGUIEnvironment()->getRootGUIElement(), -1,
                  screenRect(environment.device)),
      env(std::move(environment)) {
  IniFile definition;
  if (env.getPath)
    readIniWithAssetSupport(env.device->getFileSystem(), env.getPath(GUI_FILE).c_str(), definition);
  const core::dimension2du s = env.device->getVideoDriver()->getScreenSize();
  // An eighth of the screen stays free on each side: 1920 x 1080 gives (240, 135) to (1680, 945).
  const core::rect<s32> area(s32(s.Width / 8), s32(s.Height / 8), s32(s.Width * 7 / 8),
                             s32(s.Height * 7 / 8));
  // A modal window takes the focus when it is made; the window is made hidden with the menu,
  // so the focus goes back to where it was.
  gui::IGUIElement* focus = IGUIElement::Environment->getFocus();
  // The reference keeps the element valid until the focus is handed back below.
  if (focus) focus->grab();
  window = addWindowForRatio(IGUIElement::Environment, definition, area, true, this, -1);
  window->setDraggable(false);
  window->setNotClipped(true);
  // Measured from the window as it was made, since its size need not be that of area. It starts at
  // 0,0 because the elements lie inside the window.
  const core::rect<s32> inner(0, 0, window->getRelativePosition().getWidth(),
                              window->getRelativePosition().getHeight());
  gui = std::make_unique<GUI>(IGUIElement::Environment, definition, inner, window, true);

  ElementBinder(*gui).bind(list, "lwhat", gui::EGUIET_LIST_BOX);
  importButton = gui->getElement("bimport");
  exportButton = gui->getElement("bexport");
  downloadButton = gui->getElement("bdownload");
  uploadButton = gui->getElement("bupload");
  cancelButton = gui->getElement("bcancel");
  helpButton = gui->getElement("bhelp");
  title = gui->getElement("ttitle");
  // A missing element is reported but does not stop the window: onButton ignores a null caller, so
  // an absent button never matches, and the list is tested before each use.
  if (!list || !importButton || !exportButton || !downloadButton || !uploadButton ||
      !cancelButton || !helpButton || !title)
    std::fprintf(stderr, "ERROR: %s lacks elements of the sync window.\n", GUI_FILE);

  if (cancelButton && env.skin) cancelButton->setID(env.skin->getButtonStyle("cancellation"));
  if (list) {
    if (env.rowHeight) list->setItemHeight(env.rowHeight());
    for (const wchar_t* label : KIND_LABELS) list->addItem(label);
  }
  IGUIElement::Environment->setFocus(focus);
  if (focus) focus->drop();
  // One callback serves each password dialog of this window. The guard is needed because the
  // answer can lead straight through the remote call to an import within this one call.
  passwordCallback = std::make_unique<LambdaEditBoxCallback>(
      [this](EditBoxDialog*, const wchar_t* text, bool ok) {
        KeepAlive alive(this);
        onPasswordResult(text, ok);
      });
}

SyncManager::~SyncManager() {
  // An open password dialog must not report to a callback that is gone.
  if (passwordDialog) passwordDialog->dismiss();
  // The window's own reference goes last, as it keeps the pointer valid through dismiss().
  forgetPasswordDialog();
  for (gui::IGUIElement* element : retired) element->drop();
}

gui::IGUIElement* SyncManager::getElementById(const std::string& id) const {
  return gui ? gui->getElement(id) : nullptr;
}

// The base class offers the event to the parent first, and what the parent takes is not handled
// here. A click that was acted on still returns false.
bool SyncManager::OnEvent(const SEvent& event) {
  if (IGUIElement::OnEvent(event)) return true;
  if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED)
    return false;
  // One click on a choice button can run through password lookup, download and import before it
  // returns, and eventDepth is still written after that.
  KeepAlive alive(this);
  // Depth 1 means no other click is being handled, so no retired dialog is in use. A click
  // arriving inside another one makes it 2 and leaves them alone, since the outer click may come
  // from such a dialog.
  if (++eventDepth == 1) {
    // Elements taken out during an earlier event, which were still on its way up then.
    for (gui::IGUIElement* element : retired) element->drop();
    retired.clear();
  }
  onButton(event.GUIEvent.Caller);
  --eventDepth;
  return false;
}

void SyncManager::onButton(gui::IGUIElement* caller) {
  if (!caller) return;
  if (caller == cancelButton) {
    // Only hides the window; syncState and payload stay as they are.
    setVisible(false);
  } else if (caller == importButton) {
    startAction(IMPORT_CHOICE);
  } else if (caller == exportButton) {
    startAction(EXPORT_SAVE);
  } else if (caller == downloadButton) {
    startAction(DOWNLOAD_CHOICE);
  } else if (caller == uploadButton) {
    startAction(UPLOAD_BUILD);
  } else if (caller == helpButton) {
    setVisible(false);
    ManualPage::open("Sync.hti");
  } else {
    // The choice dialog is a child of this element, so its buttons' clicks come up here too. The
    // position found is the choice's meaning in onChoice.
    for (size_t i = 0; i < choiceButtons.size(); ++i) {
      if (caller == choiceButtons[i]) {
        onChoice(i);
        // onChoice has emptied choiceButtons, so the loop must not go on.
        return;
      }
    }
  }
}

// Begins an action at the given first state. An account id is required for file actions as well; a
// failed check leaves selectedKind as it was.
void SyncManager::startAction(int state) {
  const s32 selected = list ? list->getSelected() : -1;
  if (!inRange(selected)) {
    message(L"Error: Nothing selected.");
    return;
  }
  if (!env.updates || env.updates->getSubId().empty()) {
    message(L"Error: Missing account.");
    return;
  }
  // Nothing goes out without the key the service checks requests with.
  if ((state == DOWNLOAD_CHOICE || state == UPLOAD_BUILD) && !serviceReady()) return;
  // Fixed for the whole action: a later click in the list does not change which kind is exported
  // or imported.
  selectedKind = selected;
  syncState = state;
  updateState();
}

// Tested when a remote action starts and again before its nonce is fetched, as dialogs may have
// been open in between. On failure it reports and ends the action itself, so callers just return.
bool SyncManager::serviceReady() {
  if (env.updates && !env.updates->getNonceKey().empty() && env.rpc && env.blockingCaller)
    return true;
  message(L"Error: Account service not configured.");
  syncState = IDLE;
  return false;
}

// Positions follow the button order in openChoiceDialog: 0 deletes the local data, 1 merges, 2
// cancels.
void SyncManager::onChoice(size_t position) {
  // The dialog's button is still on its way up the tree: the dialog leaves the tree now and
  // is freed at a later event.
  if (choiceDialog) {
    // Must come before remove(), which gives up the tree's reference and could otherwise free the
    // dialog during its own event.
    choiceDialog->grab();
    retired.push_back(choiceDialog);
    choiceDialog->remove();
  }
  choiceDialog = nullptr;
  choiceButtons.clear();
  if (position == 2) {
    syncState = IDLE;
    return;
  }
  // Kept until apply hands it to importText.
  mergeMode = position == 1;
  // The state still tells which button opened the dialog, so it must not change before this line.
  syncState = syncState == IMPORT_CHOICE ? IMPORT_OPEN : DOWNLOAD_LOOKUP;
  updateState();
}

// Steps call this again from within, so each sets its next state first; otherwise the same step
// would repeat. With a known password, UPLOAD_BUILD runs through UPLOADING to the service's answer
// in a single outer call.
void SyncManager::updateState() {
  switch (syncState) {
    case EXPORT_SAVE:
      buildPayload();
      openFileBrowser(true);
      break;
    case UPLOAD_BUILD:
      buildPayload();
      lookUpPassword(UPLOAD_PASSWORD, UPLOADING);
      break;
    case IMPORT_CHOICE:
    case DOWNLOAD_CHOICE:
      openChoiceDialog();
      break;
    case IMPORT_OPEN:
      openFileBrowser(false);
      break;
    case DOWNLOAD_LOOKUP:
      lookUpPassword(DOWNLOAD_PASSWORD, DOWNLOADING);
      break;
    case DOWNLOADING:
      download();
      break;
    case UPLOADING:
      upload();
      break;
    case APPLYING:
      apply();
      break;
    // IDLE and the two password states have no work here: the password dialog's callback moves the
    // action on.
    default:
      break;
  }
}

void SyncManager::calcFileName() {
  if (inRange(selectedKind)) fileName = FILE_NAMES[selectedKind];
}

// Sets both fileName and payload, which the save and upload() use later without computing them
// again. A missing exportText counts as an empty text.
void SyncManager::buildPayload() {
  calcFileName();
  const Exchange* exchange = inRange(selectedKind) ? &env.kinds[selectedKind] : nullptr;
  const std::string text =
      exchange && exchange->exportText ? exchange->exportText() : std::string();
  payload = compressString(text);
  std::printf("fileContent.size(): %zu compressedFileContent.size(): %zu\n", text.size(),
              payload.size());
}

// The order of the labels is what onChoice decodes, so both must change together.
void SyncManager::openChoiceDialog() {
  choiceButtons.clear();
  const s32 cancelStyle = env.skin ? env.skin->getButtonStyle("cancellation") : -1;
  gui::IGUIWindow* dialog = createChooseFromListDialog(
      env.device, choiceButtons, {-1, -1, cancelStyle},
      {L"Delete all", L"Merge with remote data", L"Cancel"},
      L"Please select how to deal with locally existing data.\nWarning: This can not be undone.",
      CHOICE_AGGREGATION, CHOICE_ENTRY, true, false);
  choiceDialog = dialog;
  // As a child of this element the dialog sends its button clicks up to OnEvent.
  if (dialog) addChild(dialog);
}

void SyncManager::openFileBrowser(bool save) {
  // An import has not been through buildPayload, so its name is set here.
  calcFileName();
  gui::IGUIElement* browser = createItemSelectElement(
      env.device, env.drawer, env.getPath("Logs/" + fileName), BROWSER_AGGREGATION,
      BROWSER_LIST_ENTRY, BROWSER_INVISIBLE, -1, save,
      [this, save](IItemSelectCallback::Action action, IItemOrganizer::Item*,
                   const std::string& path, ItemSelectElement*, IItemOrganizer*) {
        // Other actions leave the browser open and the state unchanged.
        if (action != IItemSelectCallback::SAVE && action != IItemSelectCallback::OPEN &&
            action != IItemSelectCallback::CANCEL)
          return;
        KeepAlive alive(this);
        // Cleared before the result is handled, as the steps that follow can open dialogs or end
        // the window.
        fileBrowser = nullptr;
        if (save) {
          onSaveResult(action, path);
        } else {
          onOpenResult(action, path);
        }
      },
      env.skin ? env.skin->getIconSource() : nullptr, 0.95f, 0.95f,
      env.phrases ? env.phrases() : nullptr, true, std::regex(calcRegexFromSelected(selectedKind)));
  fileBrowser = browser;
  // The browser goes with the window, so its answer never reaches a window that is gone.
  if (browser) addChild(browser);
}

void SyncManager::onSaveResult(int action, const std::string& path) {
  if (action == IItemSelectCallback::CANCEL) {
    syncState = IDLE;
    return;
  }
  if (action != IItemSelectCallback::SAVE || path.empty()) return;
  std::string target = path;
  // The extension of the name itself: a dot in a folder name is no extension.
  const std::string extension = getExt(fileName);
  // With fileName "export.logbook", "march" becomes "march.logbook", "march.txt" becomes
  // "march.txt.logbook", and "march.logbook" stays.
  if (getExt(stripDir(target)) != extension) target += "." + extension;
  // On failure the payload is kept and the state stays EXPORT_SAVE; the next startAction sets a
  // new one.
  if (!saveFileAtomically(target, payload)) {
    message(L"Error while writing to:\n\n" + convertUtf8ToWString(target));
    return;
  }
  payload.clear();
  syncState = IDLE;
  message(L"Successfully saved to:\n\n" + convertUtf8ToWString(target));
}

void SyncManager::onOpenResult(int action, const std::string& path) {
  if (action == IItemSelectCallback::CANCEL) {
    syncState = IDLE;
    return;
  }
  if (action != IItemSelectCallback::OPEN || path.empty()) return;
  // Read into a local string, so a failed read leaves payload untouched. The content is not
  // checked here; apply does that when it decodes.
  std::string bytes;
  if (!readWholeFileCapped(path, bytes, MAX_FILE_BYTES)) {
    syncState = IDLE;
    message(L"Error opening:\n\n" + convertUtf8ToWString(path));
    return;
  }
  payload = std::move(bytes);
  syncState = APPLYING;
  updateState();
}

void SyncManager::askForPassword() {
  forgetPasswordDialog();
  const std::string account = env.updates ? env.updates->getSubId() : std::string();
  const std::wstring text =
      L"Please provide the password for your account:\n" + convertUtf8ToWString(account);
  passwordDialog = new EditBoxDialog(passwordCallback.get(), env.device, text.c_str(), L"OK",
                                     L"Cancel", L"", true, true, L'\u00B7');
  // The GUI tree holds the dialog; this reference lets the window end it when it goes first.
  passwordDialog->grab();
}

// Gives up only the window's reference; it does not close the dialog.
void SyncManager::forgetPasswordDialog() {
  if (passwordDialog) passwordDialog->drop();
  passwordDialog = nullptr;
}

void SyncManager::onPasswordResult(const wchar_t* text, bool ok) {
  // Must come first: a refused password opens a new dialog further down this same call, and
  // clearing the pointer at the end would lose that one.
  forgetPasswordDialog();
  if (!ok) {
    syncState = IDLE;
    return;
  }
  // An answer that comes after the action has moved on is ignored.
  if (syncState != UPLOAD_PASSWORD && syncState != DOWNLOAD_PASSWORD) return;
  accountPassword = convertWStringToUtf8String(text ? text : L"");
  // For this run only: the password is never written.
  if (env.updates) env.updates->setPassword(accountPassword, false);
  syncState = syncState == UPLOAD_PASSWORD ? UPLOADING : DOWNLOADING;
  updateState();
}

// Uses the password UpdateManager holds and asks only when there is none. The caller names the
// state to wait in and the state to go on with.
void SyncManager::lookUpPassword(int askState, int goState) {
  accountPassword = env.updates ? env.updates->getPassword() : std::string();
  if (accountPassword.empty()) {
    syncState = askState;
    askForPassword();
    return;
  }
  syncState = goState;
  updateState();
}

// Each download or upload gets its own nonce, also when it is repeated after a wrong password.
bool SyncManager::fetchNonce(std::string& nonce, std::string& answer) {
  if (!serviceReady()) return false;
  bool valid = false;
  ::getNonce(env.rpc, env.blockingCaller, AccountCallId::NONCE);
  // The wait uses the same call id as the request above. The handler may write to locals by
  // reference because this call blocks, and it takes ownership of the result.
  const bool answered = env.blockingCaller->blockForResult(
      AccountCallId::NONCE, [&nonce, &valid](IRPCValue* result, uint32_t) {
        std::unique_ptr<IRPCValue> owned(result);
        valid = readStringResult(result, nonce);
        return true;
      });
  // A failed call was reported by the waiter; the step ends where it is.
  if (!answered) return false;
  if (!valid) {
    message(syncState == UPLOADING ? L"Upload not successful." : L"Download not successful.");
    // Reset only after the message, whose wording depends on the state.
    syncState = IDLE;
    return false;
  }
  // The remote calls are given the nonce and this answer, not the key itself.
  answer = solveNonceChallenge(nonce, env.updates->getNonceKey());
  return true;
}

void SyncManager::download() {
  // No buildPayload ran on this path, so the remote name is set here; upload() relies on the one
  // buildPayload set.
  calcFileName();
  std::string nonce, answer;
  if (!fetchNonce(nonce, answer)) return;
  callDownloadUserData(env.rpc, env.blockingCaller, env.updates->getSubId(), accountPassword,
                       fileName, nonce, answer);
  // The handler sets the next state. If the call fails, nothing is applied.
  env.blockingCaller->blockForResult(
      AccountCallId::DOWNLOAD_USER_DATA,
      [this](IRPCValue* result, uint32_t) { return onDownloadResult(result); });
}

void SyncManager::upload() {
  std::string nonce, answer;
  if (!fetchNonce(nonce, answer)) return;
  callUploadUserData(env.rpc, env.blockingCaller, env.updates->getSubId(), accountPassword,
                     fileName, payload, nonce, answer);
  env.blockingCaller->blockForResult(
      AccountCallId::UPLOAD_USER_DATA,
      [this](IRPCValue* result, uint32_t) { return onUploadResult(result); });
}

bool SyncManager::onDownloadResult(IRPCValue* result) {
  std::unique_ptr<IRPCValue> owned(result);
  long code = -1;
  std::string content;
  // Forced back to -1 whatever the reader left in code, so an unreadable result cannot pass for
  // success.
  if (!readUserDataResult(result, code, content)) code = -1;
  switch (code) {
    case 0:
      payload = std::move(content);
      syncState = APPLYING;
      // The import runs inside this handler and may take the window out of the tree; the KeepAlive
      // of the click or password callback further up holds it.
      updateState();
      break;
    case 1:
      message(L"Requested data does not exist on remote server.");
      syncState = IDLE;
      break;
    case 3:
      // Asks directly and not through lookUpPassword, which would find the refused password again
      // and repeat the call without end.
      syncState = DOWNLOAD_PASSWORD;
      askForPassword();
      message(L"Wrong account id or password.");
      break;
    default:
      message(L"Download not successful.");
      syncState = IDLE;
      break;
  }
  return true;
}

bool SyncManager::onUploadResult(IRPCValue* result) {
  std::unique_ptr<IRPCValue> owned(result);
  long code = -1;
  if (!readIntegerResult(result, code)) code = -1;
  if (code == 0) {
    message(L"Upload successful.");
    syncState = IDLE;
    // Freed only on success: after a wrong password the repeated upload sends this same payload.
    payload.clear();
  } else if (code == 3) {
    syncState = UPLOAD_PASSWORD;
    askForPassword();
    message(L"Wrong account id or password.");
  } else {
    message(L"Upload not successful.");
    syncState = IDLE;
  }
  return true;
}

void SyncManager::apply() {
  // A payload that does not decode never reaches the import: in replace mode an empty or
  // partial text would wipe the pilot's data.
  const std::optional<std::string> text = decompressString(payload);
  payload.clear();
  // The action is over before the import starts, as the import may remove this window.
  syncState = IDLE;
  if (!text) {
    message(NOT_READABLE);
    return;
  }
  // Hidden only once the payload has decoded; unreadable data leaves the window open for another
  // try.
  setVisible(false);
  const Exchange* exchange = inRange(selectedKind) ? &env.kinds[selectedKind] : nullptr;
  // A kind without importText and an import that refuses the text both end in the same error
  // message.
  const bool applied = exchange && exchange->importText && exchange->importText(*text, mergeMode);
  message(applied ? L"Data has been applied." : NOT_READABLE);
}

// Safe to call after an import only while a KeepAlive is held, since it reads env.
void SyncManager::message(const std::wstring& text) {
  // The boxes hold no secret: what they say goes to the console as well.
  std::printf("Sync: %s\n", convertWStringToUtf8String(text).c_str());
  std::fflush(stdout);
  new CMBox(env.device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true);
}
