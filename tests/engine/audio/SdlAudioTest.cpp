// The SDL backend: the window's audio system always comes up, on a real device or, when none
// can be opened, on the null device with a clear log line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestHelpers.h"

namespace {

TEST(SdlAudio, HeadlessUsesTheNullDeviceAndTheWindowAlwaysGetsOne) {
  auto headless = engine::AudioSystem::Create(true);
  EXPECT_TRUE(headless->device().isNull());
  EXPECT_EQ(&engine::AudioDevice::Current(), &headless->device());
  headless.reset();

  engine::LogCapture log;
  auto window = engine::AudioSystem::Create(false);
  ASSERT_TRUE(window);
  if (window->device().isNull()) {
    EXPECT_TRUE(log.Contains("falling back to the null device")) << "a silent fall-back must say so";
  }
  EXPECT_EQ(&engine::AudioDevice::Current(), &window->device());
}

TEST(SdlAudio, TheCallbackPullsFromTheMixer) {
  // SDL's dummy driver runs the audio thread without hardware, so the callback path runs here too.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = engine::SdlAudioDevice::Open();
  unsetenv("SDL_AUDIODRIVER");
  if (!device) GTEST_SKIP() << "SDL has no dummy audio driver on this machine";
  // A tenth of a second of sound ends once the device has pulled it.
  const auto voice = device->mixer().PlayOneShot(pitmaw::testing::DcClip(0.5f, 100, 1000));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (device->mixer().IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(device->mixer().IsPlaying(voice));
}

}  // namespace
