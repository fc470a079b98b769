#ifndef IREQUESTSENDER_H_INCLUDED
#define IREQUESTSENDER_H_INCLUDED

#include <string>

// The transport of the request-based JSON-RPC client: one request body out, one response body
// back. Used by one thread at a time.
class IRequestSender {
 public:
  enum ResponseType { SUCCESS = 0, ERROR_NO_CONNECTION, ERROR_BAD_RESPONSE, RESPONSE_TYPE_COUNT };

  virtual ~IRequestSender() = default;
  virtual ResponseType sendRequest(const std::string& toSend, std::string& result) = 0;
  // May be called from another thread: ends a transfer in progress (it fails as
  // ERROR_NO_CONNECTION) and every later one, so that its owner can stop at once.
  virtual void abortTransfers() {}
};

#endif
