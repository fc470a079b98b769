#include "Context.h"
#include "IniFile.h"
#include "LoopbackDatagram.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "NullDevice.h"
#include "SHA2.h"
#include "TempFolder.h"
#include "Timing.h"
#include "UpdateManager.h"
#include "WaitUntil.h"
#include "WebTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

// A package cache announced on the local network, as the whole program meets it: the
// announcement reaches the context's update manager, and the next package takes its files with
// a digest from the cache over plain HTTP, the others from the description's TLS mirror. An
// announcement carries only an address, so the cache is asked on port 80.

namespace {

class ContextLanCache : public testing::Test {
 protected:
  void SetUp() override {
    try {
      cache = std::make_unique<LoopbackHttpServer>(80);
    } catch (const std::exception&) {
      GTEST_SKIP() << "port 80 cannot be bound here (not root?): the cache cannot be reached as announced";
    }
    home = folder.path() + "/";
    std::string locations;
    for (const char* key : {"Backgrounds", "Data", "Logs", "Terrain"}) locations += std::string(key) + " = " + home + "\n";
    writeFile(home + "data/data.ini", locations);
    tls = std::make_unique<LoopbackTlsServer>(folder.path(), "mirror", "IP:127.0.0.1", mirror.port());
    ASSERT_TRUE(tls->running()) << tls->problem();
    setTrustedCertificateFileForTests(tls->certificatePath());
    Context::profileChooserOverride() = [](IniFile*) {};
    Context::preferenceDialogOverride() = [](bool, bool) {};
    Context::lanCachePortOverride() = announcementPort;
    device = openNullDevice(800, 480);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
  }
  void TearDown() override {
    delete context;
    Context::lanCachePortOverride() = 0;
    clearTestClock();
    setTrustedCertificateFileForTests("");
    if (device) device->drop();
  }

  // The file as the cache and the mirror serve it, counting who was asked.
  void serve(const std::string& name, const std::string& fromCache, const std::string& fromMirror) {
    cache->handle("/t/" + name, [this, name, fromCache](const std::string&) {
      std::lock_guard<std::mutex> lock(countMutex);
      ++cacheAsked[name];
      return LoopbackHttpServer::Response{200, fromCache};
    });
    mirror.handle("/t/" + name, [this, name, fromMirror](const std::string&) {
      std::lock_guard<std::mutex> lock(countMutex);
      ++mirrorAsked[name];
      return LoopbackHttpServer::Response{200, fromMirror};
    });
  }

  TempFolder folder;
  std::string home;
  std::unique_ptr<LoopbackHttpServer> cache;
  LoopbackHttpServer mirror;
  std::unique_ptr<LoopbackTlsServer> tls;
  int announcementPort = freeLoopbackUdpPort();
  std::mutex countMutex;
  std::map<std::string, int> cacheAsked, mirrorAsked;
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
};

}  // namespace

TEST_F(ContextLanCache, AnAnnouncedCacheServesOnlyWhatADigestChecks) {
  serve("a", "alpha", "mirror alpha");
  serve("b", "cache beta", "beta");
  serve("c", "evil gamma", "gamma");
  writeFile(home + "data/Packages/Terrain_Alps.ini",
            "Type=TERRAIN\nName=Alps\nFileNames=a$b$c\nCheckSums=" + sha256("alpha") + "$-$" + sha256("gamma") +
                "\nMirrorPrefix=/t/\nMirror=127.0.0.1:" + std::to_string(tls->port()) + "\n");
  context = new Context(device, (home + "veltrin").c_str(), false);
  UpdateManager& updates = *context->updateManager;

  ASSERT_TRUE(sendLoopbackDatagram("Veltrin-Quorrel-WebCache;", announcementPort));
  ASSERT_TRUE(waitUntil([&] {
    updates.Update();
    auto lock = updates.getDownloader().lock();
    return updates.getDownloader().shared().mirrorOverride == "127.0.0.1";
  }));

  updates.continueUpgrades(false);
  ASSERT_EQ(updates.getRunState(), 3);
  ASSERT_TRUE(waitUntil([&] {
    advanceTestClock(0.1);
    updates.Update();
    return updates.getRunState() == 0;
  }));
  EXPECT_EQ(IniFile(home + "data/Packages/Terrain_Alps.ini").get("", "Downloaded"), "1");
  EXPECT_EQ(readFile(home + ".Veltrin/Terrain/a"), "alpha");
  EXPECT_EQ(readFile(home + ".Veltrin/Terrain/b"), "beta");
  EXPECT_EQ(readFile(home + ".Veltrin/Terrain/c"), "gamma");
  std::lock_guard<std::mutex> lock(countMutex);
  // The batch is tried again as a whole after the bad file: a and b may be asked twice.
  EXPECT_GE(cacheAsked["a"], 1);
  EXPECT_EQ(mirrorAsked["a"], 0);
  EXPECT_EQ(cacheAsked["b"], 0);
  EXPECT_GE(mirrorAsked["b"], 1);
  // The wrong bytes were dropped and the file fetched again from the mirror.
  EXPECT_EQ(cacheAsked["c"], 1);
  EXPECT_EQ(mirrorAsked["c"], 1);
}
