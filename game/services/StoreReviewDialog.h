#pragma once
// What the player sees of the store's review prompt on the desktop: a dialog over the game with
// five stars, "Submit" (dimmed, and doing nothing, until a star is picked) and "Not Now". The scene builder
// makes the widgets and sets the fields; the dialog hands itself to the store-review service while it lives,
// and its buttons answer the service.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/services/StoreReviewService.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace pitmaw {

class StoreReviewDialog final : public engine::Component, public engine::StoreReviewOverlay {
 public:
  engine::GameObject* panel = nullptr;  // the shade and the dialog
  std::vector<engine::Image*> stars;    // left to right
  engine::Image* submitBackground = nullptr;
  engine::Color starOn{1, 0.79f, 0.24f, 1};
  engine::Color starOff{0.8f, 0.83f, 0.88f, 1};

  void Awake() override;
  void OnDestroy() override;

  void ShowReviewDialog() override;
  void HideReviewDialog() override;

  // The player taps the n-th star (1 ... 5).
  void PickStars(int count);
  void SubmitClicked();
  void NotNowClicked();
  [[nodiscard]] int pickedStars() const { return _picked; }

 private:
  void ShowStars();
  int _picked = 0;
};

}  // namespace pitmaw
