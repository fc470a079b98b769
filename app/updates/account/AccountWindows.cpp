/*
 * Builds the login and account-creation windows from their definition files, shows and hides them,
 * and turns clicks on their buttons into calls of login and createAccount. initAccountWindows
 * replaces the whole AccountWindows object; a window that lacks an element is removed again, but
 * its problem text stays so that openAccountWindow can show it. A null window pointer therefore
 * means that the window was left out, and has to be ruled out before its widgets are used.
 */
#include "AccountWindows.h"

#include "CMBox.h"
#include "ElementBinder.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "SpinningGUIImage.h"
#include "StringUtils.h"
#include "UpdateManager.h"

#include <irrlicht.h>

#include <algorithm>
#include <initializer_list>

using namespace irr;

namespace {

const char kLoginFile[] = "media/GUI/login.gui";
const char kCreateAccountFile[] = "media/GUI/createAccount.gui";
// Password boxes show a middle dot for every character.
const wchar_t kMask = L'\u00B7';
// The busy image turns slowly backwards, as the other busy screens do.
const f32 kWaitFrequency = -0.3f;

// The window of a definition file (`file` in the program folder, at `path`); null with a reason
// when the file holds no elements.
gui::IGUIWindow* addFullscreenWindow(IrrlichtDevice* device, const char* file,
                                     const std::string& path, std::unique_ptr<GUI>& gui,
                                     std::string& problem) {
  gui::IGUIWindow* window = nullptr;
  if (!addFullscreenGUIWindow(device, path, window, gui))
    problem = std::string(file) + " is missing or has no elements";
  return window;
}

// The first element of `file` that could not be bound: the reason the window is left out.
std::string firstFault(const char* file, const ElementBinder& elements) {
  // One reason is enough to leave the window out, so only the first fault is named. With otherKind
  // set the text reads, for example: media/GUI/login.gui has no fitting element "passEdit".
  if (elements.getFaults().empty()) return {};
  const ElementBinder::Fault& fault = elements.getFaults().front();
  return std::string(file) + " has no " + (fault.otherKind ? "fitting " : "") + "element \"" +
         fault.id + "\"";
}

void showAndFocus(IrrlichtDevice* device, gui::IGUIWindow* window) {
  window->setVisible(true);
  device->getGUIEnvironment()->setFocus(window);
}

std::string utf8Text(const gui::IGUIElement* element) {
  // Irrlicht may return a null text for an element; it is read as an empty string here.
  return convertWStringToUtf8String(element->getText() ? element->getText() : L"");
}

}  // namespace

AccountWindows::AccountWindows() = default;

AccountWindows::~AccountWindows() {
  removeCreateAccount();
  removeLogin();
}

void AccountWindows::removeLogin() {
  // The widgets go with their definition, while their window still exists.
  loginGUI.reset();
  // Removing the window also releases its child widgets, so the pointers below would dangle if
  // they were kept. With all of them null, a second call does nothing, which the destructor relies
  // on when initAccountWindows has already removed a window.
  if (loginWindow) loginWindow->remove();
  loginWindow = nullptr;
  accountEdit = passEdit = nullptr;
  showPassButton = connectButton = cancelButton = webpageButton = nullptr;
  homepageText = waitText = nullptr;
  waitImage = nullptr;
}

void AccountWindows::removeCreateAccount() {
  // The same order as in removeLogin: first the definition, then the window, then the pointers.
  // The problem text is left alone, because it is still needed to explain the missing window.
  createAccountGUI.reset();
  if (createAccountWindow) createAccountWindow->remove();
  createAccountWindow = nullptr;
  accountIdLabel = passwordLabel = repeatLabel = nullptr;
  accountIdEdit = newPassEdit = repeatPassEdit = nullptr;
  showButton = createCancelButton = createButton = nullptr;
}

bool AccountWindows::isLoginVisible() const {
  return loginWindow && loginWindow->isVisible();
}

bool AccountWindows::isCreateAccountVisible() const {
  return createAccountWindow && createAccountWindow->isVisible();
}

int UpdateManager::buttonStyleId(const char* style) const {
  // Without a style callback the result is -1, the ID Irrlicht gives to elements that have none.
  return env.buttonStyle ? env.buttonStyle(style) : -1;
}

// Can be called again to rebuild both windows, which loses typed text and visibility;
// accountWindowsShown and showAccountWindowsAgain carry the visibility across. Each window is
// built and judged separately, so a fault in one leaves the other usable. Without a device nothing
// happens, and accountWindows stays as it was.
void UpdateManager::initAccountWindows() {
  if (!env.device) return;
  // The old windows go before the new ones are made.
  accountWindows.reset();
  accountWindows = std::make_unique<AccountWindows>();
  AccountWindows& w = *accountWindows;
  buildLoginWindow();
  if (!w.loginProblem.empty()) {
    if (env.log) env.log("The login window is left out: " + w.loginProblem + "\n");
    w.removeLogin();
  }
  buildCreateAccountWindow();
  if (!w.createAccountProblem.empty()) {
    if (env.log)
      env.log("The account-creation window is left out: " + w.createAccountProblem + "\n");
    w.removeCreateAccount();
  }
  // Both windows start hidden. A window that was left out is already null at this point.
  if (w.createAccountWindow) w.createAccountWindow->setVisible(false);
  if (w.loginWindow) w.loginWindow->setVisible(false);
  // Applies the stored choice to the new widgets, which know nothing of an earlier call.
  updateCreateAccountGUI(createAccountInApp);
}

// Fills the login half of accountWindows. On a fault it returns with loginProblem set and the
// window still in place; the caller then removes it. Nothing is styled or wrapped before all
// elements are known to be bound.
void UpdateManager::buildLoginWindow() {
  AccountWindows& w = *accountWindows;
  w.loginWindow = addFullscreenWindow(env.device, kLoginFile, env.getPath(kLoginFile), w.loginGUI,
                                      w.loginProblem);
  if (!w.loginWindow) return;
  ElementBinder elements(*w.loginGUI);
  elements.bind(w.accountEdit, "accountEdit", gui::EGUIET_EDIT_BOX);
  elements.bind(w.passEdit, "passEdit", gui::EGUIET_EDIT_BOX);
  elements.bind(w.showPassButton, "bshowpass", gui::EGUIET_BUTTON);
  elements.bind(w.connectButton, "connectBut", gui::EGUIET_BUTTON);
  elements.bind(w.cancelButton, "cancelBut", gui::EGUIET_BUTTON);
  elements.bind(w.webpageButton, "webpageBut", gui::EGUIET_BUTTON);
  elements.bind(w.homepageText, "thomepage", gui::EGUIET_STATIC_TEXT);
  elements.bind(w.waitText, "twait", gui::EGUIET_STATIC_TEXT);
  w.loginProblem = firstFault(kLoginFile, elements);
  const auto& rects = w.loginGUI->getAllSpecialRectangles();
  const auto wait = rects.find("swait");
  // The rectangle is checked only if the elements were fine, so that an earlier reason is not
  // overwritten. After the return below, `wait` is known to point to an entry.
  if (w.loginProblem.empty() && wait == rects.end())
    w.loginProblem = std::string(kLoginFile) + " has no special rectangle \"swait\"";
  if (!w.loginProblem.empty()) return;

  gui::IGUIEnvironment* guienv = env.device->getGUIEnvironment();
  gui::IGUIFont* font = guienv->getSkin() ? guienv->getSkin()->getFont() : nullptr;
  // The caption is wrapped to the button's width. The lower bound of 1 matters because a negative
  // width would turn into a huge number when converted to u32.
  const core::recti caption = w.webpageButton->getRelativePosition();
  w.webpageButton->setText(
      makeWordWrappedText(w.webpageButton->getText(), u32(std::max(caption.getWidth(), 1)), font)
          .c_str());
  w.passEdit->setPasswordBox(true, kMask);
  // Without the drawer (a bare GUI) the busy image stays empty rather than drawing through nothing.
  Drawer2D* drawer = env.appContext ? env.appContext->getDrawer() : nullptr;
  video::ITexture* busy =
      drawer ? env.device->getVideoDriver()->getTexture(env.getPath("media/waiting.png").c_str())
             : nullptr;
  // The image is given the login window as its parent and the "swait" rectangle as its place. The
  // definition file holds only that rectangle, so this widget is made here and not bound like the
  // others.
  w.waitImage =
      new SpinningGUIImage(kWaitFrequency, drawer, busy, guienv, 1.f, true, -1,
                           video::SColor(255, 255, 255, 255), nullptr, w.loginWindow, wait->second);
  // The IDs select the look of the buttons and do not identify them; processAccountWindowEvent
  // compares pointers instead.
  w.showPassButton->setID(buttonStyleId("eyeNormal"));
  w.cancelButton->setID(buttonStyleId("cancellation"));
  w.connectButton->setID(buttonStyleId("confirmation"));
}

void UpdateManager::buildCreateAccountWindow() {
  AccountWindows& w = *accountWindows;
  w.createAccountWindow =
      addFullscreenWindow(env.device, kCreateAccountFile, env.getPath(kCreateAccountFile),
                          w.createAccountGUI, w.createAccountProblem);
  if (!w.createAccountWindow) return;
  // The three labels are bound too, so a definition file without one of them leaves the window out
  // just as a missing edit box does.
  ElementBinder elements(*w.createAccountGUI);
  elements.bind(w.accountIdLabel, "taccountid", gui::EGUIET_STATIC_TEXT);
  elements.bind(w.passwordLabel, "tpassword", gui::EGUIET_STATIC_TEXT);
  elements.bind(w.repeatLabel, "trepeat", gui::EGUIET_STATIC_TEXT);
  elements.bind(w.accountIdEdit, "eaccountid", gui::EGUIET_EDIT_BOX);
  elements.bind(w.newPassEdit, "epass", gui::EGUIET_EDIT_BOX);
  elements.bind(w.repeatPassEdit, "erepeatpass", gui::EGUIET_EDIT_BOX);
  elements.bind(w.showButton, "bshow", gui::EGUIET_BUTTON);
  elements.bind(w.createCancelButton, "bcancel", gui::EGUIET_BUTTON);
  elements.bind(w.createButton, "bcreate", gui::EGUIET_BUTTON);
  w.createAccountProblem = firstFault(kCreateAccountFile, elements);
  if (!w.createAccountProblem.empty()) return;
  w.createCancelButton->setID(buttonStyleId("cancellation"));
  w.createButton->setID(buttonStyleId("confirmation"));
  w.showButton->setID(buttonStyleId("eyeNormal"));
  w.newPassEdit->setPasswordBox(true, kMask);
  w.repeatPassEdit->setPasswordBox(true, kMask);
}

// Switches the login window between the button that opens account creation (allowed) and the
// homepage text (not allowed), and ends the waiting display. The choice is stored before the
// window is tested, so it also survives a call without windows and takes effect at the next
// initAccountWindows.
void UpdateManager::updateCreateAccountGUI(bool allowed) {
  createAccountInApp = allowed;
  if (!accountWindows || !accountWindows->loginWindow) return;
  AccountWindows& w = *accountWindows;
  w.webpageButton->setVisible(allowed);
  w.homepageText->setVisible(!allowed);
  w.waitText->setVisible(false);
  w.waitImage->setVisible(false);
}

// Gate in front of showing a window: true means it exists, false means it was left out and, given
// a device, the user has been told why. Callers must not touch the window's widgets after false.
bool UpdateManager::openAccountWindow(gui::IGUIWindow* window, const std::string& problem) {
  if (window) return true;
  if (env.device)
    new CMBox(env.device, L"This window cannot be shown: " + convertUtf8ToWString(problem) + L".",
              0.75f, 0.75f, L"OK", nullptr, -1, -1, true);
  return false;
}

// Shows the login window in its waiting state. The homepage text and the creation button are both
// hidden, because which of them applies is not known yet; updateCreateAccountGUI shows the right
// one and hides the busy image again.
void UpdateManager::showLoginWaiting() {
  requestGlobalFeatures();
  if (!accountWindows ||
      !openAccountWindow(accountWindows->loginWindow, accountWindows->loginProblem))
    return;
  AccountWindows& w = *accountWindows;
  w.waitText->setText(L"Asking the account service what it offers...");
  w.waitText->setVisible(true);
  w.waitImage->setVisible(true);
  w.homepageText->setVisible(false);
  w.webpageButton->setVisible(false);
  showAndFocus(env.device, w.loginWindow);
  bringToFrontRecursive(w.loginWindow);
}

// Ends the wait without an answer: the request state is reset, and the busy image gives way to a
// text. The window itself stays as it is, open or hidden, and its edit boxes keep working.
void UpdateManager::giveUpOnFeatures() {
  featuresWanted = false;
  featureRetryAt = -1;
  if (env.log) env.log("The account service did not answer the feature request.\n");
  if (!accountWindows || !accountWindows->loginWindow) return;
  AccountWindows& w = *accountWindows;
  // Logging in with an existing account still works once the service answers again.
  w.waitText->setText(
      L"The account service does not answer. Close this window and open it again to retry.");
  w.waitText->setVisible(true);
  w.waitImage->setVisible(false);
}

// Unlike showLoginWaiting, this asks for no features, so neither way to a new account is offered.
void UpdateManager::showLoginToChangeAccount() {
  if (!accountWindows ||
      !openAccountWindow(accountWindows->loginWindow, accountWindows->loginProblem))
    return;
  AccountWindows& w = *accountWindows;
  w.homepageText->setVisible(false);
  w.webpageButton->setVisible(false);
  showAndFocus(env.device, w.loginWindow);
}

void UpdateManager::hideAccountWindows() {
  // The feature list is wanted only while the login window shows.
  stopFeatureRequests();
  if (!accountWindows) return;
  // The windows are only hidden, not removed, so their edit boxes keep their contents until the
  // next rebuild.
  if (accountWindows->loginWindow) accountWindows->loginWindow->setVisible(false);
  if (accountWindows->createAccountWindow) accountWindows->createAccountWindow->setVisible(false);
}

// Take this before initAccountWindows and hand it to showAccountWindowsAgain afterwards; it holds
// plain flags, so it outlives the old windows.
AccountWindowsShown UpdateManager::accountWindowsShown() const {
  if (!accountWindows) return {};
  return {accountWindows->isLoginVisible(), accountWindows->isCreateAccountVisible()};
}

void UpdateManager::showAccountWindowsAgain(const AccountWindowsShown& shown) {
  if (!accountWindows) return;
  // What was typed is gone with the old widgets; the catalogue waits for an account again.
  for (const auto& [wasShown, window] :
       {std::make_pair(shown.login, accountWindows->loginWindow),
        std::make_pair(shown.createAccount, accountWindows->createAccountWindow)}) {
    // A window that was shown before may have been left out of the rebuild, so both conditions
    // count. The login window comes first in the list; if both were shown, the creation window
    // ends up with the focus.
    if (!wasShown || !window) continue;
    showAndFocus(env.device, window);
    requestCatalogue = false;
  }
}

bool UpdateManager::isAccountWindowVisible() const {
  return accountWindows &&
         (accountWindows->isLoginVisible() || accountWindows->isCreateAccountVisible());
}

gui::IGUIButton* UpdateManager::getAccountBackButton() const {
  if (!accountWindows) return nullptr;
  // The creation window is asked first because it opens on top of a login window that stays
  // visible. Going back then closes the creation window alone.
  if (accountWindows->isCreateAccountVisible()) return accountWindows->createCancelButton;
  if (accountWindows->isLoginVisible()) return accountWindows->cancelButton;
  return nullptr;
}

void UpdateManager::toggleMasking(gui::IGUIButton* button,
                                  std::initializer_list<gui::IGUIEditBox*> boxes) {
  // The first box decides for the whole list, so the password and its repetition cannot drift
  // apart. If it is masked now, all boxes become readable and the button gets the
  // "eyeCrossedNormal" style. The list must not be empty.
  const bool masked = !(*boxes.begin())->isPasswordBox();
  for (gui::IGUIEditBox* box : boxes) box->setPasswordBox(masked, kMask);
  button->setID(buttonStyleId(masked ? "eyeNormal" : "eyeCrossedNormal"));
}

// Sorts one event of the data-package window's loop. Only clicks on the buttons of these two
// windows are consumed; everything else is NOT_MINE, so the caller can handle it further.
AccountWindowEvent UpdateManager::processAccountWindowEvent(const SEvent& event) {
  if (!accountWindows || event.EventType != EET_GUI_EVENT) return AccountWindowEvent::NOT_MINE;
  AccountWindows& w = *accountWindows;
  // The login definition sees every GUI event, not only clicks, so this has to stay ahead of the
  // filter below.
  if (w.loginGUI) w.loginGUI->Update(event.GUIEvent);
  const gui::IGUIElement* caller = event.GUIEvent.Caller;
  // The null test is essential: the buttons of a left-out window are null pointers, and an event
  // without a caller would match the first of them. Past this point a match proves that the
  // button's window exists.
  if (!caller || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED)
    return AccountWindowEvent::NOT_MINE;
  if (caller == w.webpageButton) {
    if (openAccountWindow(w.createAccountWindow, w.createAccountProblem)) {
      showAndFocus(env.device, w.createAccountWindow);
      bringToFrontRecursive(w.createAccountWindow);
    }
  } else if (caller == w.createCancelButton) {
    w.createAccountWindow->setVisible(false);
  } else if (caller == w.showButton) {
    toggleMasking(w.showButton, {w.newPassEdit, w.repeatPassEdit});
  } else if (caller == w.showPassButton) {
    toggleMasking(w.showPassButton, {w.passEdit});
  } else if (caller == w.createButton) {
    createAccount(utf8Text(w.accountIdEdit), utf8Text(w.newPassEdit), utf8Text(w.repeatPassEdit));
  } else if (caller == w.cancelButton) {
    // Cancelling login ends the feature requests as well and closes the surrounding window,
    // whereas cancelling account creation above only returns to the login window.
    w.loginWindow->setVisible(false);
    stopFeatureRequests();
    return AccountWindowEvent::CLOSE_DATA_WINDOW;
  } else if (caller == w.connectButton) {
    // A catalogue or download step is under way: the press does nothing.
    if (runState == 0) login(utf8Text(w.accountEdit), utf8Text(w.passEdit));
  } else {
    return AccountWindowEvent::NOT_MINE;
  }
  return AccountWindowEvent::HANDLED;
}
