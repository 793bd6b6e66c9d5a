// The settings panel: the switches it stores and applies to the audio manager and the haptics,
// their defaults on a fresh install, the gear that ignores presses while the panel moves, and
// the privacy button that exists only in a consent region.
#include "game/services/SettingsPanel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Haptics.h"
#include "engine/services/PrivacyService.h"
#include "engine/services/RemoteValues.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Image.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/services/AudioManager.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

// Builds a whole settings scene on every load, so a test can load twice and see what the second
// panel reads back from the store.
class SettingsPanelTest : public ::testing::Test {
 protected:
  // The haptics record and the remote values belong to the process, not to the scene, so they are
  // cleared around each test to keep one from colouring the next.
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    engine::Haptics::ResetRecord();
    engine::SceneManager::Get().Register("Game", [this](engine::Scene&) { Build(); });
  }
  void TearDown() override {
    // The scene objects go while the storage is still open.
    engine::SceneManager::Get().Reset();
    engine::Haptics::ResetRecord();
    engine::RemoteValues::Instance().Reset();
    engine::Storage::Close();
  }

  // The scene as the game builds it: the remote values, the audio manager and a panel.
  void Build() {
    // Each load runs this again and points `panel`, `gdpr`, `panelRect` and `soundBg` at the new
    // scene's objects. Pointers taken before a load must not be used after it.
    engine::CreateGameObject("ABTest").AddComponent<ABTest>();
    engine::CreateGameObject("AudioManager").AddComponent<AudioManager>().bankPath = AudioManager::kBankPath;
    engine::GameObject& root = engine::CreateUIObject("Settings");
    gdpr = &engine::CreateUIObject("Privacy", &root.transform());
    panelRect = engine::CreateUIObject("Panel", &root.transform()).rectTransform();
    soundBg = &engine::CreateUIObject("SoundBg", &root.transform()).AddComponent<engine::Image>();
    // The fields below are filled after AddComponent but before the panel's first frame, which is
    // when it reads the stored switches and colours its backgrounds.
    panel = &root.AddComponent<SettingsPanel>();
    panel->_gdprButton = gdpr;
    panel->_panel = panelRect;
    // The panel rests at x = 700 when closed and at x = -30 when open.
    panel->_panelStartPos = 700;
    panel->_panelEndPos = -30;
    panel->_soundBg = soundBg;
  }
  // The remote values are delivered before the load because the scene's ABTest object takes its
  // settings from them. The first frame builds the scene, the second lets its components start.
  void Load(const nlohmann::json& remote = nlohmann::json::object()) {
    engine::RemoteValues::Instance().Deliver(remote, "test values");
    engine::SceneManager::Get().LoadScene("Game");
    world.Frames(2);
  }

  TestWorld world;
  SettingsPanel* panel = nullptr;
  engine::GameObject* gdpr = nullptr;
  engine::RectTransform* panelRect = nullptr;
  engine::Image* soundBg = nullptr;
};

// The remote default turns haptics off while sound and music default to on, so the stored values
// have to be 1, 1 and 0.
TEST_F(SettingsPanelTest, AFreshInstallStoresItsDefaultsOnTheFirstFrame) {
  Load({{"B_IS_HAPTICS_ENABLED", false}});
  // The fallback of -1 is neither on nor off, so reading 1 proves that the key was really written.
  EXPECT_EQ(SaveManager::LoadInt(SettingsPanel::KEY_SOUND, -1), 1);
  EXPECT_EQ(SaveManager::LoadInt(SettingsPanel::KEY_MUSIC, -1), 1);
  EXPECT_EQ(SaveManager::LoadInt(SettingsPanel::KEY_HAPTIC, -1), 0);
  EXPECT_FALSE(engine::Haptics::enabled());
  ASSERT_NE(AudioManager::instance, nullptr);
  EXPECT_TRUE(AudioManager::instance->isSoundEnabled());
  EXPECT_TRUE(AudioManager::instance->bgMusicSource->isPlaying());
  EXPECT_EQ(soundBg->color, panel->_activeColor);
}

TEST_F(SettingsPanelTest, TogglesAreAppliedAtOnceAndHoldForTheNextScene) {
  Load();
  // All three switches start on, as nothing is stored yet, so one toggle each turns them off.
  panel->ToggleSound();
  panel->ToggleMusic();
  panel->ToggleHaptics();
  AudioManager& audio = *AudioManager::instance;
  EXPECT_FALSE(audio.isSoundEnabled());
  EXPECT_FALSE(audio.isMusicEnabled());
  EXPECT_FALSE(audio.bgMusicSource->isPlaying());
  EXPECT_FALSE(engine::Haptics::enabled());
  EXPECT_EQ(soundBg->color, panel->_inactiveColor);
  // The keys are held by pointer, which avoids copying the strings into the list.
  for (const std::string* key :
       {&SettingsPanel::KEY_SOUND, &SettingsPanel::KEY_MUSIC, &SettingsPanel::KEY_HAPTIC})
    EXPECT_EQ(SaveManager::LoadInt(*key, -1), 0) << *key;

  // The next scene's panel reads them back; a haptics default of on does not override them.
  engine::Haptics::SetEnabled(true);
  // Haptics were switched on just before, and the remote default is on as well. Only the stored 0
  // can explain haptics being off after this load.
  Load({{"B_IS_HAPTICS_ENABLED", true}});
  EXPECT_FALSE(panel->_isSoundActive);
  EXPECT_FALSE(panel->_isMusicActive);
  EXPECT_FALSE(panel->_isHapticActive);
  EXPECT_FALSE(engine::Haptics::enabled());
  EXPECT_FALSE(AudioManager::instance->isSoundEnabled());
}

TEST_F(SettingsPanelTest, TheGearIgnoresASecondPressUntilThePanelHasArrived) {
  Load();
  // Both presses come in the same frame. If the second one counted, the panel would be on its way
  // back and the open flag would be false.
  panel->ToggleSettingsPanel();
  panel->ToggleSettingsPanel();
  // Half a second is enough for the move to end, after which a press is accepted again.
  world.Step(0.5);
  EXPECT_TRUE(panel->_isPanelOpen) << "the second press came while it moved";
  EXPECT_FLOAT_EQ(panelRect->anchoredPosition().x, -30);
  panel->ToggleSettingsPanel();
  world.Step(0.5);
  EXPECT_FALSE(panel->_isPanelOpen);
  EXPECT_FLOAT_EQ(panelRect->anchoredPosition().x, 700);
}

TEST_F(SettingsPanelTest, ThePrivacyButtonExistsOnlyInAConsentRegion) {
  engine::PrivacyService::Instance().Configure({.consentRegion = false});
  Load();
  EXPECT_FALSE(gdpr->activeSelf());
  // Outside a consent region the call must not reach the privacy service, even when made directly
  // and not through the button.
  panel->ShowGDPR();
  EXPECT_EQ(engine::PrivacyService::Instance().showCount(), 0);

  // The region is looked at when a panel starts, so the changed setting needs a new load to show
  // the button.
  engine::PrivacyService::Instance().Configure({.consentRegion = true});
  Load();
  EXPECT_TRUE(gdpr->activeSelf());
}

}  // namespace
}  // namespace pitmaw::testing
