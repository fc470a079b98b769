// libFuzzer target for the UTF-8 decoder/encoder and the record parser with the phrase tables
// built on it. Run it with -close_fd_mask=2: that silences the parser's error lines, crash
// reports still appear.
// Libraries: Common
// Seeds: tests/fixtures/phrases

#include "ConstantLanguagePhrases.h"
#include "StringUtils.h"
#include "UTF8Conversion.h"
#include "UnicodeCfgParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void fuzzDecoder(const std::string& bytes) {
  // An exact-size heap copy, so the sanitizer sees any read past the terminator.
  std::unique_ptr<char[]> heap(new char[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), heap.get());
  heap[bytes.size()] = '\0';

  const char* src = heap.get();
  size_t decoded = 0;
  for (;;) {
    const char* before = src;
    const uint32_t cp = UTF8Conversion::utf8codepoint(&src);
    if (cp == 0) {
      check(src == before);
      break;
    }
    check(src > before && src - before <= 6);
    check(cp == UTF8Conversion::UNICODE_BOGUS_CHAR_VALUE || cp <= 0x10FFFF);
    ++decoded;
  }

  const std::wstring wide = convertUtf8ToWString(bytes);
  check(wide.size() == decoded);
  // Whatever came in, what goes out is valid UTF-8 that decodes to the same text.
  const std::string utf8 = convertWStringToUtf8String(wide);
  check(convertUtf8ToWString(utf8) == wide);

  // Buffer forms with sizes taken from the input, into exact-size heap blocks.
  const uint64_t wideLen = bytes.empty() ? 4 : 4 + uint8_t(bytes[0]) % 64;
  std::unique_ptr<uint32_t[]> ucs4(new uint32_t[wideLen / 4]);
  UTF8Conversion::PHYSFS_utf8ToUcs4(heap.get(), ucs4.get(), wideLen);
  std::unique_ptr<wchar_t[]> wchars(new wchar_t[wideLen / 4]);
  UTF8Conversion::utf8ToWchar(heap.get(), wchars.get(), wideLen);

  std::vector<uint32_t> cps;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t cp;
    std::memcpy(&cp, bytes.data() + i, 4);
    cps.push_back(cp);
  }
  cps.push_back(0);
  const uint64_t byteLen = bytes.size() % 23;
  std::unique_ptr<char[]> out(new char[byteLen + 1]);
  UTF8Conversion::PHYSFS_utf8FromUcs4(cps.data(), out.get(), byteLen);
  if (byteLen > 0) check(std::string(out.get()).size() < byteLen);
}

void fuzzParser(const std::string& bytes) {
  const std::wstring text = convertUtf8ToWString(bytes);
  const uint32_t fields = bytes.empty() ? 2 : uint8_t(bytes.back()) % 4;
  UnicodeCfgParser parser(fields);
  parser.parse(text);
  for (const auto& record : parser.getResult()) check(record.size() == fields);

  UnicodeCfgParser pairs(2);
  pairs.parse(text);
  ConstantLanguagePhrases table = {};
  for (const auto& record : pairs.getResult()) table.insertPhrase(record[0], record[1]);
  const std::vector<std::wstring> replacements = {L"x", L"y"};
  for (const auto& record : pairs.getResult()) {
    table.getPhrase(record[0], replacements, nullptr);
    table.getPhrase(record[0], nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzzDecoder(bytes);
  fuzzParser(bytes);
  return 0;
}
