// The level menu: one button per level reached, bonus badges, and the replay choice it stores.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelMenuItem.h"
#include "game/hole/LevelMenuManager.h"
#include "tests/game/hole/LevelsFixture.h"

namespace pitmaw {
namespace {

using testing::LevelsTest;

// Checks the level menu from the saved "level" number through to the buttons it yields and the
// replay choice a press leaves in the save. Each test writes "level" first, because the button
// count follows from it, then lets the menu build its items over frames or calls BuildButtons
// directly. Saves go to the temporary store the fixture opens, so the tests share no progress.
class LevelMenu : public LevelsTest {};

TEST_F(LevelMenu, OneButtonPerLevelReachedWithBadgesOnBonusLevels) {
  SaveManager::SaveInt("level", 9);
  auto& container = engine::CreateUIObject("Container");
  auto& menu = engine::CreateGameObject("LevelMenu").AddComponent<LevelMenuManager>();
  // _levelContainer stays unset here, yet the buttons must end up under the template's parent.
  menu.levelButton = &LevelMenuItem::BuildDefault(engine::CreateUIObject("Level_1", &container.transform()));
  world.Frames(1);
  EXPECT_TRUE(menu.items.empty()) << "the buttons come one frame after the menu starts";
  world.Frames(1);

  ASSERT_EQ(menu.items.size(), 9u);
  for (int level = 1; level <= 9; ++level) {
    LevelMenuItem& item = *menu.items[static_cast<size_t>(level - 1)];
    EXPECT_EQ(item.levelNumber, level);
    EXPECT_EQ(item.levelText->text(), std::to_string(level));
    // Nine levels take in two badge levels, 3 and 8, so a badge that appeared only once would
    // fail.
    EXPECT_EQ(item.bonusIcon->activeSelf(), level == 3 || level == 8) << "level " << level;
    EXPECT_EQ(item.transform().parent(), &container.transform());
  }
}

TEST_F(LevelMenu, AClickStoresTheReplayUnlessItIsTheHighestLevel) {
  SaveManager::SaveInt("level", 6);
  auto& menuObject = engine::CreateUIObject("LevelMenu");
  auto& menu = menuObject.AddComponent<LevelMenuManager>();
  menu._levelContainer = menuObject.rectTransform();
  menu.BuildButtons();
  ASSERT_EQ(menu.items.size(), 5u) << "levels 2 ... 6 without a level 1 template";
  world.Frames(1);  // the buttons wake and listen

  // Without a template the list starts at level 2, so index 1 is level 3.
  menu.items[1]->GetComponent<engine::Button>()->Press();  // level 3
  EXPECT_EQ(SaveManager::LoadInt("CustomLevel", 0), 3);
  EXPECT_TRUE(world.log.Contains("no game manager to restart"));
  EXPECT_TRUE(LevelMenuManager::IsCustomLevel());

  menu.items.back()->GetComponent<engine::Button>()->Press();  // level 6, the highest
  // The fallback is 0, so reading -1 shows that the press wrote a value over the earlier 3.
  EXPECT_EQ(SaveManager::LoadInt("CustomLevel", 0), -1);
  EXPECT_FALSE(LevelMenuManager::IsCustomLevel());
}

TEST_F(LevelMenu, TheBuiltPanelFillsItsGridWhenOpenedAndCloses) {
  SaveManager::SaveInt("level", 4);
  auto& canvas = engine::CreateUIObject("Canvas");
  LevelMenuManager& menu = LevelMenuManager::BuildMenu(canvas.transform());
  EXPECT_FALSE(menu.gameObject().activeSelf()) << "the panel starts closed";
  // Two frames are enough for an open menu to build, so an empty list here comes from the panel
  // being closed.
  world.Frames(2);
  EXPECT_TRUE(menu.items.empty()) << "nothing is built while closed";

  menu.gameObject().SetActive(true);
  world.Frames(2);
  ASSERT_EQ(menu.items.size(), 4u);
  // This list starts at level 1, so index 2 is level 3, a badge level.
  EXPECT_EQ(menu.items[2]->transform().parent(), menu._levelContainer.Get());
  EXPECT_TRUE(menu.items[2]->bonusIcon->activeSelf());

  auto* close = canvas.transform().Find("LevelMenu/Window/CloseButton");
  ASSERT_NE(close, nullptr);
  close->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(menu.gameObject().activeSelf());
}

}  // namespace
}  // namespace pitmaw
