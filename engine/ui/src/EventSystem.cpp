/*
 * Turns the polled mouse state into pointer events for interface objects. Each Process call
 * raycasts, updates the hover chain, then runs Press, Move and Release in that order. A press that
 * lasts several frames is kept in _pressed, _press, _rawPress and _drag. Handlers share the single
 * _event, whose object fields SyncEvent refills from those references before each send.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "UiTree.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
constexpr float kDoubleClickTime = 0.3f;  // seconds between clicks that count as one series
}

EventSystem::EventSystem() {
  // The system constructed last becomes the current one.
  _current = this;
  _hits.reserve(32);
  _canvasHits.reserve(32);
  _canvases.reserve(8);
  _hoverChain.reserve(16);
  _newChain.reserve(16);
}

EventSystem::~EventSystem() {
  // Destroying an older system must not unset a newer one that has taken its place.
  if (_current == this) _current = nullptr;
}

// Fills out from front to back: canvases are visited from the last sorted to the first, and the
// hits of each are appended in reverse of the walk. If the top canvas yields hits 1 and 2, out
// begins with 2, 1, then the canvas below.
void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) {
  out.clear();
  const auto& roots = Canvas::SortedRoots();
  // Copied because SortedRoots returns a shared buffer that its next call refills.
  _canvases.assign(roots.begin(), roots.end());
  for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
    Canvas* canvas = *it;
    const Matrix4 toScreen = canvas->canvasToScreenMatrix();
    _canvasHits.clear();
    int depth = 0;
    auto visit = [&](Graphic& g, const detail::UiWalkState& state) {
      // Counted before the filters, so depth is the graphic's place in the whole walk and not its
      // index among the hits.
      const int d = depth++;
      if (!g.raycastTarget || !state.blocksRaycasts || !detail::InsideClip(state.clip, screen)) return;
      const Matrix4 toLocal = glm::inverse(toScreen * g.rectTransform().localToWorldMatrix());
      const Vector4 p = toLocal * Vector4(screen.x, screen.y, 0, 1);
      if (!g.HitTest({p.x, p.y})) return;
      RaycastResult r;
      r.gameObject = &g.gameObject();
      r.graphic = &g;
      r.canvas = canvas;
      r.layer = g.gameObject().layer();
      r.sortOrder = canvas->sortOrder;
      r.depth = d;
      r.screenPosition = screen;
      _canvasHits.push_back(r);
    };
    detail::WalkCanvas(*canvas, visit);
    out.insert(out.end(), _canvasHits.rbegin(), _canvasHits.rend());
  }
}

bool EventSystem::IsPointerOverGameObject() {
  // Casts afresh at the present mouse position instead of reusing the last Process result, and
  // overwrites _hits in doing so.
  RaycastAll(Input::mousePosition(), _hits);
  return !_hits.empty();
}

// Drops a press or hover in progress without sending up, exit or end-drag events.
void EventSystem::Reset() {
  _event = PointerEventData{};
  _press.Reset();
  _lastPress.Reset();
  _rawPress.Reset();
  _drag.Reset();
  _enter.Reset();
  _hoverChain.clear();
  _pressed = false;
  _hasPosition = false;
}

void EventSystem::SyncEvent() {
  _event.pointerPress = _press.Get();
  _event.rawPointerPress = _rawPress.Get();
  _event.pointerDrag = _drag.Get();
  _event.pointerEnter = _enter.Get();
  // Cleared for each send, so one handler's mark does not carry over to the next.
  _event.used = false;
}

template <class H>
void EventSystem::Send(const Ref<GameObject>& target, void (H::*fn)(PointerEventData&)) {
  SyncEvent();
  Execute<H>(target.Get(), _event, fn);
}

void EventSystem::Process() {
  const Vector2 pos = Input::mousePosition();
  // The first position has nothing to be compared with; without the flag the delta would be a jump
  // from a stale or default point.
  _event.delta = _hasPosition ? pos - _event.position : Vector2(0);
  _event.position = pos;
  _hasPosition = true;
  _event.button = 0;

  RaycastAll(pos, _hits);
  _event.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
  UpdateHover(_event.pointerCurrentRaycast.gameObject);

  // A press and its release can both land within one frame (a quick tap).
  if (Input::GetMouseButtonDown(0)) Press();
  // Also runs in the frame of the press, but Press has set pressPosition to the current position,
  // so with a positive dragThreshold no drag starts yet.
  if (_pressed) Move();
  // Tests the held state, not a release edge, so a tap that began and ended within this frame is
  // released right here.
  if (_pressed && !Input::GetMouseButton(0)) Release();
}

void EventSystem::UpdateHover(GameObject* hovered) {
  _newChain.clear();
  // The chain runs from the deepest object to its topmost parent, so moving between two children
  // of one panel sends the panel neither exit nor enter.
  for (GameObject* go = hovered; go; go = go->parentObject()) _newChain.emplace_back(go);
  auto inChain = [](const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& r) {
    return std::find(chain.begin(), chain.end(), r) != chain.end();
  };
  // Exits first, deepest first; then enters for the objects newly under the pointer.
  for (const Ref<GameObject>& old : _hoverChain)
    if (old && !inChain(_newChain, old)) Send<IPointerExitHandler>(old, &IPointerExitHandler::OnPointerExit);
  // Set between the two loops: exit events still carry the old pointerEnter, enter events the new
  // one.
  _enter = hovered;
  for (const Ref<GameObject>& now : _newChain)
    if (!inChain(_hoverChain, now)) Send<IPointerEnterHandler>(now, &IPointerEnterHandler::OnPointerEnter);
  // Swapping keeps the storage of both vectors for the next frame.
  _hoverChain.swap(_newChain);
}

void EventSystem::Press() {
  GameObject* hit = _event.pointerCurrentRaycast.gameObject;
  _event.pressPosition = _event.position;
  _event.pointerPressRaycast = _event.pointerCurrentRaycast;
  _event.eligibleForClick = true;
  _event.dragging = false;
  _event.delta = Vector2(0);
  _pressed = true;
  _rawPress = hit;

  GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
  // Falls back to a click handler, so an object that handles only clicks can still be pressed.
  GameObject* pressTarget = downTarget ? downTarget : FindHandler<IPointerClickHandler>(hit);
  // Repeated clicks on the same object within a short time count up (double tap).
  const float now = static_cast<float>(Time::unscaledTime());
  // Each press is compared with the one before it, not with the first of the series. Presses at
  // 1.0, 1.2 and 1.4 s count 1, 2, 3; one at 2.0 s starts again at 1.
  if (pressTarget && _lastPress.Get() == pressTarget && now - _event.clickTime < kDoubleClickTime) {
    ++_event.clickCount;
  } else {
    _event.clickCount = 1;
  }
  _event.clickTime = now;
  _press = pressTarget;
  _lastPress = pressTarget;
  _drag = FindHandler<IDragHandler>(hit);
  if (downTarget) Send<IPointerDownHandler>(_press, &IPointerDownHandler::OnPointerDown);
  // Sent on the press itself, before it is known whether the pointer will travel far enough to
  // drag.
  if (_drag)
    Send<IInitializePotentialDragHandler>(_drag, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Move() {
  if (!_drag) return;
  bool moved = _event.delta != Vector2(0);
  if (!_event.dragging) {
    // Measured from the press point, not per frame: with a threshold of 10, steps of 4 and 5
    // pixels to the right give 9 and no drag, and a further 3 starts it.
    if (glm::length(_event.position - _event.pressPosition) < dragThreshold) return;
    _event.dragging = true;
    // Makes the first OnDrag follow OnBeginDrag in the same frame.
    moved = true;
    Send<IBeginDragHandler>(_drag, &IBeginDragHandler::OnBeginDrag);
    // A drag handled by another object (a scroll view behind a button) cancels the press.
    if (_press && _press != _drag) {
      Send<IPointerUpHandler>(_press, &IPointerUpHandler::OnPointerUp);
      _event.eligibleForClick = false;
      _press.Reset();
      _rawPress.Reset();
    }
  }
  // _drag and dragging are tested again because handlers have just run and may have changed them.
  if (_event.dragging && _drag && moved) Send<IDragHandler>(_drag, &IDragHandler::OnDrag);
}

void EventSystem::Release() {
  _pressed = false;
  Send<IPointerUpHandler>(_press, &IPointerUpHandler::OnPointerUp);
  // A click requires that the pressed object is also the click handler under the pointer now;
  // sliding off before release gives OnPointerUp but no click.
  GameObject* clickUnder = FindHandler<IPointerClickHandler>(_event.pointerCurrentRaycast.gameObject);
  if (_press && _press.Get() == clickUnder && _event.eligibleForClick)
    Send<IPointerClickHandler>(_press, &IPointerClickHandler::OnPointerClick);
  if (_drag && _event.dragging) Send<IEndDragHandler>(_drag, &IEndDragHandler::OnEndDrag);
  _event.eligibleForClick = false;
  _event.dragging = false;
  // _lastPress is left alone, since Press needs it to count the next click.
  _press.Reset();
  _rawPress.Reset();
  _drag.Reset();
  SyncEvent();
}

}  // namespace engine
