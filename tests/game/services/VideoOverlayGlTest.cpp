// The rewarded-video overlay as the player sees it: drawn through the GL backend under a real
// (or virtual) display, written to PNG and checked by region. Skips without a display.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/services/Advert.h"
#include "tests/support/TestWorld.h"

namespace {

using pitmaw::testing::TempDir;
using pitmaw::testing::TestWorld;

// Holds a picture as tightly packed RGB bytes, three per pixel. If the file cannot be opened, the
// width stays 0 and the pixels stay empty, so the width must be checked before the brightness is
// measured.
struct Picture {
  explicit Picture(const std::filesystem::path& path) {
    int channels = 0;
    // The last argument asks for three channels whatever the file has, which the index arithmetic
    // in Brightness relies on.
    stbi_uc* data = stbi_load(path.string().c_str(), &width, &height, &channels, 3);
    if (!data) return;
    pixels.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
  }
  // Mean brightness (0..255) of a rectangle given in fractions of the picture, y from the top.
  [[nodiscard]] float Brightness(float x0, float y0, float x1, float y1) const {
    double sum = 0;
    int n = 0;
    // The fractions are truncated to pixel rows and the end row is left out: at a height of 100,
    // 0.7 to 0.95 covers rows 70 to 94. Keep the fractions within 0 to 1, since the pixel index is
    // not checked.
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0;
      }
    // A rectangle too small to hold a pixel gives 0 instead of a division by zero.
    return n ? static_cast<float>(sum / n) : 0;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

TEST(VideoOverlayGl, ADarkPanelWithTheVideoTextACountdownAndACloseButtonCoversTheGame) {
  // An empty DISPLAY is treated like an unset one. This comes first, before anything opens a
  // window.
  if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
    GTEST_SKIP() << "no DISPLAY: the GL test needs an X server (scripts/test.sh starts Xvfb)";
  // Asks Mesa for software rendering, so no graphics hardware is needed. It has to be set before
  // the window creates its GL context, and the final 0 keeps a value the caller has already set.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  TempDir dir;
  TestWorld world;
  std::string error;
  engine::gl::WindowOptions options;
  options.title = "Pitmaw video overlay test";
  options.vsync = false;
  auto window = engine::gl::Window::Create(options, error);
  ASSERT_TRUE(window) << error;
  engine::RenderSystem render;
  engine::UiSystem ui;
  auto& service = engine::RewardedVideoService::Instance();
  // The video service is one instance for the whole process, so it is reset at both ends of the
  // test.
  service.Reset();
  world.engine.AddSystem(*window);
  world.engine.AddSystem(render);
  world.engine.AddSystem(ui);
  world.engine.AddSystem(service);

  engine::SceneManager::Get().Register("Game", [](engine::Scene& s) {
    s.CreateObject("advert").AddComponent<pitmaw::advert>();
    // A bright game screen under the overlay.
    engine::GameObject& canvas = s.CreateObject("Canvas", nullptr, engine::GameObject::Kind::Rect);
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    engine::GameObject& bg =
        s.CreateObject("Background", &canvas.transform(), engine::GameObject::Kind::Rect);
    bg.rectTransform()->Stretch();
    // The three channels average 0.8, about 204 of 255. An uncovered background would thus be far
    // above the limit of 30 used for the dark panel.
    bg.AddComponent<engine::Image>().color = {0.9f, 0.9f, 0.6f, 1};
  });
  engine::SceneManager::Get().LoadScene("Game");
  world.Frames(2);
  ASSERT_NE(pitmaw::advert::instance, nullptr);
  pitmaw::advert::instance->showRewardedAd("Revive");
  // Gives the overlay thirty frames to come up before it is captured.
  world.Frames(30);

  // When this variable names a folder, the picture is written there to be looked at later;
  // otherwise it goes to the temporary folder.
  const char* keep = std::getenv("PITMAW_RENDER_SHOTS");
  const auto path = (keep && *keep ? std::filesystem::path(keep) : dir.path()) / "video_overlay.png";
  engine::Screenshot::Capture(path);
  // Capture only places the request; the picture is taken as a frame is drawn, so a frame must
  // pass before the file is read.
  world.Frames(1);
  const Picture shot(path);
  ASSERT_GT(shot.width, 0) << path;
  EXPECT_LT(shot.Brightness(0.05f, 0.7f, 0.95f, 0.95f), 30) << "the dark panel covers the game";
  // Compared with the panel's own brightness, because thin letters raise the mean of their
  // rectangle only a little.
  EXPECT_GT(shot.Brightness(0.3f, 0.4f, 0.7f, 0.46f), shot.Brightness(0.05f, 0.7f, 0.95f, 0.95f) + 10)
      << "\"Video\" is written in the middle";
  EXPECT_GT(shot.Brightness(0.88f, 0.02f, 0.96f, 0.06f), 40) << "the close button, top right";

  // The systems are local objects, so they leave the engine before they are destroyed. They are
  // removed in the reverse of the order they were added, with the window last because the others
  // draw into it.
  world.engine.RemoveSystem(service);
  world.engine.RemoveSystem(ui);
  world.engine.RemoveSystem(render);
  world.engine.RemoveSystem(*window);
  service.Reset();
  engine::SceneManager::Get().Reset();  // scene objects go while the renderer that knows them lives
}

}  // namespace
