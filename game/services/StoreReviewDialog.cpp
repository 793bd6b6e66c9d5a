/*
 * Shows the star picker and reports the answer to the store-review service. The buttons do not
 * hide the panel; that comes through HideReviewDialog.
 */
#include "game/services/StoreReviewDialog.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace pitmaw {
namespace {

engine::StoreReviewService& Service() { return engine::StoreReviewService::Instance(); }

}  // namespace

void StoreReviewDialog::Awake() {
  Service().SetOverlay(this);
  // A review may already be showing when this dialog wakes, so the panel follows the service's
  // state.
  if (panel) panel->SetActive(Service().isShowing());
}

void StoreReviewDialog::OnDestroy() {
  if (Service().overlay() == this) Service().SetOverlay(nullptr);
}

void StoreReviewDialog::ShowReviewDialog() {
  _picked = 0;
  ShowStars();
  if (panel) panel->SetActive(true);
}

void StoreReviewDialog::HideReviewDialog() {
  if (panel) panel->SetActive(false);
}

void StoreReviewDialog::PickStars(int count) {
  // With five stars, 0 becomes 1 and 9 becomes 5. The inner max keeps the upper bound at 1 for an
  // empty list, as std::clamp needs low <= high.
  _picked = std::clamp(count, 1, static_cast<int>(std::max<size_t>(stars.size(), 1)));
  ShowStars();
}

void StoreReviewDialog::ShowStars() {
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->color = static_cast<int>(i) < _picked ? starOn : starOff;
  if (submitBackground) submitBackground->color.a = _picked > 0 ? 1.0f : 0.4f;
}

void StoreReviewDialog::SubmitClicked() {
  if (_picked > 0) Service().Submit(_picked);
}

void StoreReviewDialog::NotNowClicked() { Service().NotNow(); }

}  // namespace pitmaw
