#pragma once
// Offers gems for a rewarded video when the player lacks gems (from the powerups and the two
// skin shops). A paid video lets the gems fly into the gem counter; the popup stays open.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class CurrencyRVPopup final : public engine::Component {
 public:
  static constexpr float kPopSeconds = 0.2f;
  static constexpr float kBlockSeconds = 0.8f;  // taps are blocked while the gems fly out
  static constexpr const char* kPlacement = "NotEnoughGemsPopup";

  engine::GameObject* _RVPanel = nullptr;
  engine::Transform* _RVPopup = nullptr;
  engine::Text* _RVPopupText = nullptr;
  engine::GameObject* _touchBlocker = nullptr;
  engine::GameObject* _closeButton = nullptr;

  // `source` names the screen: "PowerUps", "Skins" or "Weapons".
  void EnableRVPopup(const std::string& source);
  void RVPopupClaimClicked();
  void CloseButtonClicked();
  void RVPopupCallback();
  void EnableCloseButton();
  void DisablePanel();
};

}  // namespace pitmaw
