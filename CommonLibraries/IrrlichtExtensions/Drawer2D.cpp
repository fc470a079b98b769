#include "Drawer2D.h"

#include "Geodesy.h"
#include "Geometry2D.h"
#include "IrrCompat.h"
#include "MathUtils.h"
#include "Poly2DShaders.h"
#include "PolyShaderCallback.h"
#include "PolyShaderWithTextureCallback.h"
#include "Triangulate.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace irr;
using core::vector2df;
using core::vector2di;
using video::S3DVertex;
using video::SColor;

namespace {

const f64 DEG_TO_RAD = PI / 180.0;

// The mitre of a polyline corner is at most this many line thicknesses long.
const f32 maxBorderWidthFactor = 2.6131258f;

// Shared by all drawers of the process: the polyline materials of the current device.
video::E_MATERIAL_TYPE polyMatType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
video::E_MATERIAL_TYPE polyMatNoTexType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
// Reference counted: the driver keeps its own reference for as long as it keeps the
// material, so a callback replaced by initStaticVars lives on for an older driver.
PolyShaderCallback* pcbk = nullptr;
PolyShaderWithTextureCallback* pwtcbk = nullptr;

void replaceCallbacks() {
  if (pcbk) pcbk->drop();
  if (pwtcbk) pwtcbk->drop();
  pcbk = new PolyShaderCallback();
  pwtcbk = new PolyShaderWithTextureCallback();
}

S3DVertex vertex2D(const vector2df& p, const SColor& color, f32 u, f32 v) {
  return S3DVertex(p.X, p.Y, 1.f, 0.f, 0.f, -1.f, color, u, v);
}

// Whether nothing of the render target lies inside clip. The driver refuses an empty
// viewport and keeps the one it has, which would let a clipped drawing through whole.
bool clipsEverything(video::IVideoDriver* driver, const core::recti& clip) {
  const core::dimension2du target = driver->getCurrentRenderTargetSize();
  core::recti kept = clip;
  kept.clipAgainst(core::recti(0, 0, s32(target.Width), s32(target.Height)));
  return kept.getWidth() <= 0 || kept.getHeight() <= 0;
}

}  // namespace

void set2DMaterialParams(video::SMaterial& material, video::E_TEXTURE_CLAMP wrapU,
                         video::E_TEXTURE_CLAMP wrapV, video::E_MATERIAL_TYPE type) {
  material.Lighting = false;
  compat::depthOff(material);
  material.setFlag(video::EMF_BILINEAR_FILTER, true);
  material.setFlag(video::EMF_TRILINEAR_FILTER, true);
  material.setFlag(video::EMF_ANISOTROPIC_FILTER, true);
  material.setFlag(video::EMF_ANTI_ALIASING, true);
  material.BackfaceCulling = false;
  // The engine switches blending off for a material without a blend operation after a
  // shader material's base material switched it on: alpha must blend for every type.
  material.BlendOperation = video::EBO_ADD;
  material.MaterialType = type;
  for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; i++) {
    material.TextureLayer[i].TextureWrapU = wrapU;
    material.TextureLayer[i].TextureWrapV = wrapV;
  }
}

void drawLoadingBar(IrrlichtDevice* device, const SColor& color, const core::recti& rect,
                    f32 progress) {
  video::IVideoDriver* driver = device->getVideoDriver();
  const s32 inset = static_cast<s32>(0.2f * Max(0, Min(rect.getWidth(), rect.getHeight())));
  const s32 left = rect.UpperLeftCorner.X + inset;
  // A fraction outside 0..1 (or NaN) would draw outside the box: a bar never shows more
  // than all or less than nothing.
  const f32 f = progress >= 0.f ? Min(progress, 1.f) : 0.f;
  const core::recti bar(left, rect.UpperLeftCorner.Y + inset,
                        static_cast<s32>((rect.LowerRightCorner.X - inset - left) * f + left),
                        rect.LowerRightCorner.Y - inset);
  driver->draw2DRectangleOutline(rect, color);
  driver->draw2DRectangle(color, bar);
}

void Drawer2D::initStaticVars() {
  Camera2DParameterCalculator::initStaticVars();
  polyMatType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
  polyMatNoTexType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
  replaceCallbacks();
}

video::E_MATERIAL_TYPE Drawer2D::getPolygonMaterialType(bool textured) {
  return textured ? polyMatType : polyMatNoTexType;
}

Drawer2D::Drawer2D(IrrlichtDevice* dev)
    : device(dev),
      smgr(dev->getSceneManager()),
      driver(dev->getVideoDriver()),
      services(dynamic_cast<video::IMaterialRendererServices*>(dev->getVideoDriver())),
      mb(new scene::SMeshBuffer()),
      imgMb(new scene::SMeshBuffer()),
      cCalc(1.7777778f, 1.f, 1000.f, 1e-4f),
      autoResetEnabled(true),
      defaultPolyAAValue(0.f),
      overridePolyMatType(video::EMT_TRANSPARENT_ALPHA_CHANNEL),
      useOverridePolyMatType(false) {
  set2DMaterialParams(stdMat, video::ETC_REPEAT, video::ETC_REPEAT,
                      video::EMT_TRANSPARENT_ALPHA_CHANNEL);

  mb->Vertices.reallocate(MAX_VERTICES);
  mb->Indices.setAllocStrategy(core::ALLOC_STRATEGY_DOUBLE);
  mb->Indices.reallocate(0x60000);
  imgMb->Vertices.reallocate(4);
  imgMb->Indices.reallocate(6);
  setColor(SColor(255, 255, 255, 255));
  setTextureCoordinates();
  v[0] = vector2df(0.f, 0.f);
  v[1] = vector2df(1.f, 0.f);
  v[2] = vector2df(0.f, 1.f);
  v[3] = vector2df(1.f, 1.f);
  setFiltering(true, true, 16);
  const u16 quad[6] = {0, 2, 1, 1, 2, 3};
  for (u16 i : quad) imgMb->Indices.push_back(i);
  imgMb->setHardwareMappingHint(scene::EHM_NEVER, scene::EBT_VERTEX);
  imgMb->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
  triangulated.reallocate(MAX_VERTICES);
  arcPoints.reallocate(64);

  if (!pcbk || !pwtcbk) replaceCallbacks();
  const video::E_DRIVER_TYPE type = driver->getDriverType();
  if (polyMatType == video::EMT_TRANSPARENT_ALPHA_CHANNEL &&
      (type == video::EDT_OPENGL || compat::isOGLES2(type))) {
    pcbk->init(device);
    pwtcbk->init(device);
    video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
    const std::string noTexFS = std::string("#define NO_TEXTURE\n") + Poly2DFS;
    const s32 withTex =
        gpu ? gpu->addHighLevelShaderMaterial(Poly2DVS, "main", video::EVST_VS_2_0, Poly2DFS,
                                              "main", video::EPST_PS_2_0, pwtcbk,
                                              video::EMT_TRANSPARENT_ALPHA_CHANNEL, 0)
            : -1;
    const s32 noTex =
        gpu ? gpu->addHighLevelShaderMaterial(Poly2DVS, "main", video::EVST_VS_2_0,
                                              noTexFS.c_str(), "main", video::EPST_PS_2_0, pcbk,
                                              video::EMT_TRANSPARENT_ALPHA_CHANNEL, 0)
            : -1;
    if (withTex >= 0 && noTex >= 0) {
      polyMatType = static_cast<video::E_MATERIAL_TYPE>(withTex);
      polyMatNoTexType = static_cast<video::E_MATERIAL_TYPE>(noTex);
    } else {
      // Polylines still draw, with the engine's transparent material and hard edges.
      std::fprintf(stderr,
                   "Drawer2D: the polyline shaders did not compile; lines are drawn without "
                   "anti-aliasing\n");
    }
  }
}

Drawer2D::~Drawer2D() {
  // The static index buffer may have a copy on the GPU that refers to imgMb.
  driver->removeHardwareBuffer(imgMb);
  imgMb->drop();
  mb->drop();
}

// ---- State

void Drawer2D::setColor(const SColor& color) {
  for (SColor& c : stdColor) c = color;
}

void Drawer2D::setColors(const SColor colors[4]) {
  for (int i = 0; i < 4; i++) stdColor[i] = colors[i];
}

void Drawer2D::setTextureCoordinates(const vector2df coords[4]) {
  for (int i = 0; i < 4; i++) tcoords[i] = coords[i];
}

void Drawer2D::setTextureCoordinates() {
  tcoords[0] = vector2df(0.f, 0.f);
  tcoords[1] = vector2df(1.f, 0.f);
  tcoords[2] = vector2df(0.f, 1.f);
  tcoords[3] = vector2df(1.f, 1.f);
}

void Drawer2D::setMirroring(bool horizontal, bool vertical) {
  for (vector2df& t : tcoords) {
    if (horizontal) t.X = 1.f - t.X;
    if (vertical) t.Y = 1.f - t.Y;
  }
}

void Drawer2D::setTextureWrap(video::E_TEXTURE_CLAMP wrapU, video::E_TEXTURE_CLAMP wrapV) {
  for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; i++) {
    stdMat.TextureLayer[i].TextureWrapU = wrapU;
    stdMat.TextureLayer[i].TextureWrapV = wrapV;
  }
}

void Drawer2D::setFiltering(bool bilinear, bool trilinear, u8 anisotropic) {
  for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; i++) {
    stdMat.TextureLayer[i].BilinearFilter = bilinear;
    stdMat.TextureLayer[i].TrilinearFilter = trilinear;
    stdMat.TextureLayer[i].AnisotropicFilter = anisotropic;
  }
}

void Drawer2D::setMaterialType(video::E_MATERIAL_TYPE type) { stdMat.MaterialType = type; }

void Drawer2D::setBlend(Blend newBlend) { blend = newBlend; }

video::E_MATERIAL_TYPE Drawer2D::getMaterialType() const { return stdMat.MaterialType; }

void Drawer2D::setDefaultPolygonAAValue(f32 aaValue) { defaultPolyAAValue = aaValue; }

f32 Drawer2D::getDefaultPolygonAAValue() const { return defaultPolyAAValue; }

void Drawer2D::setOverridePolygonMaterialType(const video::E_MATERIAL_TYPE* type) {
  useOverridePolyMatType = type != nullptr;
  if (type) overridePolyMatType = *type;
}

void Drawer2D::setAutoResetTransformEnabled(bool enabled) { autoResetEnabled = enabled; }

void Drawer2D::reset2DTransforms() { cCalc.reset2DTransforms(device); }

// ---- The shared drawing step

bool Drawer2D::driverAccepted() const {
  const video::E_DRIVER_TYPE type = driver->getDriverType();
  const bool ok = type != video::EDT_DIRECT3D9 && type <= compat::EDT_OGLES2;
  if (!ok) {
    static bool told = false;
    if (!told) {
      told = true;
      std::fprintf(stderr, "Drawer2D: driver type %d cannot draw 2D meshes\n", int(type));
    }
  }
  return ok;
}

void Drawer2D::drawStep(scene::IMeshBuffer* meshBuffer, bool resetAfter) {
  if (driverAccepted()) {
    const video::SMaterial& material = meshBuffer->getMaterial();
    if (blend == Blend::OVER) {
      drawWith(material, meshBuffer);
    } else if (blend == Blend::INTO_LAYER) {
      // Colour as over the screen, then the coverage alone: 1 - (1 - a)(1 - b).
      video::SMaterial pass = material;
      pass.ColorMask = video::ECP_RGB;
      drawWith(pass, meshBuffer);
      pass.ColorMask = video::ECP_ALPHA;
      pass.MaterialType = video::EMT_ONETEXTURE_BLEND;
      pass.MaterialTypeParam =
          video::pack_textureBlendFunc(video::EBF_ONE, video::EBF_ONE_MINUS_SRC_ALPHA,
                                       video::EMFN_MODULATE_1X, video::EAS_TEXTURE);
      drawWith(pass, meshBuffer);
      // Later drawing outside the drawer expects every channel written again.
      pass.ColorMask = video::ECP_ALL;
      driver->setMaterial(pass);
      if (video::IMaterialRenderer* renderer = driver->getMaterialRenderer(pass.MaterialType)) {
        renderer->OnSetMaterial(pass, pass, true, services);
        renderer->OnUnsetMaterial();
      }
    } else {
      video::SMaterial pass = material;
      // Layers are drawn at the size they were made for: one texel per pixel needs no
      // filtering across mip levels or directions.
      pass.TextureLayer[0].TrilinearFilter = false;
      pass.TextureLayer[0].AnisotropicFilter = 0;
      if (blend == Blend::LAYER) {
        pass.MaterialType = video::EMT_ONETEXTURE_BLEND;
        pass.MaterialTypeParam =
            video::pack_textureBlendFunc(video::EBF_ONE, video::EBF_ONE_MINUS_SRC_ALPHA,
                                         video::EMFN_MODULATE_1X, video::EAS_TEXTURE);
      } else {
        pass.MaterialType = video::EMT_SOLID;
        // A blend operation would leave blending on with the last blend function.
        pass.BlendOperation = video::EBO_NONE;
      }
      drawWith(pass, meshBuffer);
    }
  }
  if (resetAfter && autoResetEnabled) cCalc.reset2DTransforms(device);
}

void Drawer2D::drawWith(const video::SMaterial& material, scene::IMeshBuffer* meshBuffer) {
  driver->setMaterial(material);
  // The engine skips setting a material equal to the last one, but shader programs are
  // unbound after every draw below: the renderer is told explicitly each time.
  video::IMaterialRenderer* renderer =
      material.MaterialType >= 0 && u32(material.MaterialType) < driver->getMaterialRendererCount()
          ? driver->getMaterialRenderer(material.MaterialType)
          : nullptr;
  if (renderer) renderer->OnSetMaterial(material, material, true, services);
  driver->drawMeshBuffer(meshBuffer);
  if (renderer) renderer->OnUnsetMaterial();
}

void Drawer2D::prepareDynamicBuffer(scene::SMeshBuffer* buffer) {
  buffer->setHardwareMappingHint(scene::EHM_NEVER, scene::EBT_VERTEX_AND_INDEX);
  buffer->Material = stdMat;
}

// ---- Drawing

void Drawer2D::draw(video::ITexture* texture, const vector2df& position, const vector2df& size,
                    f32 rotation, const vector2df& origin) {
  if (!(size.X > 1e-4f) || !(size.Y > 1e-4f)) return;
  cCalc.set2DTransforms(device, nullptr, false);
  imgMb->Vertices.set_used(0);
  imgMb->Material = stdMat;
  const f64 rad = rotation * DEG_TO_RAD;
  const f32 c = static_cast<f32>(std::cos(rad));
  const f32 s = static_cast<f32>(std::sin(rad));
  for (int i = 0; i < 4; i++) {
    const vector2df d = (v[i] - origin) * size;
    const vector2df p(position.X + d.X * c + d.Y * s, position.Y - d.X * s + d.Y * c);
    imgMb->Vertices.push_back(vertex2D(p, stdColor[i], tcoords[i].X, tcoords[i].Y));
  }
  imgMb->setDirty(scene::EBT_VERTEX);
  imgMb->setHardwareMappingHint(scene::EHM_NEVER, scene::EBT_VERTEX);
  imgMb->Material.setTexture(0, texture);
  imgMb->Material.BackfaceCulling = false;
  drawStep(imgMb, true);
}

void Drawer2D::draw(video::ITexture* texture, const vector2di& position, const vector2di& size,
                    f32 rotation, const vector2df& origin) {
  draw(texture, vector2df(f32(position.X), f32(position.Y)), vector2df(f32(size.X), f32(size.Y)),
       rotation, origin);
}

void Drawer2D::draw(video::ITexture* texture, const core::recti& rect, const core::recti* clip) {
  const vector2di size(rect.getWidth(), rect.getHeight());
  if (!clip) {
    draw(texture, rect.UpperLeftCorner, size);
    return;
  }
  if (clipsEverything(driver, *clip)) return;
  const core::recti oldViewPort = driver->getViewPort();
  driver->setViewPort(*clip);
  // The driver keeps only the part of the clip inside the render target; the quad is
  // placed relative to what it kept.
  const core::recti viewPort = driver->getViewPort();
  if (viewPort.getWidth() > 0 && viewPort.getHeight() > 0) {
    setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    draw(texture, rect.UpperLeftCorner - viewPort.UpperLeftCorner, size);
    setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
  }
  driver->setViewPort(oldViewPort);
}

void Drawer2D::drawLine(video::ITexture* texture, const vector2di& start, const vector2di& end,
                        s32 height, f32 verticalOffset) {
  if (start == end) return;
  const vector2df d(f32(end.X - start.X), f32(end.Y - start.Y));
  const f64 L = d.getLength();
  f64 a = acos2(d.X / L) / DEG_TO_RAD;
  if (start.Y <= end.Y) a = 360.0 - a;
  draw(texture, start, vector2di(s32(L + 0.5), height), f32(a), vector2df(0.f, verticalOffset));
}

void Drawer2D::drawArc(video::ITexture* texture, const vector2di& center, f32 radius,
                       f32 startAngle, f32 endAngle, f32 angleStep, s32 height, f32 lineOffset) {
  prepareDynamicBuffer(mb);
  if (fillArcMeshBuffer(mb, texture, vector2df(f32(center.X), f32(center.Y)), radius, startAngle,
                        endAngle, angleStep, stdColor[0], f32(height), lineOffset, 0.01f, true,
                        0.1f)) {
    draw2DMeshBuffer(mb);
  }
}

void Drawer2D::drawRectWithCorner(const core::rectf& rect, f32 uvCornerSize, f32 realCornerSize,
                                  video::ITexture* texture, const SColor& color,
                                  const core::recti* clip, const core::recti* hole) {
  prepareDynamicBuffer(mb);
  // A nine-patch's texture does not change along an edge, so anisotropic sampling adds nothing
  // to it, while a software renderer pays for it at every pixel of a window's background.
  mb->Material.TextureLayer[0].AnisotropicFilter = 0;
  fillRectWithCornerMeshBuffer(mb, rect, uvCornerSize, realCornerSize, texture, color);
  if (hole) cutCentre(*hole, color);
  if (clip) {
    draw2DMeshBuffer(mb, vector2df(0.f, 0.f), vector2df(1.f, 1.f), 0.f, vector2df(0.f, 0.f),
                     clip);
  } else {
    draw2DMeshBuffer(mb);
  }
}

void Drawer2D::cutCentre(const core::recti& hole, const SColor& color) {
  // The centre is the last two triangles, between the corners' inner vertices 3 (upper left)
  // and 12 (lower right); what of it lies outside the hole is drawn as up to four bands, their
  // texture coordinates on the centre's own mapping.
  const S3DVertex ul = mb->Vertices[3];
  const S3DVertex lr = mb->Vertices[12];
  const core::rectf centre(ul.Pos.X, ul.Pos.Y, lr.Pos.X, lr.Pos.Y);
  const f32 cl = core::max_(centre.UpperLeftCorner.X, f32(hole.UpperLeftCorner.X));
  const f32 ct = core::max_(centre.UpperLeftCorner.Y, f32(hole.UpperLeftCorner.Y));
  const f32 cr = core::min_(centre.LowerRightCorner.X, f32(hole.LowerRightCorner.X));
  const f32 cb = core::min_(centre.LowerRightCorner.Y, f32(hole.LowerRightCorner.Y));
  if (!(cl < cr && ct < cb && centre.getWidth() > 0.f && centre.getHeight() > 0.f)) return;
  mb->Indices.set_used(48);
  const f32 du = (lr.TCoords.X - ul.TCoords.X) / centre.getWidth();
  const f32 dv = (lr.TCoords.Y - ul.TCoords.Y) / centre.getHeight();
  auto band = [&](f32 l, f32 t, f32 r, f32 b) {
    if (!(l < r) || !(t < b)) return;
    const u32 v = mb->Vertices.size();
    const u32 i = mb->Indices.size();
    mb->Vertices.set_used(v + 4);
    mb->Indices.set_used(i + 6);
    const core::rectf uv(ul.TCoords.X + (l - centre.UpperLeftCorner.X) * du,
                         ul.TCoords.Y + (t - centre.UpperLeftCorner.Y) * dv,
                         ul.TCoords.X + (r - centre.UpperLeftCorner.X) * du,
                         ul.TCoords.Y + (b - centre.UpperLeftCorner.Y) * dv);
    fillRect(mb, v, i, core::rectf(l, t, r, b), uv, color);
  };
  band(centre.UpperLeftCorner.X, centre.UpperLeftCorner.Y, centre.LowerRightCorner.X, ct);
  band(centre.UpperLeftCorner.X, cb, centre.LowerRightCorner.X, centre.LowerRightCorner.Y);
  band(centre.UpperLeftCorner.X, ct, cl, cb);
  band(cr, ct, centre.LowerRightCorner.X, cb);
  mb->setDirty(scene::EBT_VERTEX_AND_INDEX);
}

void Drawer2D::drawPolygon(const core::array<vector2df>& points, const SColor& color,
                           f32 lineThickness, f32 texPerLinePixel, video::ITexture* texture,
                           bool closed, f32 lineOffset, bool weldedVertices) {
  // A band takes up to four vertices a point and one mesh holds MAX_VERTICES: a longer line
  // is drawn as open pieces that share their end points (a closed one ends where it began).
  const u32 n = points.size();
  if (n <= kMaxBandPoints) {
    prepareDynamicBuffer(mb);
    if (fillPolygonMeshBuffer(mb, points, color, lineThickness, texPerLinePixel, texture, closed,
                              lineOffset, weldedVertices, defaultPolyAAValue)) {
      draw2DMeshBuffer(mb);
    }
    return;
  }
  const u32 end = closed ? n + 1 : n;
  for (u32 first = 0; first + 1 < end; first += kMaxBandPoints - 1) {
    const u32 last = core::min_(first + kMaxBandPoints - 1, end - 1);
    piecePoints.set_used(0);
    for (u32 i = first; i <= last; i++) piecePoints.push_back(points[i % n]);
    prepareDynamicBuffer(mb);
    if (fillPolygonMeshBuffer(mb, piecePoints, color, lineThickness, texPerLinePixel, texture,
                              false, lineOffset, weldedVertices, defaultPolyAAValue)) {
      draw2DMeshBuffer(mb);
    }
  }
}

void Drawer2D::drawFilledPolygon(const core::array<vector2df>& points, const SColor& color,
                                 const vector2df& bbMin, const vector2df& bbMax,
                                 video::ITexture* texture, f32 texScale) {
  cCalc.set2DTransforms(device, nullptr, false);
  triangulated.set_used(0);
  // Room for every triangle of the outline, so a long one is filled whole.
  const u32 n = points.size();
  if (n >= 3 && 3 * (n - 2) > triangulated.allocated_size()) triangulated.reallocate(3 * (n - 2));
  // A polygon that is not simple is filled with the triangles found before giving up.
  Triangulate::Process(points, triangulated);

  // A box without width or height gives its texture coordinate 0 along that axis.
  const f32 w = bbMax.X - bbMin.X, h = bbMax.Y - bbMin.Y;
  const f32 su = w != 0.f ? texScale / w : 0.f;
  const f32 sv = h != 0.f ? texScale / h : 0.f;
  // Indices are 16 bits: whole triangles go in meshes of at most 65535 vertices.
  const u32 total = triangulated.size();
  const u32 perMesh = 65535;
  for (u32 first = 0; first < total; first += perMesh) {
    const u32 vc = core::min_(perMesh, total - first);
    prepareDynamicBuffer(mb);
    mb->Material.setTexture(0, texture);
    mb->Material.BackfaceCulling = false;
    mb->Vertices.set_used(vc);
    mb->Indices.set_used(vc);
    for (u32 i = 0; i < vc; i++) {
      const vector2df& p = triangulated[first + i];
      mb->Vertices[i] = vertex2D(p, color, (p.X - bbMin.X) * su, (p.Y - bbMin.Y) * sv);
      mb->Indices[i] = static_cast<u16>(i);
    }
    mb->setDirty(scene::EBT_VERTEX_AND_INDEX);
    drawStep(mb, true);
  }
}

void Drawer2D::draw2DMeshBuffer(scene::IMeshBuffer* meshBuffer) {
  cCalc.set2DTransforms(device, nullptr, false);
  drawStep(meshBuffer, true);
}

void Drawer2D::draw2DMeshBuffer(scene::IMeshBuffer* meshBuffer, const vector2df& translation,
                                const vector2df& scale, f32 angle, const vector2df& origin,
                                const core::recti* clip) {
  if (clip && clipsEverything(driver, *clip)) return;
  const core::recti oldViewPort = driver->getViewPort();
  core::recti viewPort = oldViewPort;
  vector2df t = translation;
  if (clip) {
    driver->setViewPort(*clip);
    viewPort = driver->getViewPort();
    t -= vector2df(f32(viewPort.UpperLeftCorner.X), f32(viewPort.UpperLeftCorner.Y));
  }
  if (viewPort.getWidth() > 0 && viewPort.getHeight() > 0) {
    const core::dimension2du size(viewPort.getWidth(), viewPort.getHeight());
    cCalc.setAspectRatio(f32(size.Width) / f32(size.Height));
    const core::matrix4 world = createOptimized2DTransform(
        t, scale, f32(angle * DEG_TO_RAD), origin, cCalc.getCameraScreenParameters(), size,
        cCalc.getRecommendedInverseProjectionDistance());
    cCalc.set2DTransforms(device, &world, true);
    drawStep(meshBuffer, false);
    if (autoResetEnabled || clip) cCalc.reset2DTransforms(device);
  }
  if (clip) driver->setViewPort(oldViewPort);
}

// ---- Meshes

bool Drawer2D::fillPolygonMeshBuffer(scene::SMeshBuffer* buffer,
                                     const core::array<vector2df>& inPoly, const SColor& color,
                                     f32 lineThickness, f32 texPerLinePixel, video::ITexture* tex,
                                     bool closed, f32 lineHandle, bool weldedVertices,
                                     f32 aaFactor) {
  const f32 maxLen = maxBorderWidthFactor * lineThickness;
  video::SMaterial& mat = buffer->Material;
  mat.setTexture(0, tex);
  mat.BackfaceCulling = false;
  mat.MaterialType =
      useOverridePolyMatType ? overridePolyMatType : (tex ? polyMatType : polyMatNoTexType);
  mat.Shininess = aaFactor;
  // The faded band edges need blending also in a buffer the caller set up.
  mat.BlendOperation = video::EBO_ADD;

  preprocessPoly(inPoly, preprocessedPoly, lineThickness, lineHandle, closed);
  const core::array<vector2df>& p = preprocessedPoly;
  const u32 n = p.size();
  if (n < 2) return false;
  const u64 n64 = n;
  const u64 V64 = weldedVertices ? (closed ? 2 * n64 + 2 : 2 * n64)
                                 : (closed ? 4 * n64 : 4 * n64 - 2);
  if (V64 > MAX_VERTICES) return false;
  const u32 V = static_cast<u32>(V64);
  core::array<S3DVertex>& vert = buffer->Vertices;
  vert.set_used(V);

  f32 s = 0.f;
  for (u32 i = 0; i < n; i++) {
    const vector2df& pi = p[i];
    const vector2df& pPrev = p[(i + n - 1) % n];
    const vector2df& pNext = p[(i + 1) % n];
    const vector2df c = vector2df(pi - pPrev).normalize();
    const vector2df e = vector2df(pNext - pi).normalize();

    // Where both neighbouring edges, offset to the right by the thickness, meet.
    vector2df Q;
    if (closed || (i > 0 && i < n - 1)) {
      const vector2df fallback =
          pi - vector2df(leftSide(c) + leftSide(e)).normalize() * lineThickness;
      Q = calcLineIntersection(pi - leftSide(c) * lineThickness, c,
                               pi - leftSide(e) * lineThickness, -e, fallback, 0.1f);
    } else if (i == 0) {
      Q = pi - leftSide(e) * lineThickness;
    } else {
      Q = pi - leftSide(c) * lineThickness;
    }
    vector2df delta = Q - pi;
    if (delta.getLength() > maxLen) delta.normalize() *= maxLen;

    const vector2df A = pi - delta * lineHandle;
    const vector2df B = pi + delta * (1.f - lineHandle);
    if (weldedVertices) {
      vert[2 * i] = vertex2D(A, color, s, 0.f);
      vert[2 * i + 1] = vertex2D(B, color, s, 1.f);
    } else {
      // The pair ending the segment that arrives here and the pair starting the one that
      // leaves: at a mitred corner each follows its own segment's texture direction.
      const u32 arriving = (4 * i + V - 2) % V;
      vert[arriving] = vertex2D(A, color, s + texPerLinePixel * (A - pi).dotProduct(c), 0.f);
      vert[arriving + 1] = vertex2D(B, color, s + texPerLinePixel * (B - pi).dotProduct(c), 1.f);
      vert[4 * i] = vertex2D(A, color, s + texPerLinePixel * (A - pi).dotProduct(e), 0.f);
      vert[4 * i + 1] = vertex2D(B, color, s + texPerLinePixel * (B - pi).dotProduct(e), 1.f);
    }
    s += texPerLinePixel * (pNext - pi).getLength();
  }

  if (closed) {
    if (weldedVertices) {
      vert[2 * n] = vert[0];
      vert[2 * n].TCoords = vector2df(s, 0.f);
      vert[2 * n + 1] = vert[1];
      vert[2 * n + 1].TCoords = vector2df(s, 1.f);
    } else {
      vert[V - 2].TCoords.X += s;
      vert[V - 1].TCoords.X += s;
    }
  }

  const u32 m = closed ? n : n - 1;
  const u32 step = weldedVertices ? 2 : 4;
  core::array<u16>& idx = buffer->Indices;
  idx.set_used(6 * m);
  for (u32 j = 0; j < m; j++) {
    const u32 b = step * j;
    const u16 a0 = u16(b), a1 = u16(b + 1), a2 = u16(b + 2), a3 = u16(b + 3);
    u16* out = &idx[6 * j];
    out[0] = a0;
    out[1] = a2;
    out[2] = a3;
    out[3] = a0;
    out[4] = a3;
    out[5] = a1;
  }
  buffer->setDirty(scene::EBT_VERTEX_AND_INDEX);
  buffer->recalculateBoundingBox();
  return true;
}

bool Drawer2D::fillArcMeshBuffer(scene::SMeshBuffer* buffer, video::ITexture* tex,
                                 const vector2df& center, f32 radius, f32 startAngle,
                                 f32 endAngle, f32 deltaAngle, const SColor& color, f32 height,
                                 f32 lineHandle, f32 texPerLinePixel, bool weldedVertices,
                                 f32 aaFactor) {
  const f64 s = Angle0to360(startAngle);
  f64 e = Angle0to360(endAngle);
  if (e < s) e += 360.0;
  // A step that is not above 0, or so small that the band could never fit one mesh,
  // gives no arc (rather than an endless or huge point list).
  if (!(deltaAngle > 0.f)) return false;
  const f64 k = std::trunc((e - s) / deltaAngle);
  if (!(k + 2 <= MAX_VERTICES / 2)) return false;
  const u32 count = static_cast<u32>(k) + 2;
  const f64 step = (e - s) / (k + 1);
  arcPoints.set_used(0);
  for (u32 j = 0; j < count; j++) {
    arcPoints.push_back(calcArcPoint(center, radius, f32(s + j * step)));
  }
  return fillPolygonMeshBuffer(buffer, arcPoints, color, height, texPerLinePixel, tex, false,
                               lineHandle, weldedVertices, aaFactor);
}

void Drawer2D::fillRectWithCornerMeshBuffer(scene::SMeshBuffer* buffer, const core::rectf& r,
                                            f32 uvCornerSize, f32 realCornerSize,
                                            video::ITexture* tex, const SColor& color) {
  buffer->Material.setTexture(0, tex);
  buffer->Material.BackfaceCulling = false;
  buffer->Vertices.set_used(16);
  buffer->Indices.set_used(54);
  const f32 c = realCornerSize, t = uvCornerSize;
  const f32 l = r.UpperLeftCorner.X, tp = r.UpperLeftCorner.Y;
  const f32 rt = r.LowerRightCorner.X, b = r.LowerRightCorner.Y;
  fillRect(buffer, 0, 0, core::rectf(l - c, tp - c, l, tp), core::rectf(0.f, 0.f, t, t), color);
  fillRect(buffer, 4, 6, core::rectf(rt, tp - c, rt + c, tp), core::rectf(1.f - t, 0.f, 1.f, t),
           color);
  fillRect(buffer, 8, 12, core::rectf(l - c, b, l, b + c), core::rectf(0.f, 1.f - t, t, 1.f),
           color);
  fillRect(buffer, 12, 18, core::rectf(rt, b, rt + c, b + c),
           core::rectf(1.f - t, 1.f - t, 1.f, 1.f), color);
  // Edges and centre between the corners' inner vertices.
  static const u16 inner[30] = {1, 6,  4, 1, 3,  6,  9, 14, 12, 9, 11, 14, 2, 9, 3,
                                2, 8,  9, 6, 13, 7,  6, 12, 13, 3, 12, 6,  3, 9, 12};
  for (u32 i = 0; i < 30; i++) buffer->Indices[24 + i] = inner[i];
  buffer->setDirty(scene::EBT_VERTEX_AND_INDEX);
  buffer->recalculateBoundingBox();
}
