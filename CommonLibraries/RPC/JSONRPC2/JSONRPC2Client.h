#ifndef JSONRPC2CLIENT_H_INCLUDED
#define JSONRPC2CLIENT_H_INCLUDED

#include "IRPCClient.h"

#include <cstdint>
#include <string>

class ISocket;
struct JSONRPC2ClientPrivate;

// The JSON-RPC 2.0 client over a byte stream (TCP, or a socket handed over). A worker thread
// owns the socket: it sends what update() handed over, frames the incoming bytes into JSON values
// and pings the peer. Answers and calls from the peer are handled on the main thread in update():
// answers go to their callers, calls to the registered receivers (an unknown method with an id is
// answered "Method not found"). JSON ids start at 2 (0 is the ping's) and are reused, the most
// recently freed first.
class JSONRPC2Client : public IRPCClient {
 public:
  // A value of the stream is dropped when it grows beyond this many bytes.
  static constexpr uint64_t MAX_VALUE_BYTES = 64u * 1024u * 1024u;

  explicit JSONRPC2Client(bool escapeNonPrintableChars);
  ~JSONRPC2Client() override;
  JSONRPC2Client(const JSONRPC2Client&) = delete;
  JSONRPC2Client& operator=(const JSONRPC2Client&) = delete;

  void connect(const IIPAddress& address, uint32_t pingSendPeriod, uint32_t pingTimeout,
               uint32_t connectTimeout, IMetaProtocolHandler* metaProtocolHandler) override;
  // The same over a connected socket, which the client then owns; no handshake.
  void useSocket(ISocket* socket, uint32_t pingTimeout, uint32_t pingSendPeriod);

  bool callRemoteProcedure(const std::string& procedure, const std::vector<IRPCValue*>& values,
                           IRemoteProcedureCaller* caller, uint32_t id, bool deleteValues) override;
  // Receivers are not owned.
  void registerCallReceiver(const std::string& procedure,
                            IRemoteProcedureCallReceiver* receiver) override;
  // Removes the entry when receiver is null or the registered one.
  void unregisterCallReceiver(const std::string& procedure,
                              IRemoteProcedureCallReceiver* receiver) override;
  void removeProcedureCaller(IRemoteProcedureCaller* caller) override;
  void update() override;

  ClientState getState() override;
  bool isConnected() override;
  void disconnect() override;
  double getLastReceiveTime() override;
  void flush() override;

  // Traces of what goes out and comes in on standard output ("sending:", "raw:"): method, id
  // and sizes only, never the contents. Set before connecting.
  void setDebugOutput(bool on);

 private:
  void start(ISocket* socket, const IIPAddress* address, uint32_t pingSendPeriod,
             uint32_t pingTimeout, uint32_t connectTimeout, IMetaProtocolHandler* handler);
  JSONRPC2ClientPrivate* p;
};

// An answer to a peer's call: {"jsonrpc": "2.0", "result": <value>, "id": <id>} and a line feed.
std::string convertRPCValueToJSONResult(const IRPCValue& value, long id,
                                        bool escapeNonPrintableChars);

#endif
