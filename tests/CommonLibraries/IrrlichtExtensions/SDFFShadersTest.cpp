#include "FlexibleFontManager.h"
#include "ShaderLint.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

// The engine here has no OpenGL ES driver: the GLSL ES variant of the text shaders is
// checked with the reference compiler, and so is the desktop one, in the GLSL version the
// driver compiles it with (1.10, no #version line).

TEST(SDFFShaders, CompileAndLinkAsGLSLESAndDesktopGLSLWithAndWithoutShadows) {
  ASSERT_TRUE(ShaderLint::available()) << "glslangValidator (Debian glslang-tools) is needed";
  ShaderLint lint;
  ASSERT_TRUE(lint.ready());
  const std::string vs = lint.file("sdff.vert", FlexibleFontManager::getVertexShaderSource());
  const std::string fs = lint.file("sdff.frag", FlexibleFontManager::getFragmentShaderSource());
  const std::string fsShadow = lint.file(
      "shadow.frag", std::string("#define SHADOWS\n") + FlexibleFontManager::getFragmentShaderSource());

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
    EXPECT_EQ(ShaderLint::run(r.args, out), 0) << r.name << ":\n" << out;
  }
  // The uniforms the constant callbacks set are all declared.
  const std::string source = std::string(FlexibleFontManager::getVertexShaderSource()) +
                             FlexibleFontManager::getFragmentShaderSource();
  for (const char* u : {"uWVPMatrix", "uTextureUnit0", "uSmoothing", "uFatness", "uBorderColor",
                        "uBorderSize", "uShadowOffset", "uShadowSmoothing", "uShadowColor"})
    EXPECT_TRUE(std::regex_search(source, std::regex(std::string("uniform \\w+ ") + u + ";"))) << u;
}
