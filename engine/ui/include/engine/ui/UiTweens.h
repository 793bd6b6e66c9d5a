#pragma once
// Tween shortcuts for the interface, bound to the widget and its object (they die with them;
// Tweens::Kill(widget) stops them). Anchored-position tweens are in engine/tween/TransformTweens.h
// (DOAnchorPos, DOAnchorPosX, DOAnchorPosY).
#include "engine/tween/Tweens.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;
class Text;

Tween& DOFade(Graphic& graphic, float to, float duration);  // Image, RawImage, Text
Tween& DOFade(CanvasGroup& group, float to, float duration);
Tween& DOColor(Graphic& graphic, const Color& to, float duration);
Tween& DOFillAmount(Image& image, float to, float duration);
Tween& DOValue(Slider& slider, float to, float duration);
Tween& DOSizeDelta(RectTransform& rect, const Vector2& to, float duration);

}  // namespace engine
