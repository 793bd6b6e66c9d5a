/*
 * Plays an endless demonstration: Loop waits, records the weapons' poses, slides the hole, gives
 * the falls time to be seen and puts the scene back. The falls are not scripted by the loop;
 * trigger events come in through TutorialTrigger while the hole moves, and OnHoleTriggerEnter
 * frees the weapon and schedules its score text. The two sides meet in weaponTransforms, index and
 * canSpawn, which a restart must bring back to a consistent state before a new loop starts.
 */
#include "game/hole/Tutorial.h"

#include <cmath>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace pitmaw {

namespace {

constexpr float kFirstWait = 1;           // seconds before the hole starts to slide
// The slide takes the first 1.5 s of this, which leaves 1 s to watch the last fall.
constexpr float kSlideAndWatch = 2.5f;    // seconds from the start of the slide to the reset
constexpr float kScoreTextDelay = 0.15f;  // seconds from the fall to its score text
// Shorter than kScoreTextDelay, so falls 0.12 s apart each get a text, the second gate opening
// before the first text appears. Weapons closer than 0.1 s share one text and count once.
constexpr float kSpawnPause = 0.1f;       // seconds before another fall may show a score text
constexpr float kBarSeconds = 0.1f;
constexpr float kScoreTextSeconds = 2;  // how long a score text lives
constexpr float kScoreTextRise = 120;   // reference pixels it floats up over its life

void SetCollidersEnabled(engine::Rigidbody& body, bool enabled) {
  static std::vector<engine::Collider*> colliders;  // reused: the reset runs every loop
  colliders.clear();
  body.gameObject().GetComponentsInChildren(colliders, true);
  for (engine::Collider* collider : colliders) collider->SetEnabled(enabled);
}

}  // namespace

void Tutorial::OnEnable() {
  // Shown again mid-loop: the weapons go back to their places before the loop records them.
  if (!weaponTransforms.empty()) ResetScene();
  // OnDisable may have cancelled the call that reopens this gate, so it is opened by hand here.
  canSpawn = true;
  _loop = StartRoutine(Loop());
}

void Tutorial::OnDisable() { CancelInvoke(); }

void Tutorial::ShowTutorial() {
  // The old loop stops first; otherwise two loops would move the same hole and weapons.
  StopRoutine(_loop);
  CancelInvoke();
  canSpawn = true;
  if (!weaponTransforms.empty()) ResetScene();
  // While the object is hidden no loop starts here; OnEnable starts it when the object is shown.
  if (gameObject().activeInHierarchy()) _loop = StartRoutine(Loop());
}

engine::Routine Tutorial::Loop() {
  while (true) {
    co_await engine::Seconds(kFirstWait);
    // Recorded before the slide, while the weapons still stand in their places; ResetScene
    // restores exactly these poses.
    Record();
    if (hole) engine::DOLocalMoveX(*hole, kHoleTravel, kSlideSeconds).SetEase(engine::Ease::InOutSine);
    co_await engine::Seconds(kSlideAndWatch);
    ResetScene();
    co_await engine::NextFrame();
  }
}

void Tutorial::Record() {
  weaponTransforms.resize(weapons.size());
  for (size_t i = 0; i < weapons.size(); ++i) {
    // A null weapon keeps a default entry, so the indices of both vectors stay aligned.
    if (!weapons[i]) continue;
    const engine::Transform& t = weapons[i]->transform();
    weaponTransforms[i] = {t.localPosition(), t.localEulerAngles()};
  }
}

void Tutorial::ResetScene() {
  if (hole) {
    // A restart can come in mid-slide; a living tween would overwrite the x set below.
    engine::DOKill(*hole);
    const engine::Vector3 p = hole->localPosition();
    hole->SetLocalPosition({0, p.y, 0});
  }
  for (size_t i = 0; i < weapons.size() && i < weaponTransforms.size(); ++i) {
    engine::Rigidbody* body = weapons[i];
    if (!body) continue;
    // The colliders stay off while the body is moved, so the jump back touches nothing on its way.
    SetCollidersEnabled(*body, false);
    body->SetIsKinematic(true);  // a kinematic body keeps no velocity
    body->SetVelocity(engine::Vector3(0));
    body->SetAngularVelocity(engine::Vector3(0));
    body->transform().SetLocalPosition(weaponTransforms[i].position);
    body->transform().SetLocalEulerAngles(weaponTransforms[i].rotation);
    SetCollidersEnabled(*body, true);
  }
  index = 0;
  // Killed before the count is cleared, or the running tween would write its old value over the
  // zero.
  if (progressBar) engine::Tweens::Kill(*progressBar);
  SetCount(0);
}

void Tutorial::OnHoleTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  if (!body || !other.gameObject().CompareTag(kCollectibleTag)) return;
  // Released before the canSpawn check, so a weapon falls even when its score text is skipped.
  body->SetIsKinematic(false);
  if (!canSpawn) return;
  canSpawn = false;
  Invoke([this] { ShowScoreText(); }, kScoreTextDelay);
  Invoke([this] { canSpawn = true; }, kSpawnPause);
}

void Tutorial::ShowScoreText() {
  ++index;
  engine::Text* copy = nullptr;
  if (textVFX) {
    const engine::RectTransform& from = textVFX->rectTransform();
    engine::GameObject& go = engine::CreateUIObject("TextVFX", textVFX->transform().parent());
    engine::RectTransform& rect = *go.rectTransform();
    rect.SetAnchors(from.anchorMin(), from.anchorMax());
    rect.SetPivot(from.pivot());
    rect.SetSizeDelta(from.sizeDelta());
    rect.SetAnchoredPosition(ScoreTextStart(from));
    copy = &go.AddComponent<engine::Text>();
    copy->fontSize = textVFX->fontSize;
    copy->color = textVFX->color;
    copy->alignment = textVFX->alignment;
    copy->outlineWidth = textVFX->outlineWidth;
    copy->outlineColor = textVFX->outlineColor;
    copy->raycastTarget = false;
    copy->SetText(textVFX->text());
    engine::DOAnchorPosY(rect, rect.anchoredPosition().y + kScoreTextRise, kScoreTextSeconds)
        .SetEase(engine::Ease::OutQuad);
    engine::DOFade(*copy, 0, kScoreTextSeconds).SetEase(engine::Ease::InQuad);
    // Destroyed after the same time as the fade and the rise take, when the text is already
    // invisible.
    engine::Destroy(go, kScoreTextSeconds);
  }

  float added = 1;
  // With three weapons the bar gains 1, 1 and then 3, so it aims for 5 at the end. The restart of
  // index makes the next loop count afresh.
  if (index == static_cast<int>(weapons.size())) {
    if (copy) copy->SetText("+" + std::to_string(kLastWeaponScore));
    index = 0;
    added = kLastWeaponScore;
  }
  const float target = (progressBar ? progressBar->value() : 0) + added;
  if (progressBar) {
    // A bar caught mid-tween gives a fraction: 0.6 + 1 aims for 1.6, and the rounding up below
    // shows 2.
    engine::Tweens::Kill(*progressBar);
    engine::DOValue(*progressBar, target, kBarSeconds).SetEase(engine::Ease::Linear);
  }
  if (progressBarText) progressBarText->SetText(std::to_string(static_cast<int>(std::ceil(target))));
}

engine::Vector2 Tutorial::ScoreTextStart(const engine::RectTransform& from) const {
  if (!stageCamera || !picture || !hole) return from.anchoredPosition();
  // Over the hole: its place in the camera's view, in the picture's rectangle (centre anchored).
  const engine::Vector3 view = stageCamera->WorldToViewportPoint(hole->position());
  const engine::Vector2 size = picture->sizeDelta();
  // Viewport coordinates run from 0 to 1, so 0.5 is the centre. In a 400 by 600 picture, a view of
  // (0.75, 0.5) and a text 40 high give (100, 20).
  return {(view.x - 0.5f) * size.x, (view.y - 0.5f) * size.y + from.sizeDelta().y / 2};
}

void Tutorial::SetCount(float value) {
  if (progressBar) progressBar->SetValue(value);
  if (progressBarText) progressBarText->SetText(std::to_string(static_cast<int>(std::ceil(value))));
}

void TutorialTrigger::OnTriggerEnter(engine::Collider& other) {
  if (tutorial) tutorial->OnHoleTriggerEnter(other);
}

}  // namespace pitmaw
