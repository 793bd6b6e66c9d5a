#pragma once
// The level menu: one button per level reached, so an earlier level can be replayed as a
// "custom level". The choice is stored under "CustomLevel" and the scene reloads; the next
// level generation reads it once and clears it, so a replay lasts one attempt and neither
// advances "level" nor counts an attempt.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace pitmaw {

class LevelMenuItem;

class LevelMenuManager final : public engine::Component {
 public:
  static inline const std::string KEY_CUSTOM_LEVEL = "CustomLevel";  // level chosen for replay, -1: none

  // ---- scene-set (any may be null) -------------------------------------------------------
  // The button of level 1; copies for levels 2 and up go under its parent.
  engine::Ref<LevelMenuItem> levelButton;
  // Where the copies go when there is no template button in the scene.
  engine::Ref<engine::RectTransform> _levelContainer;
  // Builds one button on a fresh UI object (the template's look); null: LevelMenuItem::BuildDefault.
  std::function<LevelMenuItem&(engine::GameObject&)> buildItem;

  bool isCustomLevel = false;                     // this attempt replays a chosen level
  std::vector<engine::Ref<LevelMenuItem>> items;  // level 1 ... highest reached, once built

  void Start() override;

  // Replay request of a menu button: the highest level reached is a normal attempt, any other
  // is stored for the next generation; then the scene reloads.
  void LevelButtonClicked(int levelNumber);

  // "CustomLevel" holds a level other than the highest reached. A value that is no level the
  // player has reached (a damaged save) is logged and cleared.
  [[nodiscard]] static bool IsCustomLevel();
  [[nodiscard]] static int FetchCustomLevel();  // "CustomLevel", default 1
  static void ResetCustomLevel();               // "CustomLevel" <- -1
  // 3, and multiples of 4 above 4.
  [[nodiscard]] static bool IsBonusButton(int level) { return level == 3 || (level > 4 && level % 4 == 0); }

  // Builds the buttons for levels 2 ... highest reached now (the menu's Start does it one frame
  // after it starts). Calling it again rebuilds nothing.
  void BuildButtons();

  // Builds a complete menu panel under `canvas`: a title, a scrolling grid of buttons with the
  // level 1 template, and a close button. The panel starts hidden; show its object to open it.
  static LevelMenuManager& BuildMenu(engine::Transform& canvas);

 private:
  engine::Routine BuildAfterAFrame();
  [[nodiscard]] LevelMenuItem* MakeItem(engine::Transform* parent);
  bool _built = false;
};

}  // namespace pitmaw
