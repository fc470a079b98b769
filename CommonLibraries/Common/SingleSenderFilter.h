#ifndef SINGLESENDERFILTER_H_INCLUDED
#define SINGLESENDERFILTER_H_INCLUDED

#include <array>
#include <cstdint>
#include <string>

class ASocket;

// A UDP receiver that listens on a shared port follows one sender at a time: while the
// followed sender is live (a datagram of it within the hold time, the link's time-out) the
// datagrams of every other sender are dropped and counted, so two devices or simulators on one
// network never mix into one set of readings. When the followed sender falls silent, the next
// sender whose datagram the caller's check accepts is taken. A sender is its address and port.
// Time comes from getSecs (test clock).
//
// While a sender is followed the socket gets a kernel filter that lets only that sender's
// datagrams in: a flood of other senders then never fills the socket's queue, where it would
// crowd out the followed sender's datagrams. What still arrives of others (before the filter
// took hold, or where the kernel has none) is read and dropped apart from the frame's budget.
// The filter goes at the first receive() after the followed sender fell silent: datagrams of
// others sent before it are lost, so a new sender is heard from its next datagram on.
//
// It bounds the work of one frame: receive() hands on at most bytesPerUpdate bytes of the
// followed sender, each datagram counting at least MIN_DATAGRAM_COST so that a flood of tiny
// datagrams is bounded too, and reads at most DRAIN_PER_UPDATE datagrams it does not hand on
// (more than a full socket queue of small datagrams); what is left waits in the socket for the
// next frame.
class SingleSenderFilter {
 public:
  static constexpr double DEFAULT_HOLD_SECS = 1.0;
  static constexpr uint32_t DEFAULT_BYTES_PER_UPDATE = 256 * 1024;
  static constexpr uint32_t MIN_DATAGRAM_COST = 256;
  static constexpr uint32_t DRAIN_PER_UPDATE = 1024;

  explicit SingleSenderFilter(double holdSecs = DEFAULT_HOLD_SECS,
                              uint32_t bytesPerUpdate = DEFAULT_BYTES_PER_UPDATE);

  // Decides on one datagram of the sender (address text and port): true when it is to be
  // used. A sender becomes the followed one when no sender is live and `usable` (the caller
  // found the datagram sound); otherwise it is refused and counted.
  bool accept(const std::string& address, int port, bool usable = true);

  // Reads the datagrams waiting on a UDP socket into buf (bufSize bytes), never waiting, until
  // none waits or this frame's budget is spent, and calls handle(const char* data, int length)
  // for each non-empty datagram of the followed sender. While no sender is live, a datagram is
  // handed on (and its sender followed) only when usable(data, length) is true. Returns the
  // number handed on.
  template <class Handler, class Check>
  int receive(ASocket* socket, char* buf, int bufSize, Handler&& handle, Check&& usable);
  template <class Handler>
  int receive(ASocket* socket, char* buf, int bufSize, Handler&& handle) {
    return receive(socket, buf, bufSize, handle, [](const char*, int) { return true; });
  }

  // Whether a sender is followed and was heard within the hold time.
  bool isSenderLive() const;
  // The followed (or last followed) sender's address text, "" before the first datagram.
  const std::string& getSenderAddress() const;
  int getSenderPort() const;
  // Datagrams of other senders dropped so far, here or by the kernel filter (whose count is the
  // socket's drops while it is on, so a full queue's drops count too).
  uint64_t getDroppedCount() const;
  // Datagrams refused while no sender was live, because the caller's check found them unsound.
  uint64_t getRefusedCount() const;
  // Whether the socket's kernel filter for the followed sender is in place.
  bool isKernelFilterOn() const { return kernelFilterOn; }
  // For a sensor's details: "from <address>:<port>" (IPv6 in brackets), then
  // ", <n> datagrams of other senders ignored" when any were; "no sender" before the first.
  std::string describe() const;
  // Forgets the followed sender (e.g. when the socket is made anew).
  void reset();

 private:
  // The raw sender (family, address bytes, port) of a UDP socket's last datagram, so that the
  // followed sender's datagrams are known without formatting its address text each time.
  // Empty (size 0) for a socket that is not a UDP socket.
  struct RawSender {
    std::array<uint8_t, 20> bytes{};
    uint8_t size = 0;
    bool operator==(const RawSender& o) const { return size == o.size && bytes == o.bytes; }
  };
  enum class Kind { FOLLOWED, OTHER, CANDIDATE };

  static RawSender lastRawSender(ASocket* socket);
  // What the socket's last datagram is to this filter; the followed sender's hold starts anew.
  Kind classifyLast(ASocket* socket, RawSender& raw);
  // Follows the socket's last sender (raw is its raw form).
  void follow(ASocket* socket, const RawSender& raw);
  // Puts the kernel filter in place for the live followed sender, or takes it away once the
  // sender fell silent.
  void updateKernelFilter(ASocket* socket);

  // Sender address and port of the socket's last datagram.
  static std::string lastAddress(ASocket* socket);
  static int lastPort(ASocket* socket);
  // -1 when nothing waits.
  static int receiveOne(ASocket* socket, char* buf, int bufSize);

  double holdSecs;
  uint32_t bytesPerUpdate;
  std::string senderAddress;
  int senderPort = 0;
  bool hasSender = false;
  double lastHeard = 0.0;
  uint64_t dropped = 0;
  uint64_t refused = 0;
  // The followed sender's raw form while known (set by receive()); empty otherwise.
  RawSender senderRaw;
  bool kernelFilterOn = false;
  int kernelFilterHandle = -1;
  uint32_t dropsAtAttach = 0;
};

template <class Handler, class Check>
int SingleSenderFilter::receive(ASocket* socket, char* buf, int bufSize, Handler&& handle,
                                Check&& usable) {
  if (socket == nullptr || buf == nullptr || bufSize <= 0) {
    return 0;
  }
  updateKernelFilter(socket);
  int handed = 0;
  uint64_t spent = 0;
  uint32_t drained = 0;
  while (spent < bytesPerUpdate && drained < DRAIN_PER_UPDATE) {
    const int n = receiveOne(socket, buf, bufSize);
    if (n < 0) {
      break;
    }
    // An empty result is an empty datagram or one too large for buf; its sender is not known.
    if (n == 0) {
      ++drained;
      continue;
    }
    RawSender raw;
    const Kind kind = classifyLast(socket, raw);
    if (kind == Kind::OTHER) {
      ++dropped;
      ++drained;
      continue;
    }
    if (kind == Kind::CANDIDATE) {
      if (!usable(static_cast<const char*>(buf), n)) {
        ++refused;
        ++drained;
        continue;
      }
      follow(socket, raw);
      updateKernelFilter(socket);
    }
    spent += n < int(MIN_DATAGRAM_COST) ? MIN_DATAGRAM_COST : uint32_t(n);
    handle(static_cast<const char*>(buf), n);
    ++handed;
  }
  return handed;
}

#endif
