/*
 * Builds its own canvas in code and shows the countdown it is given. Awake makes the whole tree
 * once and leaves it inactive; ShowVideo, UpdateVideo and HideVideo then only switch the panel and
 * change the number. The close button just tells the service to end the video, and the panel goes
 * down through HideVideo.
 */
#include "game/services/RewardedVideoOverlayCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pitmaw {
namespace {

engine::RectTransform& Rect(engine::GameObject& go) { return *go.rectTransform(); }

// Makes a centred text of size `box` at the anchored position `at`. Raycasts are off so that a
// label takes no taps from what lies beneath it, such as the close button under its "X".
engine::Text& AddLabel(engine::GameObject& parent, const char* name, float size, engine::Vector2 at,
                       engine::Vector2 box) {
  engine::GameObject& go = engine::CreateUIObject(name, &parent.transform());
  Rect(go).SetAnchoredPosition(at);
  Rect(go).SetSizeDelta(box);
  auto& text = go.AddComponent<engine::Text>();
  text.fontSize = size;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  return text;
}

}  // namespace

void RewardedVideoOverlayCanvas::Awake() { Build(); }

void RewardedVideoOverlayCanvas::Build() {
  engine::ConstructionScope scope;
  engine::GameObject& root = gameObject();
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortOrder = kSortOrder;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;  // like the game's canvases

  engine::GameObject& panel = engine::CreateUIObject("VideoPanel", &root.transform());
  Rect(panel).Stretch();
  auto& dark = panel.AddComponent<engine::Image>();
  dark.color = {0.02f, 0.02f, 0.04f, 0.94f};  // blocks every tap below while the video plays
  _panel = &panel;

  _title = &AddLabel(panel, "VideoText", 140, {0, 80}, {900, 200});
  _title->SetText("Video");
  _countdown = &AddLabel(panel, "Countdown", 90, {0, -120}, {600, 140});

  engine::GameObject& close = engine::CreateUIObject("CloseButton", &panel.transform());
  // Both anchors sit in the top right corner. With a centred pivot, the 120-unit square at 90
  // units inwards leaves a margin of 30 to each edge.
  Rect(close).SetAnchors({1, 1}, {1, 1});
  Rect(close).SetSizeDelta({120, 120});
  Rect(close).SetAnchoredPosition({-90, -90});
  auto& closeImage = close.AddComponent<engine::Image>();
  closeImage.color = {0.25f, 0.25f, 0.28f, 1};
  _close = &close.AddComponent<engine::Button>();
  _close->onClick.AddListener([] { engine::RewardedVideoService::Instance().CloseVideo(); });
  AddLabel(close, "X", 80, {0, 0}, {120, 120}).SetText("X");

  // ShowVideo switches it on; until then the dark image must not block the game.
  panel.SetActive(false);
}

void RewardedVideoOverlayCanvas::OnDestroy() {
  auto& service = engine::RewardedVideoService::Instance();
  // Withdraws only its own registration; another overlay set since then stays.
  if (service.overlay() == this) service.SetOverlay(nullptr);
}

void RewardedVideoOverlayCanvas::ShowVideo(const engine::RewardedVideoInfo& /*info*/, float seconds) {
  if (_panel == nullptr) return;
  _panel->SetActive(true);
  // UpdateVideo never yields a negative number, so -1 forces the first text, even if the last
  // video stopped on the same second.
  _shownSeconds = -1;
  UpdateVideo(seconds);
}

void RewardedVideoOverlayCanvas::UpdateVideo(float secondsLeft) {
  if (_countdown == nullptr) return;
  // Rounds up: 4.2 shows 5, and 0 appears only when no time is left. Negative input counts as 0.
  const int whole = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
  if (whole == _shownSeconds) return;  // the text changes once a second
  _shownSeconds = whole;
  _countdown->SetText(std::to_string(whole));
}

void RewardedVideoOverlayCanvas::HideVideo() {
  if (_panel) _panel->SetActive(false);
}

}  // namespace pitmaw
