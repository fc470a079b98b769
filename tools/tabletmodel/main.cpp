// Writes the tablet model of the calibration preview as a Blitz3D (.b3d) file: a flat box with
// a dark case and, on its front (toward −Z, where the preview's camera looks from), a screen
// showing sky above ground, so that the preview shows which way is up. Every face has its own
// vertices with normals and colours; no textures, no brushes.
//
//   tabletmodel <output.b3d>
//
// File layout (little-endian): "BB3D" chunk { version 1, "NODE" chunk { name, position,
// scale, rotation (w, x, y, z), "MESH" chunk { brush −1, "VRTS" chunk { flags 3 (normals and
// colours), 0 texture coordinate sets, 0, vertices }, "TRIS" chunk { brush −1, indices } } } }.
// A chunk is its four-letter tag, its content length as a 32-bit integer, then the content.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  float r, g, b, a;
};

class Writer {
 public:
  void i32(int32_t v) { raw(&v, 4); }
  void f32(float v) { raw(&v, 4); }
  void tag(const char* t) { raw(t, 4); }
  void text(const std::string& s) { raw(s.c_str(), s.size() + 1); }
  // Opens a chunk; close() fills in its length.
  void open(const char* t) {
    tag(t);
    starts.push_back(bytes.size());
    i32(0);
  }
  void close() {
    const size_t at = starts.back();
    starts.pop_back();
    const int32_t length = int32_t(bytes.size() - at - 4);
    std::memcpy(&bytes[at], &length, 4);
  }
  std::vector<uint8_t> bytes;

 private:
  void raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  std::vector<size_t> starts;
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<int32_t> indices;

  // A quad from four corners in counter-clockwise order seen from outside (the engine's
  // front faces wind clockwise on screen, so the triangles go 0, 2, 1 and 0, 3, 2).
  void quad(const float c[4][3], const float normal[3], const float colour[3]) {
    const int32_t base = int32_t(vertices.size());
    for (int i = 0; i < 4; ++i) {
      vertices.push_back({c[i][0], c[i][1], c[i][2], normal[0], normal[1], normal[2], colour[0],
                          colour[1], colour[2], 1.f});
    }
    for (int32_t i : {0, 2, 1, 0, 3, 2}) indices.push_back(base + i);
  }

  // An axis-aligned box between the two corners, every face in one colour.
  void box(const float lo[3], const float hi[3], const float colour[3]) {
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    const float faces[6][4][3] = {
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},  // front (−Z)
        {{x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}},  // back (+Z)
        {{x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}},  // left (−X)
        {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}},  // right (+X)
        {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},  // top (+Y)
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}},  // bottom (−Y)
    };
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                 {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) quad(faces[f], normals[f], colour);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tabletmodel <output.b3d>\n");
    return 2;
  }
  // A 4 x 2.8 tablet, 0.25 thick, centred on the origin (the preview scales it by 6).
  const float w = 2.0f, h = 1.4f, d = 0.125f, bezel = 0.18f, lift = 0.01f;
  Mesh mesh;
  const float caseLo[3] = {-w, -h, -d}, caseHi[3] = {w, h, d};
  const float caseColour[3] = {0.22f, 0.22f, 0.24f};
  mesh.box(caseLo, caseHi, caseColour);
  // The screen, just in front of the case: sky over ground, split a little above the middle.
  const float front[3] = {0, 0, -1};
  const float sky[3] = {0.25f, 0.55f, 0.9f}, ground[3] = {0.55f, 0.35f, 0.15f};
  const float sx0 = -w + bezel, sx1 = w - bezel, sy0 = -h + bezel, sy1 = h - bezel, split = 0.1f;
  const float z = -d - lift;
  const float upper[4][3] = {{sx0, split, z}, {sx1, split, z}, {sx1, sy1, z}, {sx0, sy1, z}};
  const float lower[4][3] = {{sx0, sy0, z}, {sx1, sy0, z}, {sx1, split, z}, {sx0, split, z}};
  mesh.quad(upper, front, sky);
  mesh.quad(lower, front, ground);

  Writer out;
  out.open("BB3D");
  out.i32(1);
  out.open("NODE");
  out.text("tablet");
  for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f}) out.f32(v);
  out.open("MESH");
  out.i32(-1);
  out.open("VRTS");
  out.i32(3);  // normals and colours
  out.i32(0);
  out.i32(0);
  for (const Vertex& v : mesh.vertices) {
    for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.r, v.g, v.b, v.a}) out.f32(f);
  }
  out.close();
  out.open("TRIS");
  out.i32(-1);
  for (int32_t i : mesh.indices) out.i32(i);
  out.close();
  out.close();  // MESH
  out.close();  // NODE
  out.close();  // BB3D

  FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(out.bytes.data(), 1, out.bytes.size(), file) == out.bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
