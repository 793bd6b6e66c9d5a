#pragma once
// The game's window: an SDL2 window with a GL 3.3 core context (through libepoxy), or in a browser
// the page's canvas with a WebGL2 (GL ES 3.0) context, the GL renderer installed as the current
// one, and the platform event pump as the frame's PollInput.
// Events go into engine::Input in drawable pixels (origin lower-left, y up): the left button or
// the first finger is pointer 0, the right button pointer 1. Focus lost or minimised pauses the
// application; closing the window asks the engine to quit. A lost display connection, which the
// platform answers with exit(), ends the game with one log line saying so.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/FrameSystem.h"

struct SDL_Window;
union SDL_Event;

namespace engine::gl {

class GlRenderer;

struct WindowOptions {
  std::string title = "Pitmaw";
  int width = 540;  // window units; portrait by default
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;       // tests and benchmarks may draw without showing
  int targetFrameRate = 60;  // PaceFrame() sleeps to hold this when vsync does not
  int samples = 4;           // multisample anti-aliasing of the 3D views; 0 or 1: off
};

class Window final : public FrameSystem {
 public:
  // Null, with the reason in `error` and the log, when there is no display or no GL 3.3.
  [[nodiscard]] static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void PollInput() override;
  [[nodiscard]] int order() const override { return -100; }  // before the interface reads pointers

  // Waits for the next frame slot and returns the real seconds since the previous call.
  [[nodiscard]] double PaceFrame();
  // The next PaceFrame measures from now: time the page spent hidden, with no frames, is not
  // played through in one step when it shows again.
  void RestartFrameClock();
  void SetVSync(bool on);
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  // Whether the display may blank and the screen saver start while the game runs.
  void SetScreenSaver(bool allowed);
  [[nodiscard]] bool screenSaverAllowed() const;

  [[nodiscard]] int windowWidth() const { return _windowWidth; }
  [[nodiscard]] int windowHeight() const { return _windowHeight; }
  [[nodiscard]] int drawableWidth() const { return _drawableWidth; }
  [[nodiscard]] int drawableHeight() const { return _drawableHeight; }
  [[nodiscard]] float dpiScale() const { return _dpiScale; }
  // True once the window was asked to close (also passed to the engine as Quit()).
  [[nodiscard]] bool closeRequested() const { return _closeRequested; }
  [[nodiscard]] GlRenderer& renderer() { return *_renderer; }
  // Samples per pixel of the 3D views (0: no anti-aliasing, also when the GL offered none).
  [[nodiscard]] int samples() const;

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& event);
  void RefreshSize();
  [[nodiscard]] float ToPixelsX(float windowX) const { return windowX * _scaleX; }
  [[nodiscard]] float ToPixelsY(float windowY) const {
    return (static_cast<float>(_windowHeight) - windowY) * _scaleY;
  }

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  std::unique_ptr<GlRenderer> _renderer;
  int _windowWidth = 0, _windowHeight = 0, _drawableWidth = 0, _drawableHeight = 0;
  float _dpiScale = 1, _scaleX = 1, _scaleY = 1;
  int _targetFrameRate = 60;
  bool _vsync = false;
  bool _closeRequested = false;
  bool _minimised = false;
  bool _focused = true;
  bool _counted = false;        // counted among the open windows (fully created)
  int64_t _primaryFinger = -1;  // id of the finger acting as pointer 0; -1 when none is down
  uint64_t _lastFrame = 0;      // performance counter at the previous PaceFrame
};

}  // namespace engine::gl
