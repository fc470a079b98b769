// libFuzzer target for the deferred-delete list ("data/remList.txt") worked off at start, on a
// file system that exists only in name: the program folder "/app/", the data folders "/app/data"
// and "/store", links resolved as written, and a folder named "gone" that does not exist.
// Besides memory errors it checks that every entry to delete lies inside a data folder, names an
// entry and has no ".." component.
// Libraries: updates
// Seeds: tests/fixtures/remlist
#include "RemovalList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool inside(const std::string& path, const std::string& root) {
  return path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string list(reinterpret_cast<const char*>(data), size);
  const auto resolve = [](const std::string& line) {
    if (!line.empty() && line[0] == '/') return line;
    if (line.compare(0, 10, "ChartData/") == 0) return "/store/" + line;
    return "/app/" + line;
  };
  // Runs of "/" made one, no "/" at the end; "" for a folder that does not exist.
  const auto realPath = [](const std::string& path) {
    std::string real;
    for (char c : path)
      if (c != '/' || real.empty() || real.back() != '/') real += c;
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    return real.find("/gone") != std::string::npos ? std::string() : real;
  };
  const std::vector<std::string> roots = {"/app/data", "/store"};
  for (const std::string& path : readRemovalList(list, resolve, realPath, roots, nullptr)) {
    if (!inside(path, "/app/data") && !inside(path, "/store")) std::abort();
    if (path.back() == '/' || path.find('\0') != std::string::npos) std::abort();
    if (("/" + path + "/").find("/../") != std::string::npos) std::abort();
  }
  return 0;
}
