/*
 * Shells out to glslangValidator, on shader texts first written to the temporary folder.
 */
#include "ShaderLint.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

bool ShaderLint::available() {
  return std::system("command -v glslangValidator >/dev/null 2>&1") == 0;
}

std::string ShaderLint::file(const std::string& name, const std::string& text) const {
  const std::string path = folder / name;
  // The unnamed stream closes with this statement, so the file is complete before its path is
  // returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

int ShaderLint::run(const std::string& args, std::string& output) {
  FILE* p = popen(("glslangValidator " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (fgets(buf, sizeof buf, p)) output += buf;
  const int status = pclose(p);
  // A child ended by a signal has no exit status and yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
