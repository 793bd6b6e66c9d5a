#pragma once
// Pointer events for the interface. Each frame (step 2, after the window fed Input) it
// ray-casts the primary pointer against the graphics of every canvas and sends enter / exit,
// down, up, click (down and up on the same object, no drag to another object in between) and
// begin drag / drag / end drag (once the pointer has moved dragThreshold pixels) to handler
// components (EventData.h) on the hit object or its nearest parent that has one.
//
// Ray-casts see graphics with raycastTarget on, on active objects with the component enabled,
// under no canvas group with blocksRaycasts off, inside every mask above them. A graphic with
// alpha 0 still takes hits (an invisible blocker is a common tool); turn blocksRaycasts off on
// a faded panel to let taps through.
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventData.h"

namespace engine {

class EventSystem {
 public:
  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system the interface system runs (the last one made), or null.
  [[nodiscard]] static EventSystem* current() { return _current; }

  float dragThreshold = 10;  // window pixels the pointer moves before a drag starts

  // Every graphic under a window point, the top-most first (higher canvas sortOrder, then
  // later in draw order). `out` is cleared first.
  void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out);
  // Whether the pointer (Input::mousePosition) is over any ray-cast target.
  [[nodiscard]] bool IsPointerOverGameObject();

  // Reads this frame's pointer from Input and sends the events.
  void Process();
  // Forgets the pointer's press, drag and hover state (sends nothing).
  void Reset();
  [[nodiscard]] const PointerEventData& pointer() const { return _event; }

  // The first object from `from` up through its parents with an active, enabled component
  // implementing H; null when none.
  template <class H>
  [[nodiscard]] static GameObject* FindHandler(GameObject* from) {
    for (GameObject* go = from; go; go = go->parentObject())
      if (HasHandler<H>(*go)) return go;
    return nullptr;
  }
  template <class H>
  [[nodiscard]] static bool HasHandler(const GameObject& go) {
    if (!go.activeInHierarchy()) return false;
    for (const auto& c : go.components())
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
  }
  // Calls `fn` on every active, enabled component of `target` implementing H; false if none.
  template <class H>
  static bool Execute(GameObject* target, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    if (!target || !target->activeInHierarchy()) return false;
    bool any = false;
    const auto& comps = target->components();
    for (size_t i = 0; i < comps.size(); ++i) {  // a handler may add components
      if (H* h = dynamic_cast<H*>(comps[i].get()); h && comps[i]->isActiveAndEnabled()) {
        (h->*fn)(e);
        any = true;
      }
    }
    return any;
  }

 private:
  template <class H>
  void Send(const Ref<GameObject>& target, void (H::*fn)(PointerEventData&));
  void SyncEvent();
  void UpdateHover(GameObject* hovered);
  void Press();
  void Move();
  void Release();

  static inline EventSystem* _current = nullptr;
  PointerEventData _event;
  Ref<GameObject> _press, _lastPress, _rawPress, _drag, _enter;
  std::vector<Ref<GameObject>> _hoverChain, _newChain;
  std::vector<RaycastResult> _hits, _canvasHits;
  std::vector<class Canvas*> _canvases;
  bool _pressed = false;
  bool _hasPosition = false;
};

}  // namespace engine
