// The storage banner: a small strip under the level label that tells the player when their
// progress cannot be saved right now (storage full, a read-only save) or when the save belongs to
// a newer version of the game. It never takes a tap and goes away by itself once saving works.
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"

namespace pitmaw {
namespace {

constexpr std::string_view kCannotSaveText = "Progress cannot be saved right now";
constexpr std::string_view kNewerVersionText = "Save from a newer version: progress is not saved";

// Follows the save store's state; the state is one read, so a look every frame costs nothing.
class StorageBannerWatch final : public engine::Component {
 public:
  engine::GameObject* strip = nullptr;
  engine::Text* text = nullptr;

  void Update() override {
    const SaveManager::SaveStatus status = SaveManager::Status();
    if (status == _shown) return;
    _shown = status;
    strip->SetActive(status != SaveManager::SaveStatus::Saving);
    if (status == SaveManager::SaveStatus::CannotSaveNow) text->SetText(kCannotSaveText);
    if (status == SaveManager::SaveStatus::NewerVersion) text->SetText(kNewerVersionText);
  }

 private:
  SaveManager::SaveStatus _shown = SaveManager::SaveStatus::Saving;
};

}  // namespace

void BuildStorageBanner(GameSceneParts& parts) {
  engine::GameObject& strip =
      scene::Node(*parts.popupCanvas, "StorageBanner", {{0.5f, 1}, {0.5f, 1}, {0, -226}, {980, 76}});
  scene::AddImage(strip, "panel", scene::palette::kPanel, /*raycast*/ false);
  engine::Text& text = scene::Label(strip.transform(), "StorageBannerText", kCannotSaveText,
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {950, 64}},
                                    {.size = 36, .color = scene::palette::kYellow, .outline = 0.2f});
  strip.SetActive(false);

  auto& watch = engine::CreateGameObject("StorageBannerWatch").AddComponent<StorageBannerWatch>();
  watch.strip = &strip;
  watch.text = &text;
}

}  // namespace pitmaw
