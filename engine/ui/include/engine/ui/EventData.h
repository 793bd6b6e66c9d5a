#pragma once
// What a pointer event carries, and the handler interfaces a component implements to receive
// one. The event system sends each event to the first object, from the hit object up through
// its parents, that has an enabled component implementing the handler.
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct RaycastResult {
  GameObject* gameObject = nullptr;  // the object of the graphic hit
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the root canvas it draws on
  int layer = 0;             // gameObject's layer (Layers names them)
  int sortOrder = 0;         // of the canvas
  int depth = 0;             // draw order within the canvas; higher is on top
  Vector2 screenPosition{0, 0};
  [[nodiscard]] bool isValid() const { return gameObject != nullptr; }
};

struct PointerEventData {
  int button = 0;          // 0 primary (left / first finger)
  Vector2 position{0, 0};  // window pixels, origin lower-left, y up
  Vector2 delta{0, 0};     // since the last event of this pointer
  Vector2 pressPosition{0, 0};
  GameObject* pointerEnter = nullptr;     // the object under the pointer
  GameObject* pointerPress = nullptr;     // the object that took the press
  GameObject* pointerDrag = nullptr;      // the object being dragged
  GameObject* rawPointerPress = nullptr;  // the object hit at the press, handler or not
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  int clickCount = 0;
  float clickTime = 0;  // unscaled time of the last click
  bool used = false;
  void Use() { used = true; }
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Called on the drag target as soon as the pointer goes down on it, before any drag starts
// (a scroll view stops its inertia here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};

}  // namespace engine
