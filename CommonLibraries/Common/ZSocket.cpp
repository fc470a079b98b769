#include "ZSocket.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Below this a round of deflate or a slave read would do too little (and a zero-sized
// send buffer could never take output at all).
const uint32_t minBufSize = 64;
// Slave reads (or pending inputs) one receive works through while no output comes.
const int maxRoundsPerRecv = 64;
}  // namespace

class ZSocketPrivate {
 public:
  bool mustDeleteSlaveSocket = false;
  ISocket* slaveSocket = nullptr;
  std::vector<unsigned char> sendBuf;
  uint32_t sendBufSize = 0;
  std::vector<unsigned char> recvBuf;
  uint32_t recvBufSize = 0;
  z_stream deflateStrm;
  z_stream inflateStrm;
  // The last inflate left room in the caller's buffer: all output of the current
  // input was delivered and the next receive reads from the slave.
  bool lastInflateFinished = true;
  bool deflateReady = false;
  bool inflateReady = false;

  void startInflate() {
    std::memset(&inflateStrm, 0, sizeof(inflateStrm));
    inflateReady = inflateInit(&inflateStrm) == Z_OK;
    if (!inflateReady) {
      std::fprintf(stderr, "ERROR: zlib inflateInit failed\n");
    }
    lastInflateFinished = true;
  }
};

ZSocket::ZSocket(ISocket* slaveSocket, uint32_t sendBufSize, uint32_t recvBufSize,
                 uint32_t compressionLevel, bool mustDeleteSlaveSocket)
    : p(new ZSocketPrivate()) {
  p->mustDeleteSlaveSocket = mustDeleteSlaveSocket;
  p->slaveSocket = slaveSocket;
  p->sendBufSize = sendBufSize < minBufSize ? minBufSize : sendBufSize;
  p->recvBufSize = recvBufSize < minBufSize ? minBufSize : recvBufSize;
  p->sendBuf.resize(p->sendBufSize);
  p->recvBuf.resize(p->recvBufSize);
  std::memset(&p->deflateStrm, 0, sizeof(p->deflateStrm));
  const int level = compressionLevel > 9 ? 9 : int(compressionLevel);
  p->deflateReady = deflateInit(&p->deflateStrm, level) == Z_OK;
  if (!p->deflateReady) {
    std::fprintf(stderr, "ERROR: zlib deflateInit failed\n");
  }
  p->startInflate();
}

ZSocket::~ZSocket() {
  if (p->deflateReady) {
    deflateEnd(&p->deflateStrm);
  }
  if (p->inflateReady) {
    inflateEnd(&p->inflateStrm);
  }
  if (p->mustDeleteSlaveSocket) {
    delete p->slaveSocket;
  }
  delete p;
}

bool ZSocket::send(const char* buf, uint32_t bufSize) {
  if (bufSize == 0) {
    return true;
  }
  if (!p->deflateReady || p->slaveSocket == nullptr) {
    return false;
  }
  z_stream& strm = p->deflateStrm;
  strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(buf));
  strm.avail_in = bufSize;
  bool result = true;
  do {
    strm.next_out = p->sendBuf.data();
    strm.avail_out = p->sendBufSize;
    const int ret = deflate(&strm, Z_SYNC_FLUSH);
    if (ret == Z_STREAM_ERROR) {
      // Cannot happen with a stream this object set up; never send a broken stream.
      std::fprintf(stderr, "ERROR: zlib deflate error: %d\n", ret);
      return false;
    }
    const uint32_t produced = p->sendBufSize - strm.avail_out;
    if (produced > 0) {
      // Every chunk is offered to the slave even after one failed: holding back the
      // rest would not mend the stream the peer already lost a piece of.
      result = p->slaveSocket->send(reinterpret_cast<const char*>(p->sendBuf.data()), produced) &&
               result;
    }
  } while (strm.avail_out == 0);
  strm.next_in = nullptr;
  return result;
}

uint32_t ZSocket::getAvailableBytes() const {
  return p->slaveSocket != nullptr ? p->slaveSocket->getAvailableBytes() : 0;
}

uint32_t ZSocket::recv(char* buf, uint32_t bufSize, bool readBlocking) {
  if (bufSize == 0 || p->slaveSocket == nullptr) {
    return 0;
  }
  if (!p->inflateReady) {
    p->startInflate();
    if (!p->inflateReady) {
      return 0;
    }
  }
  z_stream& strm = p->inflateStrm;
  bool mayBlock = readBlocking;
  // Output still pending from the last chunk comes first. A chunk that yields no output
  // yet (a block header, or pending output that was empty after all) does not end the
  // call while the slave has more; the bound keeps a stream that never yields anything
  // from holding the caller.
  for (int round = 0; round < maxRoundsPerRecv; ++round) {
    if (p->lastInflateFinished) {
      const uint32_t n = p->slaveSocket->recv(reinterpret_cast<char*>(p->recvBuf.data()),
                                              p->recvBufSize, mayBlock);
      if (n == 0) {
        return 0;
      }
      mayBlock = false;
      // A slave never reports more than it was given room for; be sure anyway.
      strm.next_in = p->recvBuf.data();
      strm.avail_in = n > p->recvBufSize ? p->recvBufSize : n;
    }
    strm.next_out = reinterpret_cast<Bytef*>(buf);
    strm.avail_out = bufSize;
    const int ret = inflate(&strm, Z_SYNC_FLUSH);
    const uint32_t produced = bufSize - strm.avail_out;
    if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR ||
        ret == Z_STREAM_ERROR) {
      std::fprintf(stderr, "ERROR: zlib inflate error: %d\n", ret);
      inflateEnd(&strm);
      p->startInflate();
      // Bytes this call decoded before the fault come from a stream now known to be
      // broken: they are not delivered.
      return 0;
    }
    if (ret == Z_STREAM_END) {
      // The peer finished its stream (this protocol never does, but a restarted peer
      // may): what follows is a new stream with its own header.
      const uInt restLen = strm.avail_in;
      Bytef* rest = strm.next_in;
      inflateReset(&strm);
      strm.next_in = rest;
      strm.avail_in = restLen;
      p->lastInflateFinished = restLen == 0;
    } else {
      // Room left in the caller's buffer means all output of this input is out.
      p->lastInflateFinished = strm.avail_out > 0;
    }
    if (produced > 0) {
      return produced;
    }
  }
  return 0;
}
