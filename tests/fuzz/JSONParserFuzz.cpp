// libFuzzer target for the JSON reader, fed as the JSON-RPC client feeds a response body: reset
// after every value and every error. Each value read must write back to text that reads; from
// then on writing and reading must agree (the first writing may change a value's kind, as -0.0
// written "-0" reads back as an integer).
// Libraries: JSONRPC2
// Seeds: tests/fixtures/json
#include "JSONParser.h"
#include "JSONWriter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JSONParser parser;
  for (size_t i = 0; i < size; ++i) {
    const char lookahead = i + 1 < size ? char(data[i + 1]) : '\0';
    const IJSONParser::State s = parser.parse(char(data[i]), lookahead);
    if (s == IJSONParser::SUCCESS) {
      std::unique_ptr<IRPCValue> v(parser.stealResult());
      if (!v) std::abort();
      std::string text = convertRPCValueToJSONString(*v, true);
      for (int round = 0; round < 2; ++round) {
        JSONParser again;
        if (again.parse(text) != IJSONParser::SUCCESS) std::abort();
        std::unique_ptr<IRPCValue> back(again.stealResult());
        const std::string next = convertRPCValueToJSONString(*back, true);
        if (round == 1 && next != text) std::abort();
        text = next;
      }
      parser.reset();
    } else if (s == IJSONParser::ERROR) {
      parser.reset();
    }
  }
  return 0;
}
