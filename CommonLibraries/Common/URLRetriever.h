#ifndef URLRETRIEVER_H_INCLUDED
#define URLRETRIEVER_H_INCLUDED

#include "AParallelFunction.h"
#include "WebTransfer.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// Fetches one web resource with an HTTP(S) GET on a worker thread, so the main loop never waits
// for the network: execute(pool, new URL(...)), poll isFinished() once a frame, then read
// getResult() as a ReturnBuffer.
class URLRetriever : public AParallelFunction {
 public:
  // The input: the address and the bounds of the transfer.
  class URL : public IValue {
   public:
    explicit URL(const std::string& url, const TransferLimits& limits = TransferLimits())
        : url(url), limits(limits) {}
    std::string url;
    TransferLimits limits;
  };

  // The result. `ok` only for a transfer without error that answered with a 2xx status; a
  // failure carries no data, and `error` says why.
  class ReturnBuffer : public IValue {
   public:
    // `size` bytes, uninitialised (none for 0).
    explicit ReturnBuffer(uint32_t size);
    // The bytes of `parts` joined in list order.
    explicit ReturnBuffer(const std::list<ReturnBuffer*>& parts);

    std::unique_ptr<unsigned char[]> data;  // null when empty
    uint32_t size = 0;
    bool ok = false;
    long httpStatus = 0;
    CURLcode curlCode = CURLE_OK;
    bool bodyTooLarge = false;
    std::string error;
  };

  explicit URLRetriever(double abandonTimeout) : AParallelFunction(abandonTimeout) {}

 protected:
  // Runs the transfer on the worker thread; always returns a new ReturnBuffer.
  IValue* actualFunction(IValue* input) override;
  AParallelFunction* cloneForRun() const override { return new URLRetriever(*this); }
};

#endif
