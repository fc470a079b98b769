// Linked into every program of the AddressSanitizer build only (the program and the tests).
//
// Mesa's OpenGL driver (a "*_dri.so", swrast_dri.so under Xvfb) keeps the heap of its
// executable-memory allocator in a static pointer and never frees it; the driver is
// unloaded when the display closes. From then on LeakSanitizer no longer sees that pointer
// and reports the heap (two 56-byte blocks) as leaked at exit, with a stack it cannot name
// because the library is gone. Kept loaded, the heap stays reachable and the leak check
// sees the memory as what it is: the driver's, held for the whole process.
//
// The programs therefore never unload a GL driver: this dlclose, exported from the
// executable, comes before the C library's and passes every other library on.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

bool isGlDriver(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char suffix[] = "_dri.so";
  const std::size_t n = std::strlen(name);
  return n > sizeof suffix - 1 && std::strcmp(name + n - (sizeof suffix - 1), suffix) == 0;
}

}  // namespace

extern "C" int dlclose(void* handle) {
  using Close = int (*)(void*);
  static const Close nextClose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* map = nullptr;
  if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
      isGlDriver(map->l_name)) {
    return 0;
  }
  return nextClose ? nextClose(handle) : -1;
}
