#ifndef POLY2DSHADERS_H_INCLUDED
#define POLY2DSHADERS_H_INCLUDED

// Shader texts of the 2D drawer's polyline materials. One text serves both drivers:
// GLSL ES (GL_ES is defined there) reads the engine's named vertex attributes, desktop
// GLSL the fixed-function ones. The fragment text compiled with "#define NO_TEXTURE\n" in
// front gives the untextured material.
//
// Texture coordinate v runs from 0 on one edge of a polyline band to 1 on the other;
// both edges fade out over the fraction uAADelta of the band width.

extern const char* const Poly2DVS;
extern const char* const Poly2DFS;

#endif
