/*
 * Runs one tile of the level menu: it shows a level number and turns a click into a replay
 * request. BuildDefault assembles the tile, Awake connects its button, and InitButton gives it the
 * number that LevelItemClicked later hands to the menu. The tile itself neither saves nor checks
 * anything.
 */
#include "game/hole/LevelMenuItem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/hole/LevelMenuManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void LevelMenuItem::Awake() {
  if (auto* button = GetComponent<engine::Button>()) {
    _button = button;
    // The listener captures this, so the token is kept for OnDestroy to remove it; otherwise a
    // button that outlives the item would call into a destroyed object.
    _clickToken = button->onClick.AddListener([this] { LevelItemClicked(); });
  }
}

void LevelMenuItem::OnDestroy() {
  if (auto* button = _button.Get()) button->onClick.RemoveListener(_clickToken);
}

// Needed before the tile is of use: until then a click sends level 0. A missing text or icon is
// skipped.
void LevelMenuItem::InitButton(int level, bool isBonus) {
  levelNumber = level;
  if (auto* text = levelText.Get()) text->SetText(std::to_string(level));
  if (auto* icon = bonusIcon.Get()) icon->SetActive(isBonus);
}

void LevelMenuItem::LevelItemClicked() {
  // The menu above the tile comes first, even if inactive; the game manager's menu serves tiles
  // placed elsewhere.
  LevelMenuManager* menu = gameObject().GetComponentInParent<LevelMenuManager>(/*includeInactive*/ true);
  if (!menu && GameManager::gm) menu = GameManager::gm->managers().levelMenuManager;
  if (!menu) {
    engine::LogWarning("Level menu button {} was clicked outside a level menu; nothing is replayed",
                       levelNumber);
    return;
  }
  menu->LevelButtonClicked(levelNumber);
}

LevelMenuItem& LevelMenuItem::BuildDefault(engine::GameObject& root) {
  engine::ConstructionScope scope;  // wired completely before Awake looks for the button
  if (auto* rect = root.rectTransform()) rect->SetSizeDelta({200, 200});
  auto& tile = root.AddComponent<engine::Image>();
  tile.SetSprite("button");
  tile.type = engine::Image::Type::Sliced;
  tile.color = engine::Color::FromHex(0x4C8DF6);
  root.AddComponent<engine::Button>();

  engine::GameObject& number = engine::CreateUIObject("Number", &root.transform());
  number.rectTransform()->Stretch();
  auto& text = number.AddComponent<engine::Text>();
  text.fontSize = 84;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  text.outlineWidth = 0.2f;

  engine::GameObject& badge = engine::CreateUIObject("BonusIcon", &root.transform());
  auto* badgeRect = badge.rectTransform();
  badgeRect->SetAnchors({1, 1}, {1, 1});
  badgeRect->SetSizeDelta({72, 72});
  badgeRect->SetAnchoredPosition({-20, -20});
  auto& star = badge.AddComponent<engine::Image>();
  star.SetSprite("star");
  star.color = engine::Color::FromHex(0xFFD23F);
  star.raycastTarget = false;
  // Hidden until InitButton is told that the level is a bonus level.
  badge.SetActive(false);

  auto& item = root.AddComponent<LevelMenuItem>();
  item.levelText = &text;
  item.bonusIcon = &badge;
  return item;
}

}  // namespace pitmaw
