#pragma once
// Small helpers shared by the two source files of GameManager (not part of its interface).
// Every one is null-safe, so the game manager runs on a scene that lacks any of these objects.
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SceneObjects.h"

namespace engine {
class Component;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace pitmaw {

class MenuManager;

namespace session {

// "MM/dd/yyyy HH:mm:ss" in UTC, which DateTimeUtils::ConvertFromString reads back exactly.
[[nodiscard]] std::string DateTimeText(engine::SystemTime time);

// The progression name of a level ("Level_7").
[[nodiscard]] std::string ProgressionName(int level);

// The level timer's text and fill image, held by the HUD (UIManager::Instance); null without it.
[[nodiscard]] engine::Text* LevelTimerText();
[[nodiscard]] engine::Image* LevelTimerFill();
// The menu's timer text, or null.
[[nodiscard]] engine::Text* MenuTimerText(const MenuManager* menu);

}  // namespace session
}  // namespace pitmaw
