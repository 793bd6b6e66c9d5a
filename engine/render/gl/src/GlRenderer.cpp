/*
 * Draws whole frames with OpenGL: 3D views made of batches, then the interface, then the swap.
 * Initialize must succeed before anything is drawn. DrawFrame streams the frame's instance,
 * particle and trail data into shared buffers once, and DrawView walks each view's batches, which
 * refer to ranges of those buffers. Views aimed at the window go to a multisampled target when
 * anti-aliasing is on, and `_resolved` records whether that picture still has to be copied to the
 * window. Present ends the frame in a fixed order: resolve, interface, screenshots, swap. Mesh
 * buffers are made on first use and dropped when the mesh reports itself released.
 */
#include "GlRenderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "GlShaders.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screenshot.h"

namespace engine::gl {
namespace {

constexpr GLuint kInstanceLocation = 4;  // mat4 at 4..7
// The stencil is cleared to 0, GL's default clear value, so any pixel no mask has marked counts as
// outside every hole.
constexpr GLint kStencilHole = 1;        // stencil value inside a hole's opening

// With a buffer bound, GL reads the pointer argument of these calls as a byte offset into that
// buffer, hence the cast.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }  // NOLINT(performance-no-int-to-ptr)

void PointInstances(GLuint buffer, size_t firstMatrix) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kInstanceLocation + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                          Offset(firstMatrix * sizeof(Matrix4) + i * sizeof(Vector4)));
  }
}

// The particle counterpart of PointInstances, for attributes 1 to 3 of the bound vertex array. It
// relies on ParticleInstance starting with three consecutive vec4; reordering or resizing its
// fields must be matched here and in the particle shader.
void PointParticles(GLuint buffer, size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          Offset(first * sizeof(ParticleInstance) + i * sizeof(Vector4)));
}

}  // namespace

// The GL context must still be current here, because everything below is a GL call.
GlRenderer::~GlRenderer() {
  if (!_initialized) return;
  ReleaseMultisample();
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : _textures) {
    glDeleteTextures(1, &t.texture);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depthStencil) glDeleteRenderbuffers(1, &t.depthStencil);
  }
  const GLuint buffers[] = {_instanceVbo, _quadVbo, _particleVbo, _trailVbo, _uiVbo, _uiIbo};
  glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
  const GLuint vaos[] = {_particleVao, _trailVao, _uiVao};
  glDeleteVertexArrays(static_cast<GLsizei>(std::size(vaos)), vaos);
  glDeleteTextures(1, &_white);
  for (const MeshProgram& mesh : _meshPrograms) glDeleteProgram(mesh.program);
  for (GLuint p : {_particleProgram, _trailProgram, _uiProgram}) glDeleteProgram(p);
}

// Builds one version of the mesh shader by putting a #define in front of the source for each bit
// set in `variant`. The defines also go into the name passed to the compiler, so kClip with kFog
// is called "mesh HOLE_CLIP FOG".
bool GlRenderer::LinkMesh(MeshProgram& mesh, unsigned variant, std::string& error) {
  std::string defines, name = "mesh";
  for (const auto& [bit, define] : {std::pair{kClip, "HOLE_CLIP"}, std::pair{kTextured, "TEXTURED"},
                                    std::pair{kFog, "FOG"}, std::pair{kTwoSided, "TWO_SIDED"}})
    if ((variant & bit) != 0) {
      defines += std::string("#define ") + define + " 1\n";
      name += std::string(" ") + define;
    }
  mesh.program =
      CompileProgram(shaders::kMeshVertex, shaders::kMeshFragment, name.c_str(), error, defines.c_str());
  if (!mesh.program) return false;
  auto u = [p = mesh.program](const char* uniform) { return glGetUniformLocation(p, uniform); };
  // The list fills the struct by position, so it must keep the order in which MeshUniforms
  // declares its fields. A uniform that a variant does not use gets location -1, and GL silently
  // ignores writes to that, so callers can set every uniform on every variant.
  mesh.u = {u("uViewProj"),   u("uColor"),     u("uUvTransform"), u("uTexture"),   u("uLightDir"),
            u("uLightColor"), u("uAmbient"),   u("uUnlit"),       u("uEye"),       u("uFogColor"),
            u("uFog"),        u("uHoleCount"), u("uHoleShape"),   u("uHoleRadii"), u("uHoleWall"),
            u("uHoleDeep"),   u("uPit")};
  return true;
}

// Picks the index into `_meshPrograms` that LinkMesh compiled for this combination of bits. An
// unclipped mesh with a texture, in a frame with fog that its material receives, gives kTextured |
// kFog. Pits always get kClip, whatever their `clipped` flag says.
unsigned GlRenderer::VariantOf(const DrawBatch& batch, const RenderFrame& frame) {
  // Returns before the material is dereferenced, so a mask batch needs none.
  if (batch.kind == BatchKind::HoleMask) return 0;  // writes the stencil only
  const Material& m = *batch.material;
  unsigned variant = batch.kind == BatchKind::Pit || batch.clipped ? kClip : 0u;
  if (m.texture != 0) variant |= kTextured;
  if (frame.fog.enabled && m.receiveFog) variant |= kFog;
  if (m.doubleSided) variant |= kTwoSided;
  return variant;
}

bool GlRenderer::Initialize(std::string& error) {
  // Every combination is compiled up front, so no shader has to be built in the middle of play.
  // The array index is the bit mask itself.
  for (unsigned variant = 0; variant < kMeshVariants; ++variant)
    if (!LinkMesh(_meshPrograms[variant], variant, error)) return false;
  _particleProgram = CompileProgram(shaders::kParticleVertex, shaders::kParticleFragment, "particle", error);
  if (!_particleProgram) return false;
  _trailProgram = CompileProgram(shaders::kTrailVertex, shaders::kTrailFragment, "trail", error);
  if (!_trailProgram) return false;
  _uiProgram = CompileProgram(shaders::kUiVertex, shaders::kUiFragment, "ui", error);
  if (!_uiProgram) return false;

  auto u = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  _particleViewProj = u(_particleProgram, "uViewProj");
  _particleRight = u(_particleProgram, "uCameraRight");
  _particleUp = u(_particleProgram, "uCameraUp");
  _particleTextured = u(_particleProgram, "uTextured");
  _particleTexture = u(_particleProgram, "uTexture");
  _trailViewProj = u(_trailProgram, "uViewProj");
  _uiScreen = u(_uiProgram, "uScreen");
  _uiSdf = u(_uiProgram, "uSdf");
  _uiOutline = u(_uiProgram, "uOutline");
  _uiOutlineColor = u(_uiProgram, "uOutlineColor");
  _uiTexture = u(_uiProgram, "uTexture");

  // One instance buffer serves all meshes. It has to exist before the first Upload, which points
  // each new vertex array at it.
  glGenBuffers(1, &_instanceVbo);

  // Particles: a unit quad as a strip, then three vec4 per particle.
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &_particleVao);
  glBindVertexArray(_particleVao);
  glGenBuffers(1, &_quadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
  glGenBuffers(1, &_particleVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
  // A divisor of 1 advances these attributes once per particle, while attribute 0, the quad
  // corner, advances per vertex.
  for (GLuint i = 1; i <= 3; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  PointParticles(_particleVbo, 0);

  glGenVertexArrays(1, &_trailVao);
  glBindVertexArray(_trailVao);
  glGenBuffers(1, &_trailVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _trailVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        Offset(offsetof(TrailVertex, position)));
  glEnableVertexAttribArray(1);
  // Colours are stored as four bytes; GL_TRUE normalises them, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TrailVertex),
                        Offset(offsetof(TrailVertex, color)));

  glGenVertexArrays(1, &_uiVao);
  glBindVertexArray(_uiVao);
  glGenBuffers(1, &_uiVbo);
  glGenBuffers(1, &_uiIbo);
  glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
  // The element buffer binding is stored in the vertex array, so this one call is enough for
  // DrawUi to find its indices again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
  // Unbound so that a later element buffer binding cannot change the interface's vertex array.
  glBindVertexArray(0);

  // A single white pixel stands in wherever there is no texture: multiplied with a colour it
  // leaves the colour as it is.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps, and a texture without them would be incomplete.
  // CreateTexture sets its filters for the same reason.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glFrontFace(GL_CW);  // outward-wound faces appear clockwise through a left-handed projection
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while creating the renderer's buffers";
    return false;
  }
  _initialized = true;
  return true;
}

// Values of 0 and 1 both mean off and are stored as 0; larger ones are capped at what the GL
// offers, so 16 asked with a maximum of 8 gives 8. Only the old target is dropped here;
// WindowTarget builds the new one when it is next needed.
void GlRenderer::SetSamples(int samples) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  const int wanted = samples > 1 ? std::min(samples, static_cast<int>(most)) : 0;
  if (wanted == _samples) return;
  ReleaseMultisample();
  _samples = wanted > 1 ? wanted : 0;
  if (samples > 1 && _samples == 0)
    LogWarning("GlRenderer: {} samples asked for, but the GL offers no multisampling; edges stay aliased",
               samples);
}

void GlRenderer::ReleaseMultisample() {
  if (_msaaFbo) glDeleteFramebuffers(1, &_msaaFbo);
  if (_msaaColor) glDeleteRenderbuffers(1, &_msaaColor);
  if (_msaaDepthStencil) glDeleteRenderbuffers(1, &_msaaDepthStencil);
  _msaaFbo = _msaaColor = _msaaDepthStencil = 0;
  _msaaWidth = _msaaHeight = 0;
  // Nothing is left to copy once the target is gone, so a pending Resolve must not try.
  _resolved = true;
}

// Returns the framebuffer that window views draw into: 0, the window itself, without
// anti-aliasing, otherwise the multisampled target. The target is rebuilt when the drawable size
// no longer matches it. Framebuffer 0 may be bound on return, so callers bind the result
// themselves.
GLuint GlRenderer::WindowTarget() {
  if (_samples <= 1) return 0;
  if (_msaaFbo && _msaaWidth == _width && _msaaHeight == _height) return _msaaFbo;
  ReleaseMultisample();
  glGenRenderbuffers(1, &_msaaColor);
  glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, _width, _height);
  glGenRenderbuffers(1, &_msaaDepthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepthStencil);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, _width, _height);
  glGenFramebuffers(1, &_msaaFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _msaaDepthStencil);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
    LogWarning(
        "GlRenderer: a {}x{} target with {} samples is incomplete (status {:#x}); anti-aliasing is off",
        _width, _height, _samples, status);
    ReleaseMultisample();
    // Remembering the failure as "off" keeps the next frame from trying, and warning, again.
    _samples = 0;
    return 0;
  }
  _msaaWidth = _width;
  _msaaHeight = _height;
  return _msaaFbo;
}

// Copies the multisampled picture into the window, at most once for each time something was drawn
// to it. Both DrawUi and ReadPixels work on framebuffer 0, so this has to come before either.
void GlRenderer::Resolve() {
  if (_resolved) return;
  _resolved = true;
  if (!_msaaFbo) return;
  // The scissor rectangle also limits blits, so one left on would cut the copied picture.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Source and destination are the same rectangle because a multisampled blit cannot scale.
  glBlitFramebuffer(0, 0, _msaaWidth, _msaaHeight, 0, 0, _msaaWidth, _msaaHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A size of 0, as a window without area may report, becomes 1, so viewports and render targets
// always have a valid size. A dpi scale that is not positive falls back to 1.
void GlRenderer::SetDrawableSize(int width, int height, float dpiScale) {
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  _dpiScale = dpiScale > 0 ? dpiScale : 1.0f;
}

// `rgba` may be null: the storage is then allocated with undefined contents, which is how
// CreateRenderTexture uses it. An empty size returns 0, the id that BindTexture treats as no
// texture.
TextureId GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba, bool linear) {
  if (width <= 0 || height <= 0) {
    LogWarning("CreateTexture: size {}x{} is empty; no texture made", width, height);
    return 0;
  }
  GpuTexture t;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const TextureId id = _nextTexture++;
  _textures[id] = t;
  return id;
}

void GlRenderer::UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) {
  const auto it = _textures.find(id);
  // Textures with a framebuffer are drawn to by views and are not writable from here.
  if (it == _textures.end() || it->second.fbo) {
    LogWarning("UpdateTexture: {} is not an image texture; nothing updated", id);
    return;
  }
  const GpuTexture& t = it->second;
  // The rectangle must lie wholly inside; nothing is clipped. In a texture 64 wide, x 60 with
  // width 4 is accepted (60 + 4 = 64), width 5 is refused.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > t.width || y + height > t.height || !rgba) {
    LogWarning("UpdateTexture: rectangle {},{} {}x{} does not fit texture {} ({}x{}); nothing updated", x, y,
               width, height, id, t.width, t.height);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// An unknown or already destroyed id is ignored. Ids are handed out by counting up, so a material
// that still holds this one is drawn with the white texture and not with some newer image.
void GlRenderer::DestroyTexture(TextureId id) {
  const auto it = _textures.find(id);
  if (it == _textures.end()) return;
  glDeleteTextures(1, &it->second.texture);
  if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
  if (it->second.depthStencil) glDeleteRenderbuffers(1, &it->second.depthStencil);
  _textures.erase(it);
}

// Makes a texture that a view can name as its target. It gets its own depth and stencil storage
// because holes are cut with the stencil in these views too.
TextureId GlRenderer::CreateRenderTexture(int width, int height) {
  const TextureId id = CreateTexture(width, height, nullptr, true);
  if (id == 0) return 0;
  GpuTexture& t = _textures[id];
  glGenRenderbuffers(1, &t.depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    LogError("CreateRenderTexture: {}x{} target is incomplete (status {:#x}); the preview stays empty", width,
             height, status);
    // Removes the texture and the buffers made so far, so a failed target leaves nothing behind
    // and the caller sees 0.
    DestroyTexture(id);
    return 0;
  }
  return id;
}

// Keeps a copy, so the caller may reuse its list at once. Present does not clear it: the same
// interface is drawn every frame until another list arrives, and an empty list removes it.
void GlRenderer::SubmitUi(const UiDrawList& list) {
  _ui.vertices.assign(list.vertices.begin(), list.vertices.end());
  _ui.indices.assign(list.indices.begin(), list.indices.end());
  _ui.commands.assign(list.commands.begin(), list.commands.end());
}

// Replaces the buffer's contents for this frame. Allocating again with null gives the buffer fresh
// storage, so the driver need not wait for draws still reading the old data. Capacity at least
// doubles when it grows: from 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000.
// The buffer stays bound to `target`.
void GlRenderer::Stream(GLuint buffer, GLenum target, const void* data, size_t bytes, size_t& capacity) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan last frame's
  }
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Returns the GL copy of a mesh, sending the data again only when its revision has changed. The
// vertex array is not bound when the copy is current, so the caller has to bind it.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  auto [it, inserted] = _meshes.try_emplace(mesh.id());
  GpuMesh& g = it->second;
  if (!inserted && g.revision == mesh.revision()) return g;
  if (inserted) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, color)));
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(kInstanceLocation + i);
      glVertexAttribDivisor(kInstanceLocation + i, 1);
    }
    PointInstances(_instanceVbo, 0);
  } else {
    // Bound before the index upload below, which goes to whatever element buffer the current
    // vertex array holds.
    glBindVertexArray(g.vao);
  }
  // Needed again for a new mesh, since PointInstances has just bound the instance buffer to this
  // target.
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  g.revision = mesh.revision();
  return g;
}

// Binds to unit 0, the one every sampler uniform is set to. Id 0 and ids no longer known get the
// white texture, so a draw never samples whatever was bound before.
void GlRenderer::BindTexture(TextureId id) {
  glActiveTexture(GL_TEXTURE0);
  if (id != 0)
    if (const auto it = _textures.find(id); it != _textures.end()) {
      glBindTexture(GL_TEXTURE_2D, it->second.texture);
      return;
    }
  glBindTexture(GL_TEXTURE_2D, _white);
}

void GlRenderer::DrawFrame(const RenderFrame& frame) {
  _building = {};
  _building.views = static_cast<int>(frame.viewCount);

  // Buffers of meshes that no longer exist.
  _released.clear();
  Mesh::TakeReleased(_released);
  // A mesh that was never drawn has no entry here and is skipped.
  for (uint32_t id : _released) {
    if (auto it = _meshes.find(id); it != _meshes.end()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      _meshes.erase(it);
    }
  }

  // The batches of all views index into these three buffers by `first`, so everything is streamed
  // before any view is drawn.
  Stream(_instanceVbo, GL_ARRAY_BUFFER, frame.instances.data(), frame.instances.size() * sizeof(Matrix4),
         _instanceCapacity);
  Stream(_particleVbo, GL_ARRAY_BUFFER, frame.particles.data(),
         frame.particles.size() * sizeof(ParticleInstance), _particleCapacity);
  Stream(_trailVbo, GL_ARRAY_BUFFER, frame.trailVertices.data(),
         frame.trailVertices.size() * sizeof(TrailVertex), _trailCapacity);

  // Mesh-wide uniforms of the frame.
  const Vector3 lightColor =
      frame.light.present
          ? Vector3(frame.light.color.r, frame.light.color.g, frame.light.color.b) * frame.light.intensity
          : Vector3(0);
  // Uniform values belong to a program, so each variant needs its own copy; they then hold for all
  // views of the frame.
  for (const MeshProgram& mesh : _meshPrograms) {
    glUseProgram(mesh.program);
    glUniform1i(mesh.u.texture, 0);
    glUniform3fv(mesh.u.lightDir, 1, glm::value_ptr(frame.light.direction));
    glUniform3fv(mesh.u.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3f(mesh.u.ambient, frame.light.ambient.r, frame.light.ambient.g, frame.light.ambient.b);
    glUniform3f(mesh.u.fogColor, frame.fog.color.r, frame.fog.color.g, frame.fog.color.b);
    glUniform2f(mesh.u.fog, frame.fog.start, frame.fog.end);
  }

  bool screenCleared = false;
  for (size_t v = 0; v < frame.viewCount; ++v) {
    const RenderView& view = frame.views[v];
    if (view.target == 0) screenCleared = screenCleared || view.clear == Camera::ClearFlags::SolidColor;
    DrawView(frame, view);
  }
  if (!screenCleared && frame.viewCount == 0) {
    // Nothing draws to the window: show black rather than last frame's leftovers.
    ClearWindow();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  // Tells Present that the window needs no clearing.
  _frameDrawn = true;
}

void GlRenderer::ClearWindow() {
  // Goes through WindowTarget so that, with anti-aliasing, the black reaches the window by the
  // same resolve as a drawn frame.
  const GLuint target = WindowTarget();
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, _width, _height);
  // glClear obeys the scissor and the write masks, and earlier batches may have left any of them
  // restricted.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (target != 0) _resolved = false;
}

// Sends the view's holes to the programs that clip against them; holes beyond kMaxHoles are
// dropped. Leaves the last clipping variant bound, which DrawView counts on.
void GlRenderer::SetHoles(const RenderView& view) {
  const auto count = static_cast<GLsizei>(std::min(view.holes.size(), RenderView::kMaxHoles));
  std::array<Vector4, RenderView::kMaxHoles> shape{};
  std::array<Vector2, RenderView::kMaxHoles> radii{};
  std::array<Vector3, RenderView::kMaxHoles> wall{}, deep{};
  for (GLsizei i = 0; i < count; ++i) {
    const HoleView& h = view.holes[static_cast<size_t>(i)];
    const auto k = static_cast<size_t>(i);
    shape[k] = Vector4(h.centre.x, h.centre.y, h.centre.z, h.shadeDepth);
    radii[k] = h.radii;
    wall[k] = Vector3(h.wall.r, h.wall.g, h.wall.b);
    deep[k] = Vector3(h.deep.r, h.deep.g, h.deep.b);
  }
  // Visits the variants with the kClip bit set. Stepping by 2 works only while kClip is the lowest
  // bit: 1, 3, 5 and so on.
  for (unsigned variant = kClip; variant < kMeshVariants; variant += 2) {
    const MeshUniforms& u = _meshPrograms[variant].u;
    glUseProgram(_meshPrograms[variant].program);
    glUniform1i(u.holeCount, count);
    // Without holes the arrays keep their old values; only the count of 0 is sent.
    if (count == 0) continue;
    glUniform4fv(u.holeShape, count, glm::value_ptr(shape[0]));
    glUniform2fv(u.holeRadii, count, glm::value_ptr(radii[0]));
    glUniform3fv(u.holeWall, count, glm::value_ptr(wall[0]));
    glUniform3fv(u.holeDeep, count, glm::value_ptr(deep[0]));
  }
}

// Draws one view into the window or a render texture. Batches are drawn in the order given, so a
// hole's mask has to come before the pit and cutout batches that test the stencil it writes.
void GlRenderer::DrawView(const RenderFrame& frame, const RenderView& view) {
  GLuint fbo = 0;
  int w = _width, h = _height;
  if (view.target == 0) {
    fbo = WindowTarget();
    if (fbo != 0) _resolved = false;
  } else {
    const auto it = _textures.find(view.target);
    if (it == _textures.end() || !it->second.fbo) return;  // released, or failed to create
    fbo = it->second.fbo;
    w = it->second.width;
    h = it->second.height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glDisable(GL_SCISSOR_TEST);
  GLbitfield clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (view.clear == Camera::ClearFlags::SolidColor) {
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  // SolidColor clears colour, depth and stencil, Nothing clears none, and any other mode keeps the
  // colours but resets depth and stencil.
  if (view.clear != Camera::ClearFlags::Nothing) glClear(clear);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  // The rows of the view matrix's rotation are the camera's axes in world space. glm indexes by
  // column first, so the first row is [0][0], [1][0], [2][0]. Particles use them to face the
  // camera.
  const Vector3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
  const Vector3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
  const float* viewProj = glm::value_ptr(view.viewProjection);

  for (MeshProgram& mesh : _meshPrograms) {
    glUseProgram(mesh.program);
    glUniformMatrix4fv(mesh.u.viewProj, 1, GL_FALSE, viewProj);
    glUniform3fv(mesh.u.eye, 1, glm::value_ptr(view.eye));
    // `pit` mirrors the uniform's value in each program, so a batch sets it only when it differs.
    // Hole indices are per view, hence the reset.
    mesh.pit = -1;
    glUniform1i(mesh.u.pit, mesh.pit);
  }
  SetHoles(view);
  // Tracks the bound program to skip needless switches. Every glUseProgram in the loop must update
  // it, or a later batch would draw with the wrong shader.
  GLuint program = _meshPrograms[kMeshVariants - 1].program;  // the one SetHoles bound last

  for (const DrawBatch& b : view.batches) {
    ++_building.drawCalls;
    switch (b.kind) {
      case BatchKind::HoleMask:
      case BatchKind::Pit:
      case BatchKind::Mesh: {
        MeshProgram& mesh = _meshPrograms[VariantOf(b, frame)];
        const MeshUniforms& mu = mesh.u;
        if (program != mesh.program) {
          glUseProgram(mesh.program);
          program = mesh.program;
        }
        const Material* m = b.material;
        if (b.kind == BatchKind::HoleMask) {
          // The mask marks the opening in the stencil and touches neither colour nor depth. With
          // the depth test off it marks every pixel it covers, whatever is already drawn there.
          glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
          glDepthMask(GL_FALSE);
          glDisable(GL_DEPTH_TEST);
          glDisable(GL_CULL_FACE);
          glDisable(GL_BLEND);
          glEnable(GL_STENCIL_TEST);
          glStencilFunc(GL_ALWAYS, kStencilHole, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        } else {
          glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
          glEnable(GL_DEPTH_TEST);
          // Batches other than masks only read the stencil, so the marks stay intact for those
          // that follow.
          glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
          if (b.kind == BatchKind::Pit) {
            glEnable(GL_STENCIL_TEST);
            // A pit shows only inside a marked opening, while a cutout material, below, is drawn
            // only outside it.
            glStencilFunc(GL_EQUAL, kStencilHole, 0xFF);
          } else if (m->stencilCutout) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_NOTEQUAL, kStencilHole, 0xFF);
          } else {
            glDisable(GL_STENCIL_TEST);
          }
          if (m->doubleSided) {
            glDisable(GL_CULL_FACE);
          } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
          }
          if (m->transparent) {
            glEnable(GL_BLEND);
            // Alpha is blended apart from colour so that the target's coverage comes out right:
            // half-transparent over opaque gives 0.5 + 1 * 0.5 = 1, where the colour factors would
            // give 0.75. This matters in render textures, whose alpha is kept.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are still hidden by nearer opaque ones, but do not hide what is
            // drawn after them.
            glDepthMask(GL_FALSE);
          } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
          }
          glUniform4f(mu.color, m->color.r, m->color.g, m->color.b, m->color.a);
          glUniform4fv(mu.uvTransform, 1, glm::value_ptr(m->textureScaleOffset));
          glUniform1f(mu.unlit, m->unlit ? 1.0f : 0.0f);
          BindTexture(m->texture);
        }
        // Masks share variant 0 with plain meshes, so they set neutral values over whatever the
        // last material left.
        if (b.kind == BatchKind::HoleMask) {
          glUniform4f(mu.color, 1, 1, 1, 1);
          glUniform4f(mu.uvTransform, 1, 1, 0, 0);
          glUniform1f(mu.unlit, 1);
          BindTexture(0);
        }
        if (const GLint wanted = b.kind == BatchKind::Pit ? static_cast<GLint>(b.hole) : -1;
            wanted != mesh.pit) {
          mesh.pit = wanted;
          glUniform1i(mu.pit, mesh.pit);
        }
        GpuMesh& g = Upload(*b.mesh);
        glBindVertexArray(g.vao);
        // The vertex array remembers the offset of its previous batch, so it is set again for each
        // draw.
        PointInstances(_instanceVbo, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, Offset(0),
                                static_cast<GLsizei>(b.count));
        _building.instances += static_cast<int>(b.count);
        _building.triangles += g.indexCount / 3 * static_cast<int>(b.count);
        break;
      }
      case BatchKind::Particles:
        glUseProgram(_particleProgram);
        program = _particleProgram;
        glUniformMatrix4fv(_particleViewProj, 1, GL_FALSE, viewProj);
        glUniform3fv(_particleRight, 1, glm::value_ptr(right));
        glUniform3fv(_particleUp, 1, glm::value_ptr(up));
        glUniform1f(_particleTextured, b.texture != 0 ? 1.0f : 0.0f);
        glUniform1i(_particleTexture, 0);
        BindTexture(b.texture);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(_particleVao);
        // As with meshes, the batch's start is set through the attributes; each particle is then a
        // strip of 4 vertices, 2 triangles.
        PointParticles(_particleVbo, b.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
        _building.instances += static_cast<int>(b.count);
        _building.triangles += 2 * static_cast<int>(b.count);
        break;
      case BatchKind::Trails:
        glUseProgram(_trailProgram);
        program = _trailProgram;
        glUniformMatrix4fv(_trailViewProj, 1, GL_FALSE, viewProj);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(_trailVao);
        // Trails are not instanced, so `first` can be passed directly as the first vertex.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        _building.triangles += static_cast<int>(b.count / 3);
        break;
    }
  }
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
}

// Draws the last submitted interface straight into the window, without multisampling. It must
// follow Resolve, whose copy would otherwise overwrite it.
void GlRenderer::DrawUi() {
  if (_ui.commands.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, _width, _height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_uiProgram);
  glUniform2f(_uiScreen, static_cast<float>(_width), static_cast<float>(_height));
  glUniform1i(_uiTexture, 0);
  // Bound before streaming, because binding the index buffer changes the current vertex array.
  glBindVertexArray(_uiVao);
  Stream(_uiVbo, GL_ARRAY_BUFFER, _ui.vertices.data(), _ui.vertices.size() * sizeof(UiVertex),
         _uiVertexCapacity);
  Stream(_uiIbo, GL_ELEMENT_ARRAY_BUFFER, _ui.indices.data(), _ui.indices.size() * sizeof(uint32_t),
         _uiIndexCapacity);
  const auto indexCount = static_cast<uint32_t>(_ui.indices.size());
  for (const UiDrawCommand& c : _ui.commands) {
    if (c.indexCount == 0) continue;
    // Compares with the remaining room instead of adding the two numbers. Of 100 indices, a
    // command starting at 90 with 20 is skipped since 20 > 10; the first test keeps the
    // subtraction from going below zero.
    if (c.firstIndex > indexCount || c.indexCount > indexCount - c.firstIndex) {
      LogError("SubmitUi: command indices {}+{} run past the list's {}; command skipped", c.firstIndex,
               c.indexCount, indexCount);
      continue;
    }
    // A clip without area means no clipping, not an empty result. The corner is cut to whole
    // pixels and the size rounded, so x 3.7 with width 10.6 gives 3 and 11.
    if (c.clip.width > 0 && c.clip.height > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y),
                static_cast<GLsizei>(c.clip.width + 0.5f), static_cast<GLsizei>(c.clip.height + 0.5f));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    BindTexture(c.texture);
    glUniform1i(_uiSdf, c.sdf ? 1 : 0);
    glUniform1f(_uiOutline, c.outlineWidth);
    // The colour is packed with red in the lowest byte and alpha in the highest: 0xFF0000FF is
    // opaque red.
    const uint32_t oc = c.outlineColor;
    glUniform4f(_uiOutlineColor, static_cast<float>(oc & 0xFF) / 255.0f,
                static_cast<float>((oc >> 8) & 0xFF) / 255.0f, static_cast<float>((oc >> 16) & 0xFF) / 255.0f,
                static_cast<float>((oc >> 24) & 0xFF) / 255.0f);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   Offset(c.firstIndex * sizeof(uint32_t)));
    ++_building.uiCommands;
    ++_building.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Finishes the frame. When DrawFrame was not called, the window is cleared to black first, so the
// interface does not pile up on old pictures.
void GlRenderer::Present() {
  if (!_frameDrawn) ClearWindow();
  Resolve();
  DrawUi();
  // Comes after the interface and before the swap, which leaves the back buffer's contents
  // undefined.
  Screenshot::WritePending();
  if (_swap) _swap();
  // Published only now, when the interface's draws have been counted as well, so `_stats` always
  // describes a whole frame.
  _stats = _building;
  _building = {};
  _frameDrawn = false;
}

// Reads the window's framebuffer as it stands, resolved first; the interface is included only once
// DrawUi has run. Rows come from the bottom up, as GL delivers them, and `rgba` is resized to fit.
// False means GL reported an error.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  Resolve();
  width = _width;
  height = _height;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The window shows no alpha; a PNG should not either.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine::gl
