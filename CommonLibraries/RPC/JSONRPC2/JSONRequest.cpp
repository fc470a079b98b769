/*
 * Writes a call as one line of JSON-RPC text and releases the parameters a request owns.
 */
#include "JSONRequest.h"

#include "JSONWriter.h"

void JSONRequest::releaseValues() {
  if (deleteValues) {
    for (IRPCValue* v : values) delete v;
  }
  // Emptied even when the values are not owned, so a second call deletes nothing twice.
  values.clear();
}

std::string makeJSONRPCRequest(const std::string& procedure, const std::vector<IRPCValue*>& values,
                               uint32_t jsonId, bool escapeNonPrintableChars) {
  std::string text = "{\"jsonrpc\": \"2.0\", \"method\": ";
  appendEscapedAndQuoted(text, procedure, escapeNonPrintableChars);
  text += ", \"params\": [";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text.push_back(',');
    // A null pointer is a permitted parameter and keeps its position as null.
    if (values[i]) {
      appendJSONString(text, *values[i], escapeNonPrintableChars);
    } else {
      text += "null";
    }
  }
  text.push_back(']');
  if (jsonId != JSONRequest::invalidJSONId) text += ", \"id\": " + std::to_string(jsonId);
  text += "}\n";
  return text;
}
