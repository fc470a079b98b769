/*
 * Listens for package cache announcements and turns the sender's address into the downloader's
 * mirror override. The constructor binds the socket; each receiveOne() call then takes a datagram,
 * matches its text, checks its source and stores the address under the downloader's lock.
 */
#include "LanCache.h"
#include "LanCacheAnnouncement.h"

#include "AttachedSubnet.h"
#include "IPv4UDPSocket.h"
#include "PackageDownloader.h"

#include <cstdio>
#include <cstring>
#include <string_view>

LanCacheListener::LanCacheListener(Environment environment, PackageDownloader& downloader)
    : env(std::move(environment)), downloader(downloader) {
  // bound stays false here, so receiveOne() returns before it touches the null socket.
  if (env.port < 0 || env.port > 65535) return;
  lanCacheSocket = std::make_unique<IPv4UDPSocket>();
  bound = lanCacheSocket->bind(env.port, false);
}

LanCacheListener::~LanCacheListener() = default;

// The listener's buffer is sized from its own copy of the text: both must stay the same.
static_assert(std::string_view(LanCacheListener::ad) == std::string_view(lanCacheAnnouncement));

bool isLanCacheAnnouncement(const char* bytes, size_t size) {
  constexpr size_t length = sizeof(lanCacheAnnouncement) - 1;
  if (size < length || std::memcmp(bytes, lanCacheAnnouncement, length) != 0) return false;
  // The exact length is tested first, so bytes[length] is read only when a byte follows the text.
  return size == length || bytes[length] == 0;
}

bool LanCacheListener::receiveOne() {
  if (!bound) return false;
  char buffer[adBufLen];
  const int64_t n = lanCacheSocket->receive(buffer, uint32_t(adBufLen - 1), false, false);
  if (n < 0) return false;
  // An empty datagram, or one cut because it was longer than the buffer, reads as 0 bytes.
  if (!isLanCacheAnnouncement(buffer, size_t(n))) return true;

  const std::string address = lanCacheSocket->getLastDatagramAddress().getAddressAsString();
  const bool accepted = env.acceptSource ? env.acceptSource(address) : isOnAttachedSubnet(address);
  if (!accepted) {
    ++droppedSources;
    return true;
  }
  {
    auto lock = downloader.lock();
    std::string& mirrorOverride = downloader.shared().mirrorOverride;
    // An unchanged address ends here, so a cache that repeats its announcement does not repeat the
    // banner.
    if (mirrorOverride == address) return true;
    mirrorOverride = address;
  }
  // The lock is released by now, so the output and the banner callback do not hold up the download
  // thread.
  std::printf("Mirror Override: %s\n", address.c_str());
  std::fflush(stdout);
  if (env.showMessage)
    env.showMessage(&messageOwner, L"Mirror Override: " + std::wstring(address.begin(), address.end()), 1, 60000);
  return true;
}
