/*
 * Drives an UpdateManager against a loopback account service behind TLS, without a real screen. A
 * request goes from the manager through the JSON-RPC client and its sender to the test server,
 * which answers from scripts, from a small account table or with one fixed raw body. Answers reach
 * the manager through frames(), which updates client and manager in turn, while login and account
 * creation use a blocking caller. Retry pauses run on a test clock. The tests then look at message
 * boxes, log lines, call counts and files in the temporary tree.
 */
#include "BlockingProcedureCaller.h"
#include "CURLRequestSender.h"
#include "CurlTestEnvironment.h"
#include "Drawer2D.h"
#include "GuiSearch.h"
#include "IniFile.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "NullDevice.h"
#include "PackageStorageFixture.h"
#include "RequestBasedJSONRPC2Client.h"
#include "SHA2.h"
#include "ScriptedRpcService.h"
#include "SpinningGUIImage.h"
#include "Timing.h"
#include "UpdateManager.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

namespace {

// The account service on loopback behind TLS, with accounts for the login and creation calls.
// The same server is the mirror.
class AccountServiceTest : public ::testing::Test, protected PackageStorageFixture {
 protected:
  // The certificate is made trusted before a request can go out, and the sender is created before
  // the client, which is handed a plain pointer to it.
  void SetUp() override {
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
    // The two account methods are computed from the table. An empty text for the others leaves
    // them to the scripts, which is how getNonce and getSubscriptionData get their answers.
    service.computed = [this](const std::string& method, const std::vector<IRPCValue*>& params) {
      return method == "createAccount" || method == "authenticate" ? accountAnswer(method, params)
                                                                   : std::string();
    };
    http.handle("/rpc", [this](const std::string& body) {
      // The body can be read here while a test sets the next one, so both sides take the lock.
      std::lock_guard<std::mutex> l(rawMutex);
      if (rawReply.empty()) return service.answer(body);
      return LoopbackHttpServer::Response{200, rawReply};
    });
    // The path is the MirrorPrefix from description() followed by its one file name.
    http.route("/d/Elements.dat", {200, "elements"});
    std::ofstream(path("data/data.ini")) << "SubId=pilot@example.org\n";
    sender = std::make_unique<CURLRequestSender>(tls.url("/rpc"));
    rpc = std::make_unique<RequestBasedJSONRPC2Client>(sender.get(), 1, false);
    // getSecs() follows this clock, so pauses of seconds are stepped through with
    // advanceTestClock() instead of being waited for.
    setTestClock(100.0);
  }
  // The manager goes first because it was given a plain pointer to the client, and the client goes
  // before the sender it was given.
  void TearDown() override {
    manager.reset();
    rpc.reset();
    clearTestClock();
    setTrustedCertificateFileForTests("");
  }

  // A service with accounts: creation needs the answer to the nonce it gave out.
  std::string accountAnswer(const std::string& method, const std::vector<IRPCValue*>& params) {
    // Parameters keep their positions: one that is not a string becomes an empty text, and the
    // cast is made after the type has been checked.
    std::vector<std::string> texts;
    for (IRPCValue* v : params)
      texts.push_back(v->getType() == IRPCValue::STRING ? static_cast<StringValue*>(v)->value
                                                        : std::string());
    // Login codes: 2 for an unknown id or too few parameters, 0 for the matching password, 1 for a
    // wrong one.
    if (method == "authenticate") {
      if (texts.size() < 2 || !accounts.count(texts[0])) return "2";
      return accounts[texts[0]] == texts[1] ? "0" : "1";
    }
    // Creation has its own codes: 0 refuses a wrong parameter count, nonce or hash, 1 means the id
    // exists and 2 means created. The hash is the SHA-256 of the nonce followed by the shared key,
    // and it is checked before the account table is touched.
    if (texts.size() != 4 || texts[2] != "n-1" || texts[3] != sha256("n-1" + key)) return "0";
    if (accounts.count(texts[0])) return "1";
    accounts[texts[0]] = texts[1];
    return "2";
  }

  // Replaces the fixture's manager and returns a reference that holds until the next call or
  // reset. The new manager is constructed before the old one is destroyed. An empty nonce key
  // leaves account creation unconfigured, and serviceSet false leaves the manager without an
  // account service.
  UpdateManager& make(irr::IrrlichtDevice* device, BlockingProcedureCaller* blocking = nullptr,
                      const std::string& nonceKey = "", bool serviceSet = true) {
    UpdateManager::Environment env;
    env.accountServiceSet = serviceSet;
    env.device = device;
    env.getPath = [this](const std::string& rel) { return path(rel); };
    env.storage = storage();
    env.log = log();
    env.buttonHeight = [] { return 40; };
    env.downloaderIdleWaitMs = 10;
    env.rpc = rpc.get();
    env.supportEmail = "support@example.org";
    env.accountURL = "https://accounts.example.org";
    env.blockingCaller = blocking;
    env.nonceKey = nonceKey;
    manager = std::make_unique<UpdateManager>(env);
    return *manager;
  }

  // Frames of the main loop until the condition holds.
  bool frames(const std::function<bool()>& done) {
    // The client is updated before the manager, so an answer it takes in can be acted on in the
    // same pass. The condition is looked at after both.
    return waitUntil([&] {
      rpc->update();
      manager->Update();
      return done();
    });
  }
  size_t calls(const std::string& method) { return service.calls(method); }
  // Builds a package description for use inside a JSON answer. The doubled backslashes put a
  // backslash and an n into the text, which the JSON parser turns into a line end. The mirror is
  // this fixture's own TLS port. The method hides the base class's description(), which gives a
  // file path, so tests call that one with its class name.
  std::string description(const std::string& name, const std::string& extra = "") const {
    return "Type=DATA\\nName=" + name +
           "\\nVendor=Acme\\nVersion=2\\nFileNames=Elements.dat\\nCheckSums=-\\n"
           "MirrorPrefix=/d/\\nMirror=127.0.0.1:" +
           std::to_string(tls.port()) + "\\n" + extra;
  }

  // Declaration order matters: the TLS server is built from the certificate folder and the HTTP
  // port, so both must come before it.
  LoopbackHttpServer http;
  TempFolder certificates;
  LoopbackTlsServer tls{certificates.path(), "service", "IP:127.0.0.1", http.port()};
  std::unique_ptr<CURLRequestSender> sender;
  std::unique_ptr<RequestBasedJSONRPC2Client> rpc;
  std::unique_ptr<UpdateManager> manager;
  ScriptedRpcService service;
  std::map<std::string, std::string> accounts;
  // When set, the whole body of every answer, whatever was asked.
  std::mutex rawMutex;
  std::string rawReply;
  // The service checks the creation hash with this key, so a manager that is to create accounts
  // must be made with the same one.
  const std::string key = "K3y-0f-twenty-chars!";
};

// Releases the manager, and its windows, before a screen declared earlier goes, whether the test
// ends or an assertion leaves it.
struct ReleasedFirst {
  // Refers to the fixture's pointer and not to a manager, so it can be declared before make() and
  // releases whichever manager is there at the end.
  std::unique_ptr<UpdateManager>& manager;
  ~ReleasedFirst() { manager.reset(); }
};

}  // namespace

TEST_F(AccountServiceTest, CatalogueDescriptionsAndDownloadEndInTheInstalledList) {
  // Version 1 is installed and the service offers version 2, which makes this package an update
  // that is ticked from the start.
  std::ofstream(PackageStorageFixture::description("OSM-Europe"))
      << "Type=TILES\nVersion=1\nDownloaded=1\n";
  service.script(
      "getSubscriptionData",
      R"([{"name": "OSM-Europe", "version": 2, "spaceReq": 5}, {"name": "Data-Europe", "version": 1, "spaceReq": 100000000},)"
      R"( {"name": "../evil", "version": 1, "spaceReq": 1}])");
  NullScreen screen;
  UpdateManager& m = make(screen.device);

  m.requestCatalogueFromWindow();
  // State 0 alone could also be the idle state, so the wait asks for a filled catalogue as well.
  ASSERT_TRUE(frames([&] { return m.getRunState() == 0 && !m.getCatalogue().empty(); }));
  EXPECT_EQ(m.getCatalogue().tickedNames(),
            std::vector<std::string>{"OSM-Europe"});  // the update is preticked
  EXPECT_EQ(takeMessageBoxTexts(screen.env),
            std::vector<std::wstring>{
                L"1 chart data packages can be updated.\nDo you whish to update now?"});
  EXPECT_TRUE(logged("unusable name"));

  // The region or the user ticks the chart data instead of the tiles.
  m.getCatalogue().untickAll();
  // Index 0 is Data-Europe although the service names it second, so the index follows the
  // catalogue's order and not the answer's.
  m.getCatalogue().setEntryTicked(0, true);
  service.script("getInfoFiles", "[{\"name\": \"Data-Europe\", \"content\": \"" +
                                     description("Europe") +
                                     "\"}, {\"name\": \"../evil\", \"content\": \"Type=DATA\"}]");
  m.requestDownloadOfTicked();
  // State 3 is awaited first, so that the wait for 0 sees the end of the download and not an idle
  // moment before it.
  ASSERT_TRUE(frames([&] { return m.getRunState() == 3; }));
  ASSERT_TRUE(frames([&] { return m.getRunState() == 0; }));
  EXPECT_EQ(calls("getInfoFiles"), 1u);
  EXPECT_EQ(IniFile(PackageStorageFixture::description("Data-Europe")).get("", "Downloaded"), "1");
  EXPECT_TRUE(exists(path("data/datRenames")));  // the chart file goes in place at the next load
  // The folder data/Packages/ followed by ../evil.ini leads to data/evil.ini, so this is where a
  // file written under that name would appear.
  EXPECT_FALSE(exists(path("data/evil.ini")));
  ASSERT_EQ(m.getInstalledPackages().size(), 2u);

  // Removal lists the files for the next start and drops the package at once.
  m.markForDelete("Data-Europe");
  EXPECT_EQ(m.getInstalledPackages().size(), 1u);
  // The description comes first, then the chart files. Their names are made from Vendor and Name
  // in the description, Acme and Europe, and not from the package name Data-Europe.
  EXPECT_EQ(readFile(path("data/remList.txt")),
            PackageStorageFixture::description("Data-Europe") + "\n" +
                path("ChartData/Acme_Europe.sci") + "\n" +
                path("ChartData/Acme_Europe/Elements.dat") + "\n");
}

TEST_F(AccountServiceTest, AnswersOfAnotherShapeShowTheProtocolBoxAndWriteNothing) {
  NullScreen screen;
  UpdateManager& m = make(screen.device);
  // Taken after make(), so files made during construction do not count as changes.
  const std::vector<std::string> before = allFiles();
  const std::wstring protocol =
      L"Protocol error while server communication.\nPlease update Veltrin or contact support via: "
      L"support@example.org";
  // One bad entry rejects the whole answer: a version given as text, a name given as a number, or
  // a second entry without content although the first is complete. An error from the service gets
  // another box than a malformed answer.
  const struct {
    const char* method;
    const char* result;
    const wchar_t* box;
  } cases[] = {
      {"getSubscriptionData", "null", protocol.c_str()},
      {"getSubscriptionData", R"([{"name": "Data-X", "version": "1", "spaceReq": 1}])",
       protocol.c_str()},
      {"getSubscriptionData", R"([{"name": 7, "version": 1, "spaceReq": 1}])", protocol.c_str()},
      {"getSubscriptionData", "error",
       L"Service down.\nPlease check your internet connection and try again later..."},
      {"getInfoFiles", "null", protocol.c_str()},
      {"getInfoFiles", R"([{"name": "Data-X", "content": "Type=DATA"}, {"name": "Data-Y"}])",
       protocol.c_str()},
      {"getInfoFiles", "error",
       L"Service down.\nPlease check your internet connection and try again later..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.result);
    service.script(c.method, c.result);
    if (std::string(c.method) == "getSubscriptionData") {
      m.requestCatalogueFromWindow();
    } else {
      // A catalogue entry to tick first.
      service.script("getSubscriptionData", R"([{"name": "Data-X", "version": 1, "spaceReq": 1}])");
      m.requestCatalogueFromWindow();
      ASSERT_TRUE(frames([&] { return m.getRunState() == 0 && !m.getCatalogue().empty(); }));
      m.getCatalogue().setEntryTicked(0, true);
      m.requestDownloadOfTicked();
    }
    // The count is read before the next frame runs. Waiting for a newer call as well as for state
    // 0 keeps an idle state from ending the wait before the request has gone out.
    const size_t sent = calls(c.method);
    ASSERT_TRUE(frames([&] { return calls(c.method) > sent && m.getRunState() == 0; }));
    EXPECT_EQ(takeMessageBoxTexts(screen.env), std::vector<std::wstring>{c.box});
    // This compares file names, so it shows that no file was added or removed.
    EXPECT_EQ(allFiles(), before);
  }

  // Nothing ticked: no request at all.
  m.getCatalogue().clear();
  m.requestDownloadOfTicked();
  m.Update();
  EXPECT_EQ(takeMessageBoxTexts(screen.env),
            std::vector<std::wstring>{L"No downloadable packages selected."});
  EXPECT_EQ(m.getRunState(), 0);
}

TEST_F(AccountServiceTest, TheFeatureListIsAskedAgainAfterGrowingPauses) {
  service.script("getGlobalFeatures", "error");
  UpdateManager& m = make(nullptr);
  m.requestGlobalFeatures();
  // Each failure waits longer before the next request: 1 s, then 2 s; no request in between.
  for (const double pause : {1.0, 2.0}) {
    ASSERT_TRUE(frames([&] { return m.isFeatureRetryScheduled(); }));
    const size_t sent = calls("getGlobalFeatures");
    // Stops 0.1 s short of the pause: for 1 s the clock moves 0.9 s and nothing may go out, then
    // the last 0.1 s releases the request.
    advanceTestClock(pause - 0.1);
    m.Update();
    EXPECT_TRUE(m.isFeatureRetryScheduled()) << pause;
    advanceTestClock(0.1);
    ASSERT_TRUE(frames([&] { return calls("getGlobalFeatures") == sent + 1; }));
  }
  // The third request was counted before this change, so its failure still schedules a retry.
  // Moving the clock by 4 s covers that pause, and the next request gets the list.
  service.script("getGlobalFeatures", R"({"Default.createAccountInApp": "1"})");
  ASSERT_TRUE(frames([&] { return m.isFeatureRetryScheduled(); }));
  advanceTestClock(4.0);
  ASSERT_TRUE(frames([&] { return m.isAccountCreationAllowed(); }));
  m.stopFeatureRequests();
}

TEST_F(AccountServiceTest, AServiceThatGivesNoFeatureListIsLeftAloneAfterFifteenSeconds) {
  NullScreen screen;
  const ReleasedFirst released{manager};
  // The login window is built from this file in the storage tree, so the real definition is copied
  // in before make().
  writeFile(path("media/GUI/login.gui"), readFile(std::string(VELTRIN_SOURCE_DIR) + "/media/GUI/login.gui"));
  service.script("getGlobalFeatures", "error");
  UpdateManager& m = make(screen.device);
  m.showLoginWaiting();
  const double start = getSecs();
  while (m.isAskingForFeatures()) {
    // The clock moves after the current request has failed or the asking has ended, so a slow real
    // answer uses up no test time. Half-second steps then reach the next retry or the limit.
    ASSERT_TRUE(frames([&] { return m.isFeatureRetryScheduled() || !m.isAskingForFeatures(); }));
    ASSERT_LE(getSecs() - start, UpdateManager::kFeatureAnswerSeconds);
    advanceTestClock(0.5);
    m.Update();
  }
  const size_t asked = calls("getGlobalFeatures");
  // With pauses of 1 s and then 2 s, requests go out at about 0, 1 and 3 s, so three fit well
  // inside the limit.
  EXPECT_GE(asked, 3u);
  EXPECT_EQ(std::wstring(m.getAccountWindows()->waitText->getText()),
            L"The account service does not answer. Close this window and open it again to retry.");
  EXPECT_FALSE(m.getAccountWindows()->waitImage->isVisible());
  advanceTestClock(120.0);
  // There is no event to wait for, so a few frames are run by hand to show that two more minutes
  // bring no further request.
  for (int i = 0; i < 5; ++i) {
    rpc->update();
    m.Update();
  }
  EXPECT_EQ(calls("getGlobalFeatures"), asked);

  // Opening the window again is the pilot's retry.
  m.showLoginWaiting();
  ASSERT_TRUE(frames([&] { return calls("getGlobalFeatures") == asked + 1; }));
  EXPECT_EQ(std::wstring(m.getAccountWindows()->waitText->getText()),
            L"Asking the account service what it offers...");
  m.stopFeatureRequests();
}

TEST_F(AccountServiceTest, WithoutAServiceNothingIsAskedWhateverThePilotPresses) {
  NullScreen screen;
  const ReleasedFirst released{manager};
  std::ofstream(PackageStorageFixture::description("Data_Alps"))
      << "Type=DATA\nName=Alps\nVendor=Acme\nDownloaded=1\n";
  // The key is passed, so a missing key cannot be the reason that nothing is sent; serviceSet has
  // to be.
  UpdateManager& m = make(screen.device, nullptr, key, false);
  m.showLoginWaiting();
  m.requestCatalogueFromWindow();
  m.requestDownloadOfTicked();
  EXPECT_FALSE(m.login("pilot@example.org", "password1"));
  for (int i = 0; i < 5; ++i) {
    advanceTestClock(1.0);
    rpc->update();
    m.Update();
  }
  EXPECT_FALSE(m.isAskingForFeatures());
  EXPECT_EQ(m.getRunState(), 0);
  // This counts requests to the server whatever their method, so it also covers calls the test
  // does not name.
  EXPECT_EQ(http.requestCount(), 0);
  EXPECT_EQ(m.getInstalledPackages().size(), 1u);  // the offline parts still work
}

TEST_F(AccountServiceTest, AnAccountIsCreatedWithTheNonceAnswerAndLoggedInto) {
  NullScreen screen;
  Drawer2D::initStaticVars();
  Drawer2D drawer(screen.device);
  BlockingProcedureCaller blocking(rpc.get(), screen.device, &drawer, nullptr);
  // The script is a JSON string, so the manager receives n-1, the nonce that accountAnswer()
  // expects in the hash.
  service.script("getNonce", "\"n-1\"");
  {
    UpdateManager& unconfigured = make(screen.device, &blocking);
    EXPECT_FALSE(unconfigured.createAccount("new@example.org", "password1", "password1"));
    EXPECT_EQ(takeMessageBoxTexts(screen.env),
              std::vector<std::wstring>{L"Error: Account service not configured."});
  }
  UpdateManager& m = make(screen.device, &blocking, key);
  EXPECT_FALSE(m.createAccount("new@example.org", "password1", "password2"));
  EXPECT_EQ(takeMessageBoxTexts(screen.env),
            std::vector<std::wstring>{L"Error: Passwords are not equal."});
  // The passwords are compared before the service is contacted.
  EXPECT_EQ(calls("getNonce"), 0u);

  // The line end must be taken off the id before it is sent and stored: the later login finds the
  // account without it.
  ASSERT_TRUE(m.createAccount("new@example.org\n", "password1", "password1"));
  EXPECT_EQ(m.getSubId(), "new@example.org");
  EXPECT_EQ(IniFile(path("data/data.ini")).get("", "SubId"), "new@example.org");
  EXPECT_EQ(readFile(path("data/data.ini")).find("password1"), std::string::npos);
  EXPECT_TRUE(m.isCatalogueRequested());
  EXPECT_TRUE(takeMessageBoxTexts(screen.env).empty());

  EXPECT_FALSE(m.createAccount("new@example.org", "password1", "password1"));
  const auto exists = takeMessageBoxTexts(screen.env);
  ASSERT_EQ(exists.size(), 1u);
  EXPECT_EQ(exists[0].substr(exists[0].find(L"reset")),
            L"reset it via https://accounts.example.org/login or contact support@example.org .");

  EXPECT_FALSE(m.login("new@example.org", "password2"));
  EXPECT_FALSE(m.login("", "password2"));
  EXPECT_EQ(takeMessageBoxTexts(screen.env),
            (std::vector<std::wstring>{L"Incorrect password. Please try again...",
                                       L"Error: No account id/name given."}));
  EXPECT_TRUE(m.login("new@example.org", "password1"));
  // The wrong and the right password made one call each. The empty id was refused without asking,
  // and account creation logged in without an authenticate call.
  EXPECT_EQ(calls("authenticate"), 2u);

  service.script("getNonce", "7");
  EXPECT_FALSE(m.createAccount("other@example.org", "password1", "password1"));
  EXPECT_EQ(takeMessageBoxTexts(screen.env).size(), 1u);
  // The two calls are the successful creation and the one for an existing id. A number as nonce
  // ends the last attempt before createAccount.
  EXPECT_EQ(calls("createAccount"), 2u);
}

// Answers that are cut, not JSON, of another kind or of a hostile size: the login and the account
// creation fail with one box and the stored account stays as it was.
TEST_F(AccountServiceTest, BrokenAnswersToLoginAndCreationChangeNoAccount) {
  // Without this hook the scripts also answer authenticate and createAccount, which the account
  // table would otherwise handle.
  service.computed = nullptr;
  NullScreen screen;
  Drawer2D::initStaticVars();
  Drawer2D drawer(screen.device);
  BlockingProcedureCaller blocking(rpc.get(), screen.device, &drawer, nullptr);
  UpdateManager& m = make(screen.device, &blocking, key);
  const std::string stored = readFile(path("data/data.ini"));
  const std::vector<std::wstring> bad{L"Bad response from server."};
  const std::vector<std::wstring> protocol{
      L"Protocol error while server communication.\nPlease update Veltrin or contact support via: "
      L"support@example.org"};
  const struct {
    const char* name;
    // An empty text here selects the scripted result, so the case named "an empty body" sends a
    // single space.
    std::string raw;     // the whole body; empty: the result below in a JSON-RPC answer
    std::string result;  // of authenticate, getNonce and createAccount
    std::vector<std::wstring> loginBoxes;
    std::vector<std::wstring> creationBoxes;
  } cases[] = {
      {"an empty body", " ", "", bad, bad},
      {"not JSON", "<html>gateway</html>", "", bad, bad},
      {"cut in the result", R"({"jsonrpc": "2.0", "id": 0, "result": )", "", bad, bad},
      {"cut in an escape", R"({"jsonrpc": "2.0", "id": 0, "result": "\u00)", "", bad, bad},
      {"nested past the limit", std::string(100000, '['), "", bad, bad},
      {"a string", "", R"("0")", protocol, protocol},
      {"null", "", "null", protocol, protocol},
      // An unknown login code fails without a message; a number is no nonce.
      {"a number past long", "", "99999999999999999999999", {}, protocol},
      {"an array", "", "[0]", protocol, protocol},
      {"an invalid byte", "", "\"\xff\xfe\"", protocol, protocol},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> l(rawMutex);
      rawReply = c.raw;
    }
    // While a raw body is set these scripts go unused, because the handler sends that body for
    // whatever is asked.
    for (const char* method : {"authenticate", "getNonce", "createAccount"}) service.script(method, c.result);
    // This id differs from the stored one, so a login that counted as successful would show up in
    // getSubId().
    EXPECT_FALSE(m.login("pilot2@example.org", "password1"));
    EXPECT_EQ(takeMessageBoxTexts(screen.env), c.loginBoxes);
    EXPECT_FALSE(m.createAccount("new@example.org", "password1", "password1"));
    EXPECT_EQ(takeMessageBoxTexts(screen.env), c.creationBoxes);
    EXPECT_EQ(m.getSubId(), "pilot@example.org");
    EXPECT_EQ(readFile(path("data/data.ini")), stored);
  }
}

TEST_F(AccountServiceTest, AnAccountWindowWithoutItsDefinitionStaysClosedWithOneLogLineAndABox) {
  NullScreen screen;
  const std::string login = readFile(std::string(VELTRIN_SOURCE_DIR) + "/media/GUI/login.gui");
  const std::string creation =
      readFile(std::string(VELTRIN_SOURCE_DIR) + "/media/GUI/createAccount.gui");
  // The edits below search for these lines. If one were missing, find() would give npos and
  // replace() would throw.
  ASSERT_NE(login.find("Id = twait\n"), std::string::npos);
  ASSERT_NE(creation.find("Id = bcreate\n"), std::string::npos);
  // "bcreate" is the last element.
  std::string creationAsText = creation;
  // 13 is the length of "Type = Button". The search from the end changes the type of bcreate
  // alone, so its id is still found but on the wrong kind of element.
  creationAsText.replace(creationAsText.rfind("Type = Button"), 13, "Type = Text");
  // Renames the id and keeps the element. The replaced length is the id plus 6, for "Id = " and
  // the line end: 11 characters for twait.
  auto without = [](std::string text, const std::string& id) {
    return text.replace(text.find("Id = " + id + "\n"), id.size() + 6, "Id = other\n");
  };
  // The two windows are judged separately, so a definition that fails for one must still leave the
  // other built.
  const struct {
    const char* loginFile;  // null: no file
    std::string loginText;
    const char* creationFile;
    std::string creationText;
    const char* loginLog;  // null: built
    const char* creationLog;
  } cases[] = {
      {nullptr, "", nullptr, "", "login.gui is missing or has no elements",
       "createAccount.gui is missing or has no elements"},
      {"login.gui", without(login, "twait"), "createAccount.gui", creation,
       "login.gui has no element \"twait\"", nullptr},
      {"login.gui", login, "createAccount.gui", without(creation, "bcreate"), nullptr,
       "createAccount.gui has no element \"bcreate\""},
      {"login.gui", login, "createAccount.gui", creationAsText, nullptr,
       "createAccount.gui has no fitting element \"bcreate\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loginLog ? c.loginLog : c.creationLog);
    // Files of the previous case would otherwise still be found.
    std::filesystem::remove_all(path("media"));
    if (c.loginFile) writeFile(path("media/GUI/") + c.loginFile, c.loginText);
    if (c.creationFile) writeFile(path("media/GUI/") + c.creationFile, c.creationText);
    // The managers of the loop write to one log, so it is emptied before the next one is
    // constructed.
    logLines.clear();
    UpdateManager& m = make(screen.device);  // builds the windows
    const AccountWindows& w = *m.getAccountWindows();
    const size_t accountLines =
        size_t(std::count_if(logLines.begin(), logLines.end(), [](const std::string& line) {
          return line.find("login.gui") != std::string::npos ||
                 line.find("createAccount.gui") != std::string::npos;
        }));
    // Each window that is left out logs one line, so the first case expects two lines and the
    // others one.
    EXPECT_EQ(accountLines, size_t(c.loginLog != nullptr) + size_t(c.creationLog != nullptr));
    if (c.loginLog) {
      EXPECT_TRUE(logged(std::string("The login window is left out: media/GUI/") + c.loginLog));
    }
    if (c.creationLog) {
      EXPECT_TRUE(logged(std::string("The account-creation window is left out: media/GUI/") +
                         c.creationLog));
    }
    EXPECT_EQ(w.loginWindow == nullptr, c.loginLog != nullptr);
    EXPECT_EQ(w.createAccountWindow == nullptr, c.creationLog != nullptr);

    // Opening a window that was left out shows why, once, and nothing else opens.
    m.showLoginWaiting();
    m.stopFeatureRequests();
    // With a login window, the missing creation window is reached through a button, pressed here
    // by an event built by hand. Without one, showLoginWaiting() has already shown the box and
    // there is no login window to press a button in.
    if (w.loginWindow) {
      m.updateCreateAccountGUI(true);
      irr::SEvent press{};
      press.EventType = irr::EET_GUI_EVENT;
      press.GUIEvent.Caller = w.webpageButton;
      press.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
      EXPECT_EQ(m.processAccountWindowEvent(press), AccountWindowEvent::HANDLED);
    }
    const auto boxes = takeMessageBoxTexts(screen.env);
    // One box in each case: from showLoginWaiting() in the first two and from the button press in
    // the last two.
    ASSERT_EQ(boxes.size(), size_t(c.loginLog || c.creationLog));
    EXPECT_EQ(boxes[0].rfind(L"This window cannot be shown: ", 0), 0u);
    EXPECT_EQ(boxes[0].find(L"is left out"), std::wstring::npos);
    // When the creation window cannot open, the login window stays visible.
    EXPECT_EQ(m.isAccountWindowVisible(), c.loginLog == nullptr);
  }
  manager.reset();  // its windows go while the screen exists
}
