/*
 * Holds the GLSL texts as C strings. A vertex program and its fragment program meet in varyings of
 * the same name and type, such as vTextureCoord0, so a change on one side needs the same change on
 * the other. Uniform names are the link to the callbacks: a ShaderUniform holds such a name as
 * text, and one that no longer matches is skipped rather than stopping the draw. The two 2D
 * terrain fragment programs are put together at compile time from a shared head and their own
 * main.
 */
#include "MaterialShaders.h"

#include <array>
#include <cstddef>

// ---- OpenGL ES 2 replacements of the fixed-function materials

const char* const OGLES2SimpleVS = R"GLSL(
attribute vec3 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
uniform mat4 uWVPMatrix;
uniform float uThickness;
// Declared for the callback's sake; no part of the colour.
uniform vec4 uGlobalAmbient;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
varying vec2 vTextureCoord0;
varying vec4 vVertexColor;

void main()
{
	gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
	gl_PointSize = uThickness;
	vTextureCoord0 = inTexCoord0;
	// The engine hands the colour over as blue, green, red, alpha.
	vVertexColor = clamp(inVertexColor.bgra * uMaterialAmbient, 0.0, 1.0);
}
)GLSL";

// A macro, not a constant, because the compiler joins adjacent string literals only. The varyings
// must match those OGLES2SimpleVS writes. The programs below differ mainly in where their alpha
// comes from.
#define SIMPLE_FS_HEAD \
  "precision mediump float;\n"                                                      \
  "uniform sampler2D uTextureUnit0;\n"                                              \
  "varying vec2 vTextureCoord0;\n"                                                  \
  "varying vec4 vVertexColor;\n"

// Neither the vertex alpha nor the texel alpha gets through: the output alpha is 1.
const char* const OGLES2Solid = SIMPLE_FS_HEAD R"GLSL(
void main()
{
	vec4 t = texture2D(uTextureUnit0, vTextureCoord0);
	gl_FragColor = vec4(vVertexColor.rgb * t.rgb, 1.0);
}
)GLSL";

// Alpha comes from the vertex colour alone: vertex alpha 0.5 over texel alpha 0.2 gives 0.5.
const char* const OGLES2VertexAlpha = SIMPLE_FS_HEAD R"GLSL(
void main()
{
	vec4 t = texture2D(uTextureUnit0, vTextureCoord0);
	gl_FragColor = vVertexColor * vec4(t.rgb, 1.0);
}
)GLSL";

// The reverse of OGLES2VertexAlpha: the same 0.5 and 0.2 give 0.2, the texel's alpha.
const char* const OGLES2TransparentAlphaChannel = SIMPLE_FS_HEAD R"GLSL(
void main()
{
	vec4 t = texture2D(uTextureUnit0, vTextureCoord0);
	gl_FragColor = vec4(vVertexColor.rgb, 1.0) * t;
}
)GLSL";

// Both alphas multiply: 0.5 and 0.2 give 0.1. The discard limit is half a step of an 8-bit alpha,
// so what goes is what would round to 0.
const char* const OGLES2Alpha = SIMPLE_FS_HEAD R"GLSL(
void main()
{
	vec4 f = vVertexColor * texture2D(uTextureUnit0, vTextureCoord0);
	// Fully transparent fragments leave the depth buffer alone.
	if (f.a <= 0.5 / 255.0)
		discard;
	gl_FragColor = f;
}
)GLSL";

// A cut-out: a texel alpha byte of 127 (0.498) is dropped, 128 (0.502) is drawn fully opaque. The
// vertex alpha plays no part.
const char* const OGLES2AlphaRef = SIMPLE_FS_HEAD R"GLSL(
void main()
{
	vec4 t = texture2D(uTextureUnit0, vTextureCoord0);
	if (t.a < 0.5)
		discard;
	gl_FragColor = vec4(vVertexColor.rgb * t.rgb, 1.0);
}
)GLSL";

#undef SIMPLE_FS_HEAD

// Takes no texture coordinates, which is why its callback is built as untextured. The normal goes
// in with a fourth component of 0 and comes out through .xyz, so a translation in the matrix
// cannot bend it; normalize takes out uniform scale.
const char* const OGLES2PlaneVS = R"GLSL(
attribute vec3 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
uniform mat4 uWVPMatrix;
uniform mat4 uNMatrix;
uniform float uThickness;
uniform vec4 uGlobalAmbient;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
varying vec4 vVertexColor;
varying vec3 vNormal;

void main()
{
	gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
	gl_PointSize = uThickness;
	vVertexColor = clamp(inVertexColor.bgra * uMaterialAmbient, 0.0, 1.0);
	vNormal = normalize((uNMatrix * vec4(inVertexNormal, 0.0)).xyz);
}
)GLSL";

// The vector points towards the light, so a normal along it gets full brightness and one facing
// away keeps half. A normal straight up has d = 0.707 and a brightness of 0.854.
const char* const OGLES2Plane = R"GLSL(
precision mediump float;
varying vec4 vVertexColor;
varying vec3 vNormal;

void main()
{
	vec3 light = normalize(vec3(0.0, 1.0, -1.0));
	float d = max(dot(light, vNormal), 0.0);
	gl_FragColor = vec4((0.5 + 0.5 * d) * vVertexColor.rgb, 1.0);
}
)GLSL";

// ---- Both drivers

const char* const VertexAndTextureColorVS = R"GLSL(
#ifdef GL_ES
attribute vec3 inVertexPosition;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
varying vec4 vVertexColor;
#endif
uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;

void main()
{
#ifdef GL_ES
	gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
	vTextureCoord0 = inTexCoord0;
	vVertexColor = clamp(inVertexColor.bgra, 0.0, 1.0);
#else
	gl_Position = uWVPMatrix * gl_Vertex;
	// The engine loads a flip into the texture matrix for render-target textures.
	vTextureCoord0 = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
	gl_FrontColor = gl_Color;
	gl_BackColor = gl_Color;
#endif
}
)GLSL";

// On the desktop gl_Color is what the vertex program put into gl_FrontColor or gl_BackColor;
// OpenGL ES 2 has no such built-ins and uses the varying. Alpha is multiplied like the colours.
const char* const VertexAndTextureColorFS = R"GLSL(
#ifdef GL_ES
precision mediump float;
varying vec4 vVertexColor;
#endif
uniform sampler2D uTextureUnit0;
varying vec2 vTextureCoord0;

void main()
{
#ifdef GL_ES
	vec4 c = vVertexColor;
#else
	vec4 c = gl_Color;
#endif
	gl_FragColor = c * texture2D(uTextureUnit0, vTextureCoord0);
}
)GLSL";

// Lighting vectors are in world space, so camPos must be too. Elevation is read after the world
// transform: a scale or offset in that matrix also shifts the ramp colours and the warning.
const char* const OGLES2TerrainVS = R"GLSL(
#ifdef GL_ES
attribute vec3 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec2 inTexCoord0;
#endif
uniform mat4 uWVPMatrix;
uniform mat4 uWVMatrix;
uniform mat4 uWMatrix;
uniform vec3 camPos;
uniform float uThickness;
varying vec3 vViewPosition;
varying vec3 vToCamera;
varying vec3 vNormal;
varying float vElevation;
varying vec2 vTextureCoord0;

void main()
{
#ifdef GL_ES
	vec4 position = vec4(inVertexPosition, 1.0);
	vec3 normal = inVertexNormal;
	vec2 texCoord = inTexCoord0;
#else
	vec4 position = gl_Vertex;
	vec3 normal = gl_Normal;
	vec2 texCoord = gl_MultiTexCoord0.xy;
#endif
	gl_Position = uWVPMatrix * position;
	vec4 world = uWMatrix * position;
	vViewPosition = (uWVMatrix * position).xyz;
	vToCamera = normalize(camPos - world.xyz);
	vNormal = normalize((uWMatrix * vec4(normal, 0.0)).xyz);
	// The mesh's world y is the elevation in metres.
	vElevation = world.y;
	vTextureCoord0 = texCoord;
	gl_PointSize = uThickness;
}
)GLSL";

// The ramp position divides by uMaxH - uMinH, so the two must differ. Water replaces the ramp
// colour before the warning is mixed in, so low flight tints water as well. At 158 m below the
// aircraft k2 is 0.5, half terrain and half warning; from 143 m up to and above the aircraft it
// stays at 0.2, so some relief remains visible. gridLine gives 0 at x = 0.5 and already 0.966 at
// 0.45: thin lines where g is 0.5, darkened to 0.775.
const char* const OGLES2Terrain = R"GLSL(
#ifdef GL_ES
precision mediump float;
#endif
// The colour ramp (lowest on the left) and the detail texture.
uniform sampler2D uTextureUnit0;
uniform sampler2D uTextureUnit1;
uniform float uMinH;
uniform float uMaxH;
uniform float uAltitude;
// From the light towards the scene.
uniform vec3 lightDir;
varying vec3 vToCamera;
varying vec3 vNormal;
varying float vElevation;
varying vec2 vTextureCoord0;

// 1 inside a grid cell, falling to 0 on its edges.
float gridLine(float x)
{
	return 1.0 - pow(min(2.0 * x, 2.0 - 2.0 * x), 32.0);
}

void main()
{
	float e = vElevation;
	vec3 n = vNormal;
	float p = clamp((e - uMinH) / (uMaxH - uMinH), 0.0, 1.0);
	vec4 T = texture2D(uTextureUnit0, vec2(p, 0.5));

	float l = max(dot(-lightDir, n), 0.0);
	float s = max(dot(vToCamera, n), 0.0);
	float B = 0.325 + (1.0 - 0.325) * 1.75 * 0.5 * (s + l);

	if (abs(e) < 0.5)
		T = vec4(0.0, 0.19608, 0.42353, 1.0);

	// Terrain within 183 m below the aircraft: red within 30 m, to yellow at 183 m.
	float d = uAltitude - e;
	if (d < 183.0) {
		float k = max(d - 30.0, 0.0) / 153.0;
		vec3 W = vec3(1.0, k, 0.0);
		float k2 = clamp((d - 133.0) / 50.0, 0.2, 1.0);
		T.rgb = k2 * T.rgb + (1.0 - k2) * W;
	}

	// The texture coordinates advance by 1 every 100 grid cells.
	vec2 g = fract(100.0 * vTextureCoord0);
	vec4 D = texture2D(uTextureUnit1, 4.0 * g);
	float G = 0.775 + 0.225 * gridLine(g.x) * gridLine(g.y);
	D.rgb = 0.775 + 0.225 * D.rgb;

	vec3 lightColor = vec3(247.0, 246.0, 166.0) / 255.0;
	vec3 r = normalize(reflect(lightDir, n));
	float spec = max(dot(r, vToCamera), 0.0);
	float S = 0.1 * spec * spec;

	gl_FragColor = vec4(smoothstep(0.0, 1.0, G * B * T.rgb * D.rgb + S * lightColor), 1.0);
}
)GLSL";

// Passes no normal on, because the 2D fragment programs decode it from the terrain image.
const char* const OGLES2Terrain2DVS = R"GLSL(
attribute vec3 inVertexPosition;
attribute vec2 inTexCoord0;
uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;

void main()
{
	gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
	vTextureCoord0 = inTexCoord0;
}
)GLSL";

// Writes no colour, so a fragment program used with it cannot rely on gl_Color.
const char* const OGLSimpleVS = R"GLSL(
uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;

void main()
{
	gl_Position = uWVPMatrix * gl_Vertex;
	// The engine loads a flip into the texture matrix for render-target textures.
	vTextureCoord0 = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
}
)GLSL";

namespace {

// Two texts joined at compile time: the programs exist before any other file's static
// initialisation can read them.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> join(const char (&a)[A], const char (&b)[B]) {
  // Both sizes count a terminating zero and the result keeps one: "ab" (3) and "c" (2) make 4. The
  // braces matter because constexpr functions before C++20 may not leave a variable uninitialised.
  std::array<char, A + B - 1> text{};
  // Stops short of a's terminator, which would otherwise end the text in the middle.
  for (std::size_t i = 0; i + 1 < A; ++i) text[i] = a[i];
  // Starts where that terminator would have stood and copies b's own, so the result is a valid C
  // string.
  for (std::size_t i = 0; i < B; ++i) text[A - 1 + i] = b[i];
  return text;
}

// What both 2D terrain programs read of a terrain image texel. Heights in metres / 255.
constexpr char terrain2DHead[] = R"GLSL(
#ifdef GL_ES
precision highp float;
#endif
// The terrain image.
uniform sampler2D uTextureUnit0;
uniform float uAltitude;
// From the light towards the scene.
uniform vec3 lightDir;
varying vec2 vTextureCoord0;

// 12000 / 255: the offset of the encoded height.
float texelElevation(vec4 t)
{
	return 256.0 * t.g + t.b - 47.059;
}

vec3 texelNormal(vec4 t)
{
	float nx = 2.0 * (t.a - 0.5);
	float nz = 2.0 * (t.r - 0.5);
	return normalize(vec3(nx, sqrt(max(1.0 - nx * nx - nz * nz, 0.0)), nz));
}

// Terrain d below the aircraft: red within 30 m, to yellow at 183 m.
vec3 warningColor(float d)
{
	float k = max(d - 0.11765, 0.0) / 0.6;
	return vec3(1.0, k, 0.0);
}
)GLSL";

// Bytes 46 and 224 encode 46 * 256 + 224 = 12000, height 0. The desktop test allows 0.002 * 255 =
// 0.51 m, so a height of 1 m is not water. Water returns early, without shading or warning. The
// limits 0.71765, 0.52157 and 0.19608 are 183, 133 and 50 m divided by 255. Terrain above the
// aircraft counts as d = 0: red, with 0.8 of warnAlpha and 0.2 of normalAlpha. M lifts dark
// colours towards uMinColor, but is cleared under a warning so the warning colours stay unmixed.
constexpr auto terrain2D = join(terrain2DHead, R"GLSL(
// The colour ramp, lowest on the left.
uniform sampler2D uTextureUnit1;
uniform float uMinH;
uniform float uMaxH;
uniform float normalAlpha;
uniform float warnAlpha;
uniform vec3 uWaterColor;
uniform vec3 uMinColor;
uniform float uAmbient;
uniform float uAmbientWarnings;

void main()
{
	vec4 texel = texture2D(uTextureUnit0, vTextureCoord0);
	float e = texelElevation(texel);
#ifdef GL_ES
	// The encoded value 12000 exactly (also every point without data).
	bool water = abs(255.0 * texel.g - 46.0) <= 0.5 && abs(255.0 * texel.b - 224.0) <= 0.5;
#else
	bool water = abs(e) < 0.002;
#endif
	if (water) {
		gl_FragColor = vec4(uWaterColor, normalAlpha);
		return;
	}

	vec3 n = texelNormal(texel);
	float p = (e - uMinH) / (uMaxH - uMinH);
	vec4 T = texture2D(uTextureUnit1, vec2(p, 0.5));
	float l = max(dot(-lightDir, n), 0.0);
	float B = uAmbient + (1.0 - uAmbient) * l;
	T.a = normalAlpha;
	vec3 M = (0.8 + 0.2 * B) * uMinColor;

	float d = max(uAltitude - e, 0.0);
	if (d < 0.71765) {
		float k2 = clamp((d - 0.52157) / 0.19608, 0.2, 1.0);
		T = k2 * T + (1.0 - k2) * vec4(warningColor(d), warnAlpha);
		B = uAmbientWarnings + (1.0 - uAmbientWarnings) * l;
		M = vec3(0.0);
	}

	T.rgb = smoothstep(0.0, 1.0, T.rgb * B);
	T.rgb = T.rgb * B;
	T.rgb = M + (1.0 - M) * T.rgb;
	gl_FragColor = T;
}
)GLSL");

// The shade value fills alpha as well as colour, so level ground, whose normal is at right angles
// to the horizontal light, comes out as alpha 0. The length test keeps normalize from dividing by
// 0. Warnings use the whole light direction instead, so level ground under a high sun still shows
// them, at a fixed alpha of 0.5.
constexpr auto terrain2DForRaster = join(terrain2DHead, R"GLSL(
void main()
{
	vec4 texel = texture2D(uTextureUnit0, vTextureCoord0);
	float e = texelElevation(texel);
	vec3 n = texelNormal(texel);

	// Only the light's horizontal direction shades; a light straight down shades nothing.
	vec3 horizontal = vec3(lightDir.x, 0.0, lightDir.z);
	float l = 0.0;
	if (length(horizontal) > 0.0)
		l = max(dot(-normalize(horizontal), n), 0.0);
	vec4 color = vec4(l);

	float d = max(uAltitude - e, 0.0);
	if (d < 0.71765)
		color = vec4(smoothstep(0.0, 1.0, max(dot(-lightDir, n), 0.0) * warningColor(d)), 0.5);
	gl_FragColor = color;
}
)GLSL");

}  // namespace

// The joined arrays have static storage, so these pointers stay valid for the whole run. The
// extern declarations in the header give the const pointers external linkage.
const char* const GLSLTerrain2D = terrain2D.data();
const char* const GLSLTerrain2DForRaster = terrain2DForRaster.data();
