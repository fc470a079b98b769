// libFuzzer target for the account service's answers as the account and catalogue windows read
// them: the JSON body read into a value, then every shape-checked reader over it (catalogue
// entries, description files, the feature list, a number, a text, the user-data answer).
// Besides memory errors it checks that an accepted catalogue entry has the stated shape.
// Libraries: updates JSONRPC2
// Seeds: tests/fixtures/accountrecords
#include "AccountCalls.h"
#include "JSONParser.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  JSONParser parser;
  std::unique_ptr<IRPCValue> value;
  for (size_t i = 0; i < size && !value; ++i) {
    const IJSONParser::State s = parser.parse(text[i], i + 1 < size ? text[i + 1] : '\0');
    if (s == IJSONParser::ERROR) return 0;
    if (s == IJSONParser::SUCCESS) value.reset(parser.stealResult());
  }
  if (!value) return 0;

  long number = 0, code = 0;
  std::string word, content;
  std::map<std::string, std::string> features;
  readIntegerResult(value.get(), number);
  readStringResult(value.get(), word);
  readUserDataResult(value.get(), code, content);
  if (readFeatureList(value.get(), features)) allowsAccountCreation(features);
  if (value->getType() != IRPCValue::ARRAY) return 0;
  const auto& array = static_cast<const ArrayValue&>(*value);
  std::unique_ptr<std::vector<SubscriptionDataElement>> catalogue(
      array.createNative<std::vector<SubscriptionDataElement>>());
  std::unique_ptr<std::vector<ReceivedFile>> files(array.createNative<std::vector<ReceivedFile>>());
  // Every entry is an object of the array: an accepted list has no more entries than it.
  if (catalogue && catalogue->size() > array.values.size()) std::abort();
  if (files && files->size() > array.values.size()) std::abort();
  return 0;
}
