// Writes the program's 3D models as Blitz3D (.b3d) files, each by its name:
//
//   modeltool <name> <output.b3d>   writes the model
//   modeltool --describe <name>     prints what the engine finds in it: "joints J buffers B
//                                   box minX minY minZ maxX maxY maxZ"
//   modeltool --list                prints the names
//
// The models (x right, y up, z forward, as the engine's left-handed scene):
//   tablet   the calibration preview's tablet: a flat dark box with a screen on its front
//            (toward −Z, where the preview's camera looks from) showing sky above ground.
//            No brushes: every face carries its colour in its vertices.
//   plane    the own ship of the 3D view, a light aircraft with its nose toward +Z, seen from
//            behind by the chase camera. The view scales it by its x extent (the wing span).
//            The body's brush is white (FF FF FF): the view recolours the materials of that
//            diffuse colour to show the warning level; canopy and navigation lights keep theirs.
//   rect     the tunnel gate: a flat square frame of 1 x 1 across the course (x, y) at z 0,
//            centred on the origin, which the view scales to the gate's size in metres; it
//            has no depth, so no gate ever stands round the camera. One white brush; the view
//            gives the gate its colour.
//   traffic  the marker of another aircraft: a flat delta with a fin, nose toward −Z (the
//            view turns it by track + 180°), light blue and full-bright (the view draws it
//            unlit). The view scales it by its y extent.
//   airport  one runway of the 3D view: a flat unit rectangle, x −0.5..0.5 and z −1..0 at
//            y 0, facing up. The view stands it on the end-1 threshold, turns +z from end 0
//            towards end 1 and scales it to the runway's width and length. Its one brush
//            carries texture layer 0, "runway00.png" beside the model, which the view replaces
//            by the runway's number: the picture's bottom lies at end 0 (z −1), its top at
//            end 1, so the number reads upright to a pilot landing from end 0.
//   obstruction  an obstacle of the 3D view: two crossed upright squares, 1 wide and 1 high,
//            foot at the origin, centred on the y axis, each showing the whole texture the
//            view gives it (the obstacle's map symbol, top at v = 0). The view scales it to the
//            obstacle's width and height and gives it its colour.
//
// File layout (little-endian): "BB3D" chunk { version 1, ["TEXS" chunk { per texture: file,
// flags 9 (colour, mip maps), blend 2, position 0 0, scale 1 1, rotation 0 }], ["BRUS" chunk
// { number of textures, per brush: name, red, green, blue, alpha, shininess, blend 1, fx (0,
// or 1 for full-bright), one texture index per texture slot }], "NODE" chunk { name,
// position, scale, rotation (w, x, y, z), "MESH" chunk { brush −1, "VRTS" chunk { flags 3
// (normals and colours), texture coordinate sets (1 with textures, else 0), 2, vertices
// (position, normal, colour, then u v with textures) }, one "TRIS" chunk per brush { brush,
// indices } } } }. A model without textures has neither the "TEXS" chunk nor the texture
// indices; it has coordinates only when the view gives it a texture (the obstruction). A
// chunk is its four-letter tag, its content length
// as a 32-bit integer, then the content. Every face has its own vertices, so the normals are
// flat.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Vec {
  float x, y, z;
};

Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator*(float s, Vec a) {
  return {s * a.x, s * a.y, s * a.z};
}
float dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec normalized(Vec a) {
  const float l = std::sqrt(dot(a, a));
  return l > 0.f ? (1.f / l) * a : a;
}

struct Colour {
  float r, g, b;
};

struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  float r, g, b, a;
  float u = 0.f, v = 0.f;  // texture coordinates, written only for a textured model
};

// A brush: the engine makes it a material with this diffuse (and ambient) colour. Its
// vertices carry `vertex`: white under a lit model, where the material's colours show (the
// OpenGL ES aircraft material multiplies the vertex colour by the ambient colour), the brush
// colour under a full-bright one (fx 1: unlit, ambient white), where the vertex colour shows.
struct Brush {
  std::string name;
  Colour colour;
  int32_t fx = 0;
  Colour vertex{1.f, 1.f, 1.f};
  int32_t texture = -1;  // index into the model's textures, or none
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

// A model: its vertices, and the triangles of each brush (a single list under brush −1 when
// the model has no brushes).
struct Model {
  std::string name;
  std::vector<Brush> brushes;
  std::vector<std::string> textures;  // file names, beside the model
  std::vector<Vertex> vertices;
  std::vector<std::vector<int32_t>> triangles;
  bool textured = false;

  explicit Model(std::string modelName, std::vector<Brush> modelBrushes = {})
      : name(std::move(modelName)),
        brushes(std::move(modelBrushes)),
        triangles(std::max<size_t>(brushes.size(), 1)) {}

  // A quad from four corners in counter-clockwise order seen from outside (the engine's
  // front faces wind clockwise on screen, so the triangles go 0, 2, 1 and 0, 3, 2).
  void quad(const float c[4][3], const float normal[3], const float colour[3], int brush = 0) {
    const int32_t base = int32_t(vertices.size());
    for (int i = 0; i < 4; ++i) {
      vertices.push_back({c[i][0], c[i][1], c[i][2], normal[0], normal[1], normal[2], colour[0],
                          colour[1], colour[2], 1.f});
    }
    for (int32_t i : {0, 2, 1, 0, 3, 2}) triangles[brush].push_back(base + i);
  }

  // An axis-aligned box between the two corners, every face in one colour.
  void box(const float lo[3], const float hi[3], const float colour[3], int brush = 0) {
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
    for (int f = 0; f < 6; ++f) quad(faces[f], normals[f], colour, brush);
  }

  // A flat face of a convex solid whose inside holds `inside`: the corners (3 or 4, in order
  // around the face) are wound so that the face looks away from it.
  void face(std::vector<Vec> c, Vec inside, int brush) {
    Vec n = normalized(cross(c[2] - c[0], c[1] - c[0]));
    Vec centre{0, 0, 0};
    for (const Vec& p : c) centre = centre + (1.f / float(c.size())) * p;
    if (dot(n, centre - inside) < 0.f) {
      std::reverse(c.begin(), c.end());
      n = -1.f * n;
    }
    const Colour& k = brushes[brush].vertex;
    const int32_t base = int32_t(vertices.size());
    for (const Vec& p : c) vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, k.r, k.g, k.b, 1.f});
    for (size_t i = 1; i + 1 < c.size(); ++i) {
      for (size_t j : {size_t(0), i + 1, i}) triangles[brush].push_back(base + int32_t(j));
    }
  }

  // A convex solid between two parallel outlines of the same number of corners (a prism or a
  // frustum): its sides and both ends.
  void loft(const std::vector<Vec>& a, const std::vector<Vec>& b, int brush) {
    Vec inside{0, 0, 0};
    for (size_t i = 0; i < a.size(); ++i)
      inside = inside + (0.5f / float(a.size())) * (a[i] + b[i]);
    for (size_t i = 0; i < a.size(); ++i) {
      const size_t j = (i + 1) % a.size();
      face({a[i], a[j], b[j], b[i]}, inside, brush);
    }
    face(a, inside, brush);
    face(b, inside, brush);
  }

  // A box between two corners in a brush's colour.
  void block(Vec lo, Vec hi, int brush) {
    loft({{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}},
         {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, brush);
  }
};

// An outline across z: an octagon of the given width and height about (0, y) at z.
std::vector<Vec> section(float z, float y, float width, float height) {
  const float w = 0.5f * width, h = 0.5f * height, cw = 0.3f * width, ch = 0.3f * height;
  return {{-cw, y - h, z}, {cw, y - h, z},  {w, y - ch, z},  {w, y + ch, z},
          {cw, y + h, z},  {-cw, y + h, z}, {-w, y + ch, z}, {-w, y - ch, z}};
}

// An outline across y (a flat surface seen from above): four corners at height y.
std::vector<Vec> plan(float y, Vec a, Vec b, Vec c, Vec d) {
  return {{a.x, y + a.y, a.z}, {b.x, y + b.y, b.z}, {c.x, y + c.y, c.z}, {d.x, y + d.y, d.z}};
}

// An outline across x (a fin seen from the side): four corners (y, z) at x.
std::vector<Vec> side(float x, float y0, float z0, float y1, float z1, float y2, float z2, float y3,
                      float z3) {
  return {{x, y0, z0}, {x, y1, z1}, {x, y2, z2}, {x, y3, z3}};
}

Model tablet() {
  // A 4 x 2.8 tablet, 0.25 thick, centred on the origin (the preview scales it by 6).
  const float w = 2.0f, h = 1.4f, d = 0.125f, bezel = 0.18f, lift = 0.01f;
  Model mesh("tablet");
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
  return mesh;
}

Model plane() {
  // Metres of a small two-seater: 10 m span, 7 m long. Body white, canopy tinted, lights.
  enum { BODY, CANOPY, RED, GREEN, SPINNER };
  Model m("plane", {{"body", {1.f, 1.f, 1.f}},
                    {"canopy", {0.15f, 0.22f, 0.35f}},
                    {"light red", {0.85f, 0.08f, 0.08f}},
                    {"light green", {0.08f, 0.7f, 0.2f}},
                    {"spinner", {0.3f, 0.3f, 0.32f}}});
  // Fuselage: from the nose (+z) to the tail, sections of width, height and centre height.
  const float body[][4] = {
      {3.3f, 0.0f, 0.9f, 0.8f},  {2.6f, 0.05f, 1.15f, 1.2f}, {1.2f, 0.1f, 1.15f, 1.3f},
      {-0.6f, 0.1f, 1.0f, 1.2f}, {-2.6f, 0.2f, 0.5f, 0.7f},  {-3.7f, 0.3f, 0.25f, 0.4f},
  };
  for (size_t i = 0; i + 1 < sizeof body / sizeof body[0]; ++i) {
    m.loft(section(body[i][0], body[i][1], body[i][2], body[i][3]),
           section(body[i + 1][0], body[i + 1][1], body[i + 1][2], body[i + 1][3]), BODY);
  }
  // Spinner ahead of the nose.
  m.loft(section(3.3f, 0.0f, 0.7f, 0.6f), section(3.7f, 0.0f, 0.15f, 0.15f), SPINNER);
  // Canopy over the cabin.
  m.loft(section(2.0f, 0.75f, 0.9f, 0.15f), section(0.9f, 0.85f, 1.0f, 0.45f), CANOPY);
  m.loft(section(0.9f, 0.85f, 1.0f, 0.45f), section(-0.4f, 0.75f, 0.8f, 0.2f), CANOPY);
  // Wings, a little dihedral: each a slab from the root to the tip.
  for (float s : {-1.f, 1.f}) {
    const float root = 0.5f * s, tip = 4.85f * s, y = 0.0f;
    m.loft(
        plan(y, {root, 0.f, 1.6f}, {tip, 0.3f, 1.3f}, {tip, 0.3f, 0.3f}, {root, 0.f, 0.f}),
        plan(y + 0.14f, {root, 0.f, 1.6f}, {tip, 0.3f, 1.3f}, {tip, 0.3f, 0.3f}, {root, 0.f, 0.f}),
        BODY);
    // Navigation light on the tip: red on the left (−x), green on the right.
    m.block({tip - (s > 0 ? 0.f : 0.15f), 0.28f, 0.6f}, {tip + (s > 0 ? 0.15f : 0.f), 0.46f, 1.0f},
            s > 0 ? GREEN : RED);
    // Tail plane.
    const float tr = 0.15f * s, tt = 1.7f * s, ty = 0.3f;
    m.loft(plan(ty, {tr, 0.f, -2.8f}, {tt, 0.f, -3.0f}, {tt, 0.f, -3.6f}, {tr, 0.f, -3.8f}),
           plan(ty + 0.08f, {tr, 0.f, -2.8f}, {tt, 0.f, -3.0f}, {tt, 0.f, -3.6f}, {tr, 0.f, -3.8f}),
           BODY);
  }
  // Fin and rudder above the tail.
  m.loft(side(-0.05f, 0.4f, -2.6f, 1.8f, -3.3f, 1.8f, -3.75f, 0.4f, -3.8f),
         side(0.05f, 0.4f, -2.6f, 1.8f, -3.3f, 1.8f, -3.75f, 0.4f, -3.8f), BODY);
  return m;
}

Model rect() {
  // A flat frame: a deep one (the view scales z by 66 m) would stand round the camera when a
  // gate falls on the aircraft, as the first gate of a new leg does, and its inner walls would
  // fill the view. Both sides are faces, so it shows from behind as from ahead.
  Model m("rect", {{"gate", {1.f, 1.f, 1.f}}});
  const float o = 0.5f, i = 0.44f;
  const float bars[4][4] = {{-o, -o, o, -i}, {-o, i, o, o}, {-o, -i, -i, i}, {i, -i, o, i}};
  const float white[3] = {1.f, 1.f, 1.f};
  const float toward[3] = {0.f, 0.f, -1.f}, away[3] = {0.f, 0.f, 1.f};
  for (const auto& b : bars) {
    const float x0 = b[0], y0 = b[1], x1 = b[2], y1 = b[3];
    const float front[4][3] = {{x0, y0, 0.f}, {x1, y0, 0.f}, {x1, y1, 0.f}, {x0, y1, 0.f}};
    const float back[4][3] = {{x1, y0, 0.f}, {x0, y0, 0.f}, {x0, y1, 0.f}, {x1, y1, 0.f}};
    m.quad(front, toward, white);
    m.quad(back, away, white);
  }
  return m;
}

Model airport() {
  Model m("airport", {{"runway", {1.f, 1.f, 1.f}}});
  m.textures = {"runway00.png"};
  m.brushes[0].texture = 0;
  // Corners from end 0 left round to end 1 left, each with its place in the picture.
  const float corners[4][4] = {
      {-0.5f, -1.f, 0.f, 1.f}, {0.5f, -1.f, 1.f, 1.f}, {0.5f, 0.f, 1.f, 0.f}, {-0.5f, 0.f, 0.f, 0.f}};
  for (const auto& c : corners) {
    Vertex v{c[0], 0.f, c[1], 0.f, 1.f, 0.f, 1.f, 1.f, 1.f, 1.f};
    v.u = c[2];
    v.v = c[3];
    m.vertices.push_back(v);
  }
  for (int32_t i : {0, 2, 1, 0, 3, 2}) m.triangles[0].push_back(i);
  return m;
}

Model obstruction() {
  Model m("obstruction");
  m.textured = true;
  // Corners (across, up) of each square, counter-clockwise; u runs across, v down from the top.
  const float corners[4][2] = {{-0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 1.f}, {-0.5f, 1.f}};
  for (int alongZ = 0; alongZ < 2; ++alongZ) {
    const int32_t base = int32_t(m.vertices.size());
    for (const auto& c : corners) {
      Vertex v{alongZ ? 0.f : c[0], c[1], alongZ ? c[0] : 0.f, alongZ ? 1.f : 0.f, 0.f,
               alongZ ? 0.f : -1.f, 1.f, 1.f, 1.f, 1.f};
      v.u = c[0] + 0.5f;
      v.v = 1.f - c[1];
      m.vertices.push_back(v);
    }
    for (int32_t i : {0, 2, 1, 0, 3, 2}) m.triangles[0].push_back(base + i);
  }
  return m;
}

Model traffic() {
  // A delta 1 wide and 1.2 long with a fin, nose toward −z; 0.4 high over all.
  const Colour blue{0.53f, 0.64f, 1.f};
  Model m("traffic", {{"traffic", blue, 1, blue}});
  m.loft(plan(-0.05f, {0.f, 0.f, -0.6f}, {0.5f, 0.f, 0.6f}, {0.f, 0.f, 0.35f}, {-0.5f, 0.f, 0.6f}),
         plan(0.05f, {0.f, 0.f, -0.6f}, {0.5f, 0.f, 0.6f}, {0.f, 0.f, 0.35f}, {-0.5f, 0.f, 0.6f}),
         0);
  m.loft(side(-0.03f, 0.05f, 0.0f, 0.35f, 0.45f, 0.35f, 0.6f, 0.05f, 0.45f),
         side(0.03f, 0.05f, 0.0f, 0.35f, 0.45f, 0.35f, 0.6f, 0.05f, 0.45f), 0);
  return m;
}

struct Entry {
  const char* name;
  Model (*make)();
};

const Entry models[] = {{"tablet", tablet},   {"plane", plane},    {"rect", rect},
                        {"traffic", traffic}, {"airport", airport}, {"obstruction", obstruction}};

const Entry* find(const std::string& name) {
  for (const Entry& e : models) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

std::vector<uint8_t> encode(const Model& m) {
  Writer out;
  out.open("BB3D");
  out.i32(1);
  // Texture coordinates for a model with textures of its own or one the view gives it.
  const bool textured = m.textured || !m.textures.empty();
  if (!m.textures.empty()) {
    out.open("TEXS");
    for (const std::string& file : m.textures) {
      out.text(file);
      out.i32(9);  // colour, mip maps
      out.i32(2);  // blend: multiply
      for (float v : {0.f, 0.f, 1.f, 1.f, 0.f}) out.f32(v);
    }
    out.close();
  }
  if (!m.brushes.empty()) {
    out.open("BRUS");
    out.i32(int32_t(m.textures.size()));
    for (const Brush& b : m.brushes) {
      out.text(b.name);
      for (float v : {b.colour.r, b.colour.g, b.colour.b, 1.f, 0.f}) out.f32(v);
      out.i32(1);  // blend: alpha
      out.i32(b.fx);
      for (size_t t = 0; t < m.textures.size(); ++t) out.i32(t == 0 ? b.texture : -1);
    }
    out.close();
  }
  out.open("NODE");
  out.text(m.name);
  for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f}) out.f32(v);
  out.open("MESH");
  out.i32(-1);
  out.open("VRTS");
  out.i32(3);  // normals and colours
  out.i32(textured ? 1 : 0);
  out.i32(textured ? 2 : 0);
  for (const Vertex& v : m.vertices) {
    for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.r, v.g, v.b, v.a}) out.f32(f);
    if (textured) {
      out.f32(v.u);
      out.f32(v.v);
    }
  }
  out.close();
  for (size_t b = 0; b < m.triangles.size(); ++b) {
    out.open("TRIS");
    out.i32(m.brushes.empty() ? -1 : int32_t(b));
    for (int32_t i : m.triangles[b]) out.i32(i);
    out.close();
  }
  out.close();  // MESH
  out.close();  // NODE
  out.close();  // BB3D
  return out.bytes;
}

void describe(const Model& m) {
  float lo[3] = {m.vertices[0].x, m.vertices[0].y, m.vertices[0].z};
  float hi[3] = {lo[0], lo[1], lo[2]};
  for (const Vertex& v : m.vertices) {
    const float p[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  std::printf("joints 1 buffers %zu box %g %g %g %g %g %g\n", m.triangles.size(), lo[0], lo[1],
              lo[2], hi[0], hi[1], hi[2]);
}

int usage() {
  std::fprintf(stderr,
               "usage: modeltool <name> <output.b3d> | --describe <name> | --list\n"
               "names: tablet plane rect traffic airport obstruction\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Entry& e : models) std::printf("%s\n", e.name);
    return 0;
  }
  if (argc != 3) return usage();
  const bool describing = std::strcmp(argv[1], "--describe") == 0;
  const Entry* entry = find(describing ? argv[2] : argv[1]);
  if (entry == nullptr) {
    std::fprintf(stderr, "modeltool: no model named \"%s\"\n", describing ? argv[2] : argv[1]);
    return usage();
  }
  const Model model = entry->make();
  if (describing) {
    describe(model);
    return 0;
  }
  const std::vector<uint8_t> bytes = encode(model);
  FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
