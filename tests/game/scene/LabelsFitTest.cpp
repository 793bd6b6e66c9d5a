// Every label of the game scene fits its box at the largest values a save holds: 10^15 coins and
// gems, level 999 and its power requirement, collected power past a million.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

constexpr int64_t kQuadrillion = 1'000'000'000'000'000;

// The shown labels that overflow their box, or wrap where the box holds one line, by name.
std::vector<std::string> Misfits(const engine::Scene& scene) {
  std::vector<std::string> misfits;
  std::vector<engine::Text*> texts;
  for (const engine::GameObject* root : scene.rootObjects()) root->GetComponentsInChildren(texts);
  for (engine::Text* text : texts) {
    if (text->text().empty()) continue;
    const engine::TextLayout* layout = text->layout();
    if (!layout) continue;
    const auto r = text->rectTransform().rect();
    const engine::Vector2 wanted = layout->preferredSize();
    const bool oneLine = !text->wordWrap && text->text().find('\n') == std::string::npos;
    if (wanted.x > r.width + 0.5f || wanted.y > r.height + 0.5f || (oneLine && layout->lines().size() > 1))
      misfits.push_back(text->gameObject().name() + " \"" + text->text() + "\"");
  }
  return misfits;
}

// Whether two shown interface objects overlap on screen.
bool Overlap(const engine::GameObject& a, const engine::GameObject& b) {
  engine::Vector2 amin, amax, bmin, bmax;
  engine::ScreenRectOf(*a.rectTransform(), amin, amax);
  engine::ScreenRectOf(*b.rectTransform(), bmin, bmax);
  return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
}

TEST_F(GameSceneTest, EveryLabelFitsAtAQuadrillionCoinsAndLevelNineHundredNinetyNine) {
  PastTheTeaching();
  // The wallets keep their balances as decimal text.
  SaveManager::SaveString("CoinsOwned", std::to_string(kQuadrillion));
  SaveManager::SaveString("DiamondsOwned", std::to_string(kQuadrillion));
  SaveManager::SaveInt("level", 999);
  SaveManager::SaveInt("LevelAttempts", 999);
  GameManager& gm = StartAttempt();
  const engine::Scene& scene = engine::SceneManager::Get().activeScene();
  EXPECT_EQ(Find("LevelNumber")->GetComponent<engine::Text>()->text(), "999");
  EXPECT_EQ(Find("CoinCounterText")->GetComponent<engine::Text>()->text(), "1aa");
  EXPECT_EQ(Misfits(scene), std::vector<std::string>{}) << "on the home screen";

  Tap({270, 450});
  ASSERT_TRUE(gm.state().started);
  gm.managers().pc->AddScore(1'234'567.0f, nullptr);
  world.Step(0.5);
  EXPECT_EQ(Misfits(scene), std::vector<std::string>{}) << "while playing";
  // The level's label, the power bar and its value keep apart.
  EXPECT_FALSE(Overlap(*Find("LevelBox"), *Find("ProgressBar")));
  EXPECT_FALSE(Overlap(*Find("LevelCaption"), *Find("LevelNumber")));
}

}  // namespace
}  // namespace pitmaw::testing
