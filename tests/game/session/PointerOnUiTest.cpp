// A tap on a control of the "UpgradeButton" layer stays on the home screen; a tap elsewhere
// starts play.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Layers.h"
#include "game/session/GameManager.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

TEST(GameManagerPointer, ATapOnAnUpgradeButtonDoesNotStartPlay) {
  pitmaw::testing::UiTestWorld u;
  engine::Storage::Open(u.world.saveDir);
  engine::Layers::Define("UpgradeButton", 8);
  engine::SceneManager::Get().Register("Game", [](engine::Scene&) {});
  engine::SceneManager::Get().LoadScene("Game");
  u.Frame();

  engine::Canvas& canvas = u.MakeCanvas();
  engine::Image& upgrade = u.MakeImage("upgrade", canvas.transform(), {540, 300}, {400, 200});
  // The layer name has to be defined before this lookup. Both images have the same size, so the
  // layer is what sets them apart besides their position.
  upgrade.gameObject().SetLayer(engine::Layers::NameToLayer("UpgradeButton"));
  u.MakeImage("other control", canvas.transform(), {540, 1500}, {400, 200});
  auto& gm = engine::CreateGameObject("GameManager").AddComponent<pitmaw::GameManager>();
  u.world.Step(0.3);
  ASSERT_TRUE(gm.state().canStartGameplay);

  // The order matters: the tap on the upgrade control comes first, while started is still false.
  // After the second tap starts play, a false result could no longer be observed.
  u.Tap(pitmaw::testing::UiTestWorld::Px(canvas, {540, 300}));
  EXPECT_FALSE(gm.state().started);
  u.Tap(pitmaw::testing::UiTestWorld::Px(canvas, {540, 1500}));
  EXPECT_TRUE(gm.state().started) << "other elements do not hold play back";

  // Layers and Storage are reached through static calls, so what this test defined and opened is
  // undone here rather than left for the next test.
  engine::Layers::Reset();
  engine::Storage::Close();
}

}  // namespace
