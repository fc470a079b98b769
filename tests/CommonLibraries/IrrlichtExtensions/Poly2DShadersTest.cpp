#include "Poly2DShaders.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// The engine here has no OpenGL ES driver, so the GLSL ES variants of the polyline
// shaders are checked with the reference compiler; the desktop variants too, in the
// GLSL version the driver compiles them with (1.10, no #version line).

namespace {

std::string tempDir() {
  char tmpl[] = "/tmp/poly2dshadersXXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "";
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Runs the validator; its output goes to the test log when it fails.
int validate(const std::string& args, std::string& output) {
  const std::string cmd = "glslangValidator " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (fgets(buf, sizeof buf, p)) output += buf;
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Poly2DShaders, CompileAndLinkAsGLSLESAndDesktopGLSL) {
  ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0)
      << "glslangValidator (Debian glslang-tools) is needed";
  const std::string dir = tempDir();
  ASSERT_FALSE(dir.empty());
  const std::string vs = dir + "/poly.vert";
  const std::string fs = dir + "/poly.frag";
  const std::string fsNoTex = dir + "/polynotex.frag";
  writeFile(vs, Poly2DVS);
  writeFile(fs, Poly2DFS);
  writeFile(fsNoTex, std::string("#define NO_TEXTURE\n") + Poly2DFS);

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
    EXPECT_EQ(validate(r.args, out), 0) << r.name << ":\n" << out;
  }

  // The ES variant really is the ES one: the desktop-only built-ins are not visible there.
  std::string out;
  validate("-E " + vs, out);
  EXPECT_NE(out.find("inVertexPosition"), std::string::npos) << out;
  EXPECT_EQ(out.find("gl_TextureMatrix"), std::string::npos) << out;

  std::remove(vs.c_str());
  std::remove(fs.c_str());
  std::remove(fsNoTex.c_str());
  rmdir(dir.c_str());
}
