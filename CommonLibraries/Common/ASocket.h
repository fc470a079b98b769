#ifndef ASOCKET_H_INCLUDED
#define ASOCKET_H_INCLUDED

#include "ISocket.h"

#include <sys/socket.h>

#include <cstdint>

// The common part of all sockets: owns the handle, implements the stream send and
// receive, and repairs itself once when the system says the socket is not connected
// (ENOTCONN): it closes the handle, rebuilds the socket from what it remembers of its
// set-up (bind, buffer size, connection or listener) and repeats the operation.
class ASocket : public ISocket {
 public:
  ASocket();
  explicit ASocket(int socketHandle);
  ~ASocket() override;

  ASocket(const ASocket&) = delete;
  ASocket& operator=(const ASocket&) = delete;

  using ISocket::recv;

  // Sends every byte or returns false; a closed peer never raises SIGPIPE.
  bool send(const char* buf, uint32_t bufSize) override;
  uint32_t getAvailableBytes() const override;
  uint32_t recv(char* buf, uint32_t bufSize, bool readBlocking) override;

  // The receive with the system's count: bytes (0 at the end of a stream or for an empty
  // datagram), -1 when nothing waits or on failure. With peek the bytes stay waiting.
  virtual int64_t receive(char* buf, uint32_t bufSize, bool readBlocking, bool peek);

  // Binds to the wildcard address at the low 16 bits of port.
  virtual bool bind(int port, bool reusePort) = 0;
  // Re-applies the remembered set-up to a fresh handle; true on success.
  virtual bool restore();
  virtual int getSocketHandle() const;
  virtual bool setReceiveBufferSize(uint32_t size);
  bool setSendBufferSize(uint32_t size);

  // Restores at most until the first failure: one failed restore ends all further tries.
  bool tryRestoreOnce();

  // Datagrams dropped because they were larger than the buffer given to recv: a cut
  // datagram is never delivered as if it were whole.
  uint64_t getDroppedDatagramCount() const;

 protected:
  // Closes the handle (if any) and sets it to -1.
  void closeHandle();

  // One receive system call (repeated once after a successful restore on ENOTCONN).
  // Returns the count the system reported (with MSG_TRUNC, the full datagram length),
  // or -1 for every case that the caller answers with 0.
  int64_t receiveWithRestore(char* buf, uint32_t bufSize, bool readBlocking, sockaddr* from,
                             socklen_t* fromLen, int extraFlags);

  // One whole datagram to the address; true when it left as a whole.
  bool sendDatagramWithRestore(const char* buf, uint32_t bufSize, const sockaddr* to,
                               socklen_t toLen);

  // Counts a datagram that did not fit the caller's buffer and was dropped.
  void reportDroppedDatagram(int64_t length, uint32_t bufSize);

  // After a failed send call: true when the call is to be repeated (EINTR, or ENOTCONN
  // while mayRestore, which it clears, and the socket was rebuilt). Otherwise the send
  // has failed; reported unless it was the restore that failed.
  bool retryAfterSendError(int err, bool& mayRestore);

  // Sets SO_REUSEADDR, and SO_REUSEPORT when asked (failures reported, not fatal), then
  // binds to the address; a failed bind is not reported.
  bool bindWithReuse(const sockaddr* address, socklen_t addressLen, bool reusePort);

  int socketHandle;
  bool shallTryRestore;
  int32_t restoreReceiveSize;
  int32_t restoreSendSize;
  uint64_t droppedDatagrams;
};

#endif
