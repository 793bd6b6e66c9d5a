/*
 * Builds one timeline that brings two bands and two words in, holds them, sends them off and then
 * hides the main panel. Play first stops a running timeline, puts the widgets at their start
 * positions and only then inserts the tweens. The instance keeps the bands' resting heights and
 * the sequence handle between calls, and later plays rely on both.
 */
#include "game/session/LevelBanner.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

void LevelBanner::Play(const LevelBannerWidgets& w) {
  if (!w.mainPanel) return;
  if (!_captured) {
    _captured = true;
    if (w.topPanel) _topRest = w.topPanel->anchoredPosition().y;
    if (w.bottomPanel) _bottomRest = w.bottomPanel->anchoredPosition().y;
  }
  // Must come before the placements below, or the old tweens would go on writing the same
  // positions.
  _sequence.Kill();

  w.mainPanel->SetActive(true);
  auto placeX = [](engine::RectTransform* rect, float x) {
    if (rect) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
  };
  auto placeY = [](engine::RectTransform* rect, float y) {
    if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
  };
  placeX(w.topText, -kTextOffset);
  placeX(w.bottomText, kTextOffset);
  // Start and exit are multiples of the resting height: a band resting at 100 starts at 200 and
  // leaves to 400.
  placeY(w.topPanel, 2 * _topRest);
  placeY(w.bottomPanel, 2 * _bottomRest);

  engine::Sequence& s = engine::Tweens::Sequence();
  // With the current constants: words in at 0.2 s, hold from 0.8, words out at 1.3, bands out from
  // 1.6 to 1.8, end at 1.9.
  const float textIn = kPanelsInSeconds;
  const float hold = textIn + kTextInSeconds;
  const float textOut = hold + kHoldSeconds;
  const float panelsOut = textOut + kPanelsOutDelay;
  if (w.topPanel)
    s.Insert(0, engine::DOAnchorPosY(*w.topPanel, _topRest, kPanelsInSeconds).SetEase(engine::Ease::Linear));
  if (w.bottomPanel)
    s.Insert(
        0, engine::DOAnchorPosY(*w.bottomPanel, _bottomRest, kPanelsInSeconds).SetEase(engine::Ease::Linear));
  if (w.topText) {
    s.Insert(textIn, engine::DOAnchorPosX(*w.topText, 0, kTextInSeconds).SetEase(engine::Ease::OutBack));
    s.Insert(hold, engine::DOScale(*w.topText, 1.0f, kHoldSeconds));
    s.Insert(textOut,
             engine::DOAnchorPosX(*w.topText, kTextOffset, kTextOutSeconds).SetEase(engine::Ease::InBack));
  }
  if (w.bottomText) {
    s.Insert(textIn, engine::DOAnchorPosX(*w.bottomText, 0, kTextInSeconds).SetEase(engine::Ease::OutBack));
    s.Insert(
        textOut,
        engine::DOAnchorPosX(*w.bottomText, -kTextOffset, kTextOutSeconds).SetEase(engine::Ease::InBack));
  }
  if (w.topPanel)
    s.Insert(
        panelsOut,
        engine::DOAnchorPosY(*w.topPanel, 4 * _topRest, kPanelsOutSeconds).SetEase(engine::Ease::Linear));
  if (w.bottomPanel)
    s.Insert(panelsOut, engine::DOAnchorPosY(*w.bottomPanel, 4 * _bottomRest, kPanelsOutSeconds)
                            .SetEase(engine::Ease::Linear));
  // The timeline runs to the words' exit even when a widget is missing.
  s.InsertCallback(kTotalSeconds, [] {});
  // The callback copies the panel pointer because `w` belongs to the caller and may be gone when
  // the sequence completes.
  engine::GameObject* panel = w.mainPanel;
  s.SetTarget(*panel).OnComplete([panel] { panel->SetActive(false); });
  _sequence = s;
}

}  // namespace pitmaw
