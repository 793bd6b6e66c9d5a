#pragma once
// What the two shop screens share: the entry buttons on the home screen, the small widgets of
// their cards and the builders of each shop (ShopsHoleSkins.cpp, ShopsWeapons.cpp).
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class ShopCard;
struct ShopItemBanner;

namespace shops {

// Where the shops' 3D parts stand: far above the level, apart from each other.
inline const engine::Vector3 kHoleStudioPosition{-60, 300, 0};
inline const engine::Vector3 kWeaponStudioPosition{60, 300, 0};
inline const engine::Vector3 kPreviewPosition{0, 300, 60};

// The unlock celebration: a star that pops over the card and fades (restarted by re-showing it).
class Burst final : public engine::Component {
 public:
  void OnEnable() override;
};

// The shop panel: a full-screen root with its fade group, the input blocker of its transitions,
// a background below the counters, a title and a close button.
struct Panel {
  engine::GameObject* root = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::GameObject* blocker = nullptr;
  engine::GameObject* body = nullptr;  // the background; content goes here
  engine::GameObject* closeButton = nullptr;
  engine::GameObject* burst = nullptr;  // the celebration star
};
Panel MakePanel(engine::Transform& canvas, const std::string& name, std::string_view title,
                const engine::Color& color);
// The gems-for-a-video button at the bottom of a panel; returns its label.
engine::Text& MakeGemVideoButton(Panel& panel, const std::string& name, ButtonAnimator*& animator);

// A card's three banners (level, gems, video) at its bottom.
void MakeBanners(engine::Transform& card, ShopCard& item, engine::Vector2 size);
// A yellow frame around a card, hidden; the card's activeOutline.
engine::GameObject& MakeOutline(engine::Transform& card, engine::Vector2 size);

// The entry button of a shop on the home screen, with a fade group; hidden until the hub shows it.
scene::ButtonParts MakeEntryButton(engine::Transform& canvas, const std::string& name, std::string_view label,
                                   const engine::Color& color, float y, std::string_view icon);

void BuildHoleSkinShop(GameSceneParts& parts);
void BuildWeaponShop(GameSceneParts& parts);

}  // namespace shops
}  // namespace pitmaw
