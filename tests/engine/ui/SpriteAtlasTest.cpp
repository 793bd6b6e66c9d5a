/*
 * Checks that the built icons load, that packed sprites keep their size without overlapping, and
 * that bad input is reported in the log. The fixture makes a null renderer current before each
 * test, giving atlas textures somewhere to go, and captures the log so that tests can look for the
 * offending name or path.
 */
#include "engine/ui/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SpriteAtlas;

class SpriteAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Renderer::SetCurrent(&renderer); }
  void TearDown() override {
    // Sprites is shared static state, so it is emptied after each test, while the renderer is
    // still current.
    engine::Sprites::Clear();
    engine::Renderer::SetCurrent(nullptr);
  }
  engine::NullRenderer renderer;
  engine::LogCapture log;
};

TEST_F(SpriteAtlasTest, TheBuiltIconsLoadWithTheirBorders) {
  ASSERT_TRUE(engine::Sprites::LoadDefault()) << engine::Sprites::DefaultIconDir();
  for (const char* name :
       {"coin",   "gem",      "key",      "Bullet",        "Arrow",         "Knife",  "Axe",
        "Spear",  "Grenade",  "Shuriken", "Hammer",        "Sword",         "Rocket", "Nuke",
        "button", "panel",    "circle",   "joystick_base", "joystick_knob", "star",   "lock",
        "play",   "settings", "close",    "check"}) {
    const engine::Sprite s = engine::Sprites::Get(name);
    EXPECT_TRUE(s.valid) << name;
    EXPECT_GT(s.size.x, 0) << name;
    EXPECT_TRUE(renderer.HasTexture(s.texture)) << name;
  }
  EXPECT_EQ(engine::Sprites::Get("button").border, engine::Vector4(34, 34, 34, 34));
  EXPECT_FALSE(engine::Sprites::Get("coin").HasBorder());

  EXPECT_FALSE(engine::Sprites::Get("no-such-icon").valid);
  EXPECT_TRUE(log.Contains("no-such-icon"));
}

TEST_F(SpriteAtlasTest, PackingKeepsSpritesApartAndPixelsInPlace) {
  std::vector<SpriteAtlas::Source> sources;
  for (int i = 0; i < 20; ++i) {
    SpriteAtlas::Source s;
    s.name = "s" + std::to_string(i);
    s.width = 30 + i * 3;
    s.height = 40;
    // Four bytes per pixel: the first source needs 30 * 40 * 4 = 4800.
    s.rgba.assign(static_cast<size_t>(s.width * s.height * 4), static_cast<uint8_t>(i));
    sources.push_back(std::move(s));
  }
  SpriteAtlas::Source bad;
  bad.name = "bad";
  bad.width = 4;
  bad.height = 4;  // no pixels
  sources.push_back(bad);
  auto atlas = SpriteAtlas::Pack(std::move(sources));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->size(), 20u);
  EXPECT_TRUE(log.Contains("bad"));
  for (int i = 0; i < 20; ++i) {
    const auto a = atlas->Find("s" + std::to_string(i));
    // UVs are fractions of the atlas, so scaling by its width gives back the pixel width, from 30
    // for s0 to 87 for s19.
    EXPECT_NEAR((a.uvMax.x - a.uvMin.x) * static_cast<float>(atlas->width()), static_cast<float>(30 + i * 3),
                1e-3);
    for (int j = i + 1; j < 20; ++j) {
      const auto b = atlas->Find("s" + std::to_string(j));
      // Two rectangles are apart if one ends before the other starts on either axis; <= lets them
      // share an edge.
      const bool apart = a.uvMax.x <= b.uvMin.x || b.uvMax.x <= a.uvMin.x || a.uvMax.y <= b.uvMin.y ||
                         b.uvMax.y <= a.uvMin.y;
      EXPECT_TRUE(apart) << i << " and " << j << " overlap";
    }
  }
}

TEST_F(SpriteAtlasTest, BadFoldersAndBorderFilesAreReported) {
  EXPECT_EQ(SpriteAtlas::Load("/nonexistent/icons"), nullptr);
  EXPECT_TRUE(log.Contains("/nonexistent/icons"));

  pitmaw::testing::TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before Load reads it.
  std::ofstream(dir.path() / "borders.json") << "{ \"button\": [1, 2] }";
  std::ofstream(dir.path() / "broken.png") << "not a png";
  // The only image is unreadable, which leaves nothing to pack.
  EXPECT_EQ(SpriteAtlas::Load(dir.path()), nullptr);
  EXPECT_TRUE(log.Contains("broken.png"));
  EXPECT_TRUE(log.Contains("'button'"));
}

}  // namespace
