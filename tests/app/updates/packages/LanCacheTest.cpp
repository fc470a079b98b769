/*
 * Tests a UDP listener that lets a machine on the local network announce itself as a package
 * mirror. A datagram sent from a loopback address is taken by one receiveOne call; if its text is
 * the expected announcement and its source is accepted, the source address becomes the mirror
 * override in the downloader's shared state and a banner is shown. The fixture records the banners
 * and reads the override under the downloader's lock.
 */
#include "LanCache.h"

#include "AttachedSubnet.h"
#include "LoopbackDatagram.h"
#include "PackageDownloader.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The listener on a port of the test's own, fed from loopback sources; the downloader's thread
// never starts, only its shared state is used.

namespace {

struct Banner {
  const void* owner;
  std::wstring text;
  int level;
  int durationMs;
};

class LanCacheTest : public ::testing::Test {
 protected:
  // Without a filter every source is accepted. The function returns void because the ASSERT macros
  // leave it with a plain return.
  void listen(std::function<bool(const std::string&)> acceptSource = nullptr) {
    LanCacheListener::Environment env;
    env.port = port;
    env.acceptSource = std::move(acceptSource);
    env.showMessage = [this](const void* owner, const std::wstring& text, int level, int ms) {
      banners.push_back({owner, text, level, ms});
    };
    listener = std::make_unique<LanCacheListener>(env, downloader);
    ASSERT_TRUE(listener->isBound());
  }
  // Sends one datagram and lets one Update take it.
  void deliver(const std::string& payload, const std::string& source) {
    ASSERT_TRUE(sendLoopbackDatagram(payload, port, source));
    // receiveOne returns true for any datagram it takes, even one it then ignores. So after this
    // wait the payload has been judged, and a test can rely on finding no effect.
    ASSERT_TRUE(waitUntil([this] { return listener->receiveOne(); }));
  }
  std::string mirrorOverride() {
    auto lock = downloader.lock();
    return downloader.shared().mirrorOverride;
  }

  int port = freeLoopbackUdpPort();
  PackageDownloader downloader{PackageDownloader::Environment{}};
  std::vector<Banner> banners;
  // Declared last and so destroyed first, before the downloader and the banner list that it works
  // with.
  std::unique_ptr<LanCacheListener> listener;
};

const std::string kAd = "Veltrin-Quorrel-WebCache;";

TEST_F(LanCacheTest, OnlyTheExactAnnouncementSetsTheOverrideAndShowsItOnce) {
  EXPECT_EQ(LanCacheListener::kDefaultPort, 31096);
  // The announcement has 25 characters, so the buffer has 51 bytes. The 31 bytes of the case with
  // NUL and junk fit in, while three announcements in a row, 75 bytes, do not.
  EXPECT_EQ(LanCacheListener::adBufLen, 2 * kAd.size() + 1);
  listen();
  const struct {
    const char* what;
    std::string payload;
    const char* source;
    const char* expectedOverride;
    // Counts the banners since the start of the test, not those of one step. A repeat from the
    // same address leaves it unchanged; a new address adds one.
    size_t banners;
  } steps[] = {
      {"trailing newline", kAd + "\n", "127.0.0.2", "", 0},
      {"other case", "veltrin-quorrel-webcache;", "127.0.0.2", "", 0},
      {"a prefix only", kAd.substr(0, kAd.size() - 1), "127.0.0.2", "", 0},
      {"longer than the buffer", kAd + kAd + kAd, "127.0.0.2", "", 0},
      {"empty", "", "127.0.0.2", "", 0},
      {"exact", kAd, "127.0.0.1", "127.0.0.1", 1},
      {"repeat", kAd, "127.0.0.1", "127.0.0.1", 1},
      {"NUL and junk, second address", kAd + std::string(1, '\0') + "junk\n", "127.0.0.2", "127.0.0.2", 2},
      {"repeat of the second", kAd, "127.0.0.2", "127.0.0.2", 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    deliver(step.payload, step.source);
    EXPECT_EQ(mirrorOverride(), step.expectedOverride);
    ASSERT_EQ(banners.size(), step.banners);
  }
  EXPECT_EQ(banners[0].text, L"Mirror Override: 127.0.0.1");
  EXPECT_EQ(banners[1].text, L"Mirror Override: 127.0.0.2");
  for (const Banner& b : banners) {
    // One owner of its own, so the second notice replaces the first.
    EXPECT_EQ(b.owner, listener->getMessageOwner());
    EXPECT_EQ(b.level, 1);
    EXPECT_EQ(b.durationMs, 60000);
  }
  EXPECT_EQ(listener->getDroppedSourceCount(), 0u);
}

TEST_F(LanCacheTest, OneDatagramPerCall) {
  listen();
  // With nothing sent yet the call returns false instead of waiting for a datagram.
  EXPECT_FALSE(listener->receiveOne());
  ASSERT_TRUE(sendLoopbackDatagram(kAd, port, "127.0.0.3"));
  ASSERT_TRUE(sendLoopbackDatagram(kAd, port, "127.0.0.4"));
  // Both datagrams may already be queued here. The override must still be the first sender's,
  // which shows that one call does not drain the socket.
  ASSERT_TRUE(waitUntil([this] { return listener->receiveOne(); }));
  EXPECT_EQ(mirrorOverride(), "127.0.0.3");
  ASSERT_TRUE(waitUntil([this] { return listener->receiveOne(); }));
  EXPECT_EQ(mirrorOverride(), "127.0.0.4");
  EXPECT_EQ(banners.size(), 2u);
}

TEST_F(LanCacheTest, ASourceOffTheAttachedSubnetsIsDroppedAndCounted) {
  // This machine as if attached to 192.168.1.0/24 only: loopback senders are then foreign.
  const std::vector<IPv4Network> networks{{0xC0A80100u, 0xFFFFFF00u}};
  listen([&networks](const std::string& address) { return isOnAttachedSubnet(address, networks); });
  deliver(kAd, "127.0.0.1");
  EXPECT_EQ(mirrorOverride(), "");
  EXPECT_TRUE(banners.empty());
  EXPECT_EQ(listener->getDroppedSourceCount(), 1u);
}

TEST_F(LanCacheTest, WithoutAPortNothingIsHeard) {
  LanCacheListener::Environment env;
  env.port = -1;
  // A port of -1 leaves the listener unbound, and receiving is then a harmless call that returns
  // false.
  LanCacheListener deaf(env, downloader);
  EXPECT_FALSE(deaf.isBound());
  EXPECT_FALSE(deaf.receiveOne());
}

}  // namespace
