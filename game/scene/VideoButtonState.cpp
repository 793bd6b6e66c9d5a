/*
 * Repaints a button from the rewarded-video service's answer: OnEnable asks at once, Update asks
 * again every pollSeconds of unscaled time, and both pass the answer to Apply.
 */
#include "game/scene/VideoButtonState.h"

#include "engine/core/Time.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pitmaw {

void VideoButtonState::OnEnable() {
  // Taken only once, because at a later enable the button may be grey, and that grey would be kept
  // as its available colour.
  if (background && !_colorTaken) {
    _availableColor = background->color;
    _colorTaken = true;
  }
  _untilPoll = 0;
  Apply(engine::RewardedVideoService::Instance().IsRewardedVideoAvailable());
}

void VideoButtonState::Update() {
  _untilPoll -= engine::Time::unscaledDeltaTime();
  if (_untilPoll > 0) return;
  _untilPoll = pollSeconds;
  Apply(engine::RewardedVideoService::Instance().IsRewardedVideoAvailable());
}

void VideoButtonState::Apply(bool available) {
  // The caption is compared too: _available starts as true, so a first answer of true would
  // otherwise leave the label unset.
  if (available == _available && label && label->text() == (available ? availableText : unavailableText))
    return;
  _available = available;
  if (label) label->SetText(available ? availableText : unavailableText);
  if (background && _colorTaken) background->color = available ? _availableColor : unavailableColor;
}

}  // namespace pitmaw
