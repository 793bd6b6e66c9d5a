#include "GlShaders.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine::gl {
namespace shaders {

// Vertex inputs 0-3: position, normal, uv, colour; 4-7: the instance's model matrix.
//
// The variants (defines): TEXTURED samples the material's texture; FOG fades toward the fog's
// colour with the distance from the eye; TWO_SIDED lights back faces by the reversed normal;
// HOLE_CLIP shades by the holes (below). Lighting is Lambert's and computed per vertex: the
// fragments only interpolate it, which on a software rasteriser is what keeps a full screen of
// floor cheap. Without TWO_SIDED or HOLE_CLIP the light is folded into the colour here.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec4 uUvTransform;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform vec3 uEye;
out vec4 vColor;
#if defined(TWO_SIDED) || defined(HOLE_CLIP)
#define LIT_PER_FACE 1
out vec3 vLitFront;
out vec3 vLitBack;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef FOG
out vec3 vFromEye;
#endif
#ifdef HOLE_CLIP
uniform int uPit;  // -1: an ordinary mesh
out vec3 vWorld;
#endif

// The light on a face whose normal makes `lambert` with the light.
vec3 Lit(float lambert) {
#ifdef HOLE_CLIP
  if (uPit >= 0) return vec3(0.65 + 0.55 * lambert);  // the shaft's own shading of its wall colour
#endif
  return uUnlit > 0.5 ? vec3(1.0) : uAmbient + uLightColor * lambert;
}

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(aModel) * aNormal);
  float lambert = dot(n, -uLightDir);
  vColor = aColor * uColor;
#ifdef LIT_PER_FACE
  vLitFront = Lit(max(lambert, 0.0));
  vLitBack = Lit(max(-lambert, 0.0));
#else
  vColor.rgb *= Lit(max(lambert, 0.0));
#endif
#ifdef TEXTURED
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#ifdef FOG
  vFromEye = world.xyz - uEye;
#endif
#ifdef HOLE_CLIP
  vWorld = world.xyz;
#endif
  gl_Position = uViewProj * world;
}
)";

// With HOLE_CLIP (what reaches below a hole's floor, and the pits): below a hole's floor plane a
// fragment is drawn only inside its opening (an ellipse in xz) and fades toward the pit's deep
// colour with depth; below a floor with no opening over it, it is dropped. uPit >= 0 draws the
// shaft of that hole: its wall colour, lit like a surface, fading the same way. Without HOLE_CLIP
// nothing is discarded, so the depth test can reject hidden fragments early.
const char* const kMeshFragment = R"(
#define MAX_HOLES 4
in vec4 vColor;
#if defined(TWO_SIDED) || defined(HOLE_CLIP)
#define LIT_PER_FACE 1
in vec3 vLitFront;
in vec3 vLitBack;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef FOG
in vec3 vFromEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end (metres from the eye)
#endif
out vec4 fragColor;

vec3 Light() {
#ifdef LIT_PER_FACE
  return gl_FrontFacing ? vLitFront : vLitBack;
#else
  return vec3(1.0);
#endif
}

vec3 Surface(out float alpha) {
  vec4 albedo = vColor;
#ifdef TEXTURED
  albedo *= texture(uTexture, vUv);
#endif
  alpha = albedo.a;
#ifdef LIT_PER_FACE
  return albedo.rgb * Light();
#else
  return albedo.rgb;
#endif
}

#ifdef HOLE_CLIP
in vec3 vWorld;
uniform int uHoleCount;
uniform vec4 uHoleShape[MAX_HOLES];  // centre x, floor y, centre z, shade depth (metres)
uniform vec2 uHoleRadii[MAX_HOLES];  // half-axes along x and z (metres)
uniform vec3 uHoleWall[MAX_HOLES];
uniform vec3 uHoleDeep[MAX_HOLES];
uniform int uPit;  // -1: an ordinary mesh
const float kBelowFloor = 0.01;  // metres under a floor plane before a fragment counts as under it

vec3 PitWall() {
  vec4 shape = uHoleShape[uPit];
  float d = max(shape.y - vWorld.y, 0.0);
  return mix(uHoleDeep[uPit], uHoleWall[uPit] * Light(), exp(-d / shape.w));
}

// Drops the fragment under a floor outside every opening; inside one, how much of its own colour
// is left at its depth, and the colour it fades to.
float InThePit(out vec3 deep) {
  deep = vec3(0.0);
  bool below = false;
  for (int i = 0; i < uHoleCount; ++i) {
    vec4 shape = uHoleShape[i];
    float d = shape.y - vWorld.y;
    if (d <= kBelowFloor) continue;
    below = true;
    vec2 q = (vWorld.xz - shape.xz) / uHoleRadii[i];
    if (dot(q, q) < 1.0) {
      deep = uHoleDeep[i];
      return exp(-d / shape.w);
    }
  }
  if (below) discard;
  return 1.0;
}
#endif

void main() {
  vec3 rgb;
  float alpha = 1.0;
#ifdef HOLE_CLIP
  if (uPit >= 0) {
    rgb = PitWall();
  } else {
    vec3 deep;
    float shade = InThePit(deep);
    rgb = mix(deep, Surface(alpha), shade);
  }
#else
  rgb = Surface(alpha);
#endif
#ifdef FOG
  float f = clamp((uFog.y - length(vFromEye)) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  rgb = mix(uFogColor, rgb, f);
#endif
  fragColor = vec4(rgb, alpha);
}
)";

// Input 0: the quad's corner (-0.5..0.5); 1-3 per particle: position and size, colour, spin.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aSpin;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec4 vColor;
out vec2 vUv;
out float vLook;
void main() {
  // Confetti is a strip half as tall as wide that turns over (tumble runs -1..1).
  vec2 k = aCorner;
  if (aSpin.z > 0.5) k.y *= 0.5 * max(abs(aSpin.y), 0.08);
  float c = cos(aSpin.x);
  float s = sin(aSpin.x);
  vec2 r = vec2(c * k.x - s * k.y, s * k.x + c * k.y) * aPositionSize.w;
  vec3 world = aPositionSize.xyz + uCameraRight * r.x + uCameraUp * r.y;
  vColor = aColor;
  if (aSpin.z > 0.5 && aSpin.y < 0.0) vColor.rgb *= 0.7;  // the back of the strip is darker
  vUv = aCorner + 0.5;
  vLook = aSpin.z;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec4 vColor;
in vec2 vUv;
in float vLook;
uniform sampler2D uTexture;
uniform float uTextured;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uTextured > 0.5) {
    c *= texture(uTexture, vUv);
  } else if (vLook < 0.5) {
    float d = length(vUv - vec2(0.5));
    c.a *= 1.0 - smoothstep(0.2, 0.5, d);
  }
  if (c.a < 0.004) discard;
  fragColor = c;
}
)";

const char* const kTrailVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kTrailFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distance-field text: the field is in the texture's alpha, 0.5 on the glyph's edge, rising
// inwards. The outline moves the outer edge out by uOutline field units.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uSdf;
uniform float uOutline;
uniform vec4 uOutlineColor;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uSdf == 0) {
    fragColor = t * vColor;
    return;
  }
  float d = t.a;
  float w = max(fwidth(d) * 0.75, 1e-4);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  if (uOutline > 0.0) {
    float edge = 0.5 - uOutline;
    float outer = smoothstep(edge - w, edge + w, d);
    vec4 c = mix(uOutlineColor, vColor, fill);
    fragColor = vec4(c.rgb, c.a * outer);
  } else {
    fragColor = vec4(vColor.rgb, vColor.a * fill);
  }
}
)";

}  // namespace shaders

namespace {

const char* Header() {
  return IsDesktopGl() ? "#version 330 core\n"
                       : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint CompileStage(GLenum stage, const char* defines, const char* body, const char* name,
                    std::string& error) {
  const GLuint shader = glCreateShader(stage);
  const std::array<const char*, 3> parts = {Header(), defines, body};
  glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error =
        std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint CompileProgram(const char* vertexBody, const char* fragmentBody, const char* name, std::string& error,
                      const char* defines) {
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, defines, vertexBody, name, error);
  if (!vs) return 0;
  const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, defines, fragmentBody, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = std::string(name) + " program: " + log.data();
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine::gl
