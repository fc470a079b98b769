/*
 * Wraps the socket classes in plain functions that report failure by value. Each call takes an
 * ASocket pointer, finds the concrete IPv4/IPv6 TCP or UDP class with dynamic_cast where the
 * operation needs it, and turns the class's bool into 0 or -1. Address texts pass through
 * parseAddress on the way in and addressText on the way out. A socket comes from one of the
 * creating functions or AcceptSocket, is bound, connected or given a target, carries data, and
 * ends in CloseSocket, which deletes the object. Apart from the sockets themselves the functions
 * share no state.
 */
#include "SocketLayer.h"

#include "IPv4TCPSocket.h"
#include "IPv4UDPSocket.h"
#include "IPv6TCPSocket.h"
#include "IPv6UDPSocket.h"
#include "SocketFunctions.h"
#include "SocketSupport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <list>

namespace {

// Bounds the buffer of one RecvString call; a longer run without a zero byte is delivered over
// several calls.
constexpr int MAX_STRING_BYTES = 65536;

// The socket address of the text for the family, or false when the text is none.
bool parseAddress(const std::string& text, int port, IPv4Address& out) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  // Only the low 16 bits count: 70000 becomes port 4464 and -1 becomes 65535.
  a.sin_port = htons(uint16_t(port & 0xFFFF));
  // inet_pton returns 1 only for a complete dotted-decimal address, 0 for other text; out is left
  // untouched then.
  if (inet_pton(AF_INET, text.c_str(), &a.sin_addr) != 1) {
    return false;
  }
  out.setInternalRepresentation(a);
  return true;
}

// Overload for IPv6. sin6_scope_id stays 0 from the memset, so the address names no interface.
bool parseAddress(const std::string& text, int port, IPv6Address& out) {
  sockaddr_in6 a;
  std::memset(&a, 0, sizeof(a));
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(uint16_t(port & 0xFFFF));
  if (!hlp_string2ipv6(text, a.sin6_addr)) {
    return false;
  }
  out.setInternalRepresentation(a);
  return true;
}

// The family field decides which structure the storage holds. Any other family gives the same "-1"
// that the callers use for a failed lookup.
std::string addressText(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) {
    return hlp_ipv42string(reinterpret_cast<const sockaddr_in&>(a).sin_addr);
  }
  if (a.ss_family == AF_INET6) {
    return hlp_ipv62string(reinterpret_cast<const sockaddr_in6&>(a).sin6_addr);
  }
  return "-1";
}

int portOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  }
  if (a.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  }
  return -1;
}

// getsockname or getpeername of the socket; false when the system has none.
bool lookUp(ASocket* s, bool peer, sockaddr_storage& out) {
  if (s == nullptr) {
    return false;
  }
  // The system reads len as the room available and writes the real length back, so it must be set
  // before the call. sockaddr_storage is large enough for either family.
  socklen_t len = sizeof(out);
  std::memset(&out, 0, sizeof(out));
  sockaddr* a = reinterpret_cast<sockaddr*>(&out);
  const int r = peer ? getpeername(s->getSocketHandle(), a, &len)
                     : getsockname(s->getSocketHandle(), a, &len);
  return r == 0;
}

// The new socket, or null (and nothing left behind) when it has no descriptor.
ASocket* keepIfOpen(ASocket* s) {
  if (s->getSocketHandle() == -1) {
    // The callers pass a fresh object straight in and hold no other pointer to it, so it has to be
    // deleted here.
    delete s;
    return nullptr;
  }
  return s;
}

// Null gives -1 like a refused option, so callers can pass their socket on unchecked.
int setIntOption(ASocket* s, int level, int option, int value) {
  if (s == nullptr) {
    return -1;
  }
  return setsockopt(s->getSocketHandle(), level, option, &value, sizeof(value));
}

// Socket::Address selects the matching parseAddress overload at compile time. Bad text fails
// before the socket is touched.
template <class Socket>
int connectTyped(Socket* s, const std::string& address, int port, uint32_t timeoutMs) {
  typename Socket::Address to;
  if (!parseAddress(address, port, to)) {
    return -1;
  }
  return s->connect(to, timeoutMs) ? 0 : -1;
}

// dynamic_cast on null yields null, so a null socket and a UDP socket both fall through to -1.
int connectWithin(ASocket* s, const std::string& address, int port, uint32_t timeoutMs) {
  if (auto* v4 = dynamic_cast<IPv4TCPSocket*>(s)) {
    return connectTyped(v4, address, port, timeoutMs);
  }
  if (auto* v6 = dynamic_cast<IPv6TCPSocket*>(s)) {
    return connectTyped(v6, address, port, timeoutMs);
  }
  return -1;
}

// On bad text the earlier target is dropped, since later datagrams would otherwise still go to the
// previous peer.
template <class Socket>
int setTargetTyped(Socket* s, const std::string& address, int port) {
  typename Socket::Address to;
  if (!parseAddress(address, port, to)) {
    s->clearUDPTarget();
    return -1;
  }
  s->setUDPTarget(to);
  return 0;
}

// Takes 64 bits so that callers can convert seconds without overflow. -5 gives 0, 2500 stays 2500,
// and 3000000000 gives 2147483647.
uint32_t clampTimeout(int64_t ms) {
  return ms <= 0 ? 0 : (ms > INT32_MAX ? uint32_t(INT32_MAX) : uint32_t(ms));
}

}  // namespace

ASocket* CreateIpv4UDPSocket(bool broadcast) {
  ASocket* s = keepIfOpen(new IPv4UDPSocket());
  // Only the refusal is set here; with broadcast true the option stays as the constructor left it.
  if (s != nullptr && !broadcast) {
    setIntOption(s, SOL_SOCKET, SO_BROADCAST, 0);
  }
  return s;
}

ASocket* CreateIpv6UDPSocket(bool joinAllNodes) {
  // The cast back is valid because keepIfOpen returns the very object made here, or null.
  IPv6UDPSocket* s = static_cast<IPv6UDPSocket*>(keepIfOpen(new IPv6UDPSocket()));
  if (s != nullptr && joinAllNodes) {
    s->joinLinkLocalMulticastGroup(0);
  }
  return s;
}

ASocket* CreateIpv4TCPSocket() {
  return keepIfOpen(new IPv4TCPSocket());
}

ASocket* CreateIpv6TCPSocket(bool dualStack) {
  IPv6TCPSocket* s = static_cast<IPv6TCPSocket*>(keepIfOpen(new IPv6TCPSocket()));
  if (s != nullptr) {
    // Set for true and false alike, so the system's default does not matter, and before the caller
    // can bind the socket.
    s->setIPv4ReceptionEnabled(dualStack);
  }
  return s;
}

int BindSocket(ASocket* s, int port) {
  return s != nullptr && s->bind(port, false) ? 0 : -1;
}

int ListenSocket(ASocket* s, int backlog) {
  if (auto* v4 = dynamic_cast<IPv4TCPSocket*>(s)) {
    return v4->listen(backlog) ? 0 : -1;
  }
  if (auto* v6 = dynamic_cast<IPv6TCPSocket*>(s)) {
    return v6->listen(backlog) ? 0 : -1;
  }
  return -1;
}

// The null second argument asks for no peer address; GetSocketRemoteIp on the new socket can
// supply it. The caller owns that socket and ends it with CloseSocket.
ASocket* AcceptSocket(ASocket* s, int timeoutMs) {
  const uint32_t timeout = clampTimeout(timeoutMs);
  if (auto* v4 = dynamic_cast<IPv4TCPSocket*>(s)) {
    return v4->accept(timeout, nullptr);
  }
  if (auto* v6 = dynamic_cast<IPv6TCPSocket*>(s)) {
    return v6->accept(timeout, nullptr);
  }
  return nullptr;
}

int ConnectSocket(ASocket* s, const std::string& address, int port) {
  // As long as the system itself lets a connect take.
  return connectWithin(s, address, port, uint32_t(INT32_MAX));
}

int ConnectSocketWithTimeout(ASocket* s, const std::string& address, int port, int seconds,
                             int microseconds) {
  // Widened before multiplying, as int would overflow from 2147484 seconds on. Microseconds are
  // cut to whole milliseconds: 2 s and 1500 us give 2001 ms, 0 s and 999 us give 0.
  return connectWithin(s, address, port,
                       clampTimeout(int64_t(seconds) * 1000 + microseconds / 1000));
}

int SetUDPSocketTarget(ASocket* s, const std::string& address, int port) {
  if (auto* v4 = dynamic_cast<IPv4UDPSocket*>(s)) {
    return setTargetTyped(v4, address, port);
  }
  if (auto* v6 = dynamic_cast<IPv6UDPSocket*>(s)) {
    return setTargetTyped(v6, address, port);
  }
  // A null socket ends up here as well, because both casts give null.
  std::printf("Override\n");
  return -1;
}

int hlp_send(ASocket* s, const char* buf, int n) {
  // A negative n would turn into a huge size in the cast to uint32_t below.
  if (s == nullptr || buf == nullptr || n < 0) {
    return -1;
  }
  // send answers only yes or no, so the result is the full n or -1, never a partial count.
  return s->send(buf, uint32_t(n)) ? n : -1;
}

int SendData(ASocket* s, const char* data, int n) {
  return hlp_send(s, data, n);
}

int hlp_recv(ASocket* s, char* buf, int n, bool peek) {
  if (s == nullptr || buf == nullptr || n < 0) {
    return -1;
  }
  // A UDP socket never waits; a stream socket waits unless made non-blocking.
  const bool datagram =
      dynamic_cast<IPv4UDPSocket*>(s) != nullptr || dynamic_cast<IPv6UDPSocket*>(s) != nullptr;
  return int(s->receive(buf, uint32_t(n), !datagram, peek));
}

int RecvData(ASocket* s, char* data, int n, bool peek) {
  return hlp_recv(s, data, n, peek);
}

int SendString(ASocket* s, const std::string& text) {
  // Keeps size() + 1 within int, zero byte included.
  if (text.size() >= size_t(INT_MAX)) {
    return -1;
  }
  return hlp_send(s, text.c_str(), int(text.size() + 1));
}

std::unique_ptr<std::string> RecvString(ASocket* s) {
  // Asking first keeps a blocking stream socket from waiting in the read below.
  const int waiting = AvailableBytes(s);
  if (waiting <= 0) {
    return nullptr;
  }
  // Looked at first, so only the bytes up to the zero are taken.
  std::string bytes(size_t(waiting < MAX_STRING_BYTES ? waiting : MAX_STRING_BYTES), '\0');
  const int seen = hlp_recv(s, &bytes[0], int(bytes.size()), true);
  if (seen <= 0) {
    return nullptr;
  }
  const void* zero = std::memchr(bytes.data(), 0, size_t(seen));
  // With "AB", a zero byte and "CD" waiting, seen is 5 and the zero is at index 2, so take is 3
  // and "CD" stays for the next call.
  const int take = zero != nullptr ? int(static_cast<const char*>(zero) - bytes.data()) + 1 : seen;
  const int got = hlp_recv(s, &bytes[0], take, false);
  if (got <= 0) {
    return nullptr;
  }
  // The read may give fewer bytes than asked, so got decides the length. The zero byte, if found,
  // counts in the string's size.
  bytes.resize(size_t(got));
  return std::unique_ptr<std::string>(new std::string(std::move(bytes)));
}

int AvailableBytes(ASocket* s) {
  if (s == nullptr) {
    return 0;
  }
  const uint32_t n = s->getAvailableBytes();
  // Counts above INT_MAX are capped, as the cast could otherwise give a negative number that reads
  // as a failure.
  return n > uint32_t(INT_MAX) ? INT_MAX : int(n);
}

int SetSocketBuffer(ASocket* s, int receiveBytes, int sendBytes) {
  if (s == nullptr || receiveBytes < 0 || sendBytes < 0) {
    return -1;
  }
  // Both sizes are requested before either result is judged, so a refused receive size does not
  // stop the send size from being set.
  const bool received = s->setReceiveBufferSize(uint32_t(receiveBytes));
  const bool sent = s->setSendBufferSize(uint32_t(sendBytes));
  return received && sent ? 0 : -1;
}

// The option is consulted when an address is bound, so call this before BindSocket.
int SetSocketAddressReusable(ASocket* s) {
  return setIntOption(s, SOL_SOCKET, SO_REUSEADDR, 1);
}

int SetSocketBlocking(ASocket* s, bool blocking) {
  return s != nullptr ? setBlockingFlag(s->getSocketHandle(), blocking) : -1;
}

int SetSocketSendTimeout(ASocket* s, int ms) {
  if (s == nullptr || ms < 0) {
    return -1;
  }
  timeval tv;
  // 2500 ms becomes 2 s and 500000 us. Zero in both fields means no time limit to the system, not
  // an immediate failure.
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return setsockopt(s->getSocketHandle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

bool isTCPSocketReadyToWrite(ASocket* s) {
  // poll counts in milliseconds: the 500 us round up to one.
  if (s == nullptr || waitForHandle(s->getSocketHandle(), POLLOUT, 1) != 1) {
    return false;
  }
  // A failed connect also makes a socket writable, so the pending error must be read too. Reading
  // SO_ERROR clears it, so a second call can answer differently.
  int err = -1;
  socklen_t len = sizeof(err);
  return getsockopt(s->getSocketHandle(), SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
}

ASocket* CreateTCPSocketFromList(const std::vector<IpAddress>& addresses, int port, int seconds,
                                 int microseconds) {
  std::list<IIPAddress*> list;
  for (const IpAddress& a : addresses) {
    if (a.isIpv6) {
      IPv6Address* to = new IPv6Address();
      if (parseAddress(a.address, port, *to)) {
        list.push_back(to);
        // The list now owns the object; the delete below is reached only for text that did not
        // parse, and that entry is skipped.
        continue;
      }
      delete to;
    } else {
      IPv4Address* to = new IPv4Address();
      if (parseAddress(a.address, port, *to)) {
        list.push_back(to);
        continue;
      }
      delete to;
    }
  }
  // The limit holds for each address: three unreachable ones at 2 s can take 6 s.
  ASocket* s = connectSocketForAddressList(
      list, clampTimeout(int64_t(seconds) * 1000 + microseconds / 1000));
  // The connect function leaves the addresses to its caller, so they are freed here whether or not
  // a socket came back.
  for (IIPAddress* a : list) {
    delete a;
  }
  return s;
}

int AddIpv6MulticastMembership(ASocket* s, const std::string& group) {
  auto* v6 = dynamic_cast<IPv6UDPSocket*>(s);
  IPv6Address to;
  // A membership has no port, hence the 0.
  if (v6 == nullptr || !parseAddress(group, 0, to)) {
    return -1;
  }
  return v6->joinMulticastGroup(to, 0) ? 0 : -1;
}

int DropIpv6MulticastMembership(ASocket* s, const std::string& group) {
  auto* v6 = dynamic_cast<IPv6UDPSocket*>(s);
  IPv6Address to;
  if (v6 == nullptr || !parseAddress(group, 0, to)) {
    return -1;
  }
  // Interface 0 as in the join, so that the same membership is meant.
  return v6->leaveMulticastGroup(to, 0) ? 0 : -1;
}

std::string GetSocketIp(ASocket* s) {
  sockaddr_storage a;
  // The storage is read only after a successful lookup; for a null socket lookUp returns without
  // filling it.
  return lookUp(s, false, a) ? addressText(a) : "-1";
}

int GetSocketPort(ASocket* s) {
  sockaddr_storage a;
  // After a bind to port 0 this tells which port the system chose.
  return lookUp(s, false, a) ? portOf(a) : -1;
}

std::string GetSocketRemoteIp(ASocket* s) {
  sockaddr_storage a;
  return lookUp(s, true, a) ? addressText(a) : "-1";
}

int GetSocketRemotePort(ASocket* s) {
  sockaddr_storage a;
  return lookUp(s, true, a) ? portOf(a) : -1;
}

// UDP sockets answer from the sender address kept in the object, without a system call. Everything
// else, null included, goes to the peer lookup.
std::string GetLastDatagramIp(ASocket* s) {
  if (auto* v4 = dynamic_cast<IPv4UDPSocket*>(s)) {
    return hlp_ipv42string(v4->getLastDatagramAddress().getInternalRepresentation().sin_addr);
  }
  if (auto* v6 = dynamic_cast<IPv6UDPSocket*>(s)) {
    return hlp_ipv62string(v6->getLastDatagramAddress().getInternalRepresentation().sin6_addr);
  }
  return GetSocketRemoteIp(s);
}

int GetLastDatagramPort(ASocket* s) {
  if (auto* v4 = dynamic_cast<IPv4UDPSocket*>(s)) {
    return v4->getLastDatagramAddress().getPort();
  }
  if (auto* v6 = dynamic_cast<IPv6UDPSocket*>(s)) {
    return v6->getLastDatagramAddress().getPort();
  }
  return GetSocketRemotePort(s);
}

int CloseSocket(ASocket* s) {
  if (s == nullptr) {
    return -1;
  }
  // Noted now because the object is gone by the return. A non-null socket is deleted even when the
  // result is -1, so the pointer must not be used again.
  const bool open = s->getSocketHandle() != -1;
  if (open) {
    // Shutdown ends the connection itself, even if another descriptor still refers to it. On an
    // unconnected socket it fails, which does not matter here.
    shutdown(s->getSocketHandle(), SHUT_RDWR);
  }
  delete s;  // closes the descriptor
  return open ? 0 : -1;
}

std::vector<IpAddress> queryIpAddressList(const std::string& host) {
  std::vector<IpAddress> result;
  // Port 0, since IpAddress carries none. The lookup hands over ownership, so each object is
  // deleted once its text is copied.
  for (IIPAddress* a : queryIPAddressesForHostName(host, 0)) {
    result.push_back({a->getAddressAsString(), a->getIPVersion() == IIPAddress::IPV6});
    delete a;
  }
  return result;
}

std::string queryHostName(const IpAddress& address) {
  sockaddr_storage a;
  std::memset(&a, 0, sizeof(a));
  socklen_t len = 0;
  if (address.isIpv6) {
    IPv6Address v6;
    if (!parseAddress(address.address, 0, v6)) {
      return "";
    }
    // Both families are copied into one storage so that a single getnameinfo call serves them; len
    // must match the family copied.
    std::memcpy(&a, &v6.getInternalRepresentation(), sizeof(sockaddr_in6));
    len = sizeof(sockaddr_in6);
  } else {
    IPv4Address v4;
    if (!parseAddress(address.address, 0, v4)) {
      return "";
    }
    std::memcpy(&a, &v4.getInternalRepresentation(), sizeof(sockaddr_in));
    len = sizeof(sockaddr_in);
  }
  char host[NI_MAXHOST];
  // Without NI_NAMEREQD an address that has no name would succeed with its numeric text.
  if (getnameinfo(reinterpret_cast<sockaddr*>(&a), len, host, sizeof(host), nullptr, 0,
                  NI_NAMEREQD) != 0) {
    return "";
  }
  return host;
}

std::string hlp_ipv42string(const in_addr& address) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&address.s_addr);
  char text[16];
  std::snprintf(text, sizeof(text), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

std::string hlp_byte2hex(uint8_t value) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string{digits[value >> 4], digits[value & 0x0F]};
}

std::string hlp_ipv62string(const in6_addr& address) {
  std::string text;
  // 32 digits and 7 colons. The loopback address gives "0000:0000:0000:0000:0000:0000:0000:0001",
  // so compare it only with text of the same form.
  text.reserve(39);
  for (int i = 0; i < 16; i += 2) {
    if (i > 0) {
      text += ':';
    }
    text += hlp_byte2hex(address.s6_addr[i]);
    text += hlp_byte2hex(address.s6_addr[i + 1]);
  }
  return text;
}

uint32_t hlp_hex2byte(const std::string& text) {
  uint32_t value = 0;
  for (char c : text) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = uint32_t(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = uint32_t(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = uint32_t(c - 'a' + 10);
    } else {
      return 0;
    }
    // "1F" gives 1, then 16 + 15 = 31. Beyond eight digits the leading ones are shifted out:
    // "123456789" gives 0x23456789.
    value = (value << 4) | digit;
  }
  return value;
}

bool hlp_string2ipv6(const std::string& text, in6_addr& address) {
  if (inet_pton(AF_INET6, text.c_str(), &address) == 1) {
    return true;
  }
  address = in6addr_any;
  return false;
}
