// The storage banner: shown while progress cannot be saved (and says why), gone once it can,
// and never in the way of a tap.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "tests/engine/storage/SmallFilesystem.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

// Both helpers look the objects up by name at the moment of the call, so they still work after a
// test has loaded the scene again.
class StorageBanner : public GameSceneTest {
 protected:
  // A banner that is not found counts as hidden, and so does one that is active itself but sits
  // under an inactive parent.
  bool BannerShown() {
    engine::GameObject* banner = Find("StorageBanner");
    return banner && banner->activeInHierarchy();
  }
  // A missing text object gives an empty string, so the comparison in the test fails instead of a
  // null pointer being read.
  std::string BannerText() {
    engine::GameObject* text = Find("StorageBannerText");
    return text ? text->GetComponent<engine::Text>()->text() : "";
  }
};

TEST_F(StorageBanner, IsHiddenWhileProgressIsSaved) {
  StartAttempt();
  world.Frames(2);
  EXPECT_FALSE(BannerShown());
}

TEST_F(StorageBanner, ANewerSaveIsNamedAndTheBannerTakesNoTap) {
  StartAttempt();  // writes the save
  // The store is closed while a second connection sets the file's user_version to 99, and opened
  // again afterwards, so the new version is met on opening.
  engine::Storage::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((world.saveDir / engine::Storage::kTypedFileName).c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  engine::Storage::Open(world.saveDir);

  engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
  StartAttempt();
  world.Frames(2);
  ASSERT_TRUE(BannerShown());
  EXPECT_EQ(BannerText(), "Save from a newer version: progress is not saved");
  std::vector<engine::Graphic*> graphics;
  Find("StorageBanner")->GetComponentsInChildren(graphics);
  ASSERT_FALSE(graphics.empty());
  for (const engine::Graphic* g : graphics) EXPECT_FALSE(g->raycastTarget) << "the banner takes no tap";
}

TEST_F(StorageBanner, FullStorageShowsItUntilSpaceReturns) {
  pitmaw_test::SmallFilesystem space(512 * 1024, 64);
  if (!space.mounted()) GTEST_SKIP() << "needs the right to mount a small tmpfs";
  engine::Publisher::Shutdown();
  engine::Storage::Close();
  ASSERT_TRUE(engine::Storage::TryOpen(space.root()));
  StartAttempt();
  space.Fill(true);
  // The file system holds 512 KiB and is already filled, so this 256 KiB value has no room.
  SaveManager::SaveString("Filler", std::string(256 * 1024, 'f'));  // as a session's saves would
  world.Frames(2);
  ASSERT_TRUE(BannerShown());
  EXPECT_EQ(BannerText(), "Progress cannot be saved right now");

  space.Free();
  // The extra half second leaves room for the retry to run and for the banner to notice its
  // result.
  world.Step(engine::Storage::kRetrySeconds + 0.5);
  EXPECT_FALSE(BannerShown()) << "saving works again, and the banner goes";
  EXPECT_EQ(SaveManager::Status(), SaveManager::SaveStatus::Saving);
  // The store moves back to the world's directory before `space` is destroyed at the end of the
  // test, so no open save is left on the small mount.
  engine::Storage::Close();
  engine::Storage::Open(world.saveDir);
}

}  // namespace
}  // namespace pitmaw::testing
