#ifndef DRAWER2D_H_INCLUDED
#define DRAWER2D_H_INCLUDED

#include "Camera2DParameterCalculator.h"

#include <CMeshBuffer.h>
#include <EMaterialTypes.h>
#include <SColor.h>
#include <SMaterial.h>
#include <irrArray.h>
#include <rect.h>
#include <vector2d.h>

namespace irr {
class IrrlichtDevice;
namespace scene {
class ISceneManager;
class IMeshBuffer;
}  // namespace scene
namespace video {
class IMaterialRendererServices;
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr

// The application's one 2D drawer: textured quads with per-corner colours, thick lines,
// arcs, nine-patches, anti-aliased polylines, filled polygons and prepared 2D meshes, in
// pixels of the current viewport (origin upper left, y down), through the fixed 2D
// camera so that shader materials work. Main thread only, between beginScene and
// endScene. Angles are in degrees. Corner arrays run top-left, top-right, bottom-left,
// bottom-right.
//
// The drawer must be destroyed before its device.
class Drawer2D {
 public:
  explicit Drawer2D(irr::IrrlichtDevice* device);
  ~Drawer2D();

  Drawer2D(const Drawer2D&) = delete;
  Drawer2D& operator=(const Drawer2D&) = delete;

  // Forgets the polyline shader materials and the 2D transforms of an earlier device, so
  // that the next drawer compiles its shaders again. Called once per device before the
  // drawer is constructed.
  static void initStaticVars();

  // ---- State, in force for all following draws until changed

  void setColor(const irr::video::SColor& color);
  void setColors(const irr::video::SColor colors[4]);
  void setTextureCoordinates(const irr::core::vector2df coords[4]);
  void setTextureCoordinates();
  // Mirrors the current texture coordinates; a second call undoes the first.
  void setMirroring(bool horizontal, bool vertical);
  void setTextureWrap(irr::video::E_TEXTURE_CLAMP wrapU, irr::video::E_TEXTURE_CLAMP wrapV);
  void setFiltering(bool bilinear, bool trilinear, irr::u8 anisotropic);
  void setMaterialType(irr::video::E_MATERIAL_TYPE type);
  // How the following draws meet what the target holds.
  enum class Blend {
    // Blended by their alpha (the default).
    OVER,
    // Into a render target cleared to transparent black, to be drawn later as a LAYER: the
    // colour blends as OVER and the alpha accumulates, so the target holds its colour
    // premultiplied by its coverage.
    INTO_LAYER,
    // A texture that INTO_LAYER draws filled: it gives the pixels that those draws had given
    // directly.
    LAYER,
    // Not blended: the texture replaces what is there (for textures without transparency).
    SOLID,
  };
  void setBlend(Blend blend);
  Blend getBlend() const { return blend; }
  irr::video::E_MATERIAL_TYPE getMaterialType() const;
  void setDefaultPolygonAAValue(irr::f32 aaValue);
  irr::f32 getDefaultPolygonAAValue() const;
  // Null: polylines choose their material themselves again.
  void setOverridePolygonMaterialType(const irr::video::E_MATERIAL_TYPE* type);
  // Off: the 2D transforms stay set after a draw, saving their set-up over a run of
  // draws; the caller then calls reset2DTransforms before drawing 3D.
  void setAutoResetTransformEnabled(bool enabled);
  void reset2DTransforms();
  irr::IrrlichtDevice* getDevice() const { return device; }

  // ---- Drawing

  // The texture as a quad of the given size whose origin point (in units of the size,
  // (0.5, 0.5) the middle) lies at position, turned counter-clockwise by rotation about
  // it. Nothing for a width or height not above 1e-4.
  void draw(irr::video::ITexture* texture, const irr::core::vector2df& position,
            const irr::core::vector2df& size, irr::f32 rotation = 0.f,
            const irr::core::vector2df& origin = irr::core::vector2df(0.f, 0.f));
  void draw(irr::video::ITexture* texture, const irr::core::vector2di& position,
            const irr::core::vector2di& size, irr::f32 rotation = 0.f,
            const irr::core::vector2df& origin = irr::core::vector2df(0.f, 0.f));
  // The texture stretched over the rectangle; only the part inside clip when given.
  // Drawing with a clip leaves the texture wrap at repeat.
  void draw(irr::video::ITexture* texture, const irr::core::recti& rect,
            const irr::core::recti* clip = nullptr);

  // A bar of the given height from start to end, the texture stretched once along it;
  // verticalOffset 0.5 centres the bar on the line, 0 puts the line on its upper edge.
  void drawLine(irr::video::ITexture* texture, const irr::core::vector2di& start,
                const irr::core::vector2di& end, irr::s32 height, irr::f32 verticalOffset = 0.5f);

  // An arc band in the colour of corner 0 (see calcArcPoint for the angles).
  void drawArc(irr::video::ITexture* texture, const irr::core::vector2di& center, irr::f32 radius,
               irr::f32 startAngle, irr::f32 endAngle, irr::f32 angleStep, irr::s32 height,
               irr::f32 lineOffset = 0.5f);

  // Nine-patch: the corners, realCornerSize pixels wide and taken from the outer
  // uvCornerSize of the texture, lie outside rect; edges and centre stretch. With a hole, the
  // part of the centre inside it is left out, for something opaque drawn next to cover (a
  // window's shadow under its background).
  void drawRectWithCorner(const irr::core::rectf& rect, irr::f32 uvCornerSize,
                          irr::f32 realCornerSize, irr::video::ITexture* texture,
                          const irr::video::SColor& color, const irr::core::recti* clip = nullptr,
                          const irr::core::recti* hole = nullptr);

  // Anti-aliased polyline with the default anti-aliasing value. Nothing when it cannot
  // be meshed (fewer than two distinct points, too many vertices).
  void drawPolygon(const irr::core::array<irr::core::vector2df>& points,
                   const irr::video::SColor& color, irr::f32 lineThickness,
                   irr::f32 texPerLinePixel = 0.01f, irr::video::ITexture* texture = nullptr,
                   bool closed = true, irr::f32 lineOffset = 0.5f, bool weldedVertices = true);

  // The polygon's area; the texture spans the bounding box bbMin..bbMax texScale times.
  // A polygon that cannot be triangulated completely is filled with the triangles found.
  void drawFilledPolygon(const irr::core::array<irr::core::vector2df>& points,
                         const irr::video::SColor& color, const irr::core::vector2df& bbMin,
                         const irr::core::vector2df& bbMax,
                         irr::video::ITexture* texture = nullptr, irr::f32 texScale = 1.f);

  // A prepared buffer in pixels.
  void draw2DMeshBuffer(irr::scene::IMeshBuffer* meshBuffer);
  // A prepared buffer scaled and turned (degrees) about origin and moved to translation,
  // optionally inside a clip rectangle.
  void draw2DMeshBuffer(irr::scene::IMeshBuffer* meshBuffer,
                        const irr::core::vector2df& translation,
                        const irr::core::vector2df& scale, irr::f32 angle,
                        const irr::core::vector2df& origin,
                        const irr::core::recti* clip = nullptr);

  // ---- Mesh building without drawing, also for callers that keep their own buffers

  // The band of a polyline; lineHandle is the band's share left of the line. Returns
  // false and leaves the buffer's vertices and indices as they were when it gives up.
  bool fillPolygonMeshBuffer(irr::scene::SMeshBuffer* mb,
                             const irr::core::array<irr::core::vector2df>& inPoly,
                             const irr::video::SColor& color, irr::f32 lineThickness,
                             irr::f32 texPerLinePixel, irr::video::ITexture* tex, bool closed,
                             irr::f32 lineHandle, bool weldedVertices, irr::f32 aaFactor);
  // The band of a circular arc (deltaAngle above 0).
  bool fillArcMeshBuffer(irr::scene::SMeshBuffer* mb, irr::video::ITexture* tex,
                         const irr::core::vector2df& center, irr::f32 radius,
                         irr::f32 startAngle, irr::f32 endAngle, irr::f32 deltaAngle,
                         const irr::video::SColor& color, irr::f32 height, irr::f32 lineHandle,
                         irr::f32 texPerLinePixel, bool weldedVertices, irr::f32 aaFactor);
  void fillRectWithCornerMeshBuffer(irr::scene::SMeshBuffer* mb, const irr::core::rectf& rect,
                                    irr::f32 uvCornerSize, irr::f32 realCornerSize,
                                    irr::video::ITexture* tex, const irr::video::SColor& color);
  // Replaces the centre of the nine-patch in mb by the bands of it around hole.
  void cutCentre(const irr::core::recti& hole, const irr::video::SColor& color);

  // The material types of the polyline shaders (the engine's transparent material on
  // drivers without them or when they failed to compile).
  static irr::video::E_MATERIAL_TYPE getPolygonMaterialType(bool textured);

  // The vertex limit of one mesh (16-bit indices).
  static const irr::u32 MAX_VERTICES = 65536;
  // The most points one band mesh is built from (four vertices a point at most).
  static const irr::u32 kMaxBandPoints = MAX_VERTICES / 4 - 2;

 private:
  bool driverAccepted() const;
  void drawStep(irr::scene::IMeshBuffer* meshBuffer, bool resetAfter);
  void drawWith(const irr::video::SMaterial& material, irr::scene::IMeshBuffer* meshBuffer);
  void prepareDynamicBuffer(irr::scene::SMeshBuffer* buffer);

  irr::IrrlichtDevice* device;
  irr::scene::ISceneManager* smgr;
  irr::video::IVideoDriver* driver;
  // The driver's renderer services (null on drivers without them).
  irr::video::IMaterialRendererServices* services;
  irr::scene::SMeshBuffer* mb;
  irr::scene::SMeshBuffer* imgMb;
  irr::video::SColor stdColor[4];
  irr::video::SMaterial stdMat;
  Blend blend = Blend::OVER;
  irr::core::vector2df v[4];
  irr::core::vector2df tcoords[4];
  irr::core::array<irr::core::vector2df> triangulated;
  irr::core::array<irr::core::vector2df> piecePoints;
  Camera2DParameterCalculator cCalc;
  bool autoResetEnabled;
  irr::f32 defaultPolyAAValue;
  irr::video::E_MATERIAL_TYPE overridePolyMatType;
  bool useOverridePolyMatType;
  irr::core::array<irr::core::vector2df> preprocessedPoly;
  // The points of the last arc, kept so that arcs allocate nothing.
  irr::core::array<irr::core::vector2df> arcPoints;
};

// The 2D material: no lighting, no depth test or write, all filtering on, no back-face
// culling, the given type and wrap modes on every texture layer.
void set2DMaterialParams(irr::video::SMaterial& material, irr::video::E_TEXTURE_CLAMP wrapU,
                         irr::video::E_TEXTURE_CLAMP wrapV, irr::video::E_MATERIAL_TYPE type);

// The outline of rect and, inset by 20 % of its smaller side, a bar filled from the left
// to the fraction progress of the inner width (not clamped).
void drawLoadingBar(irr::IrrlichtDevice* device, const irr::video::SColor& color,
                    const irr::core::recti& rect, irr::f32 progress);

#endif
