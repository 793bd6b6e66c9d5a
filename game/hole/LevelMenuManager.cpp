/*
 * Lets the player pick a level already reached and carries that choice across the scene restart in
 * a save key. BuildMenu creates the hidden panel with the tile for level 1, and BuildButtons later
 * adds one tile for each further level reached. A click ends in LevelButtonClicked, which stores
 * the number and asks for the restart; LevelManager::GenerateLevel then reads it through
 * IsCustomLevel and FetchCustomLevel and clears it with ResetCustomLevel.
 */
#include "game/hole/LevelMenuManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/hole/LevelMenuItem.h"
#include "game/session/GameManager.h"

namespace pitmaw {

// ---- custom-level bookkeeping --------------------------------------------------------------------

bool LevelMenuManager::IsCustomLevel() {
  // -1 stands for no choice. With 12 as the highest level, a stored 5 is a replay, while 15 is
  // reported and reset. Asking can therefore write to the save.
  const int custom = SaveManager::LoadInt(KEY_CUSTOM_LEVEL, -1);
  if (custom == -1) return false;
  const int highest = LevelManager::GetMaxUnlockedLevel();
  if (custom < 1 || custom > highest) {
    engine::LogWarning("Save key \"{}\" holds {}, not a level reached (1 ... {}); playing the normal level",
                       KEY_CUSTOM_LEVEL, custom, highest);
    ResetCustomLevel();
    return false;
  }
  // The highest level is the normal next one. Treating it as a replay would stop
  // LevelManager::IncreaseLevel from advancing after it.
  return custom != highest;
}

// Meant to follow a true IsCustomLevel and to precede ResetCustomLevel; after the reset it returns
// -1.
int LevelMenuManager::FetchCustomLevel() { return SaveManager::LoadInt(KEY_CUSTOM_LEVEL, 1); }

void LevelMenuManager::ResetCustomLevel() { SaveManager::SaveInt(KEY_CUSTOM_LEVEL, -1); }

void LevelMenuManager::LevelButtonClicked(int levelNumber) {
  // Stored before the restart, because the key is the only way the choice reaches the level built
  // next. Picking the highest level stores -1 and so plays it as a normal attempt.
  SaveManager::SaveInt(KEY_CUSTOM_LEVEL,
                       levelNumber == LevelManager::GetMaxUnlockedLevel() ? -1 : levelNumber);
  if (GameManager* gm = GameManager::gm) {
    gm->RestartGameForCustomLevel();
  } else {
    engine::LogWarning("Level menu: no game manager to restart the scene; level {} plays at the next load",
                       levelNumber);
  }
}

// ---- buttons -------------------------------------------------------------------------------------

void LevelMenuManager::Start() { StartRoutine(BuildAfterAFrame()); }

engine::Routine LevelMenuManager::BuildAfterAFrame() {
  co_await engine::NextFrame();
  BuildButtons();
}

// The new item has no number yet; the caller has to follow with InitButton. A buildItem that is
// set replaces the default look and must return the item it put on the root.
LevelMenuItem* LevelMenuManager::MakeItem(engine::Transform* parent) {
  engine::ConstructionScope scope;  // built completely before the item wakes and wires its button
  engine::GameObject& root = engine::CreateUIObject("LevelMenuItem", parent);
  return buildItem ? &buildItem(root) : &LevelMenuItem::BuildDefault(root);
}

void LevelMenuManager::BuildButtons() {
  // The tiles are made once. The highest level is read at that moment, so one reached later gets
  // no tile from this menu.
  if (_built) return;
  _built = true;
  LevelMenuItem* first = levelButton.Get();
  // New tiles go beside the first one, so they share its layout; without it they go into the
  // container, or at last under the menu itself.
  engine::Transform* parent = first ? first->transform().parent() : _levelContainer.Get();
  if (!parent) parent = &transform();
  items.clear();
  if (first) {
    first->InitButton(1, IsBonusButton(1));
    items.emplace_back(first);
  }
  const int highest = LevelManager::GetMaxUnlockedLevel();
  // The save could hold a number below 1, and a negative one cast to size_t would ask for an
  // enormous reserve.
  items.reserve(static_cast<size_t>(std::max(highest, 1)));
  // Level 1 is the tile that already exists, so counting starts at 2: with 5 as the highest level,
  // four tiles are added, Level_2 to Level_5.
  for (int level = 2; level <= highest; ++level) {
    LevelMenuItem* item = MakeItem(parent);
    item->gameObject().SetName("Level_" + std::to_string(level));
    item->InitButton(level, IsBonusButton(level));
    items.emplace_back(item);
  }
}

// ---- the panel -----------------------------------------------------------------------------------

LevelMenuManager& LevelMenuManager::BuildMenu(engine::Transform& canvas) {
  // Holds back waking until the whole panel is wired and switched off at the end.
  engine::ConstructionScope scope;
  engine::GameObject& panel = engine::CreateUIObject("LevelMenu", &canvas);
  panel.rectTransform()->Stretch();
  auto& dim = panel.AddComponent<engine::Image>();
  dim.color = engine::Color{0, 0, 0, 0.6f};  // blocks taps on the home screen behind it

  engine::GameObject& window = engine::CreateUIObject("Window", &panel.transform());
  window.rectTransform()->SetSizeDelta({940, 1500});
  auto& frame = window.AddComponent<engine::Image>();
  frame.SetSprite("panel");
  frame.type = engine::Image::Type::Sliced;
  frame.color = engine::Color::FromHex(0x22304D);  // the popups' dark body: the white title reads on it

  engine::GameObject& title = engine::CreateUIObject("Title", &window.transform());
  auto* titleRect = title.rectTransform();
  titleRect->SetAnchors({0, 1}, {1, 1});
  titleRect->SetPivot({0.5f, 1});
  titleRect->SetSizeDelta({0, 140});
  titleRect->SetAnchoredPosition({0, -30});
  auto& titleText = title.AddComponent<engine::Text>();
  titleText.SetText("LEVELS");
  titleText.fontSize = 90;
  titleText.alignment = engine::TextAnchor::MiddleCenter;
  titleText.raycastTarget = false;

  engine::GameObject& close = engine::CreateUIObject("CloseButton", &window.transform());
  auto* closeRect = close.rectTransform();
  closeRect->SetAnchors({1, 1}, {1, 1});
  closeRect->SetSizeDelta({110, 110});
  closeRect->SetAnchoredPosition({-70, -70});
  // A red disc with a white cross: plain to see on the panel and an easy target.
  auto& disc = close.AddComponent<engine::Image>();
  disc.SetSprite("circle");
  disc.color = engine::Color::FromHex(0xFF4F5E);
  engine::GameObject& cross = engine::CreateUIObject("CloseIcon", &close.transform());
  cross.rectTransform()->SetSizeDelta({64, 64});
  auto& crossImage = cross.AddComponent<engine::Image>();
  crossImage.SetSprite("close");
  crossImage.raycastTarget = false;
  auto& closeButton = close.AddComponent<engine::Button>();
  // The listener holds a Ref and not a plain pointer, so a click after the panel is gone does
  // nothing.
  engine::Ref<engine::GameObject> panelRef(&panel);
  closeButton.onClick.AddListener([panelRef] {
    if (auto* p = panelRef.Get()) p->SetActive(false);
  });

  // Scroll view: the viewport clips, the content grows with its rows.
  engine::GameObject& viewport = engine::CreateUIObject("Viewport", &window.transform());
  auto* viewRect = viewport.rectTransform();
  viewRect->Stretch();
  // Relative to the stretched window: 940 - 80 = 860 wide and 1500 - 260 = 1240 high. Moving it
  // down by 90 leaves 220 above for the title and the close button, and 40 below.
  viewRect->SetSizeDelta({-80, -260});
  viewRect->SetAnchoredPosition({0, -90});
  viewport.AddComponent<engine::RectMask2D>();
  auto& viewHit = viewport.AddComponent<engine::Image>();  // takes the drags between buttons
  viewHit.color = engine::Color{1, 1, 1, 0};
  auto& scroll = viewport.AddComponent<engine::ScrollRect>();
  scroll.horizontal = false;
  scroll.movementType = engine::ScrollRect::MovementType::Elastic;

  engine::GameObject& content = engine::CreateUIObject("Content", &viewport.transform());
  auto* contentRect = content.rectTransform();
  contentRect->SetAnchors({0, 1}, {1, 1});
  // With the pivot on the top edge, added rows extend the content downwards and the first row
  // stays in place.
  contentRect->SetPivot({0.5f, 1});
  contentRect->SetSizeDelta({0, 0});
  auto& grid = content.AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {180, 180};
  grid.spacing = {32, 32};
  grid.padding = {20, 20, 20, 20};
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Four columns just fit the 860 wide viewport: 4 x 180 + 3 x 32 + 2 x 20 = 856. Larger cells,
  // gaps or padding would be clipped at the sides.
  grid.constraintCount = 4;
  grid.childAlignment = engine::TextAnchor::UpperCenter;
  auto& fitter = content.AddComponent<engine::ContentSizeFitter>();
  // The height follows the rows: 20 levels make 5 rows, 5 x 180 + 4 x 32 + 40 = 1068, which fits
  // into 1240; a sixth row makes 1280 and the list scrolls.
  fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll.content = contentRect;
  scroll.viewport = viewRect;

  // The menu sits on the panel, above all tiles, which is how LevelMenuItem::LevelItemClicked
  // finds it through its parents.
  auto& menu = panel.AddComponent<LevelMenuManager>();
  menu._levelContainer = contentRect;
  // This tile gets its number only in BuildButtons, which also takes its parent as the place for
  // the others.
  menu.levelButton = menu.MakeItem(&content.transform());
  menu.levelButton->gameObject().SetName("Level_1");
  panel.SetActive(false);
  return menu;
}

}  // namespace pitmaw
