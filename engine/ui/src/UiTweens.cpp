/*
 * Ready-made tweens for common UI properties. Each function gives Tweens::To a getter, a setter,
 * an end value and a duration, and Bind then names the widget and its object as the tween's
 * target. The lambdas hold a plain pointer to the widget, so they must not run once it is gone.
 */
#include "engine/ui/UiTweens.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {
Tween& Bind(Tween& tween, Component& widget) { return tween.SetTarget(widget, widget.gameObject()); }
}  // namespace

Tween& DOFade(Graphic& graphic, float to, float duration) {
  Graphic* g = &graphic;
  // Only alpha is written, so other code can change the rgb part during the fade.
  return Bind(Tweens::To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration),
              graphic);
}

Tween& DOFade(CanvasGroup& group, float to, float duration) {
  CanvasGroup* g = &group;
  return Bind(Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration), group);
}

Tween& DOColor(Graphic& graphic, const Color& to, float duration) {
  Graphic* g = &graphic;
  return Bind(Tweens::To([g] { return g->color; }, [g](const Color& c) { g->color = c; }, to, duration),
              graphic);
}

Tween& DOFillAmount(Image& image, float to, float duration) {
  Image* i = &image;
  // The end value is limited to 0..1, so 1.5 ends at 1.
  return Bind(Tweens::To([i] { return i->fillAmount; }, [i](float v) { i->SetFillAmount(v); },
                         math::Clamp01(to), duration),
              image);
}

Tween& DOValue(Slider& slider, float to, float duration) {
  Slider* s = &slider;
  return Bind(Tweens::To([s] { return s->value(); }, [s](float v) { s->SetValue(v); }, to, duration), slider);
}

Tween& DOSizeDelta(RectTransform& rect, const Vector2& to, float duration) {
  RectTransform* r = &rect;
  return Bind(
      Tweens::To([r] { return r->sizeDelta(); }, [r](const Vector2& v) { r->SetSizeDelta(v); }, to, duration),
      rect);
}

}  // namespace engine
