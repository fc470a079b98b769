// The material manager's shader texts, checked with the reference compiler: the engine here has
// no OpenGL ES driver, so the GLSL ES programs are compiled and linked by glslangValidator, and
// so are the desktop ones, in the GLSL version the driver compiles them with (1.10, no #version
// line).
#include "MaterialShaders.h"
#include "ShaderLint.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct Program {
  const char* material;
  const char* vs;
  const char* fs;
  // The uniforms its callback sets that the program must have: a name missing here would be
  // skipped silently at run time.
  std::vector<const char*> uniforms;
};

const std::vector<const char*> simpleUniforms = {"uWVPMatrix", "uThickness", "uMaterialAmbient",
                                                 "uTextureUnit0"};
const std::vector<const char*> terrainUniforms = {
    "uWVPMatrix", "uWVMatrix",     "uWMatrix", "uThickness", "uAltitude", "uTextureUnit0",
    "uTextureUnit1", "uMinH",      "uMaxH",    "lightDir",   "camPos"};
const std::vector<const char*> terrain2DUniforms = {
    "uWVPMatrix", "uTextureUnit0", "uTextureUnit1", "uMinH",     "uMaxH",
    "uAltitude",  "normalAlpha",   "warnAlpha",     "lightDir", "uWaterColor",
    "uMinColor",  "uAmbient",      "uAmbientWarnings"};
const std::vector<const char*> rasterUniforms = {"uWVPMatrix", "uTextureUnit0", "uAltitude",
                                                 "lightDir"};
const std::vector<const char*> colorUniforms = {"uWVPMatrix", "uTextureUnit0"};

const std::vector<Program> es2Programs = {
    {"Solid", OGLES2SimpleVS, OGLES2Solid, simpleUniforms},
    {"VertexAlpha", OGLES2SimpleVS, OGLES2VertexAlpha, simpleUniforms},
    {"TextureAlpha", OGLES2SimpleVS, OGLES2TransparentAlphaChannel, simpleUniforms},
    {"Alpha", OGLES2SimpleVS, OGLES2Alpha, simpleUniforms},
    {"AlphaRef", OGLES2SimpleVS, OGLES2AlphaRef, simpleUniforms},
    {"Aircraft", OGLES2PlaneVS, OGLES2Plane, {"uWVPMatrix", "uNMatrix", "uMaterialAmbient"}},
    {"Terrain", OGLES2TerrainVS, OGLES2Terrain, terrainUniforms},
    {"Terrain2D", OGLES2Terrain2DVS, GLSLTerrain2D, terrain2DUniforms},
    {"Terrain2DForRasterChart", OGLES2Terrain2DVS, GLSLTerrain2DForRaster, rasterUniforms},
    {"VertexAndTextureColor", VertexAndTextureColorVS, VertexAndTextureColorFS, colorUniforms},
};

const std::vector<Program> desktopPrograms = {
    {"Terrain", OGLES2TerrainVS, OGLES2Terrain, terrainUniforms},
    {"Terrain2D", OGLSimpleVS, GLSLTerrain2D, terrain2DUniforms},
    {"Terrain2DForRasterChart", OGLSimpleVS, GLSLTerrain2DForRaster, rasterUniforms},
    {"VertexAndTextureColor", VertexAndTextureColorVS, VertexAndTextureColorFS, colorUniforms},
};

TEST(MaterialShaders, EveryProgramCompilesAndLinksAsGLSLESAndDesktopGLSL) {
  ASSERT_TRUE(ShaderLint::available()) << "glslangValidator (Debian glslang-tools) is needed";
  ShaderLint lint;
  ASSERT_TRUE(lint.ready());
  const struct {
    const char* dialect;
    const char* option;
    const std::vector<Program>* programs;
  } dialects[] = {{"GLSL ES 1.00", "", &es2Programs}, {"GLSL 1.10", "-d ", &desktopPrograms}};
  for (const auto& d : dialects) {
    for (const Program& p : *d.programs) {
      const std::string vs = lint.file("material.vert", p.vs);
      const std::string fs = lint.file("material.frag", p.fs);
      std::string out;
      EXPECT_EQ(ShaderLint::run(std::string(d.option) + "-l " + vs + " " + fs, out), 0)
          << d.dialect << ", " << p.material << ":\n"
          << out;
      const std::string source = std::string(p.vs) + p.fs;
      for (const char* u : p.uniforms) {
        EXPECT_TRUE(std::regex_search(source, std::regex(std::string("uniform \\w+ ") + u + ";")))
            << p.material << " lacks " << u;
      }
    }
  }
}

// The texts shared by both drivers keep the engine's named attributes behind GL_ES and the
// fixed-function built-ins out of it.
TEST(MaterialShaders, SharedTextsKeepTheGLSLESVariantBehindGL_ES) {
  ASSERT_TRUE(ShaderLint::available()) << "glslangValidator (Debian glslang-tools) is needed";
  ShaderLint lint;
  ASSERT_TRUE(lint.ready());
  for (const char* text : {VertexAndTextureColorVS, OGLES2TerrainVS}) {
    const std::string vs = lint.file("shared.vert", text);
    std::string es, desktop;
    ShaderLint::run("-E " + vs, es);
    ShaderLint::run("-d -E " + vs, desktop);
    EXPECT_NE(es.find("inVertexPosition"), std::string::npos) << es;
    EXPECT_EQ(es.find("gl_Vertex"), std::string::npos) << es;
    EXPECT_EQ(desktop.find("inVertexPosition"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("gl_Vertex"), std::string::npos) << desktop;
  }
}

}  // namespace
