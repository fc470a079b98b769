// Libraries: veltrin_test_panels procedures logbook
// The user-data sync window on the null device with the real flight-plan and logbook managers
// in a program folder of their own (the window's definition comes from VELTRIN_BIN_DIR): files
// written and read back by merge or replace, damaged files, and the account service on
// loopback behind TLS (password dialog, wrong password, missing data, byte-exact payloads).
#include "AggregateGUIElement.h"
#include "BeautifulGUIButton.h"
#include "BlockingProcedureCaller.h"
#include "CMBox.h"
#include "CURLRequestSender.h"
#include "CurlTestEnvironment.h"
#include "Drawer2D.h"
#include "EditBoxDialog.h"
#include "GuiSearch.h"
#include "IniFile.h"
#include "ItemSelectElement.h"
#include "JSONParser.h"
#include "JSONWriter.h"
#include "LogbookManager.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "PackageStorageFixture.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "RequestBasedJSONRPC2Client.h"
#include "SHA2.h"
#include "ScriptedRpcService.h"
#include "StringUtils.h"
#include "SyncManager.h"
#include "SyncPayload.h"
#include "UpdateManager.h"
#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace {

// Binary mode keeps the bytes of compressed files unchanged. A file that cannot be opened reads as
// an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces existing content. The temporary stream is closed at the end of the statement, so the
// bytes are written before the caller goes on.
void writeText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Hands the event straight to the receiver without mouse input or a queue, so the receiver has to
// be the element that handles this button.
void clickOn(irr::gui::IGUIElement* receiver, irr::gui::IGUIElement* button) {
  ASSERT_NE(button, nullptr);
  receiver->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, button));
}

// Columns not set here stay empty. Two flights with the same date and departure differ only in
// their remarks, which lets the merge test see which of them was kept.
LogbookManager::Entry flight(const std::string& date, const std::string& departure,
                             const std::string& remarks) {
  LogbookManager::Entry e{};
  e[LogbookManager::DATE_COLUMN] = date;
  e[LogbookManager::DEPARTURE_TIME_COLUMN] = departure;
  e[LogbookManager::ARRIVAL_TIME_COLUMN] = departure;
  e[LogbookManager::REMARKS_COLUMN] = remarks;
  return e;
}

// One request as the service received it, with its parameters in the order sent.
struct Call {
  std::string method;
  std::vector<std::string> params;
};

// Wires the sync window to its managers and to a scripted account service. Two folders are in use:
// ctx.getPath() holds flight plans, logbook and exported files, while path() holds the update
// manager's data.ini with the account. A test calls make(), scripts the service if needed, starts
// an action and then plays the user in the dialogs that follow; message boxes, the window's state
// and the recorded calls show the result.
class SyncTest : public ::testing::Test, protected PackageStorageFixture {
 protected:
  void SetUp() override {
    // The server must be up before its certificate path and URL are used below. If this fails,
    // TearDown still runs, which is why it tolerates members that were never created.
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
    http.handle("/rpc", [this](const std::string& body) { return answer(body); });
    // Sender, RPC client and blocking caller are built in this order because each is given a raw
    // pointer to the one before.
    sender = std::make_unique<CURLRequestSender>(tls.url("/rpc"));
    rpc = std::make_unique<RequestBasedJSONRPC2Client>(sender.get(), 1, false);
    Drawer2D::initStaticVars();
    drawer = std::make_unique<Drawer2D>(screen.device);
    blocking = std::make_unique<BlockingProcedureCaller>(rpc.get(), screen.device, drawer.get(), nullptr);
    std::filesystem::create_directories(ctx.getPath("data/"));
    std::filesystem::create_directories(ctx.getPath("Logs/"));
    // Two plans without waypoints to work on, written before the manager is created so that they
    // are there whenever it reads the file.
    writeText(ctx.getPath("data/fpl.ini"), "[/A]\ncnt=0\n[/B]\ncnt=0\n");
    procedures = std::make_unique<ProcedureManager>(&ctx);
    LogbookManager::Environment logEnv;
    logEnv.getPath = [this](const std::string& rel) { return ctx.getPath(rel); };
    logbook = std::make_unique<LogbookManager>(logEnv);
    writeText(path("data/data.ini"), "SubId=pilot@example.org\n");
  }
  // The window goes first because it holds raw pointers to the update manager, the RPC client and
  // the blocking caller. These then go in the reverse order of their creation. remove() gives up
  // the parent's reference and drop() the one from new. The certificate setting belongs to no
  // object of the test, so it has to be reset by hand.
  void TearDown() override {
    if (sync) {
      sync->remove();
      sync->drop();
    }
    updates.reset();
    blocking.reset();
    rpc.reset();
    setTrustedCertificateFileForTests("");
  }

  // The window over an account with this nonce key (empty: the service is not configured).
  SyncManager& make(const std::string& nonceKey = KEY) {
    // An earlier window must be gone before updates is replaced below, since it still points to
    // the old manager.
    if (sync) {
      sync->remove();
      sync->drop();
    }
    UpdateManager::Environment u;
    u.device = screen.device;
    u.getPath = [this](const std::string& rel) { return path(rel); };
    u.storage = storage();
    u.log = log();
    u.downloaderIdleWaitMs = 10;
    u.lanCachePort = -1;
    u.rpc = rpc.get();
    u.blockingCaller = blocking.get();
    u.nonceKey = nonceKey;
    updates = std::make_unique<UpdateManager>(u);

    SyncManager::Environment env;
    env.device = screen.device;
    env.drawer = drawer.get();
    // Files are saved and browsed under the context's folder, not under path() as for the update
    // manager above.
    env.getPath = [this](const std::string& rel) { return ctx.getPath(rel); };
    env.rowHeight = [] { return 30; };
    env.updates = updates.get();
    env.rpc = rpc.get();
    env.blockingCaller = blocking.get();
    // The aircraft import refuses any text, so this kind is only good for exporting here.
    env.kinds[SyncManager::AIRCRAFTS] = {[this] { return ctx.aircraft.exportData(); },
                                         [](const std::string&, bool) { return false; }};
    env.kinds[SyncManager::FLIGHTPLANS] = {
        [this] { return procedures->exportData(); },
        [this](const std::string& text, bool merge) { return procedures->importData(text, merge); }};
    // Saving is part of a successful import: the && skips save() when the text is not accepted,
    // and a failed save counts as a failed import.
    env.kinds[SyncManager::LOGBOOK] = {
        [this] { return logbook->exportCSV(); },
        [this](const std::string& text, bool merge) {
          return logbook->importCSV(text, merge) && logbook->save();
        }};
    // The reference from new stays with the fixture, which releases it in TearDown or in the next
    // make().
    sync = new SyncManager(env);
    return *sync;
  }

  // The user's steps.
  void press(const char* id) { clickOn(sync, sync->getElementById(id)); }
  // Shown again first, because a finished import hides the window. The kind has to be selected
  // before the button is pressed, since the action works on the selection.
  void start(int kind, const char* id) {
    sync->setVisible(true);
    sync->getList()->setSelected(kind);
    press(id);
  }
  // The three buttons are, by position, 0 for replacing the local data, 1 for merging and 2 for
  // cancelling. The click goes to the button's parent, the element that deals with it.
  void choose(size_t position) {
    ASSERT_EQ(sync->getChoiceButtons().size(), 3u);
    clickOn(sync->getChoiceButtons()[position]->getParent(), sync->getChoiceButtons()[position]);
  }
  // Null while no file browser is open, which the callers check first.
  ItemSelectElement* browser() { return dynamic_cast<ItemSelectElement*>(sync->getFileBrowser()); }
  // The name is given without a folder or an extension: "trip" ends up as Logs/trip.flightplans.
  void saveAs(const std::wstring& name) {
    ItemSelectElement* b = browser();
    ASSERT_NE(b, nullptr);
    b->getNameEdit()->setText(name.c_str());
    clickOn(b, b->getPositiveButton());
  }
  void open(const std::string& name) {
    ItemSelectElement* b = browser();
    ASSERT_NE(b, nullptr);
    const auto& lines = b->getLineItemIndices();
    // i counts the rows on display, and lines[i] is the index of that row's item. The item gives
    // the name, whereas the row index picks the element to activate.
    for (irr::u32 i = 0; i < lines.size(); ++i) {
      if (b->getItems()[lines[i]]->relativePath != name) continue;
      b->getFilesAggregation()->getSubElement(i)->setActive(true, true);
      clickOn(b, b->getPositiveButton());
      return;
    }
    ADD_FAILURE() << name << " is not listed";
  }
  // The text is typed in both cases, so with ok = false a test can check that a cancelled dialog
  // keeps nothing of it.
  void password(const std::wstring& text, bool ok) {
    EditBoxDialog* dialog = sync->getPasswordDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->getEditBox()->setText(text.c_str());
    clickOn(dialog, ok ? dialog->getPositiveButton() : dialog->getNegativeButton());
  }
  // Boxes are taken away when read, so each check sees those that appeared since the last one, in
  // their order.
  std::vector<std::wstring> boxes() { return takeMessageBoxTexts(screen.env); }

  // The service: each method answers with the first of its scripted results (the last one
  // stays), recording every call.
  LoopbackHttpServer::Response answer(const std::string& body) {
    return ScriptedRpcService::answerCalls(body, [this](const std::string& method, const std::vector<IRPCValue*>& params) {
      // Requests are answered outside the test's own flow of control, so the scripts and the call
      // list are touched under the lock.
      std::lock_guard<std::mutex> lock(mutex);
      std::deque<std::string>& scripted = results[method];
      // The results are raw JSON, and a method without a script answers null. With "n-1" and "n-2"
      // scripted, the first call gets n-1 and the later ones n-2, because the last entry is not
      // removed.
      const std::string result = scripted.empty() ? "null" : scripted.front();
      if (scripted.size() > 1) scripted.pop_front();
      calls.push_back(Call{method, ScriptedRpcService::stringParams(params)});
      return result;
    });
  }
  // Moving the list out leaves it empty, so the next call returns only what was sent in between.
  std::vector<Call> takeCalls() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::move(calls);
  }
  // Replaces the method's whole queue, including an answer left over from an earlier script.
  void script(const std::string& method, std::deque<std::string> answers) {
    std::lock_guard<std::mutex> lock(mutex);
    results[method] = std::move(answers);
  }
  // The content may be a compressed payload with arbitrary bytes, so it has to be escaped to fit
  // into a JSON string.
  static std::string downloadAnswer(int code, const std::string& content) {
    return "{\"resultCode\": " + std::to_string(code) +
           ", \"content\": " + escapeAndQuoteJSONString(content, false) + "}";
  }

  static constexpr const char* KEY = "K3y-0f-twenty-chars!";
  // The declaration order matters from here on: ctx needs the screen's device, and tls needs the
  // certificate folder and the port of http when it is initialised.
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device, {}};
  LoopbackHttpServer http;
  TempFolder certificates;
  LoopbackTlsServer tls{certificates.path(), "service", "IP:127.0.0.1", http.port()};
  std::unique_ptr<CURLRequestSender> sender;
  std::unique_ptr<RequestBasedJSONRPC2Client> rpc;
  std::unique_ptr<Drawer2D> drawer;
  std::unique_ptr<BlockingProcedureCaller> blocking;
  std::unique_ptr<UpdateManager> updates;
  std::unique_ptr<ProcedureManager> procedures;
  std::unique_ptr<LogbookManager> logbook;
  SyncManager* sync = nullptr;
  // Guards results and calls.
  std::mutex mutex;
  std::map<std::string, std::deque<std::string>> results;
  std::vector<Call> calls;
};

}  // namespace

TEST_F(SyncTest, FlightPlansGoToAFileAndComeBackMergedOrReplacing) {
  make();
  // This is the manager's live data, so the edits below show up in exportData() and in the merge
  // without a reload.
  IniFile& plans = *procedures->getSavedFlightPlans();
  const std::string saved = procedures->exportData();
  start(SyncManager::FLIGHTPLANS, "bexport");
  EXPECT_EQ(sync->getState(), SyncManager::EXPORT_SAVE);
  saveAs(L"trip");
  const std::string file = ctx.getPath("Logs/trip.flightplans");
  // The file is exactly the compressed export, with nothing added around it.
  EXPECT_EQ(readText(file), compressString(saved));
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Successfully saved to:\n\n" + convertUtf8ToWString(file)});
  EXPECT_EQ(sync->getState(), SyncManager::IDLE);

  // Locally: /A gone, /B changed, /C new. Merging brings /A back and keeps the rest.
  plans.removeSection("/A");
  plans.set("/B", "note", "local");
  plans.set("/C", "cnt", "0");
  start(SyncManager::FLIGHTPLANS, "bimport");
  EXPECT_EQ(sync->getState(), SyncManager::IMPORT_CHOICE);
  choose(1);
  EXPECT_TRUE(sync->getMergeMode());
  open("trip.flightplans");
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Data has been applied."});
  EXPECT_FALSE(sync->isVisible());
  EXPECT_TRUE(plans.isSectionAvailable("/A"));
  // The file's /B has no note, so the note's survival shows that merging leaves an existing
  // section alone.
  EXPECT_EQ(plans.get("/B", "note"), "local");
  EXPECT_TRUE(plans.isSectionAvailable("/C"));
  // The merged plans are also on disk, not just in memory.
  EXPECT_EQ(readText(ctx.getPath("data/fpl.ini")), procedures->exportData());

  // "Delete all" puts the file's plans in place of all local ones.
  start(SyncManager::FLIGHTPLANS, "bimport");
  choose(0);
  EXPECT_FALSE(sync->getMergeMode());
  open("trip.flightplans");
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Data has been applied."});
  // Equal to the text from the start, so both /C and the note in /B are gone.
  EXPECT_EQ(procedures->exportData(), saved);

  // "Cancel" in the choice and in the browser end the action without a change.
  start(SyncManager::FLIGHTPLANS, "bimport");
  choose(2);
  EXPECT_EQ(sync->getState(), SyncManager::IDLE);
  start(SyncManager::FLIGHTPLANS, "bexport");
  clickOn(browser(), browser()->getNegativeButton());
  EXPECT_EQ(sync->getState(), SyncManager::IDLE);
  // Nothing was read since the last import, so this covers both cancelled actions.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SyncTest, AFileThatDoesNotDecodeChangesNothingEvenWhenReplacing) {
  make();
  const std::string saved = procedures->exportData();
  const std::string before = readText(ctx.getPath("data/fpl.ini"));
  const std::string good = compressString("[/X]\ncnt=0\n");
  // The cases are a valid payload without its last 6 bytes, two made of raw bytes, and an empty
  // file. The raw ones pass their length, 4 and 4 + 13 = 17, because a plain C string would end at
  // the first zero byte.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut.flightplans", good.substr(0, good.size() - 6)},
      {"short.flightplans", std::string("\x03\0\0\0", 4)},
      {"empty.flightplans", ""},
      {"garbage.flightplans", std::string("\x0b\0\0\0garbage-bytes", 17)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeText(ctx.getPath(std::string("Logs/") + c.name), c.bytes);
    start(SyncManager::FLIGHTPLANS, "bimport");
    // Replacing is the harder case: if local plans were deleted before the file is decoded, the
    // comparisons below would fail.
    choose(0);
    open(c.name);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: The data could not be read."});
    EXPECT_EQ(procedures->exportData(), saved);
    EXPECT_EQ(readText(ctx.getPath("data/fpl.ini")), before);
    EXPECT_EQ(sync->getState(), SyncManager::IDLE);
  }
}

TEST_F(SyncTest, ActionsNeedASelectionAnAccountAndTheServiceKey) {
  make("");
  // An index of -1 clears the list's selection.
  sync->getList()->setSelected(-1);
  press("bexport");
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: Nothing selected."});
  // Neither action opens a dialog, so both can be started in a row and their messages read
  // together.
  start(SyncManager::LOGBOOK, "bupload");
  start(SyncManager::LOGBOOK, "bdownload");
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"Error: Account service not configured.",
                                                L"Error: Account service not configured."}));
  EXPECT_EQ(sync->getPasswordDialog(), nullptr);
  // The account is removed before make(), so that the new update manager starts without one.
  writeText(path("data/data.ini"), "");
  make();
  start(SyncManager::LOGBOOK, "bimport");
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: Missing account."});
  // The account is checked before the choice dialog opens, even for an import from a local file.
  EXPECT_EQ(sync->getChoiceDialog(), nullptr);
  EXPECT_TRUE(takeCalls().empty());

  // Help leaves the window hidden.
  press("bhelp");
  EXPECT_FALSE(sync->isVisible());
}

TEST_F(SyncTest, UploadAsksForThePasswordAndSendsThePayloadByteExact) {
  // The umlaut, the quotes and the comma have to survive CSV quoting, compression and JSON
  // escaping for the payload comparison below to hold.
  ASSERT_TRUE(logbook->addEntry(flight("2024-05-01", "10:00:00", "Über \"Alpen\", 2 h")));
  make();
  start(SyncManager::LOGBOOK, "bupload");
  EXPECT_EQ(sync->getState(), SyncManager::UPLOAD_PASSWORD);
  ASSERT_NE(sync->getPasswordDialog(), nullptr);
  EXPECT_EQ(sync->getPasswordDialog()->getTitle()->getText(),
            std::wstring(L"Please provide the password for your account:\npilot@example.org"));
  password(L"typed", false);
  EXPECT_EQ(sync->getState(), SyncManager::IDLE);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_FALSE(updates->hasPassword());

  // The inner quotes make these JSON strings. The upload's result is a bare number, where 0 means
  // success and 3 a wrong account or password.
  script("getNonce", {"\"n-1\"", "\"n-2\""});
  script("uploadUserData", {"0"});
  start(SyncManager::LOGBOOK, "bupload");
  password(L"secret", true);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Upload successful."});
  std::vector<Call> sent = takeCalls();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "getNonce");
  EXPECT_EQ(sent[1].method, "uploadUserData");
  const std::string payload = compressString(logbook->exportCSV());
  // After account and password come the export's name, the payload, the nonce and a SHA-256 over
  // nonce and key. The key itself is not among the parameters.
  EXPECT_EQ(sent[1].params,
            (std::vector<std::string>{"pilot@example.org", "secret", "export.logbook", payload,
                                      "n-1", sha256(std::string("n-1") + KEY)}));
  // Kept for the run, never written.
  EXPECT_EQ(updates->getPassword(), "secret");
  EXPECT_EQ(readText(path("data/data.ini")).find("secret"), std::string::npos);

  // A wrong password asks again; the new one goes out with a fresh nonce.
  script("uploadUserData", {"3", "0"});
  // The password kept from the first upload is used right away, so the refusal appears without a
  // dialog before it.
  start(SyncManager::LOGBOOK, "bupload");
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Wrong account id or password."});
  EXPECT_EQ(sync->getState(), SyncManager::UPLOAD_PASSWORD);
  password(L"better", true);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Upload successful."});
  sent = takeCalls();
  // Two attempts with two calls each, so the uploads are at 1 and 3.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1].params[1], "secret");
  EXPECT_EQ(sent[3].params[1], "better");
  EXPECT_EQ(sent[3].params[4], "n-2");

  // An answer of another kind is no success.
  script("uploadUserData", {"\"0\""});
  start(SyncManager::LOGBOOK, "bupload");
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Upload not successful."});
}

TEST_F(SyncTest, DownloadAppliesOnlyWhatTheServiceHasAndMergesByKey) {
  ASSERT_TRUE(logbook->addEntry(flight("2024-05-01", "10:00:00", "local")));
  const std::string before = logbook->exportCSV();
  // This second logbook works in the path() folder, apart from the local one, and supplies a
  // genuine export as the service's data.
  LogbookManager::Environment otherEnv;
  otherEnv.getPath = [this](const std::string& rel) { return path(rel); };
  LogbookManager remote(otherEnv);
  // Same date and departure as the local flight, so these two collide in the merge, while the next
  // one is new.
  ASSERT_TRUE(remote.addEntry(flight("2024-05-01", "10:00:00", "remote")));
  ASSERT_TRUE(remote.addEntry(flight("2024-06-02", "09:30:00", "new")));
  make();
  // With a password already set, the downloads start without the dialog.
  updates->setPassword("secret", false);
  script("getNonce", {"\"n-1\""});

  // Each answer fails in its own way: no data on the service, content that does not decode, a
  // payload cut to 20 bytes, an answer that is no object, one without content, and an unexpected
  // code. The box tells undecodable data from a failed download.
  const struct {
    std::string answer;
    const wchar_t* box;
  } failures[] = {
      {downloadAnswer(1, ""), L"Requested data does not exist on remote server."},
      {downloadAnswer(0, "not a payload"), L"Error: The data could not be read."},
      {downloadAnswer(0, compressString(remote.exportCSV()).substr(0, 20)), L"Error: The data could not be read."},
      {"[1]", L"Download not successful."},
      {"{\"resultCode\": 0}", L"Download not successful."},
      {downloadAnswer(7, ""), L"Download not successful."},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.answer);
    script("downloadUserData", {f.answer});
    start(SyncManager::LOGBOOK, "bdownload");
    // Replace is chosen so that a failure which still cleared the local logbook would be noticed
    // just below.
    choose(0);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{f.box});
    EXPECT_EQ(logbook->exportCSV(), before);
    EXPECT_EQ(sync->getState(), SyncManager::IDLE);
  }

  // Merge keeps the local entry of a key and adds the new one; the file is written.
  script("downloadUserData", {downloadAnswer(0, compressString(remote.exportCSV()))});
  // Discards the calls of the failed downloads, so that the count of 2 below covers this one
  // alone.
  takeCalls();
  start(SyncManager::LOGBOOK, "bdownload");
  choose(1);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Data has been applied."});
  const std::vector<Call> sent = takeCalls();
  ASSERT_EQ(sent.size(), 2u);
  // The same order as for an upload, but without a payload.
  EXPECT_EQ(sent[1].params,
            (std::vector<std::string>{"pilot@example.org", "secret", "export.logbook", "n-1",
                                      sha256(std::string("n-1") + KEY)}));
  ASSERT_EQ(logbook->getEntries().size(), 2u);
  // The first entry is the flight both sides have, and its remark shows that the local version
  // stayed.
  EXPECT_EQ(logbook->getEntries().begin()->second[LogbookManager::REMARKS_COLUMN], "local");
  EXPECT_EQ(readText(ctx.getPath("data/logbook.csv")), logbook->exportCSV());

  // A wrong password opens the dialog again.
  script("downloadUserData", {downloadAnswer(3, "")});
  start(SyncManager::LOGBOOK, "bdownload");
  // The choice is made before the refusal arrives, and the window then waits for a new password
  // instead of going idle.
  choose(1);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Wrong account id or password."});
  EXPECT_EQ(sync->getState(), SyncManager::DOWNLOAD_PASSWORD);
  EXPECT_NE(sync->getPasswordDialog(), nullptr);
}
