#include "SingleSenderFilter.h"

#include "IPv4UDPSocket.h"
#include "IPv6UDPSocket.h"
#include "SocketLayer.h"
#include "Timing.h"

#include <linux/filter.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>

#include <cstring>
#include <vector>

namespace {

// A classic socket filter that passes only datagrams from one source address and port. A UDP
// socket's filter sees the packet from its UDP header on (the source port comes first); the
// IP header lies before it, reached through the network-header offset. An IPv4 sender (also
// one seen as an IPv4-mapped address on a dual-stack socket) is matched in IPv4 headers, an
// IPv6 sender in IPv6 headers.
std::vector<sock_filter> senderFilter(uint16_t port, const uint8_t* address, bool v4) {
  std::vector<sock_filter> code;
  std::vector<size_t> toDrop;
  auto op = [&](uint16_t c, uint32_t k) { code.push_back(sock_filter{c, 0, 0, k}); };
  auto unlessEqual = [&](uint32_t k) {
    toDrop.push_back(code.size());
    op(BPF_JMP | BPF_JEQ | BPF_K, k);
  };
  op(BPF_LD | BPF_H | BPF_ABS, 0);
  unlessEqual(port);
  op(BPF_LD | BPF_B | BPF_ABS, uint32_t(SKF_NET_OFF));
  op(BPF_ALU | BPF_AND | BPF_K, 0xF0);
  unlessEqual(v4 ? 0x40 : 0x60);
  const int words = v4 ? 1 : 4;
  const uint32_t first = v4 ? 12 : 8;
  for (int w = 0; w < words; ++w) {
    const uint8_t* b = address + 4 * w;
    op(BPF_LD | BPF_W | BPF_ABS, uint32_t(SKF_NET_OFF) + first + 4 * uint32_t(w));
    unlessEqual(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
  }
  op(BPF_RET | BPF_K, 0xFFFFFFFFu);
  const size_t drop = code.size();
  op(BPF_RET | BPF_K, 0);
  for (size_t at : toDrop) code[at].jf = uint8_t(drop - at - 1);
  return code;
}

// The kernel's count of datagrams the socket dropped (by its filter or a full queue); 0 where
// the kernel does not say.
uint32_t socketDrops(int fd) {
  uint32_t info[SK_MEMINFO_VARS] = {};
  socklen_t length = sizeof(info);
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info, &length) != 0 ||
      length < sizeof(uint32_t) * (SK_MEMINFO_DROPS + 1))
    return 0;
  return info[SK_MEMINFO_DROPS];
}

}  // namespace

SingleSenderFilter::SingleSenderFilter(double holdSecs, uint32_t bytesPerUpdate)
    : holdSecs(holdSecs), bytesPerUpdate(bytesPerUpdate == 0 ? 1 : bytesPerUpdate) {}

bool SingleSenderFilter::accept(const std::string& address, int port, bool usable) {
  const double now = getSecs();
  if (hasSender && address == senderAddress && port == senderPort) {
    lastHeard = now;
    return true;
  }
  if (isSenderLive()) {
    ++dropped;
    return false;
  }
  if (!usable) {
    ++refused;
    return false;
  }
  senderAddress = address;
  senderPort = port;
  senderRaw = RawSender();
  hasSender = true;
  lastHeard = now;
  return true;
}

bool SingleSenderFilter::isSenderLive() const {
  if (!hasSender) {
    return false;
  }
  const double age = getSecs() - lastHeard;
  // A clock that went backwards (test clock set anew) counts as just heard.
  return age < holdSecs;
}

const std::string& SingleSenderFilter::getSenderAddress() const { return senderAddress; }

int SingleSenderFilter::getSenderPort() const { return senderPort; }

uint64_t SingleSenderFilter::getDroppedCount() const {
  return dropped + (kernelFilterOn ? uint32_t(socketDrops(kernelFilterHandle) - dropsAtAttach) : 0);
}

uint64_t SingleSenderFilter::getRefusedCount() const { return refused; }

std::string SingleSenderFilter::describe() const {
  if (!hasSender) {
    return "no sender";
  }
  const bool v6 = senderAddress.find(':') != std::string::npos;
  std::string text = "from " + (v6 ? "[" + senderAddress + "]" : senderAddress) + ":" +
                     std::to_string(senderPort);
  const uint64_t ignored = getDroppedCount();
  if (ignored > 0) {
    text += ", " + std::to_string(ignored) + " datagrams of other senders ignored";
  }
  return text;
}

void SingleSenderFilter::reset() {
  hasSender = false;
  senderAddress.clear();
  senderPort = 0;
  lastHeard = 0.0;
  senderRaw = RawSender();
  kernelFilterOn = false;
}

SingleSenderFilter::Kind SingleSenderFilter::classifyLast(ASocket* socket, RawSender& raw) {
  raw = lastRawSender(socket);
  if (hasSender && senderRaw.size > 0 && raw.size > 0) {
    // The raw forms decide without formatting an address per datagram of a flood.
    if (raw == senderRaw) {
      lastHeard = getSecs();
      return Kind::FOLLOWED;
    }
  } else if (hasSender && lastAddress(socket) == senderAddress && lastPort(socket) == senderPort) {
    lastHeard = getSecs();
    senderRaw = raw;
    return Kind::FOLLOWED;
  }
  return isSenderLive() ? Kind::OTHER : Kind::CANDIDATE;
}

void SingleSenderFilter::follow(ASocket* socket, const RawSender& raw) {
  senderAddress = lastAddress(socket);
  senderPort = lastPort(socket);
  senderRaw = raw;
  hasSender = true;
  lastHeard = getSecs();
}

void SingleSenderFilter::updateKernelFilter(ASocket* socket) {
  const int fd = socket->getSocketHandle();
  const bool wanted = senderRaw.size > 0 && isSenderLive();
  if (wanted && (!kernelFilterOn || fd != kernelFilterHandle)) {
    const uint8_t* address = &senderRaw.bytes[3];
    bool v4 = senderRaw.bytes[0] == 4;
    static const uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (!v4 && std::memcmp(address, mapped, sizeof(mapped)) == 0) {
      address += sizeof(mapped);
      v4 = true;
    }
    const uint16_t port = uint16_t(senderRaw.bytes[1] << 8 | senderRaw.bytes[2]);
    std::vector<sock_filter> code = senderFilter(port, address, v4);
    sock_fprog program{uint16_t(code.size()), code.data()};
    // Without a kernel filter the datagrams of others are still dropped here, only later.
    if (kernelFilterOn) dropped += uint32_t(socketDrops(kernelFilterHandle) - dropsAtAttach);
    kernelFilterOn = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program,
                                           sizeof(program)) == 0;
    kernelFilterHandle = fd;
    dropsAtAttach = socketDrops(fd);
  } else if (!wanted && kernelFilterOn) {
    // What the filter kept out counts as ignored.
    dropped += uint32_t(socketDrops(kernelFilterHandle) - dropsAtAttach);
    int unused = 0;
    if (fd == kernelFilterHandle) setsockopt(fd, SOL_SOCKET, SO_DETACH_FILTER, &unused, sizeof(unused));
    kernelFilterOn = false;
  }
}

SingleSenderFilter::RawSender SingleSenderFilter::lastRawSender(ASocket* socket) {
  RawSender raw;
  if (auto* v4 = dynamic_cast<IPv4UDPSocket*>(socket)) {
    const sockaddr_in& a = v4->getLastDatagramAddress().getInternalRepresentation();
    raw.bytes[0] = 4;
    std::memcpy(&raw.bytes[1], &a.sin_port, sizeof(a.sin_port));
    std::memcpy(&raw.bytes[3], &a.sin_addr, sizeof(a.sin_addr));
    raw.size = uint8_t(3 + sizeof(a.sin_addr));
  } else if (auto* v6 = dynamic_cast<IPv6UDPSocket*>(socket)) {
    const sockaddr_in6& a = v6->getLastDatagramAddress().getInternalRepresentation();
    raw.bytes[0] = 6;
    std::memcpy(&raw.bytes[1], &a.sin6_port, sizeof(a.sin6_port));
    std::memcpy(&raw.bytes[3], &a.sin6_addr, sizeof(a.sin6_addr));
    raw.size = uint8_t(3 + sizeof(a.sin6_addr));
  }
  return raw;
}

std::string SingleSenderFilter::lastAddress(ASocket* socket) { return GetLastDatagramIp(socket); }

int SingleSenderFilter::lastPort(ASocket* socket) { return GetLastDatagramPort(socket); }

int SingleSenderFilter::receiveOne(ASocket* socket, char* buf, int bufSize) {
  return hlp_recv(socket, buf, bufSize, false);
}
