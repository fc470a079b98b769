// Stand-in for the context's URL opener until the URL services are built: it only says
// that the page cannot be opened.
#include "Context.h"

#include <cstdio>

void Context::gotoURL(const std::string& url) {
  std::printf("Cannot open %s: no URL opener yet.\n", url.c_str());
  std::fflush(stdout);
}
