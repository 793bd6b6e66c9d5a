// The GL backend under a real (or virtual) display: the render test scene is drawn, written to
// PNG through Screenshot, read back and checked pixel by pixel.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/HoleMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/RenderTestScene.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::RenderTestScene;
using pitmaw::testing::TempDir;
using pitmaw::testing::TestWorld;

namespace {

struct Rgb {
  int r, g, b;
  [[nodiscard]] float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// A PNG read back into bottom-up rows, so pixel (x, y) has the engine's origin.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& path) {
    int channels = 0;
    stbi_uc* data = stbi_load(path.string().c_str(), &width, &height, &channels, 3);
    if (!data) return;
    pixels.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
  }
  [[nodiscard]] Rgb At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

float Median(std::vector<float>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

class GlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
      GTEST_SKIP() << "no DISPLAY: the GL render test needs an X server (scripts/test.sh starts Xvfb)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string error;
    gl::WindowOptions options;
    options.title = "Pitmaw render test";
    options.vsync = false;
    window = gl::Window::Create(options, error);
    ASSERT_TRUE(window) << error;
    world.engine.AddSystem(*window);
    world.engine.AddSystem(render);
  }
  void TearDown() override {
    world.engine.RemoveSystem(render);
    if (window) world.engine.RemoveSystem(*window);
    SceneManager::Get().Reset();  // scene objects go while the renderer that knows them lives
  }
  Picture Shoot(const char* name) {
    // PITMAW_RENDER_SHOTS=folder keeps the pictures for a look.
    const char* keep = std::getenv("PITMAW_RENDER_SHOTS");
    const auto path = (keep && *keep ? std::filesystem::path(keep) : dir.path()) / name;
    Screenshot::Capture(path);
    world.Frames(1);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return Picture(path);
  }

  TempDir dir;
  TestWorld world;
  std::unique_ptr<gl::Window> window;
  RenderSystem render;
};

}  // namespace

TEST_F(GlRender, TheHoleSceneShowsItsOpeningDarkAndWhatFallsIn) {
  RenderTestScene scene(300);
  for (int i = 0; i < 4; ++i) {
    scene.Animate(static_cast<float>(i) / 60);
    world.Frames(1);
  }
  const Picture image = Shoot("hole.png");
  ASSERT_EQ(image.width, window->drawableWidth());
  ASSERT_EQ(image.height, window->drawableHeight());
  EXPECT_LE(Renderer::Current().stats().drawCalls, 30);

  // Classify every pixel by where its ray meets the floor plane.
  const Camera& cam = *scene.camera;
  const float r = RenderTestScene::kHoleRadius;
  std::vector<float> opening, floor;
  int distinct = 0;
  Rgb last{-1, -1, -1};
  for (int y = 0; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2) {
      const Rgb c = image.At(x, y);
      if (c.r != last.r || c.g != last.g || c.b != last.b) ++distinct;
      last = c;
      const Ray ray = cam.ScreenPointToRay({x + 0.5f, y + 0.5f});
      if (ray.direction.y >= 0) continue;
      const Vector3 hit = ray.GetPoint(-ray.origin.y / ray.direction.y);
      const float d =
          glm::length(Vector2(hit.x - RenderTestScene::kHole.x, hit.z - RenderTestScene::kHole.z));
      if (d < 0.85f * r) opening.push_back(c.luminance());
      if (d > 1.3f * r && d < 2.0f * r) floor.push_back(c.luminance());
    }
  EXPECT_GT(distinct, 500) << "the frame is not blank";
  ASSERT_GT(opening.size(), 200u);
  ASSERT_GT(floor.size(), 200u);
  const float openingLum = Median(opening), floorLum = Median(floor);
  EXPECT_GT(floorLum, 150) << "the sand floor is drawn and lit";
  EXPECT_LT(openingLum, 0.5f * floorLum) << "the opening shows the dark pit";

  // The red ball sits below the floor inside the opening: it shows, dimmed by the pit.
  const Vector3 ball = cam.WorldToScreenPoint(RenderTestScene::kRedBall);
  const Rgb red = image.At(static_cast<int>(ball.x), static_cast<int>(ball.y));
  EXPECT_GT(red.r, 70);
  EXPECT_LT(red.g, red.r / 4);
  EXPECT_LT(red.b, red.r / 4);
  // The blue box is under the floor elsewhere: the floor hides it.
  const Vector3 box = cam.WorldToScreenPoint(RenderTestScene::kHiddenBox + Vector3(0, 0.6f, 0));
  const Rgb hidden = image.At(static_cast<int>(box.x), static_cast<int>(box.y));
  EXPECT_GT(hidden.r, hidden.b) << "floor colour, not the box's blue";
}

namespace {

// A floor plane (optional), a hole at the origin and plain unlit shapes under the floor, seen
// from behind and above as the game's camera sees the hole.
struct PitScene {
  static constexpr float kRadius = 1.5f;
  explicit PitScene(bool withFloor) {
    RenderSettings::Get() = {};
    GameObject& cam = CreateGameObject("Camera");
    cam.transform().SetPosition({0, 12, -8});
    cam.transform().SetEulerAngles({55, 0, 0});
    camera = &cam.AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    if (withFloor) {
      auto floor = std::make_shared<Material>("Floor", Color{0, 0.8f, 0, 1});
      floor->stencilCutout = true;
      floor->unlit = true;
      CreateGameObject("Floor").AddComponent<MeshRenderer>(primitives::Plane(40, 40), floor);
    }
    HoleMask& mask = CreateGameObject("Hole").AddComponent<HoleMask>();
    mask.radius = kRadius;
    white = std::make_shared<Material>("White", Color{1, 1, 1, 1});
    white->unlit = true;
  }
  Transform& Put(const MeshPtr& mesh, const Vector3& at) {
    GameObject& go = CreateGameObject("Shape");
    go.AddComponent<MeshRenderer>(mesh, white);
    go.transform().SetPosition(at);
    return go.transform();
  }
  [[nodiscard]] Rgb Seen(const Picture& image, const Vector3& world) const {
    const Vector3 p = camera->WorldToScreenPoint(world);
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  Camera* camera = nullptr;
  MaterialPtr white;
};

bool IsGrey(Rgb c) { return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12 && c.r > 40; }

}  // namespace

// A bar half under the opening and half under the floor, 0.4 m down: the half under the opening
// shows (dimmed), the other half never does, whether a floor covers it or nothing does (then the
// view's background shows). Deeper is darker, for what sinks as for the wall.
TEST_F(GlRender, BelowTheFloorOnlyTheOpeningShowsAndDeeperIsDarker) {
  for (const bool withFloor : {true, false}) {
    SCOPED_TRACE(withFloor ? "under a floor" : "under no floor");
    SceneManager::Get().Reset();
    PitScene scene(withFloor);
    scene.Put(primitives::Box({5.5f, 0.3f, 0.6f}), {2.25f, -0.55f, 0});  // x from -0.5 to 5, top 0.4 m down
    scene.Put(primitives::Sphere(0.25f), {-0.6f, -0.3f, 0.6f});          // shallow
    scene.Put(primitives::Sphere(0.25f), {0.6f, -1.2f, 0.8f});           // deep
    world.Frames(2);
    const Picture image = Shoot(withFloor ? "pit_floor.png" : "pit_nofloor.png");

    const Rgb inside = scene.Seen(image, {0.3f, -0.4f, 0});
    EXPECT_TRUE(IsGrey(inside)) << "the bar under the opening shows: " << inside.r << "," << inside.g << ","
                                << inside.b;
    const Rgb outside = scene.Seen(image, {3.5f, -0.4f, 0});
    if (withFloor) {
      EXPECT_GT(outside.g, 150) << "the floor, not the bar";
      EXPECT_LT(outside.r, 40);
    } else {
      EXPECT_GT(outside.b, 200) << "the background, not the bar";
      EXPECT_LT(outside.r + outside.g, 40);
    }
    const Rgb shallow = scene.Seen(image, {-0.6f, -0.3f, 0.6f});
    const Rgb deep = scene.Seen(image, {0.6f, -1.2f, 0.8f});
    EXPECT_TRUE(IsGrey(shallow));
    EXPECT_LT(deep.luminance(), 0.7f * shallow.luminance()) << "the deeper ball is darker";
    // On the far wall, left of the bar.
    const float z = std::sqrt(PitScene::kRadius * PitScene::kRadius - 0.9f * 0.9f);
    const Rgb wallTop = scene.Seen(image, {-0.9f, -0.3f, z});
    const Rgb wallLow = scene.Seen(image, {-0.9f, -2.0f, z});
    EXPECT_GT(wallTop.luminance(), 25) << "the inner wall under the far rim shows";
    EXPECT_LT(wallLow.luminance(), 0.5f * wallTop.luminance()) << "and darkens toward the bottom";
  }
}

// The window's 3D views are multisampled: a slanted white edge on black has pixels between the
// two, and the screenshot (read after the resolve) shows them; with anti-aliasing off it has none.
TEST_F(GlRender, EdgesAreAntiAliasedInTheWindowAndItsScreenshots) {
  for (const int samples : {4, 0}) {
    SCOPED_TRACE(samples);
    world.engine.RemoveSystem(*window);
    window.reset();
    gl::WindowOptions options;
    options.vsync = false;
    options.samples = samples;
    std::string error;
    window = gl::Window::Create(options, error);
    ASSERT_TRUE(window) << error;
    world.engine.AddSystem(*window);
    SceneManager::Get().Reset();

    GameObject& cam = CreateGameObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
    auto white = std::make_shared<Material>("White", Color{1, 1, 1, 1});
    white->unlit = true;
    white->receiveFog = false;
    GameObject& box = CreateGameObject("Box");
    box.AddComponent<MeshRenderer>(primitives::Box(Vector3(4)), white);
    box.transform().SetEulerAngles({0, 0, 17});
    world.Frames(1);
    const Picture image = Shoot("edges.png");
    int between = 0;
    for (int y = 0; y < image.height; y += 3)
      for (int x = 0; x < image.width; ++x) {
        const float l = image.At(x, y).luminance();
        between += l > 30 && l < 225 ? 1 : 0;
      }
    if (samples > 1)
      EXPECT_GT(between, 100) << "smoothed edges";
    else
      EXPECT_EQ(between, 0) << "hard edges";
  }
}

TEST_F(GlRender, APreviewTextureIsShownByTheInterfaceInsideItsClip) {
  GameObject& previewObject = CreateGameObject("Preview camera");
  Camera& preview = previewObject.AddComponent<Camera>();
  preview.targetTexture = std::make_shared<RenderTexture>(64, 64);
  preview.backgroundColor = {1, 0, 1, 1};
  preview.cullingMask = 0;  // sees only its background
  GameObject& mainObject = CreateGameObject("Main camera");
  mainObject.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  world.Frames(1);

  // Two quads: the preview at (10..110, 10..110), a white square clipped to its left half.
  UiDrawList list;
  auto quad = [&list](float x0, float y0, float x1, float y1, TextureId texture, UiClipRect clip) {
    const auto base = static_cast<uint32_t>(list.vertices.size());
    const uint32_t white = 0xFFFFFFFFu;
    list.vertices.push_back({{x0, y0}, {0, 0}, white});
    list.vertices.push_back({{x1, y0}, {1, 0}, white});
    list.vertices.push_back({{x1, y1}, {1, 1}, white});
    list.vertices.push_back({{x0, y1}, {0, 1}, white});
    const auto first = static_cast<uint32_t>(list.indices.size());
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.commands.push_back({.texture = texture, .firstIndex = first, .indexCount = 6, .clip = clip});
  };
  quad(10, 10, 110, 110, preview.targetTexture->texture(), {});
  quad(200, 200, 300, 300, 0, {200, 200, 50, 100});
  Renderer::Current().SubmitUi(list);

  const Picture image = Shoot("preview.png");
  const Rgb inPreview = image.At(60, 60);
  EXPECT_GT(inPreview.r, 240);
  EXPECT_LT(inPreview.g, 15);
  EXPECT_GT(inPreview.b, 240);
  const Rgb clipped = image.At(225, 250), outside = image.At(275, 250), away = image.At(400, 600);
  EXPECT_GT(clipped.g, 240) << "inside the clip the white quad shows";
  EXPECT_LT(outside.g, 15) << "outside its clip it does not";
  EXPECT_LT(away.r + away.g + away.b, 15) << "the main camera's black elsewhere";
  EXPECT_EQ(Renderer::Current().stats().uiCommands, 2);
  EXPECT_EQ(Renderer::Current().stats().views, 2);
}

namespace {

// A rectangle of the 1080 x 1920 canvas, placed by its centre from the lower-left corner.
RectTransform& Place(GameObject& go, Vector2 centre, Vector2 size) {
  RectTransform& rt = *go.rectTransform();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(centre);
  return rt;
}

Image& MakeImage(const char* name, Transform& parent, Vector2 centre, Vector2 size, Color color) {
  GameObject& go = CreateUIObject(name, &parent);
  Place(go, centre, size);
  Image& image = go.AddComponent<Image>();
  image.color = color;
  return image;
}

// Share of the pixels in a window-pixel rectangle for which `test` holds.
template <class Test>
float Share(const Picture& image, int x0, int y0, int x1, int y1, Test test) {
  int hits = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) hits += test(image.At(x, y)) ? 1 : 0;
  return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
}

}  // namespace

// The hole scene with a small interface over it: a counter text with an inline coin, a bar
// filled halfway, a button with its label and a slider at three quarters. The canvas is
// 1080 x 1920 on a 540 x 960 window, so a canvas unit is half a pixel.
TEST_F(GlRender, TheInterfaceIsDrawnWhereItWasLaidOut) {
  ASSERT_EQ(window->drawableWidth(), 540) << "the checks below assume the default window";
  UiSystem ui;
  world.engine.AddSystem(ui);
  ASSERT_TRUE(Sprites::LoadDefault());
  Text::SetDefaultSpriteAsset(std::make_shared<TextSpriteAsset>(TextSpriteAsset{{Sprites::Get("coin")}}));

  RenderTestScene scene(300);
  GameObject& canvasObject = CreateUIObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<CanvasScaler>();
  Transform& root = canvasObject.transform();

  GameObject& counter = CreateUIObject("Coins", &root);
  Place(counter, {540, 1700}, {800, 200});
  Text& text = counter.AddComponent<Text>();
  text.fontSize = 150;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = {1, 1, 1, 1};
  text.SetText("<sprite=0> 1250");

  Image& bar = MakeImage("Power bar", root, {540, 1300}, {800, 100}, {1, 0, 0, 1});
  bar.type = Image::Type::Filled;
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.SetFillAmount(0.5f);

  Image& buttonImage = MakeImage("Play", root, {300, 700}, {400, 160}, {0, 0.8f, 0, 1});
  buttonImage.gameObject().AddComponent<Button>();
  GameObject& label = CreateUIObject("Label", &buttonImage.transform());
  label.rectTransform()->Stretch();
  Text& labelText = label.AddComponent<Text>();
  labelText.fontSize = 80;
  labelText.alignment = TextAnchor::MiddleCenter;
  labelText.SetText("PLAY");

  Image& track = MakeImage("Slider", root, {780, 400}, {500, 60}, {0.5f, 0.5f, 0.5f, 1});
  GameObject& fill = CreateUIObject("Fill", &track.transform());
  fill.rectTransform()->Stretch();  // the slider moves its anchors; no extra size of its own
  fill.AddComponent<Image>().color = {0, 0, 1, 1};
  Slider& slider = track.gameObject().AddComponent<Slider>();
  slider.fillRect = fill.rectTransform();
  slider.SetValue(0.75f);

  world.Frames(2);
  const auto image = Shoot("interface.png");
  EXPECT_LE(Renderer::Current().stats().drawCalls, 30) << "the interface batches into a few commands";

  auto red = [](Rgb c) { return c.r > 200 && c.g < 40 && c.b < 40; };
  auto green = [](Rgb c) { return c.g > 170 && c.r < 40 && c.b < 40; };
  auto blue = [](Rgb c) { return c.b > 200 && c.r < 40 && c.g < 40; };
  auto grey = [](Rgb c) {
    return std::abs(c.r - 128) < 12 && std::abs(c.g - 128) < 12 && std::abs(c.b - 128) < 12;
  };
  auto white = [](Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; };
  auto gold = [](Rgb c) { return c.r > 180 && c.g > 120 && c.b < 90; };

  // Bar: x 70..470 px, y 625..675 px; the left half filled, the right half not.
  EXPECT_GT(Share(image, 80, 630, 260, 670, red), 0.95f);
  EXPECT_LT(Share(image, 280, 630, 460, 670, red), 0.05f);
  // Button: x 50..250 px, y 310..390 px; green around its label, the label drawn in white.
  EXPECT_GT(Share(image, 55, 315, 75, 385, green), 0.95f);
  EXPECT_GT(Share(image, 90, 330, 210, 370, white), 0.05f) << "the label is drawn";
  // Slider: x 265..515 px, y 185..215 px; blue up to three quarters, grey after.
  EXPECT_GT(Share(image, 270, 190, 440, 210, blue), 0.95f);
  EXPECT_GT(Share(image, 460, 190, 510, 210, grey), 0.95f);
  // Counter: x 70..470 px, y 800..900 px: white digits and the gold coin left of them.
  EXPECT_GT(Share(image, 70, 800, 470, 900, white), 0.04f) << "the digits are drawn";
  EXPECT_GT(Share(image, 70, 800, 270, 900, gold), 0.01f) << "the inline coin is drawn";
  world.engine.RemoveSystem(ui);
}

TEST_F(GlRender, TheWindowKeepsTheDisplayAwakeWhenAsked) {
  window->SetScreenSaver(false);
  EXPECT_FALSE(window->screenSaverAllowed());
  window->SetScreenSaver(true);
  EXPECT_TRUE(window->screenSaverAllowed());
}
