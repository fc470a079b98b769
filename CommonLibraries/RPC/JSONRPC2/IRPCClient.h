#ifndef IRPCCLIENT_H_INCLUDED
#define IRPCCLIENT_H_INCLUDED

#include "IRPC.h"

#include <cstdint>

class IIPAddress;
class IMetaProtocolHandler;

// A JSON-RPC client over a permanent connection, kept alive with pings.
class IRPCClient : public IRPC {
 public:
  enum ClientState { NOT_CONNECTED = 0, CONNECTING, CONNECTED, CONNECTION_ERROR, STATE_COUNT };

  ~IRPCClient() override = default;
  // Times in milliseconds; pingSendPeriod 0xFFFFFFFF sends no pings. The address is copied; the
  // handler (may be null) is not owned and must outlive the connection.
  virtual void connect(const IIPAddress& address, uint32_t pingSendPeriod, uint32_t pingTimeout,
                       uint32_t connectTimeout, IMetaProtocolHandler* metaProtocolHandler) = 0;
  // As of the last update().
  virtual ClientState getState() = 0;
  virtual bool isConnected() = 0;
  virtual void disconnect() = 0;
  // getSecs() of the last bytes received, as of the last update().
  virtual double getLastReceiveTime() = 0;
  // Waits until everything handed to the connection has been sent.
  virtual void flush() = 0;
};

#endif
