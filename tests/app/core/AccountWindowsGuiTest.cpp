/*
 * Clicks through the login and account-creation windows and checks the result on the screen, at
 * the service and on disk. A click enters the event queue, pump passes it to the update manager,
 * and the resulting call travels over TLS to a local server, where answer records the method and
 * resultOf plays the service. Tests steer that service through the features and accounts members
 * and count its calls to prove what was not sent. Feature and catalogue requests need frames to
 * progress, whereas logging in and creating an account finish within the press.
 */
#include "CMBox.h"
#include "Context.h"
#include "ScriptedRpcService.h"
#include "CurlTestEnvironment.h"
#include "GuiSearch.h"
#include "IniFile.h"
#include "JSONParser.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "NullDevice.h"
#include "ProgramFolder.h"
#include "SHA2.h"
#include "Skin.h"
#include "SpinningGUIImage.h"
#include "StringUtils.h"
#include "Timing.h"
#include "TouchKey.h"
#include "UpdateManager.h"
#include "UserInput.h"
#include "WaitUntil.h"
#include "input/EventReceiver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>

using namespace irr;

// The login and account-creation windows in the real program against an account service on
// loopback behind TLS, driven by clicks as a pilot makes them. The events go through the
// program's queue to the windows as the data-package window's loop hands them on.

namespace {

// Shared by both sides: SetUp writes it to the program's configuration, and resultOf uses it to
// compute the nonce answer it expects.
const std::string kNonceKey = "Twenty-char-nonceKey";

class AccountWindowsTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the TLS server needs the port of the HTTP server, the
  // configuration needs the TLS address, and both the configuration and the trusted certificate
  // must be in place before the context is built.
  void SetUp() override {
    http.handle("/rpc", [this](const std::string& body) { return answer(body); });
    tls = std::make_unique<LoopbackTlsServer>(certificates.path(), "service", "IP:127.0.0.1",
                                              http.port());
    ASSERT_TRUE(tls->running()) << tls->problem();
    setTrustedCertificateFileForTests(tls->certificatePath());
    // With a test clock, the pause before a repeated request is stepped over by advancing the
    // clock instead of being waited for.
    setTestClock(100.0);
    device = openNullDevice(800, 480);
    ASSERT_NE(device, nullptr);
    writeFile(dir / "desktopConfig.ini", "rpcEndpoint=" + tls->url("/rpc") + "\nnonceKey=" +
                                             kNonceKey + "\nsupportEmail=support@example.org\n");
    context = std::make_unique<Context>(device, folder.program().c_str(), false);
    // Replaces the pause between frames with nothing, so that loops over many frames run at full
    // speed.
    context->frameSleep = [](u32) {};
    manager().initAccountWindows();
  }
  void TearDown() override {
    // The context uses the device and must go first. The device can be null here, because TearDown
    // also runs after SetUp has failed an assertion.
    context.reset();
    if (device) device->drop();
    clearTestClock();
    setTrustedCertificateFileForTests("");
  }

  UpdateManager& manager() { return *context->updateManager; }
  // Asks the manager at every call. After initAccountWindows the tests call this again instead of
  // using a reference taken earlier, as the windows have been rebuilt.
  const AccountWindows& windows() { return *manager().getAccountWindows(); }

  LoopbackHttpServer::Response answer(const std::string& body) {
    return ScriptedRpcService::answerCalls(body, [this](const std::string& method, const std::vector<IRPCValue*>& params) {
      // Held until resultOf has returned, so the recorded name and the look at the accounts form
      // one step. resultOf takes no lock of its own and relies on this one.
      std::lock_guard<std::mutex> lock(mutex);
      methods.push_back(method);
      return resultOf(method, ScriptedRpcService::stringParams(params));
    });
  }

  // A service with accounts; creating one needs the answer to the nonce it gave out.
  std::string resultOf(const std::string& method, const std::vector<std::string>& p) {
    // The results are JSON text, hence the inner quotes around the nonce. The initial value of
    // features is not JSON, so the feature request fails until a test sets a proper list.
    if (method == "getGlobalFeatures") return features;
    if (method == "getNonce") return "\"n-1\"";
    if (method == "getSubscriptionData") return "[]";
    if (method == "authenticate") {
      // The codes are 0 for a match, 1 for a wrong password and 2 for an unknown account; the
      // login window shows a different text for each failure.
      if (p.size() != 2 || !accounts.count(p[0])) return "2";
      return accounts[p[0]] == p[1] ? "0" : "1";
    }
    if (method == "createAccount") {
      // The parameters are account, password, nonce and the hash of nonce plus key. Unlike in
      // authenticate, 0 means refused here, 1 means the account exists and 2 means it was created.
      if (p.size() != 4 || p[2] != "n-1" || p[3] != sha256("n-1" + kNonceKey)) return "0";
      if (accounts.count(p[0])) return "1";
      accounts[p[0]] = p[1];
      return "2";
    }
    return "true";
  }
  size_t calls(const std::string& method) {
    std::lock_guard<std::mutex> lock(mutex);
    return size_t(std::count(methods.begin(), methods.end(), method));
  }

  // The data-package window's loop: queued events to the windows, then one frame.
  AccountWindowEvent pump() {
    // One click can queue several events. Keeping the last answer other than NOT_MINE stops a
    // trailing event that the windows ignore from hiding the result.
    AccountWindowEvent seen = AccountWindowEvent::NOT_MINE;
    EventReceiver& receiver = *context->eventReceiver;
    while (receiver.isEventAvailable()) {
      const AccountWindowEvent e = manager().processAccountWindowEvent(receiver.popEvent());
      if (e != AccountWindowEvent::NOT_MINE) seen = e;
    }
    return seen;
  }
  bool frames(const std::function<bool()>& done) {
    return waitUntil([&] {
      // Each pass runs a frame, lets the manager advance its requests, then hands over queued
      // events, so the condition sees the state after all three. What pump returns is dropped
      // here, so a test that needs it uses press.
      context->yieldAndUpdate();
      manager().Update();
      pump();
      return done();
    });
  }
  AccountWindowEvent press(gui::IGUIElement* button) {
    // An expectation, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(isShown(button));
    click(device, button);
    return pump();
  }
  // The creation window as its button opens it, where the login window offers none.
  void raise(gui::IGUIWindow* window) {
    window->setVisible(true);
    bringToFrontRecursive(window);
  }
  // Replaces the whole content at once, without key events, so text left from an earlier case does
  // not matter.
  void type(gui::IGUIEditBox* box, const std::wstring& text) { box->setText(text.c_str()); }

  TempFolder certificates;
  ProgramFolder folder;
  const TempFolder& dir = folder.dir;
  LoopbackHttpServer http;
  std::unique_ptr<LoopbackTlsServer> tls;
  IrrlichtDevice* device = nullptr;
  std::unique_ptr<Context> context;
  std::mutex mutex;
  std::vector<std::string> methods;
  std::map<std::string, std::string> accounts;
  std::string features = "error";
};

}  // namespace

TEST_F(AccountWindowsTest, WithoutAnAccountTheLoginWaitsForTheFeatureList) {
  const AccountWindows& w = windows();
  ASSERT_NE(w.loginWindow, nullptr) << w.loginProblem;
  ASSERT_NE(w.createAccountWindow, nullptr) << w.createAccountProblem;
  EXPECT_FALSE(manager().isAccountWindowVisible());
  EXPECT_EQ(manager().getSubId(), "");

  manager().showLoginWaiting();
  EXPECT_TRUE(isShown(w.loginWindow));
  EXPECT_TRUE(isShown(w.waitText));
  EXPECT_TRUE(isShown(w.waitImage));
  EXPECT_NEAR(w.waitImage->getOmega(), -0.3 * 360, 1e-3);  // it turns backwards
  EXPECT_FALSE(isShown(w.webpageButton));
  EXPECT_FALSE(isShown(w.homepageText));
  EXPECT_EQ(manager().getAccountBackButton(), w.cancelButton);

  // The service is down: the request is repeated after a pause while the window waits.
  ASSERT_TRUE(frames([&] { return manager().isFeatureRetryScheduled(); }));
  EXPECT_TRUE(isShown(w.waitImage));
  // Changed while the retry is pending, so the first answer was a failure and the next one carries
  // the list.
  features = R"({"Default.createAccountInApp": "1"})";
  advanceTestClock(1.0);
  ASSERT_TRUE(frames([&] { return !isShown(w.waitImage); }));
  // One failed request and one repetition; a higher count would mean that the window asks again
  // without pausing.
  EXPECT_EQ(calls("getGlobalFeatures"), 2u);
  EXPECT_TRUE(isShown(w.webpageButton));
  EXPECT_FALSE(isShown(w.homepageText));
  EXPECT_FALSE(isShown(w.waitText));

  // A screen change rebuilds the window open, as it was, without the waiting elements.
  const AccountWindowsShown shown = manager().accountWindowsShown();
  // The shown state was saved one line earlier because the rebuild replaces the windows it
  // describes. From here on the test goes through windows() and no longer uses w.
  manager().initAccountWindows();
  manager().showAccountWindowsAgain(shown);
  EXPECT_TRUE(isShown(windows().loginWindow));
  EXPECT_TRUE(isShown(windows().webpageButton));
  EXPECT_FALSE(isShown(windows().waitImage));
  EXPECT_FALSE(isShown(windows().createAccountWindow));

  // Without in-app creation the web page text stands there instead; Cancel closes the
  // data-package window too and no more feature requests go out.
  manager().updateCreateAccountGUI(false);
  EXPECT_FALSE(isShown(windows().webpageButton));
  EXPECT_TRUE(isShown(windows().homepageText));
  // Cancel reports CLOSE_DATA_WINDOW and not just HANDLED, since the caller has a window of its
  // own to close.
  EXPECT_EQ(press(windows().cancelButton), AccountWindowEvent::CLOSE_DATA_WINDOW);
  EXPECT_FALSE(manager().isAccountWindowVisible());
  EXPECT_FALSE(manager().isFeatureRetryScheduled());
}

TEST_F(AccountWindowsTest, AnAccountIsCreatedInTheWindowAndOnlyItsIdIsStored) {
  features = R"({"Default.createAccountInApp": "1"})";
  manager().showLoginWaiting();
  const AccountWindows& w = windows();
  ASSERT_TRUE(frames([&] { return isShown(w.webpageButton); }));
  EXPECT_EQ(press(w.webpageButton), AccountWindowEvent::HANDLED);
  ASSERT_TRUE(isShown(w.createAccountWindow));
  EXPECT_EQ(manager().getAccountBackButton(), w.createCancelButton);

  // Wrong input: the check's text, and nothing is sent.
  const struct {
    const wchar_t* account;
    const wchar_t* password;
    const wchar_t* repetition;
    const wchar_t* box;
  } wrong[] = {
      {L"@example.org", L"password1", L"password1", L"Error: Invalid E-Mail"},
      {L"pilot@", L"password1", L"password1", L"Error: Invalid E-Mail"},
      {L"pilot@example.org/x", L"password1", L"password1", L"Error: Invalid E-Mail"},
      {L"pilot@example.org", L"passwd7", L"passwd7",
       L"Error: Password must have at least 8 characters."},
      {L"pilot@example.org", L" password1", L" password1",
       L"Error: Password must not have leading or trailing whitespaces."},
      {L"pilot@example.org", L"password1\t", L"password1\t",
       L"Error: Password must not have leading or trailing whitespaces."},
      {L"pilot@example.org", L"password1", L"password2", L"Error: Passwords are not equal."},
  };
  // Each row breaks one rule and keeps those checked before it: "passwd7" has 7 characters, one
  // too few, while " password1" has 10 and so gets as far as the whitespace check.
  for (const auto& c : wrong) {
    SCOPED_TRACE(convertWStringToUtf8String(c.account) + " " +
                 convertWStringToUtf8String(c.password));
    type(w.accountIdEdit, c.account);
    type(w.newPassEdit, c.password);
    type(w.repeatPassEdit, c.repetition);
    EXPECT_EQ(press(w.createButton), AccountWindowEvent::HANDLED);
    // Comparing with a one-element list also proves that no second box appeared. Taking the texts
    // clears them, so each case starts with none.
    EXPECT_EQ(takeMessageBoxTexts(device->getGUIEnvironment()), std::vector<std::wstring>{c.box});
    EXPECT_TRUE(isShown(w.createAccountWindow));
  }
  EXPECT_EQ(calls("getNonce") + calls("createAccount"), 0u);

  // The service checks the nonce answer; the account id alone reaches the disk.
  type(w.accountIdEdit, L"pilot@example.org");
  type(w.newPassEdit, L"secret-\u00E9l\u00E8ve");
  type(w.repeatPassEdit, L"secret-\u00E9l\u00E8ve");
  // No frames run between this press and the checks below: fetching the nonce, creating the
  // account and storing its id all happen while the click is handled.
  EXPECT_EQ(press(w.createButton), AccountWindowEvent::HANDLED);
  EXPECT_TRUE(takeMessageBoxTexts(device->getGUIEnvironment()).empty());
  // The password must arrive as UTF-8: U+00E9 becomes C3 A9 and U+00E8 becomes C3 A8.
  EXPECT_EQ(accounts["pilot@example.org"], "secret-\xC3\xA9l\xC3\xA8ve");
  EXPECT_EQ(manager().getSubId(), "pilot@example.org");
  const std::string file = dir / "data/data.ini";
  EXPECT_EQ(IniFile(file).get("", "SubId"), "pilot@example.org");
  EXPECT_EQ(readFile(file).find("secret"), std::string::npos);
  EXPECT_EQ(IniFile(file).get("", "password"), "");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask removes the file type bits; what remains must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(manager().isAccountWindowVisible());
  EXPECT_TRUE(manager().isCatalogueRequested());

  // The same address again: the service says it exists and the window stays with its input.
  manager().showLoginToChangeAccount();
  EXPECT_FALSE(isShown(w.webpageButton));
  raise(w.createAccountWindow);
  // The boxes still hold the input from before, so the same address is sent again and the service
  // answers 1.
  EXPECT_EQ(press(w.createButton), AccountWindowEvent::HANDLED);
  const auto exists = takeMessageBoxTexts(device->getGUIEnvironment());
  ASSERT_EQ(exists.size(), 1u);
  // Looking for the text at position 0 only makes this a prefix test, as the message goes on after
  // that sentence.
  EXPECT_EQ(exists[0].rfind(L"Error: Account already exists.", 0), 0u);
  EXPECT_TRUE(isShown(w.createAccountWindow));
  EXPECT_EQ(press(w.createCancelButton), AccountWindowEvent::HANDLED);
  EXPECT_FALSE(isShown(w.createAccountWindow));
  EXPECT_TRUE(isShown(w.loginWindow));
}

TEST_F(AccountWindowsTest, LoginChecksItsInputAndWaitsForARunningStep) {
  accounts["pilot@example.org"] = "password1";
  manager().showLoginToChangeAccount();
  const AccountWindows& w = windows();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const struct {
    const wchar_t* account;
    const wchar_t* password;
    const wchar_t* box;
  } cases[] = {
      {L"", L"password1", L"Error: No account id/name given."},
      {L"pilot@example.org", L"", L"Error: Password must not be empty."},
      {L"pilot@example.org", L"password2", L"Incorrect password. Please try again..."},
      {L"  ", L"password1",
       L"Incorrect account id. Please try again..."},  // blanks are sent as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(convertWStringToUtf8String(c.box));
    type(w.accountEdit, c.account);
    type(w.passEdit, c.password);
    EXPECT_EQ(press(w.connectButton), AccountWindowEvent::HANDLED);
    EXPECT_EQ(takeMessageBoxTexts(env), std::vector<std::wstring>{c.box});
  }
  // The two cases with an empty field stop in the window. Only the wrong password and the blank
  // account id reach the service, which answers 1 and 2.
  EXPECT_EQ(calls("authenticate"), 2u);

  // While the catalogue is being asked for, "Log in" does nothing.
  type(w.accountEdit, L"pilot@example.org");
  type(w.passEdit, L"password1");
  manager().requestCatalogueFromWindow();
  manager().Update();
  // The request only starts in Update, so this confirms that a step is really running before the
  // button is tried.
  ASSERT_EQ(manager().getRunState(), 1);
  EXPECT_EQ(press(w.connectButton), AccountWindowEvent::HANDLED);
  EXPECT_TRUE(takeMessageBoxTexts(env).empty());
  EXPECT_EQ(calls("authenticate"), 2u);

  ASSERT_TRUE(frames([&] { return manager().getRunState() == 0; }));
  // The input is the same as in the ignored press, so its success now shows that only the running
  // step had held it back.
  EXPECT_EQ(press(w.connectButton), AccountWindowEvent::HANDLED);
  EXPECT_EQ(manager().getSubId(), "pilot@example.org");
  EXPECT_FALSE(isShown(w.loginWindow));
  EXPECT_EQ(readFile(dir / "data/data.ini").find("password1"), std::string::npos);
}

TEST_F(AccountWindowsTest, PasswordsStayMaskedUnlessTheEyeIsPressed) {
  const AccountWindows& w = windows();
  Skin* skin = context->skin;
  ASSERT_NE(skin, nullptr);
  // The eye buttons carry their style number as their element id, which lets the test read from
  // the id which picture is shown.
  const s32 eye = skin->getButtonStyle("eyeNormal");
  const s32 crossed = skin->getButtonStyle("eyeCrossedNormal");
  manager().showLoginToChangeAccount();
  raise(w.createAccountWindow);
  for (gui::IGUIEditBox* box : {w.passEdit, w.newPassEdit, w.repeatPassEdit}) {
    type(box, L"hunter22");
    EXPECT_TRUE(box->isPasswordBox());
    // The input methods' preview shows stars, never the characters.
    EXPECT_EQ(previewTextOf(box), L"********");
  }
  EXPECT_EQ(w.showButton->getID(), eye);
  EXPECT_EQ(w.showPassButton->getID(), eye);

  // The creation window's eye shows both of its boxes, a second press masks them again.
  press(w.showButton);
  EXPECT_FALSE(w.newPassEdit->isPasswordBox());
  EXPECT_FALSE(w.repeatPassEdit->isPasswordBox());
  // Shown in the box on request, still never in a preview.
  EXPECT_EQ(previewTextOf(w.newPassEdit), L"********");
  // The login window has an eye of its own, so its password box must not follow the one in the
  // creation window.
  EXPECT_TRUE(w.passEdit->isPasswordBox());
  EXPECT_EQ(w.showButton->getID(), crossed);
  press(w.showButton);
  EXPECT_TRUE(w.newPassEdit->isPasswordBox());
  EXPECT_TRUE(w.repeatPassEdit->isPasswordBox());
  EXPECT_EQ(w.showButton->getID(), eye);

  // The creation window was raised above the login window and has to be hidden before the login
  // window's eye is pressed.
  w.createAccountWindow->setVisible(false);
  press(w.showPassButton);
  EXPECT_FALSE(w.passEdit->isPasswordBox());
  EXPECT_EQ(w.showPassButton->getID(), crossed);

  // Rebuilt boxes start masked.
  manager().initAccountWindows();
  // The box was unmasked just before the rebuild, so this shows that the visible state is not
  // carried over.
  EXPECT_TRUE(windows().passEdit->isPasswordBox());
  EXPECT_EQ(windows().showPassButton->getID(), eye);
}
