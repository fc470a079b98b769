#ifndef REQUESTBASEDJSONRPC2CLIENT_H_INCLUDED
#define REQUESTBASEDJSONRPC2CLIENT_H_INCLUDED

#include "IRPC.h"

class IRequestSender;
struct RequestBasedJSONRPC2ClientPrivate;

// The JSON-RPC 2.0 client over request/response transfers. Calls are queued on the main thread
// and go out together, one request body per frame, from a worker thread; answers are delivered
// on the main thread in update(). Every call with a caller ends with exactly one answer: the
// service's, or -32603 when the transfer fails, the answer is missing or malformed, or the call
// has been open CALL_TIMEOUT_SECS.
class RequestBasedJSONRPC2Client : public IRPC {
 public:
  static constexpr double CALL_TIMEOUT_SECS = 120.0;

  // The sender is not owned and must outlive the client.
  RequestBasedJSONRPC2Client(IRequestSender* sender, uint32_t autoRetries, bool escapeNonPrintableChars);
  ~RequestBasedJSONRPC2Client() override;
  RequestBasedJSONRPC2Client(const RequestBasedJSONRPC2Client&) = delete;
  RequestBasedJSONRPC2Client& operator=(const RequestBasedJSONRPC2Client&) = delete;

  bool callRemoteProcedure(const std::string& procedure, const std::vector<IRPCValue*>& values,
                           IRemoteProcedureCaller* caller, uint32_t id, bool deleteValues) override;
  void registerCallReceiver(const std::string& procedure, IRemoteProcedureCallReceiver* receiver) override;
  void unregisterCallReceiver(const std::string& procedure, IRemoteProcedureCallReceiver* receiver) override;
  void removeProcedureCaller(IRemoteProcedureCaller* caller) override;
  void update() override;

 private:
  RequestBasedJSONRPC2ClientPrivate* p;
};

#endif
