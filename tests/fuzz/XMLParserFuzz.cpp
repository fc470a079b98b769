// libFuzzer target for the XML parser. Besides memory errors it checks what callers rely on:
// a callback always sees a current tag, the open tags never go past the depth cap, and a
// document past a cap calls back no more.
// Libraries: Common
// Seeds: tests/fixtures/xml
#include "XMLParser.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kDepth = 32;
constexpr std::size_t kBytes = 4096;

class Checker : public IParsingCallback {
 public:
  void OnOpenTag(XMLParser* p) override { check(p); }
  void OnCloseTag(XMLParser* p) override { check(p); }

 private:
  void check(XMLParser* p) {
    XMLTag* tag = p->getCurrentDOM();
    if (!tag || p->isOverLimit()) std::abort();
    std::size_t depth = 0;
    for (XMLTag* t = tag; t; t = t->parent) ++depth;
    if (depth > kDepth || tag->getInheritance().size() > kBytes + 2 * kDepth) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Checker checker;
  XMLParser parser(&checker, kDepth, kBytes);
  for (size_t i = 0; i < size; ++i) parser.parse(static_cast<char>(data[i]));
  parser.OnFinishFile();
  return 0;
}
