#pragma once
// The OpenGL 3.3 core renderer (GLES 3.0-compatible GL use). Needs a current context; the Window
// creates one and this renderer with it. Meshes are uploaded on first use and again when their
// revision moves; every batch is one instanced draw.
//
// Anti-aliasing: with samples > 1 the views that draw to the window draw into a multisampled
// target of the drawable's size, resolved into the window's back buffer at Present; the
// interface is drawn after the resolve (its edges are smooth by themselves) and screenshots read
// the resolved picture.
#include "GlApi.h"

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"

namespace engine::gl {

class GlRenderer final : public Renderer {
 public:
  GlRenderer() = default;
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and creates the shared buffers. False with a message on failure.
  [[nodiscard]] bool Initialize(std::string& error);
  void SetDrawableSize(int width, int height, float dpiScale);
  // Multisampling of the window's views: 0 or 1 is off; more is clamped to what the GL offers.
  // A target that cannot be made turns it off with a log line.
  void SetSamples(int samples);
  [[nodiscard]] int samples() const { return _samples; }
  // Shows the back buffer (the window's swap).
  void SetSwap(std::function<void()> swap) { _swap = std::move(swap); }

  TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool linear = true) override;
  void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) override;
  void DestroyTexture(TextureId id) override;
  TextureId CreateRenderTexture(int width, int height) override;
  void SubmitUi(const UiDrawList& list) override;
  void DrawFrame(const RenderFrame& frame) override;
  void Present() override;
  [[nodiscard]] bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

  [[nodiscard]] int width() const override { return _width; }
  [[nodiscard]] int height() const override { return _height; }
  [[nodiscard]] float dpiScale() const override { return _dpiScale; }
  [[nodiscard]] const RenderStats& stats() const override { return _stats; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t revision = 0;
  };
  struct GpuTexture {
    GLuint texture = 0;
    GLuint fbo = 0;           // render textures only
    GLuint depthStencil = 0;  // render textures only
    int width = 0, height = 0;
  };
  struct MeshUniforms {
    GLint viewProj, color, uvTransform, texture, lightDir, lightColor, ambient, unlit, eye, fogColor, fog;
    GLint holeCount, holeShape, holeRadii, holeWall, holeDeep, pit;  // the clipping variants' only
  };
  // The variants of the mesh shader, as bits of an index into _meshPrograms: clipping (below a
  // hole's floor, pits) or plain (wholly above every floor), textured or not, fogged or not, back
  // faces lit or not. Each leaves out the work its materials do not need.
  enum MeshVariant : unsigned { kClip = 1, kTextured = 2, kFog = 4, kTwoSided = 8, kMeshVariants = 16 };
  struct MeshProgram {
    GLuint program = 0;
    MeshUniforms u{};
    GLint pit = -1;  // the clipping variants' uPit as last set
  };

  GpuMesh& Upload(const Mesh& mesh);
  void DrawView(const RenderFrame& frame, const RenderView& view);
  [[nodiscard]] static bool LinkMesh(MeshProgram& mesh, unsigned variant, std::string& error);
  [[nodiscard]] static unsigned VariantOf(const DrawBatch& batch, const RenderFrame& frame);
  void SetHoles(const RenderView& view);
  void ClearWindow();
  // The framebuffer the window's views draw into: the multisampled target, or the window's own.
  [[nodiscard]] GLuint WindowTarget();
  void ReleaseMultisample();
  void Resolve();
  void DrawUi();
  void BindTexture(TextureId id);
  void Stream(GLuint buffer, GLenum target, const void* data, size_t bytes, size_t& capacity);

  int _width = 540, _height = 960;
  float _dpiScale = 1;
  std::function<void()> _swap;
  bool _initialized = false;
  bool _frameDrawn = false;
  int _samples = 0;
  GLuint _msaaFbo = 0, _msaaColor = 0, _msaaDepthStencil = 0;
  int _msaaWidth = 0, _msaaHeight = 0;
  bool _resolved = true;  // the window's back buffer holds this frame's views

  std::array<MeshProgram, kMeshVariants> _meshPrograms{};
  GLuint _particleProgram = 0, _trailProgram = 0, _uiProgram = 0;
  GLint _particleViewProj = -1, _particleRight = -1, _particleUp = -1, _particleTextured = -1,
        _particleTexture = -1;
  GLint _trailViewProj = -1;
  GLint _uiScreen = -1, _uiSdf = -1, _uiOutline = -1, _uiOutlineColor = -1, _uiTexture = -1;

  GLuint _instanceVbo = 0;
  size_t _instanceCapacity = 0;
  GLuint _particleVao = 0, _quadVbo = 0, _particleVbo = 0;
  size_t _particleCapacity = 0;
  GLuint _trailVao = 0, _trailVbo = 0;
  size_t _trailCapacity = 0;
  GLuint _uiVao = 0, _uiVbo = 0, _uiIbo = 0;
  size_t _uiVertexCapacity = 0, _uiIndexCapacity = 0;
  GLuint _white = 0;

  std::unordered_map<uint32_t, GpuMesh> _meshes;
  std::unordered_map<TextureId, GpuTexture> _textures;
  TextureId _nextTexture = 1;
  std::vector<uint32_t> _released;
  UiDrawList _ui;
  RenderStats _stats, _building;
};

}  // namespace engine::gl
