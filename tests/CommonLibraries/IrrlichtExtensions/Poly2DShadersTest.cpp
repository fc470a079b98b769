#include "Poly2DShaders.h"
#include "ShaderLint.h"

#include <gtest/gtest.h>

#include <string>

// The engine here has no OpenGL ES driver, so the GLSL ES variants of the polyline
// shaders are checked with the reference compiler; the desktop variants too, in the
// GLSL version the driver compiles them with (1.10, no #version line).

TEST(Poly2DShaders, CompileAndLinkAsGLSLESAndDesktopGLSL) {
  ASSERT_TRUE(ShaderLint::available()) << "glslangValidator (Debian glslang-tools) is needed";
  ShaderLint lint;
  ASSERT_TRUE(lint.ready());
  const std::string vs = lint.file("poly.vert", Poly2DVS);
  const std::string fs = lint.file("poly.frag", Poly2DFS);
  const std::string fsNoTex = lint.file("polynotex.frag", std::string("#define NO_TEXTURE\n") + Poly2DFS);

  const struct {
    const char* name;
    std::string args;
  } runs[] = {
      {"GLSL ES 1.00, textured", "-l " + vs + " " + fs},
      {"GLSL ES 1.00, untextured", "-l " + vs + " " + fsNoTex},
      {"GLSL 1.10, textured", "-d -l " + vs + " " + fs},
      {"GLSL 1.10, untextured", "-d -l " + vs + " " + fsNoTex},
  };
  for (const auto& r : runs) {
    std::string out;
    EXPECT_EQ(ShaderLint::run(r.args, out), 0) << r.name << ":\n" << out;
  }

  // The ES variant really is the ES one: the desktop-only built-ins are not visible there.
  std::string out;
  ShaderLint::run("-E " + vs, out);
  EXPECT_NE(out.find("inVertexPosition"), std::string::npos) << out;
  EXPECT_EQ(out.find("gl_TextureMatrix"), std::string::npos) << out;
}
