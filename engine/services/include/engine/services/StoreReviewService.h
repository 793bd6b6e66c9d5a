#pragma once
// The platform's in-app store-review prompt, simulated: RequestReview puts the store's rating
// dialog up (five stars, submit, not now) and the player answers it there. As on the platform,
// the game hears nothing back: whether the dialog showed and what the player chose stay with the
// store. A request while the dialog is up is ignored.
//
// The service draws nothing itself: the game sets a StoreReviewOverlay that does (a canvas in
// the window); headless, a test answers for the player.
//
// Main thread only.
#include <optional>

#include "engine/core/Installed.h"

namespace engine {

// Draws the store's rating dialog; hidden when the player answers.
class StoreReviewOverlay {
 public:
  virtual ~StoreReviewOverlay() = default;
  virtual void ShowReviewDialog() = 0;
  virtual void HideReviewDialog() = 0;
};

class StoreReviewService {
 public:
  static constexpr int kMaxStars = 5;

  // The running engine's.
  [[nodiscard]] static StoreReviewService& Instance() { return Installed<StoreReviewService>::Get(); }

  // Asks for the rating dialog. Without an overlay the request is counted and logged, and
  // nothing shows.
  void RequestReview();
  // The dialog's answers: a rating of 1 to kMaxStars stars (others are clamped), or "not now".
  void Submit(int stars);
  void NotNow();

  [[nodiscard]] bool isShowing() const { return _showing; }
  [[nodiscard]] int requestCount() const { return _requests; }
  // The stars of the last submitted rating; empty before any.
  [[nodiscard]] std::optional<int> lastRating() const { return _lastRating; }

  // Null: nothing drawn. The caller keeps the overlay alive while it is set.
  void SetOverlay(StoreReviewOverlay* overlay) { _overlay = overlay; }
  [[nodiscard]] StoreReviewOverlay* overlay() const { return _overlay; }

  // The dialog down, the counts cleared; the overlay stays. For tests.
  void Reset();

 private:
  void TakeDown();

  StoreReviewOverlay* _overlay = nullptr;
  bool _showing = false;
  int _requests = 0;
  std::optional<int> _lastRating;
};

}  // namespace engine
