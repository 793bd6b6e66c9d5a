/*
 * Shows a rating dialog through an overlay and keeps the player's last answer. RequestReview opens
 * it, and Submit or NotNow closes it; both do nothing unless it is showing. Requests are counted
 * even when no dialog appears.
 */
#include "engine/services/StoreReviewService.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void StoreReviewService::RequestReview() {
  ++_requests;
  if (_showing) return;
  if (_overlay == nullptr) {
    LogWarning("Store review: no rating dialog is set up to draw; the request shows nothing");
    return;
  }
  _showing = true;
  _overlay->ShowReviewDialog();
}

void StoreReviewService::Submit(int stars) {
  if (!_showing) return;
  // Out-of-range ratings are pulled to the nearest end, so 0 is stored as 1.
  _lastRating = std::clamp(stars, 1, kMaxStars);
  LogInfo("Store review: the player rated the game {} of {} stars", *_lastRating, kMaxStars);
  TakeDown();
}

void StoreReviewService::NotNow() {
  if (!_showing) return;
  LogInfo("Store review: the player chose not to rate now");
  TakeDown();
}

void StoreReviewService::TakeDown() {
  _showing = false;
  if (_overlay) _overlay->HideReviewDialog();
}

void StoreReviewService::Reset() {
  if (_showing && _overlay) _overlay->HideReviewDialog();
  _showing = false;
  _requests = 0;
  _lastRating.reset();
}

}  // namespace engine
