// The game scene's own interface templates: the pooled "+power" text that rises over the hole,
// the power that flies to the bar, and the coin and gem icons that fly to their counters.
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hole/FloatingTextStack.h"
#include "game/hole/PowerFlight.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/Move2DObjectToUI.h"

namespace pitmaw {

namespace {

using engine::GameObject;

// A rising "+N" with the icon of `sprites` (sprite 0). It rises and fades over its one second on
// screen (FloatingText; the stack it is spawned into keeps it clear of the others); the pool
// returns it after that second, and a reuse starts it again from its rest line.
void RegisterRisingText(const char* name, std::initializer_list<std::string_view> sprites,
                        const engine::Color& color) {
  auto asset = scene::SpriteAsset(sprites);
  engine::Prefabs::RegisterUI(name, [asset, color](engine::GameObject& root) {
    root.rectTransform()->SetSizeDelta({420, 84});
    root.AddComponent<engine::CanvasGroup>();
    engine::Text& text = scene::AddText(root, "+0<sprite=0>", {.size = 76, .color = color, .outline = 0.3f});
    text.spriteAsset = asset;
    root.AddComponent<FloatingText>();
  });
}

// The power of a swallow on its way to the bar: the power icon, glowing (PowerFlight flies it).
void RegisterPowerMarker(const char* name) {
  engine::Prefabs::RegisterUI(name, [](engine::GameObject& root) {
    root.rectTransform()->SetSizeDelta({84, 84});
    root.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    GameObject& glow =
        scene::Node(root.transform(), "Glow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {130, 130}});
    scene::AddImage(glow, "circle", scene::palette::kYellow.WithAlpha(0.35f));
    GameObject& icon = scene::FullNode(root.transform(), "Icon");
    scene::AddImage(icon, "Bullet", scene::palette::kWhite);
    root.AddComponent<PowerMarker>();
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
  if (!engine::Prefabs::Has("PowerFly")) RegisterPowerMarker("PowerFly");
  if (!engine::Prefabs::Has("CoinIcon2D")) RegisterIcon("CoinIcon2D", "coin");
  if (!engine::Prefabs::Has("GemIcon2D")) RegisterIcon("GemIcon2D", "gem");
}

}  // namespace pitmaw
