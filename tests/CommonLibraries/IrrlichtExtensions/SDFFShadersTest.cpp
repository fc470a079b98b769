#include "FlexibleFontManager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

// The engine here has no OpenGL ES driver: the GLSL ES variant of the text shaders is
// checked with the reference compiler, and so is the desktop one, in the GLSL version the
// driver compiles it with (1.10, no #version line).

namespace {

int validate(const std::string& args, std::string& output) {
  FILE* p = popen(("glslangValidator " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (fgets(buf, sizeof buf, p)) output += buf;
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SDFFShaders, CompileAndLinkAsGLSLESAndDesktopGLSLWithAndWithoutShadows) {
  ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0)
      << "glslangValidator (Debian glslang-tools) is needed";
  char tmpl[] = "/tmp/sdffshadersXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string vs = dir + "/sdff.vert", fs = dir + "/sdff.frag", fsShadow = dir + "/shadow.frag";
  std::ofstream(vs) << FlexibleFontManager::getVertexShaderSource();
  std::ofstream(fs) << FlexibleFontManager::getFragmentShaderSource();
  std::ofstream(fsShadow) << "#define SHADOWS\n" << FlexibleFontManager::getFragmentShaderSource();

  const struct {
    const char* name;
    std::string args;
  } runs[] = {
      {"GLSL ES 1.00", "-l " + vs + " " + fs},
      {"GLSL ES 1.00 with shadows", "-l " + vs + " " + fsShadow},
      {"GLSL 1.10", "-d -l " + vs + " " + fs},
      {"GLSL 1.10 with shadows", "-d -l " + vs + " " + fsShadow},
  };
  for (const auto& r : runs) {
    std::string out;
    EXPECT_EQ(validate(r.args, out), 0) << r.name << ":\n" << out;
  }
  // The uniforms the constant callbacks set are all declared.
  const std::string source = std::string(FlexibleFontManager::getVertexShaderSource()) +
                             FlexibleFontManager::getFragmentShaderSource();
  for (const char* u : {"uWVPMatrix", "uTextureUnit0", "uSmoothing", "uFatness", "uBorderColor",
                        "uBorderSize", "uShadowOffset", "uShadowSmoothing", "uShadowColor"})
    EXPECT_TRUE(std::regex_search(source, std::regex(std::string("uniform \\w+ ") + u + ";"))) << u;
  std::filesystem::remove_all(dir);
}
