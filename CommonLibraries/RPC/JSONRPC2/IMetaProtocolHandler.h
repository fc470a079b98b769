#ifndef IMETAPROTOCOLHANDLER_H_INCLUDED
#define IMETAPROTOCOLHANDLER_H_INCLUDED

class ISocket;

// An optional handshake on a fresh connection before the JSON traffic starts.
class IMetaProtocolHandler {
 public:
  virtual ~IMetaProtocolHandler() = default;
  // True when the peer agreed; the connection is dropped otherwise.
  virtual bool tryNegotiate(ISocket* socket) = 0;
  // After a successful handshake: whether both sides now speak through a zlib stream.
  virtual bool useCompression() = 0;
};

#endif
