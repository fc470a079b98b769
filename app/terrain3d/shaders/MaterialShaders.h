#ifndef MATERIALSHADERS_H_INCLUDED
#define MATERIALSHADERS_H_INCLUDED

// The GLSL texts of the material manager's shader materials.
//
// Texts compiled by both drivers test GL_ES: GLSL ES (the OpenGL ES 2 driver) reads the
// engine's named vertex attributes, desktop GLSL (compiled as 1.10, no #version line) the
// fixed-function built-ins. Texts named OGLES2* without a desktop use are GLSL ES only.
//
// Terrain image texel (input of the two 2D terrain programs): green and blue are the high and
// low byte of the height in whole metres + 12000 (12000 is also a point without data), alpha
// and red the x and z of the unit surface normal as (n + 1) / 2. The 2D programs carry heights
// as metres / 255, the unit a byte read as 0..1 has; the 3D terrain program works in metres.

// ---- OpenGL ES 2 replacements of the fixed-function materials
extern const char* const OGLES2SimpleVS;
extern const char* const OGLES2Solid;
extern const char* const OGLES2VertexAlpha;
extern const char* const OGLES2TransparentAlphaChannel;
extern const char* const OGLES2Alpha;
extern const char* const OGLES2AlphaRef;
// The aircraft model, lit from a fixed direction.
extern const char* const OGLES2PlaneVS;
extern const char* const OGLES2Plane;

// ---- Both drivers
// Vertex colour times texel.
extern const char* const VertexAndTextureColorVS;
extern const char* const VertexAndTextureColorFS;
// The 3D terrain mesh: colour ramp by height, water, proximity warning, grid and detail.
extern const char* const OGLES2TerrainVS;
extern const char* const OGLES2Terrain;
// The vertex programs of the 2D terrain materials: OpenGL ES 2 and desktop OpenGL.
extern const char* const OGLES2Terrain2DVS;
extern const char* const OGLSimpleVS;
// The terrain layer of the 2D map: colour ramp, water, shading and proximity warning.
extern const char* const GLSLTerrain2D;
// The hill shade over a raster chart, with the proximity warning.
extern const char* const GLSLTerrain2DForRaster;

#endif
