#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"

namespace engine {
namespace {

const char* DriverName() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "none";
}

#ifdef __EMSCRIPTEN__
// A browser lets a page's audio context start only inside the handler of a user's gesture, and
// counts a finger's lift, a click or a key as one, but not the finger's first contact (the one
// SDL listens for, and whose default it cancels, so no click follows it on a phone). The context
// is started from the first of these events, and after a hidden page is shown again.
// clang-format off
EM_JS(void, StartAudioOnFirstGesture, (), {
  if (typeof document === 'undefined' || !Module.SDL2 || !Module.SDL2.audioContext) return;
  var context = Module.SDL2.audioContext;
  var events = ['touchend', 'pointerup', 'mouseup', 'click', 'keydown'];
  var start = function() {
    if (document.visibilityState === 'hidden' || Module.pitmawAudioSuspended) return;
    if (context.state === 'suspended') context.resume();
    if (context.state === 'running') events.forEach(function(e) { document.removeEventListener(e, start, true); });
  };
  events.forEach(function(e) { document.addEventListener(e, start, true); });
});

EM_JS(void, SuspendAudioContext, (int suspended), {
  Module.pitmawAudioSuspended = !!suspended;
  var context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context) return;
  if (suspended) {
    if (context.state === 'running') context.suspend();
  } else if (context.state === 'suspended') {
    context.resume();  // refused until the page's first gesture, which then starts it
  }
});
// clang-format on
#endif

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("Audio: SDL audio could not start ({}); falling back to the null device, the game runs silent",
               SDL_GetError());
    return nullptr;
  }
  auto bridge = std::make_unique<Bridge>();
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = bridge.get();
  SDL_AudioSpec have{};
  // The mixer adapts to any rate and to mono or stereo; SDL converts anything else.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (id == 0) {
    LogWarning(
        "Audio: no output device could be opened with driver '{}' ({}); falling back to the null device, "
        "the game runs silent",
        DriverName(), SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if (have.channels != 1 && have.channels != 2) {
    LogWarning(
        "Audio: the output device offers {} channels, not mono or stereo; falling back to the null device, "
        "the game runs silent",
        have.channels);
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  bridge->channels = have.channels;
  std::unique_ptr<SdlAudioDevice> device(
      new SdlAudioDevice(id, std::move(bridge), have.freq, have.channels, DriverName()));
  LogInfo("Audio: output through '{}' at {} Hz, {} channel(s), {} frames per buffer", device->_name,
          have.freq, have.channels, have.samples);
#ifdef __EMSCRIPTEN__
  StartAudioOnFirstGesture();
#endif
  return device;
}

SdlAudioDevice::SdlAudioDevice(uint32_t deviceId, std::unique_ptr<Bridge> bridge, int rate, int channels,
                               std::string name)
    : AudioDevice(rate, channels, Mixer::kDefaultMaxVoices),
      _deviceId(deviceId),
      _bridge(std::move(bridge)),
      _name(std::move(name)) {
  // Devices open paused: the callback first runs after this, with the mixer in place.
  _bridge->mixer = &mixer();
  SDL_PauseAudioDevice(_deviceId, 0);
}

void SdlAudioDevice::SetSuspended(bool suspended) {
  SDL_PauseAudioDevice(_deviceId, suspended ? 1 : 0);
#ifdef __EMSCRIPTEN__
  SuspendAudioContext(suspended ? 1 : 0);
#endif
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing waits for a running callback, so the mixer is never used after this.
  SDL_CloseAudioDevice(_deviceId);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* bridge, uint8_t* stream, int bytes) {
  const auto* b = static_cast<const Bridge*>(bridge);
  const int frames = bytes / static_cast<int>(sizeof(float) * b->channels);
  if (!b->mixer) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  // AUDIO_F32SYS: the stream is native floats, suitably aligned by SDL.
  b->mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
