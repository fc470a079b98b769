// libFuzzer target for the ini reader and writer. Besides memory errors it checks that whatever
// the reader makes of a text, the writer's text of that model reads back as the same model.
// Libraries: Common
// Seeds: tests/fixtures/ini
#include "IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  IniFile ini;
  ini.setFromString(text);
  IniFile back;
  back.setFromString(ini.toString());
  if (back.data != ini.data) std::abort();
  return 0;
}
