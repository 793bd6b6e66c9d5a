#include "engine/render/gl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "GlApi.h"
#include "GlRenderer.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

namespace engine::gl {
namespace {

Key KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_r:
      return Key::R;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_x:
      return Key::X;
    case SDLK_z:
      return Key::Z;
    case SDLK_s:
      return Key::S;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::Unknown;
  }
}

int ButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

#ifndef __EMSCRIPTEN__
void SetPaused(bool paused) {
  if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(paused);
}
#endif

// Windows open now. The platform library ends the process with exit() when the display
// connection is lost (X does, from inside the event pump or a swap). The game loop, its engine
// and its stores live on the stack and are left as they are then: every save has been committed
// already, so nothing is lost, and the one thing left to do is to say why the game ended.
int gOpenWindows = 0;

void ReportExitWhileOpen() {
  if (gOpenWindows > 0)
    LogError("The display connection was lost; the game ends here (everything saved so far is kept)");
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
  // Touch and mouse arrive separately; neither is copied into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display for the window: ") + SDL_GetError();
    LogError("Window: {}", error);
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // WebGL2. Its drawing buffer gets an alpha channel: the anti-aliased views are resolved into
  // it by a blit, which GL ES allows only between identical formats (RGBA8).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the hole's opening lives in the stencil
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  std::unique_ptr<Window> w(new Window());
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w->_window) {
    error = std::string("could not create the window: ") + SDL_GetError();
    LogError("Window: {}", error);
    return nullptr;  // the destructor shuts the video subsystem again
  }
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) {
    error =
        std::string(IsDesktopGl() ? "no OpenGL 3.3 core context: " : "no WebGL2 context: ") + SDL_GetError();
    LogError("Window: {}", error);
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(w->_window, w->_context);
  LogInfo("Window: {} ({})", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
          reinterpret_cast<const char*>(glGetString(GL_VERSION)));

  w->_renderer = std::make_unique<GlRenderer>();
  if (!w->_renderer->Initialize(error)) {
    LogError("Window: the renderer did not start: {}", error);
    return nullptr;
  }
  w->_renderer->SetSamples(options.samples);
  SDL_Window* handle = w->_window;
  w->_renderer->SetSwap([handle] { SDL_GL_SwapWindow(handle); });
  w->_targetFrameRate = options.targetFrameRate;
  w->SetVSync(options.vsync);
  w->RefreshSize();
  Renderer::SetCurrent(w->_renderer.get());
  w->_lastFrame = SDL_GetPerformanceCounter();
  static const bool exitHook = std::atexit(&ReportExitWhileOpen) == 0;
  if (!exitHook) LogWarning("Window: no exit hook could be installed; a lost display ends the game silently");
  w->_counted = true;
  ++gOpenWindows;
  return w;
}

Window::~Window() {
  if (_counted) --gOpenWindows;
  if (_renderer && &Renderer::Current() == _renderer.get()) Renderer::SetCurrent(nullptr);
  _renderer.reset();  // its GL objects go while the context is still current
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::samples() const { return _renderer ? _renderer->samples() : 0; }

void Window::SetVSync(bool on) {
  _vsync = on && SDL_GL_SetSwapInterval(1) == 0;
  if (!on) SDL_GL_SetSwapInterval(0);
}

void Window::RefreshSize() {
  SDL_GetWindowSize(_window, &_windowWidth, &_windowHeight);
  SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
  _windowWidth = std::max(_windowWidth, 1);
  _windowHeight = std::max(_windowHeight, 1);
  _drawableWidth = std::max(_drawableWidth, 1);
  _drawableHeight = std::max(_drawableHeight, 1);
  _scaleX = static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth);
  _scaleY = static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight);
  _dpiScale = _scaleY;
  _renderer->SetDrawableSize(_drawableWidth, _drawableHeight, _dpiScale);
  Input::SetScreenSize({static_cast<float>(_drawableWidth), static_cast<float>(_drawableHeight)});
}

double Window::PaceFrame() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
  // The browser paces the page's frames (one per display refresh) and a wait here would only
  // spin: the frame starts when the browser calls it.
  const bool pace = false;
#else
  const bool pace = _targetFrameRate > 0;
#endif
  // With vsync the swap already waited; without it (or when the driver ignores it, as a
  // virtual display does) sleep to the frame rate, the last millisecond by spinning.
  if (pace) {
    const double slot = 1.0 / _targetFrameRate;
    for (;;) {
      const double elapsed = static_cast<double>(now - _lastFrame) / frequency;
      if (elapsed >= slot || (_vsync && elapsed >= slot * 0.5)) break;
      const double left = slot - elapsed;
      if (left > 0.002) SDL_Delay(static_cast<uint32_t>((left - 0.001) * 1000.0));
      now = SDL_GetPerformanceCounter();
    }
  }
  const double delta = static_cast<double>(now - _lastFrame) / frequency;
  _lastFrame = now;
  return delta;
}

void Window::RestartFrameClock() { _lastFrame = SDL_GetPerformanceCounter(); }

void Window::SetScreenSaver(bool allowed) {
  if (allowed == screenSaverAllowed()) return;
  if (allowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

bool Window::screenSaverAllowed() const { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void Window::PollInput() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void Window::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      _closeRequested = true;
      if (Engine* engine = Engine::Current()) engine->Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          RefreshSize();
          break;
#ifndef __EMSCRIPTEN__
        // A page keeps running while another window has the focus; what pauses it is being
        // hidden, which the page learns at once from the browser (app/), not a frame later here.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          _focused = false;
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          _minimised = true;
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          _focused = true;
          if (!_minimised) SetPaused(false);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          _minimised = false;
          if (_focused) SetPaused(false);
          break;
#endif
        case SDL_WINDOWEVENT_CLOSE:
          _closeRequested = true;
          if (Engine* engine = Engine::Current()) engine->Quit();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::PointerMoved(
          {ToPixelsX(static_cast<float>(event.motion.x)), ToPixelsY(static_cast<float>(event.motion.y))});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = ButtonOf(event.button.button);
      if (button < 0) break;
      const Vector2 p{ToPixelsX(static_cast<float>(event.button.x)),
                      ToPixelsY(static_cast<float>(event.button.y))};
      if (event.type == SDL_MOUSEBUTTONDOWN)
        Input::PointerPressed(button, p);
      else
        Input::PointerReleased(button, p);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 across the window, y down.
      const Vector2 p{event.tfinger.x * static_cast<float>(_drawableWidth),
                      (1.0f - event.tfinger.y) * static_cast<float>(_drawableHeight)};
      const auto finger = static_cast<int64_t>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        if (_primaryFinger < 0) {
          _primaryFinger = finger;
          Input::PointerPressed(0, p);
        }
      } else if (finger == _primaryFinger) {
        if (event.type == SDL_FINGERUP) {
          _primaryFinger = -1;
          Input::PointerReleased(0, p);
        } else {
          Input::PointerMoved(p);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) break;
      const Key key = KeyOf(event.key.keysym.sym);
      if (key == Key::Unknown) break;
      if (event.type == SDL_KEYDOWN)
        Input::KeyPressed(key);
      else
        Input::KeyReleased(key);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine::gl
