// libFuzzer target for the JSON reader, fed as the JSON-RPC client feeds a response body: reset
// after every value and every error. Each value read must write back to text that reads; from
// then on writing and reading must agree (the first writing may change a value's kind, as -0.0
// written "-0" reads back as an integer). Reading the body in runs must find the same values
// and errors at the same places as reading it a character at a time.
// Libraries: JSONRPC2
// Seeds: tests/fixtures/json
#include "JSONParser.h"
#include "JSONWriter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Appends what the reader just answered after `read` bytes; resets it after a value or an error.
void note(std::string& events, JSONParser& parser, IJSONParser::State s, size_t read) {
  if (s == IJSONParser::SUCCESS) {
    std::unique_ptr<IRPCValue> v(parser.stealResult());
    if (!v) std::abort();
    events += "v" + std::to_string(read) + convertRPCValueToJSONString(*v, true);
    parser.reset();
  } else if (s == IJSONParser::ERROR) {
    events += "e" + std::to_string(read);
    parser.reset();
  }
}

void checkWriteBack(const IRPCValue& v) {
  std::string text = convertRPCValueToJSONString(v, true);
  for (int round = 0; round < 2; ++round) {
    JSONParser again;
    if (again.parse(text) != IJSONParser::SUCCESS) std::abort();
    std::unique_ptr<IRPCValue> back(again.stealResult());
    const std::string next = convertRPCValueToJSONString(*back, true);
    if (round == 1 && next != text) std::abort();
    text = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  const char* end = begin + size;
  std::string byCharacter;
  JSONParser parser;
  for (size_t i = 0; i < size; ++i) {
    const char lookahead = i + 1 < size ? begin[i + 1] : '\0';
    const IJSONParser::State s = parser.parse(begin[i], lookahead);
    if (s == IJSONParser::SUCCESS) checkWriteBack(*parser.getResult());
    note(byCharacter, parser, s, i + 1);
  }
  // In runs that end at a place the input itself picks.
  const size_t cut = size ? size_t(data[0]) % size + 1 : 1;
  std::string byRuns;
  JSONParser runs;
  for (const char* next = begin; next < end;) {
    const char* stop = size_t(end - next) > cut ? next + cut : end;
    while (next < stop) {
      const IJSONParser::State s = runs.parseRun(next, stop, stop < end ? *stop : '\0');
      note(byRuns, runs, s, size_t(next - begin));
    }
  }
  if (byRuns != byCharacter) std::abort();
  return 0;
}
