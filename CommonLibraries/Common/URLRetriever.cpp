/*
 * Turns a web fetch into a result object on a worker thread: actualFunction checks its input, caps
 * the body limit, calls fetchURL and copies body and status into a new ReturnBuffer. Failures
 * travel in that object rather than as null.
 */
#include "URLRetriever.h"

#include <cstring>
#include <limits>

URLRetriever::ReturnBuffer::ReturnBuffer(uint32_t size)
    : data(size > 0 ? new unsigned char[size] : nullptr), size(size) {}

URLRetriever::ReturnBuffer::ReturnBuffer(const std::list<ReturnBuffer*>& parts) {
  uint64_t total = 0;
  for (const ReturnBuffer* part : parts) total += part ? part->size : 0;
  // The sum is kept in 64 bits so it cannot wrap before this test; an oversized total leaves the
  // buffer empty, with size 0.
  if (total == 0 || total > std::numeric_limits<uint32_t>::max()) {
    return;
  }
  data.reset(new unsigned char[total]);
  size = uint32_t(total);
  unsigned char* at = data.get();
  for (const ReturnBuffer* part : parts) {
    if (part && part->size > 0) {
      std::memcpy(at, part->data.get(), part->size);
      at += part->size;
    }
  }
}

AParallelFunction::IValue* URLRetriever::actualFunction(IValue* input) {
  // Gives null for a null input as well as for another type.
  const URL* url = dynamic_cast<const URL*>(input);
  if (url == nullptr) {
    ReturnBuffer* none = new ReturnBuffer(0);
    none->curlCode = CURLE_URL_MALFORMAT;
    none->error = "no address given";
    return none;
  }
  TransferLimits limits = url->limits;
  // The body must fit the result's 32-bit size.
  if (limits.maxBodyBytes > std::numeric_limits<uint32_t>::max()) {
    limits.maxBodyBytes = std::numeric_limits<uint32_t>::max();
  }
  WebFetchResult fetched = fetchURL(url->url, limits);
  ReturnBuffer* result = new ReturnBuffer(uint32_t(fetched.body.size()));
  if (result->size > 0) {
    std::memcpy(result->data.get(), fetched.body.data(), result->size);
  }
  result->ok = fetched.ok;
  result->httpStatus = fetched.httpStatus;
  result->curlCode = fetched.curlCode;
  result->bodyTooLarge = fetched.bodyTooLarge;
  result->error = std::move(fetched.error);
  return result;
}
