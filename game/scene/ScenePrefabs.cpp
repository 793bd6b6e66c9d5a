// The game scene's own interface templates: the pooled "+power" text that rises over the hole,
// and the coin and gem icons that fly to their counters.
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/Move2DObjectToUI.h"

namespace pitmaw {

namespace {

// Rises and fades over its one second on screen; the pool returns it after that second, and a
// reuse starts it again from its spawn point.
class RisingText final : public engine::Component {
 public:
  static constexpr float kRise = 190;  // reference pixels over the second
  void OnEnable() override { _age = 0; }
  void Update() override {
    _age += engine::Time::deltaTime();
    engine::Transform& t = transform();
    engine::Vector3 p = t.localPosition();
    p.y = kRise * _age;
    t.SetLocalPosition(p);
    if (auto* group = GetComponent<engine::CanvasGroup>(); group && _age > 0.6f)
      group->alpha = std::max(0.0f, 2.5f * (1 - _age));
  }

 private:
  float _age = 0;
};

// A rising "+N" with the icon of `sprites` (sprite 0).
void RegisterRisingText(const char* name, std::initializer_list<std::string_view> sprites,
                        const engine::Color& color) {
  auto asset = scene::SpriteAsset(sprites);
  engine::Prefabs::RegisterUI(name, [asset, color](engine::GameObject& root) {
    root.rectTransform()->SetSizeDelta({420, 110});
    root.AddComponent<engine::CanvasGroup>();
    engine::Text& text = scene::AddText(root, "+0<sprite=0>", {.size = 76, .color = color, .outline = 0.3f});
    text.spriteAsset = asset;
    root.AddComponent<RisingText>();
  });
}

void RegisterIcon(const char* name, const char* sprite) {
  engine::Prefabs::RegisterUI(name, [sprite](engine::GameObject& root) {
    root.rectTransform()->SetSizeDelta({90, 90});
    scene::AddImage(root, sprite, scene::palette::kWhite);
    root.AddComponent<Move2DObjectToUI>();
  });
}

}  // namespace

void RegisterGameScenePrefabs() {
  // Power gains of weapons, and the coins of bonus items.
  if (!engine::Prefabs::Has("PowerText"))
    RegisterRisingText("PowerText", {"Bullet", "star"}, scene::palette::kWhite);
  if (!engine::Prefabs::Has("CoinText")) RegisterRisingText("CoinText", {"coin"}, scene::palette::kYellow);
  if (!engine::Prefabs::Has("CoinIcon2D")) RegisterIcon("CoinIcon2D", "coin");
  if (!engine::Prefabs::Has("GemIcon2D")) RegisterIcon("GemIcon2D", "gem");
}

}  // namespace pitmaw
