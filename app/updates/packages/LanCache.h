#ifndef LANCACHE_H_INCLUDED
#define LANCACHE_H_INCLUDED

// The listener for a package cache on the local network. The cache announces itself with a
// fixed text in UDP datagrams; its address then replaces the mirror host for the package files
// that carry a SHA-256 digest (the downloader checks every byte it takes from the cache, so a
// cache can cost time, never change data). The program only listens; it never announces.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IPv4UDPSocket;
class PackageDownloader;

class LanCacheListener {
 public:
  static constexpr int kDefaultPort = 31096;
  static constexpr char ad[] = "Veltrin-Quorrel-WebCache;";
  // Room for twice the announcement and the terminator: a longer datagram no longer matches.
  static constexpr size_t adBufLen = 2 * (sizeof(ad) - 1) + 1;

  struct Environment {
    // The UDP port listened on; outside 0 .. 65535 nothing is listened to.
    int port = kDefaultPort;
    // Whether an announcement from this dotted address counts; empty: the sender must be on a
    // directly attached private, link-local or loopback subnet.
    std::function<bool(const std::string&)> acceptSource;
    // The timed banner (owner, text, colour level, milliseconds).
    std::function<void(const void*, const std::wstring&, int, int)> showMessage;
  };

  // Binds at once (address reuse, no port sharing); a port that cannot be bound is not
  // reported: the listener then never hears anything.
  LanCacheListener(Environment environment, PackageDownloader& downloader);
  ~LanCacheListener();
  LanCacheListener(const LanCacheListener&) = delete;
  LanCacheListener& operator=(const LanCacheListener&) = delete;

  // At most one non-blocking receive, on the main thread: a new cache address becomes the
  // downloader's mirror override and is shown in the banner. True when a datagram was taken,
  // whether it counted or not.
  bool receiveOne();

  bool isBound() const { return bound; }
  // Announcements dropped because their sender was not on an attached local subnet.
  uint64_t getDroppedSourceCount() const { return droppedSources; }
  // The banner owner: a new notice replaces the last one and no other banner.
  const void* getMessageOwner() const { return &messageOwner; }

 private:
  Environment env;
  PackageDownloader& downloader;
  std::unique_ptr<IPv4UDPSocket> lanCacheSocket;
  bool bound = false;
  uint64_t droppedSources = 0;
  char messageOwner = 0;
};

#endif
