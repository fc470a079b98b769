/*
 * GLSL source for drawing polyline bands with soft edges: the vertex shader transforms the
 * position and passes on colour and texture coordinates, and the fragment shader combines colour
 * and texture and fades alpha towards both edges of the band.
 */
#include "Poly2DShaders.h"

const char* const Poly2DVS = R"GLSL(
#ifdef GL_ES
attribute vec3 inVertexPosition;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
#else
// Where the sample is taken: the engine loads a flip into the texture matrix for
// render-target textures.
varying vec2 vSampleCoord0;
#endif
uniform mat4 uWVPMatrix;
varying vec4 vVertexColor;
varying vec2 vTextureCoord0;

void main()
{
#ifdef GL_ES
	vVertexColor = inVertexColor.bgra;
	vTextureCoord0 = inTexCoord0;
	gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
#else
	vVertexColor = gl_Color;
	vTextureCoord0 = gl_MultiTexCoord0.xy;
	vSampleCoord0 = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
	gl_Position = uWVPMatrix * vec4(gl_Vertex.xyz, 1.0);
#endif
}
)GLSL";

// With uAADelta 0.1 the alpha factor is 0 at t = 0, 0.5 at 0.05, 1 from 0.1 to 0.9 and 0 again at
// 1. uAADelta must be above 0, as smoothstep is undefined for equal edges.
const char* const Poly2DFS = R"GLSL(
#ifdef GL_ES
precision mediump float;
#else
varying vec2 vSampleCoord0;
#endif
#ifndef NO_TEXTURE
uniform sampler2D uTextureUnit0;
#endif
uniform float uAADelta;
varying vec4 vVertexColor;
varying vec2 vTextureCoord0;

void main()
{
	vec4 color = vVertexColor;
#ifndef NO_TEXTURE
#ifdef GL_ES
	color *= texture2D(uTextureUnit0, vTextureCoord0);
#else
	color *= texture2D(uTextureUnit0, vSampleCoord0);
#endif
#endif
	// The band coordinate across the line, before any texture matrix.
	float t = vTextureCoord0.y;
	color.a *= smoothstep(0.0, uAADelta, t) - smoothstep(1.0 - uAADelta, 1.0, t);
	gl_FragColor = color;
}
)GLSL";
