#ifndef SHADERLINT_H_INCLUDED
#define SHADERLINT_H_INCLUDED

#include "TempFolder.h"

#include <string>

// Shader texts checked with the reference GLSL compiler, glslangValidator (Debian
// glslang-tools): the texts go to a temporary folder that lives as long as this object.
class ShaderLint {
 public:
  ShaderLint() = default;

  // Whether glslangValidator is on the PATH.
  static bool available();
  // Whether the temporary folder could be made.
  bool ready() const { return !folder.path().empty(); }
  // Writes text as `name` (its extension tells the stage) and returns its path.
  std::string file(const std::string& name, const std::string& text) const;
  // Runs the validator with args; its exit status, or -1 when it could not be run. Its
  // messages are left in output for the test log.
  static int run(const std::string& args, std::string& output);

 private:
  TempFolder folder;
};

#endif
