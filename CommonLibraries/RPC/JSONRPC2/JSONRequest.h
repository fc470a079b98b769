#ifndef JSONREQUEST_H_INCLUDED
#define JSONREQUEST_H_INCLUDED

#include "IRPC.h"

#include <cstdint>
#include <string>
#include <vector>

// One queued call.
struct JSONRequest {
  // The JSON id of a call without a caller (a notification: sent without "id").
  static constexpr uint32_t invalidJSONId = 0xFFFFFFFFu;

  std::string procedure;
  std::vector<IRPCValue*> values;
  uint32_t jsonId = invalidJSONId;
  bool deleteValues = true;

  // Deletes the parameters when the request owns them.
  void releaseValues();
};

// The request text: {"jsonrpc": "2.0", "method": ..., "params": [...], "id": N} and a line feed
// ("id" only for a call with a caller).
std::string makeJSONRPCRequest(const std::string& procedure, const std::vector<IRPCValue*>& values,
                               uint32_t jsonId, bool escapeNonPrintableChars);

#endif
