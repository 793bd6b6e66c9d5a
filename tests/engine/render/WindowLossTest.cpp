// The display goes away under an open window: the X library ends the process with exit() from
// inside the frame. The game must end there with one clear line, and nothing of the scene may be
// torn down by the exit handlers. The test starts a private virtual display, opens the window on
// it in a child process, kills the display and reads how the child ended.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/Window.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::TestWorld;

namespace {

constexpr const char* kLostLine = "The display connection was lost; the game ends here";
constexpr int kNoExit = 99;  // the child played on without a display

bool XvfbInstalled() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// Reads what is there within `ms`; false on a timeout or the end of the stream.
bool ReadSome(int fd, std::string& out, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  out.append(buffer, static_cast<size_t>(n));
  return true;
}

// The child: the window on `display` with a lit scene, frames until the display goes.
[[noreturn]] void PlayUntilTheDisplayGoes(const std::string& display, int ready) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  SetConsoleLogLevel(engine::LogLevel::Info);
  TestWorld world;
  std::string error;
  gl::WindowOptions options;
  options.title = "Pitmaw window loss test";
  options.vsync = false;
  auto window = gl::Window::Create(options, error);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", error.c_str());
    std::_Exit(kNoExit + 1);
  }
  RenderSystem render;
  world.engine.AddSystem(*window);
  world.engine.AddSystem(render);
  GameObject& camera = CreateGameObject("Main Camera");
  camera.transform().SetPosition({0, 5, -8});
  camera.transform().SetEulerAngles({30, 0, 0});
  camera.AddComponent<Camera>();
  camera.AddComponent<Light>();
  GameObject& box = CreateGameObject("box");
  box.AddComponent<MeshRenderer>(primitives::Box(),
                                 std::make_shared<Material>("Box", Color::FromHex(0xE0524A)));
  world.Frames(3);
  const char go = 1;
  if (write(ready, &go, 1) != 1) std::_Exit(kNoExit + 2);
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) world.Frames(1);
  std::_Exit(kNoExit);
}

}  // namespace

TEST(WindowLoss, ALostDisplayEndsTheGameWithOneClearLine) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  int displayPipe[2], readyPipe[2], errPipe[2];
  ASSERT_EQ(pipe(displayPipe), 0);
  ASSERT_EQ(pipe(readyPipe), 0);
  ASSERT_EQ(pipe(errPipe), 0);

  const pid_t xvfb = fork();
  ASSERT_GE(xvfb, 0);
  if (xvfb == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    const std::string fd = std::to_string(displayPipe[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  close(displayPipe[1]);
  std::string number;
  while (number.find('\n') == std::string::npos && ReadSome(displayPipe[0], number, 10'000)) {
  }
  close(displayPipe[0]);
  if (number.find('\n') == std::string::npos) {
    kill(xvfb, SIGKILL);
    waitpid(xvfb, nullptr, 0);
    FAIL() << "the virtual display did not start";
  }
  const std::string display = ":" + number.substr(0, number.find('\n'));

  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    close(readyPipe[0]);
    close(errPipe[0]);
    dup2(errPipe[1], STDERR_FILENO);
    PlayUntilTheDisplayGoes(display, readyPipe[1]);
  }
  close(readyPipe[1]);
  close(errPipe[1]);
  std::string ready;
  const bool played = ReadSome(readyPipe[0], ready, 60'000);
  close(readyPipe[0]);
  kill(xvfb, SIGKILL);
  waitpid(xvfb, nullptr, 0);

  std::string err;
  while (ReadSome(errPipe[0], err, 60'000)) {
  }
  close(errPipe[0]);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);

  ASSERT_TRUE(played) << "the game never drew its frames:\n" << err;
  ASSERT_TRUE(WIFEXITED(status)) << "the game died of signal " << WTERMSIG(status) << ":\n" << err;
  EXPECT_NE(WEXITSTATUS(status), kNoExit) << "the game never noticed the display had gone";
  size_t lines = 0;
  for (size_t at = err.find(kLostLine); at != std::string::npos; at = err.find(kLostLine, at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << err;
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
}
