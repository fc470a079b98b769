/*
 * Drives UpdateManager through whole package runs against a loopback TLS server and checks what
 * lands on disk, in the message boxes and in the environment callbacks. SetUp() writes package
 * descriptions whose mirror is that server. A test then adjusts descriptions, routes or fixture
 * fields, calls make() and starts a run, mostly with continueUpgrades(). runToEnd() plays the main
 * loop by calling Update() until the run state is 0. Downloads happen on a thread of the
 * downloader's own, so tests read its shared state only while holding its lock().
 */
#include "AccountCalls.h"
#include "CMBox.h"
#include "CurlTestEnvironment.h"
#include "ForgedPng.h"
#include "GuiSearch.h"
#include "IRPC.h"
#include "IniFile.h"
#include "LoopbackDatagram.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "NullDevice.h"
#include "PackageStorageFixture.h"
#include "TestAppContext.h"
#include "UpdateManager.h"
#include "UserInput.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace irr;

namespace {

class UpdateManagerTest : public ::testing::Test, protected PackageStorageFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
    mirror.route("/t/12", {200, "terrain 12"});
    mirror.route("/d/Elements.dat", {200, "elements"});
    mirror.route("/d/Names.dat", {200, "names"});
    mirror.route("/b/vfr_7", {200, "raster"});
    // The descriptions name the TLS port, not the plain server's, so a download has to pass the
    // certificate set above.
    const std::string host = "Mirror=127.0.0.1:" + std::to_string(tls.port()) + "\n";
    writeFile(description("Terrain_Alps"),
              "Type=TERRAIN\nName=Alps\nFileNames=12\nCheckSums=-\nMirrorPrefix=/t/\n" + host);
    // FileNames and CheckSums are parallel lists split at "$": two files need two entries, and "-"
    // fills the place of a sum where none is given.
    writeFile(description("Data_Alps"), "Type=DATA\nName=Alps\nVendor=Acme\nFileNames=Elements.dat$Names.dat\n"
                                        "CheckSums=-$-\nMirrorPrefix=/d/\n" + host);
    writeFile(description("Vfr_Alps"), "Type=BACKGROUND\nName=VfrAlps\nVendor=Acme\nFileNames=vfr_7\nCheckSums=-\n"
                                       "MirrorPrefix=/b/\n" + host);
    // The name would climb out of the package folder. This description is skipped on loading, so
    // only three of the four written here count as pending.
    writeFile(description("Hostile"), "Type=DATA\nName=../../x\nVendor=V\n" + host);
    // An earlier version is in place, so a test can tell a finished download from a finished swap.
    writeFile(path("ChartData/Acme_Alps/Elements.dat"), "old elements");
  }
  void TearDown() override {
    // The manager has to go here. Its callbacks write to calls, banners and onFrame, which are
    // declared after it and would otherwise be destroyed before it.
    manager.reset();
    setTrustedCertificateFileForTests("");
  }

  // Builds the manager from the fixture's current fields. lanCachePort, appContext and tileBaseUrl
  // are read once here, so a test sets them before the call, while onFrame is looked up on every
  // modal frame and may change later. The returned reference dies with the next make() or
  // manager.reset().
  UpdateManager& make(IrrlichtDevice* device = nullptr) {
    UpdateManager::Environment env;
    env.device = device;
    env.getPath = [this](const std::string& rel) { return path(rel); };
    env.storage = storage();
    env.log = log();
    env.buttonHeight = [] { return 40; };
    // Called while a modal question waits for its answer. This is the one place where a test can
    // press a button, because the call that opened the question has not returned yet.
    env.modalFrameUpdate = [this] {
      ++frames;
      if (onFrame) onFrame();
    };
    // Taking and dropping are counted in one number, so zero at the end means they balanced, not
    // that the lock was never taken.
    env.grabResizeLock = [this] { ++resizeLocks; };
    env.dropResizeLock = [this] { --resizeLocks; };
    env.setMenuVisible = [this](bool v) { calls.push_back(v ? "menu shown" : "menu hidden"); };
    env.pauseTerrain = [this](bool p) { calls.push_back(p ? "terrain paused" : "terrain resumed"); };
    env.terrainDirtyCheck = [this] { calls.push_back("terrain dirty check"); };
    env.reloadChartData = [this] { calls.push_back("charts reloaded"); };
    env.unloadForNewData = [this] { calls.push_back("unloaded"); };
    env.loadNewData = [this] { calls.push_back("loaded"); };
    env.downloaderIdleWaitMs = 10;
    env.lanCachePort = lanCachePort;
    env.showMessage = [this](const void* owner, const std::wstring& text, int level, int ms) {
      banners.push_back({owner, text, level, ms});
    };
    env.appContext = appContext;
    env.tileBaseUrl = tileBaseUrl;
    manager = std::make_unique<UpdateManager>(env);
    return *manager;
  }
  // Frames of the main loop until the run has ended.
  void runToEnd() {
    // Update() comes before the state is read, so the poll that sees 0 has already done the work
    // of ending the run. A timeout leaves only this helper; the calling test carries on with its
    // next line.
    ASSERT_TRUE(waitUntil([this] {
      manager->Update();
      return manager->getRunState() == 0;
    }));
  }

  LoopbackHttpServer mirror;
  TempFolder certificates;
  // Takes the certificate folder and the plain server's port in its initialiser, so both must stay
  // declared above it.
  LoopbackTlsServer tls{certificates.path(), "mirror", "IP:127.0.0.1", mirror.port()};
  std::unique_ptr<UpdateManager> manager;
  std::vector<std::string> calls;
  std::function<void()> onFrame;
  ICommonAppContext* appContext = nullptr;
  std::string tileBaseUrl;
  int frames = 0;
  int resizeLocks = 0;
  // A port of the test's own: another program's cache announcements must not reach it.
  int lanCachePort = freeLoopbackUdpPort();
  struct Banner {
    const void* owner;
    std::wstring text;
    int level;
    int durationMs;
  };
  std::vector<Banner> banners;
};

// Follows one run from the question to the chart swap. Terrain and background files are put in
// place during the run, but chart files wait until the user confirms the finished box.
TEST_F(UpdateManagerTest, PendingPackagesDownloadInstallAndLoadAfterOk) {
  NullScreen screen;
  UpdateManager& m = make(screen.device);
  EXPECT_TRUE(logged("Hostile.ini skipped"));
  EXPECT_TRUE(m.getInstalledPackages().empty());
  EXPECT_GE(m.getCheckedSprite(), 0);  // a generated tick where the image is missing
  EXPECT_GE(m.getUncheckedSprite(), 0);

  std::wstring prompt;
  // Runs inside continueUpgrades(true). The text must be read before the click, since the answer
  // closes the box.
  onFrame = [&] {
    gui::IGUIButton* yes = shownButton(screen.env->getRootGUIElement(), L"Yes");
    if (!yes) return;
    // The button sits somewhere below its box, so the walk goes up through the parents until one
    // of them is a CMBox.
    for (gui::IGUIElement* e = yes; e; e = e->getParent())
      if (auto* box = dynamic_cast<CMBox*>(e)) prompt = box->getTextElement()->getText();
    click(screen.device, yes);
  };
  m.continueUpgrades(true);
  EXPECT_EQ(prompt, L"There are 3 Updates available for download.\nDo you wish to update now?");
  EXPECT_EQ(resizeLocks, 0);
  // State 3 means a run is under way; 0 means there is none.
  ASSERT_EQ(m.getRunState(), 3);
  runToEnd();

  for (const char* name : {"Terrain_Alps", "Data_Alps", "Vfr_Alps"})
    EXPECT_EQ(IniFile(description(name)).get("", "Downloaded"), "1") << name;
  EXPECT_EQ(readFile(path("Terrain/12")), "terrain 12");
  EXPECT_EQ(readFile(path("Images/Acme_Backgrounds/vfr_7")), "raster");
  // The new chart file is downloaded but not yet in use: the old content stays, and
  // data/datRenames exists for as long as the swap is outstanding.
  EXPECT_EQ(readFile(path("ChartData/Acme_Alps/Elements.dat")), "old elements");
  EXPECT_TRUE(exists(path("data/datRenames")));
  EXPECT_EQ(m.getInstalledPackages().size(), 3u);
  ASSERT_NE(m.getFinishedBox(), nullptr);
  EXPECT_EQ(std::wstring(m.getFinishedBox()->getTextElement()->getText()),
            L"All downloads are finished.\nPress \"Ok\" to load and use the new data.");
  // Comparing the whole vector fixes the order and also rules out extra calls. The terrain must be
  // paused before its files are renamed and resumed afterwards, and the menu returns last.
  EXPECT_EQ(calls, (std::vector<std::string>{"terrain paused", "menu hidden", "terrain resumed", "terrain dirty check",
                                             "charts reloaded", "menu shown"}));

  // OK: the panels go, the chart files are swapped, the panels come back.
  calls.clear();
  // The event is built by hand with the finished box as its caller and handed straight to the
  // manager. The box's "Ok" arrives as the message box's YES event.
  SEvent ok{};
  ok.EventType = EET_GUI_EVENT;
  ok.GUIEvent.Caller = m.getFinishedBox();
  ok.GUIEvent.EventType = gui::EGET_MESSAGEBOX_YES;
  EXPECT_TRUE(m.processEvent(ok));
  EXPECT_EQ(calls, (std::vector<std::string>{"unloaded", "loaded"}));
  EXPECT_EQ(readFile(path("ChartData/Acme_Alps/Elements.dat")), "elements");
  EXPECT_FALSE(exists(path("data/datRenames")));
  EXPECT_TRUE(m.isCatalogueRequested());
  // The same event is not taken a second time, so one confirmation gives one swap.
  EXPECT_FALSE(m.processEvent(ok));

  // Nothing is pending any more: no prompt.
  frames = 0;
  m.continueUpgrades(true);
  // onFrame is still set, so a question would have been answered and gone unnoticed. Zero modal
  // frames proves that none was opened.
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(m.getRunState(), 0);
}

// A description whose name is fine but whose contents fail the check (one check sum for two
// files) is refused as it arrives, with a message that names it; the good one after it still
// comes in the same run.
TEST_F(UpdateManagerTest, ADamagedDescriptionIsRefusedAsItArrivesAndTheOthersDownload) {
  // With these gone nothing is pending at the start, and what downloads below can only come from
  // the descriptions handed in.
  for (const char* name : {"Terrain_Alps", "Data_Alps", "Vfr_Alps"}) std::filesystem::remove(description(name));
  NullScreen screen;
  UpdateManager& m = make(screen.device);
  const std::string host = "Mirror=127.0.0.1:" + std::to_string(tls.port()) + "\n";
  const auto file = [](const std::string& name, const std::string& content) {
    return new ObjectValue{{"name", new StringValue(name)}, {"content", new StringValue(content)}};
  };
  // The answer itself starts the run; continueUpgrades() is not called. Data_Broken gives "-" for
  // two files where Data_Alps gives "-$-", and that missing entry is its only defect.
  m.OnProcedureResult(
      new ArrayValue{file("Data_Broken", "Type=DATA\nName=Broken\nVendor=Acme\nFileNames=Elements.dat$Names.dat\n"
                                         "CheckSums=-\nMirrorPrefix=/d/\n" + host),
                     file("Data_Alps", "Type=DATA\nName=Alps\nVendor=Acme\nFileNames=Elements.dat$Names.dat\n"
                                       "CheckSums=-$-\nMirrorPrefix=/d/\n" + host)},
      AccountCallId::INFO_FILES);
  runToEnd();

  EXPECT_EQ(IniFile(description("Data_Alps")).get("", "Downloaded"), "1");
  EXPECT_FALSE(exists(description("Data_Broken")));
  EXPECT_TRUE(logged("The description of package Data_Broken is refused"));
  const std::vector<std::wstring> boxes = takeMessageBoxTexts(screen.env);
  EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                      L"The description of Data_Broken arrived damaged: not downloaded."),
            boxes.end());
  EXPECT_EQ(m.getInstalledPackages().size(), 1u);
}

// Both ways of not agreeing must leave the manager as it was: no run, the resize lock dropped, the
// downloader paused and the queue intact.
TEST_F(UpdateManagerTest, NoOrAClosedWindowStartsNothing) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "window closed" : "No");
    NullScreen screen;
    UpdateManager& m = make(screen.device);
    onFrame = [&] {
      if (close) {
        // No button is pressed here, so the wait for an answer has to notice by itself that the
        // device is closing.
        screen.device->closeDevice();
      } else if (gui::IGUIButton* no = shownButton(screen.env->getRootGUIElement(), L"No")) {
        click(screen.device, no);
      }
    };
    m.continueUpgrades(true);
    EXPECT_EQ(m.getRunState(), 0);
    EXPECT_EQ(resizeLocks, 0);
    // Held until the end of the iteration and no longer: the next make() destroys this manager,
    // which must not happen under a held lock.
    auto lock = m.getDownloader().lock();
    EXPECT_TRUE(m.getDownloader().shared().upPause);
    EXPECT_EQ(m.getDownloader().shared().pending(), 3u);
  }
}

// Data that came from no package still counts as data. The old Elements.dat from SetUp() is
// present in every case, so the first case also shows that this file alone does not count.
TEST_F(UpdateManagerTest, DataFromNoPackageKeepsTheStartAndTheBannerQuiet) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    bool nothingPresent;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, true},
      {"files that are no data", {"ChartData/notes.txt", "Terrain/dirty.ini"}, true},
      {"a chart index made by the chart tool", {"ChartData/Acme_Alps.sci"}, false},
      {"a terrain node made by the terrain tool", {"Terrain/38126.terr"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& file : c.files) writeFile(path(file), "x");
    UpdateManager& m = make();
    ASSERT_TRUE(m.getInstalledPackages().empty());
    // Drops whatever construction or the previous case has shown, so the count below belongs to
    // checkInstalled() alone.
    banners.clear();
    m.checkInstalled();  // without a device the window cannot open: only the banner shows
    EXPECT_EQ(m.isDataPresent(), !c.nothingPresent);
    ASSERT_EQ(banners.size(), c.nothingPresent ? 1u : 0u);
    if (c.nothingPresent) {
      // The first 18 characters are exactly the sentence compared; the rest of the banner text is
      // left open.
      EXPECT_EQ(banners[0].text.substr(0, 18), L"No data installed.");
    }
    // Removed again, or the next case would find this one's files and its expectation would no
    // longer be about its own.
    for (const std::string& file : c.files) std::filesystem::remove(path(file));
  }
}

TEST_F(UpdateManagerTest, ADownloadErrorEndsTheRunAndKeepsThePackagesPending) {
  NullScreen screen;
  // Replaces the route from SetUp(). Elements.dat of the same package still arrives, so the
  // package fails halfway.
  mirror.route("/d/Names.dat", {404, "not found"});
  UpdateManager& m = make(screen.device);
  m.continueUpgrades(false);
  runToEnd();
  EXPECT_EQ(m.getFinishedBox(), nullptr);
  const std::vector<std::wstring> boxes = takeMessageBoxTexts(screen.env);
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with position 0 can only match at the very start, so this tests a prefix and leaves the
  // details after it free.
  EXPECT_EQ(boxes[0].rfind(L"ERROR: Error while downloading file.", 0), 0u);
  EXPECT_EQ(IniFile(description("Data_Alps")).get("", "Downloaded"), "");
  EXPECT_FALSE(exists(path("ChartData/Acme_Alps/Names.dat")));
  auto lock = m.getDownloader().lock();
  EXPECT_TRUE(m.getDownloader().shared().upPause);
  // Only the failed package is certain to be waiting still; how many others are depends on how far
  // the thread got.
  EXPECT_GE(m.getDownloader().shared().pending(), 1u);
}

TEST_F(UpdateManagerTest, AFileThatDoesNotMatchItsChecksumIsReportedAsSuch) {
  NullScreen screen;
  const std::string host = "Mirror=127.0.0.1:" + std::to_string(tls.port()) + "\n";
  // The first file carries no sum and passes. The second gets a sum of 64 digits that its body
  // "names" does not have, so only Names.dat is refused.
  writeFile(description("Data_Alps"), "Type=DATA\nName=Alps\nVendor=Acme\nFileNames=Elements.dat$Names.dat\n"
                                      "CheckSums=-$" + std::string(64, '0') + "\nMirrorPrefix=/d/\n" + host);
  UpdateManager& m = make(screen.device);
  m.continueUpgrades(false);
  runToEnd();
  const std::vector<std::wstring> boxes = takeMessageBoxTexts(screen.env);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(L"ERROR: A downloaded file did not match its checksum and was not used.", 0), 0u)
      << std::string(boxes[0].begin(), boxes[0].end());
  EXPECT_FALSE(exists(path("ChartData/Acme_Alps/Names.dat")));
  // The download is written under the name with .000 first, and a refused file must not stay
  // behind under that name either.
  EXPECT_FALSE(exists(path("ChartData/Acme_Alps/Names.dat.000")));
}

TEST_F(UpdateManagerTest, TheDownloadLineIsTheBoxEdgeOnlyWhileARunDraws) {
  NullScreen screen;
  const int height = int(screen.device->getVideoDriver()->getScreenSize().Height);
  // Written by the test and read on the server's side, hence atomic.
  std::atomic<bool> release{false};
  // The answer waits until the test has looked at the running box, then fails the run.
  mirror.handle("/d/Names.dat", [&release](const std::string&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return LoopbackHttpServer::Response{404, "not found"};
  });
  UpdateManager& m = make(screen.device);
  EXPECT_EQ(m.getDownloadIndicationY(), height);
  m.continueUpgrades(false);
  // Names.dat is held back by the handler, so the run cannot end between this wait and the look at
  // the box.
  ASSERT_TRUE(waitUntil([this] { return mirror.requestCount() >= 1; }));
  m.Render();
  const int boxTop = m.getDownloadIndicationY();
  // 40 is the button height given in make(). On a screen 600 high the box edge would have to lie
  // between 1 and 559.
  EXPECT_LT(boxTop, height - 40);  // above the button-high gap at the foot
  EXPECT_GT(boxTop, 0);
  // Must come before runToEnd(): the run needs the held answer in order to end.
  release = true;
  runToEnd();
  // No box once the run ended: the banner no longer keeps above where it was.
  EXPECT_EQ(m.getDownloadIndicationY(), height);
}

// Run under ThreadSanitizer too: a part file that fails mid-batch (a file on a full disk) while
// its neighbour streams, retried by the thread while the main thread watches every frame and
// ends the run; then the manager goes with the thread. No race, no double release.
TEST_F(UpdateManagerTest, AWriteErrorMidBatchWhileTheMainThreadEndsTheRun) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to make a write fail";
  for (const char* name : {"Terrain_Alps", "Data_Alps", "Vfr_Alps", "Hostile"})
    std::filesystem::remove(description(name));
  LoopbackHttpServer::Response stream;
  // 8 MiB, so that this file is likely to be still streaming when its neighbour fails.
  stream.streamBytes = 8u << 20;
  mirror.route("/w/big", stream);
  // The first try writes into the full device and fails; a failed try removes its part files,
  // the link included, so the later tries fail on the server's side and the package stays queued.
  stream.streamBytes = 1u << 20;
  std::atomic<int> fullAsked{0};
  // The lambda captures the response as it is now, with 1 MiB. The counter is 0 only for the first
  // request, which gets the stream; each later one gets the 404.
  mirror.handle("/w/full", [stream, &fullAsked](const std::string&) {
    return fullAsked++ == 0 ? stream : LoopbackHttpServer::Response{404, "not found"};
  });
  writeFile(description("Data_Full"), "Type=DATA\nName=Full\nVendor=Acme\nFileNames=big$full\nCheckSums=-$-\n"
                                      "MirrorPrefix=/w/\nMirror=127.0.0.1:" + std::to_string(tls.port()) + "\n");
  std::filesystem::create_directories(path("ChartData/Acme_Full"));
  // The downloader's part file name is taken beforehand by a link to a device that can be opened
  // but refuses every write as if the disk were full.
  std::filesystem::create_symlink("/dev/full", path("ChartData/Acme_Full/full.000"));

  UpdateManager& m = make();
  m.continueUpgrades(false);
  ASSERT_EQ(m.getRunState(), 3);
  runToEnd();
  EXPECT_EQ(IniFile(description("Data_Full")).get("", "Downloaded"), "");
  // big had no fault of its own, but a package is installed whole or not at all.
  EXPECT_FALSE(exists(path("ChartData/Acme_Full/big")));
  {
    auto lock = m.getDownloader().lock();
    EXPECT_TRUE(m.getDownloader().shared().upPause);
    EXPECT_EQ(m.getDownloader().shared().pending(), 1u);  // queued again for the next run
  }
  // A second run started and ended at once by the destruction, the thread mid-batch.
  const int asked = mirror.requestCount();
  m.continueUpgrades(false);
  ASSERT_TRUE(waitUntil([&] { return mirror.requestCount() > asked; }));
  manager.reset();
  EXPECT_EQ(IniFile(description("Data_Full")).get("", "Downloaded"), "");
}

// The main thread looks only after the thread has finished the terrain package and gone on to
// the next one: the terrain files it left must still be renamed with the terrain paused.
TEST_F(UpdateManagerTest, TerrainFilesLeftBehindByTheThreadStillPauseTheTerrain) {
  std::filesystem::remove(description("Data_Alps"));  // Terrain_Alps first, then Vfr_Alps
  UpdateManager& m = make();
  m.continueUpgrades(false);
  // The wait deliberately leaves out Update(). The thread can finish both packages while the main
  // thread has not handled either of them.
  ASSERT_TRUE(waitUntil([&] {
    auto lock = m.getDownloader().lock();
    const PackageDownloader::Shared& s = m.getDownloader().shared();
    return !s.inProgress && s.toUpgrade.empty() && s.finishedPackages.size() == 2;
  }));
  {
    auto lock = m.getDownloader().lock();
    // The flag is already off again, so the pause expected below cannot come from seeing it set.
    ASSERT_FALSE(m.getDownloader().shared().isTerrainUpgrading);
  }
  // Nothing has been called yet: the thread itself does not touch the terrain or the menu.
  EXPECT_TRUE(calls.empty());
  runToEnd();
  EXPECT_EQ(readFile(path("Terrain/12")), "terrain 12");
  EXPECT_EQ(readFile(path("Images/Acme_Backgrounds/vfr_7")), "raster");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "terrain paused");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "terrain resumed"), 1);
}

TEST_F(UpdateManagerTest, ThePasswordNeverReachesTheDisk) {
  // An account file that still holds a password, plus a section of other settings that saving must
  // not lose.
  writeFile(path("data/data.ini"), "SubId=old\npassword=secret\n[Storage]\nChartData=/x\n");
  UpdateManager& m = make();
  EXPECT_EQ(m.getSubId(), "old");
  EXPECT_TRUE(m.hasPassword());  // read from an older file for this run

  m.setPassword("newer", false);
  // Setting the password changes memory only; the file keeps its old line until the account is
  // saved.
  EXPECT_EQ(IniFile(path("data/data.ini")).get("", "password"), "secret");
  m.saveSubId("account-7", "newer");
  const IniFile account(path("data/data.ini"));
  EXPECT_EQ(account.get("", "SubId"), "account-7");
  EXPECT_FALSE(account.isAvailable("", "password"));
  EXPECT_EQ(account.get("Storage", "ChartData"), "/x");
  // Searches the raw text, so the new password would be found under whatever key it had been
  // written.
  EXPECT_EQ(readFile(path("data/data.ini")).find("newer"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(path("data/data.ini").c_str(), &st), 0);
  // The mask keeps the permission bits alone; 0600 lets only the owner read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(m.hasPassword());
  EXPECT_TRUE(m.isCatalogueRequested());
  for (const std::string& line : logLines) EXPECT_EQ(line.find("secret"), std::string::npos);
}

TEST_F(UpdateManagerTest, EachUpdateTakesOneCacheAnnouncementIntoTheDownloader) {
  UpdateManager& m = make();
  ASSERT_TRUE(m.getLanCache().isBound());
  ASSERT_TRUE(sendLoopbackDatagram("Veltrin-Quorrel-WebCache;", lanCachePort));
  // The datagram may arrive after the first Update(), so each poll calls it again until the
  // override is set.
  ASSERT_TRUE(waitUntil([&] {
    m.Update();
    auto lock = m.getDownloader().lock();
    return !m.getDownloader().shared().mirrorOverride.empty();
  }));
  {
    auto lock = m.getDownloader().lock();
    // The announcement text carries no address; the override is the address it was sent from.
    EXPECT_EQ(m.getDownloader().shared().mirrorOverride, "127.0.0.1");
  }
  // One announcement gives one banner, however many times Update() ran.
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].text, L"Mirror Override: 127.0.0.1");
  EXPECT_EQ(banners[0].owner, m.getLanCache().getMessageOwner());
  EXPECT_NE(banners[0].owner, static_cast<const void*>(&m));
}

}  // namespace

TEST_F(UpdateManagerTest, DueMapTilesAreOfferedAtStartAndFetchedAfterACompletedRun) {
  NullScreen screen;
  TestAppContext context(screen.device);
  // Has to be set before make(), as does onFrame: the tile question is asked while the manager is
  // being constructed.
  appContext = &context;
  tileBaseUrl = tls.url("/tiles/");
  // Only a PNG of the tile size is stored.
  const std::string tile = forged_png::header(256, 256, "tile");
  mirror.route("/tiles/10/0/1.png", {200, tile});
  // The dirty mark together with the list of tiles makes an update due.
  writeFile(path("Images/tileInfoDirty.ini"), "dirty=1\n");
  writeFile(path("Images/region.tl"), "tiles/10/0/1.png\n");
  std::vector<std::wstring> asked;
  onFrame = [&] {
    gui::IGUIButton* no = shownButton(screen.env->getRootGUIElement(), L"No");
    if (!no) return;
    for (gui::IGUIElement* e = no; e; e = e->getParent())
      if (auto* box = dynamic_cast<CMBox*>(e)) asked.push_back(box->getTextElement()->getText());
    click(screen.device, no);
  };
  UpdateManager& m = make(screen.device);
  EXPECT_EQ(asked, std::vector<std::wstring>{L"OpenStreetMap tiles should be updated do you whish to update now?"});
  EXPECT_FALSE(exists(path("Images/tiles/10/0/1.png")));

  // The end of a completed package run updates them without asking.
  m.continueUpgrades(false);
  runToEnd();
  // Still the one question from the start, although onFrame would have recorded another.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(readFile(path("Images/tiles/10/0/1.png")), tile);
  // The mark is cleared once the tile is stored, so the next start has no reason to ask.
  EXPECT_EQ(IniFile(path("Images/tileInfoDirty.ini")).get("", "dirty"), "0");
}
