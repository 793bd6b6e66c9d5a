/*
 * Runs the UI's part of a frame: PollInput lays out and then processes events, and Render lays out
 * again and submits a newly built draw list. Layout goes from parent to child, so a parent's own
 * layout steps are done before its children are visited.
 */
#include "engine/ui/UiSystem.h"

#include "UiMesh.h"
#include "UiTree.h"
#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

UiSystem::UiSystem() {
  // Room for 1024 quads, at four vertices and six indices each.
  _list.vertices.reserve(4096);
  _list.indices.reserve(6144);
  _list.commands.reserve(64);
  _canvases.reserve(8);
}

UiSystem::~UiSystem() = default;

void UiSystem::PollInput() {
  Layout();
  _events.Process();
}

void UiSystem::Render() {
  // Event handling may have changed texts or sizes since PollInput, so the layout is brought up to
  // date before drawing.
  Layout();
  BuildDrawList();
  Renderer::Current().SubmitUi(_list);
}

void UiSystem::Layout() {
  const auto& roots = Canvas::SortedRoots();
  _canvases.assign(roots.begin(), roots.end());
  const Vector2 screen = Input::screenSize();
  for (Canvas* c : _canvases) {
    c->UpdateMapping(screen);
    LayoutNode(c->gameObject());
  }
}

void UiSystem::LayoutNode(GameObject& object) {
  if (!object.activeInHierarchy() || object.IsDestroyed()) return;
  if (RectTransform* rt = object.rectTransform()) {
    rt->ApplyLayout();
    // The fitter goes before the group, so the group arranges children inside the size already
    // fitted.
    if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Fit();
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->enabled()) group->SetLayout();
  }
  const auto& children = object.transform().children();
  for (size_t i = 0; i < children.size(); ++i) LayoutNode(children[i]->gameObject());
}

void UiSystem::BuildDrawList() {
  _list.Clear();
  UiMesh mesh(_list);
  const auto& roots = Canvas::SortedRoots();
  _canvases.assign(roots.begin(), roots.end());
  for (Canvas* canvas : _canvases) {
    const Matrix4 toScreen = canvas->canvasToScreenMatrix();
    auto visit = [&](Graphic& g, const detail::UiWalkState& state) {
      if (state.hideGraphic || state.alpha <= 0) return;
      // A see-through graphic (a touch area, a blocker) still takes hits but costs no fill.
      if (g.color.a * g.tint().a <= 0) return;
      // IntersectClip stores an empty intersection as width 1e-6 and height 0, which still counts
      // as a clip and is caught here.
      if (detail::HasClip(state.clip) && (state.clip.width <= 1e-5f || state.clip.height <= 0))
        return;  // masked away
      mesh.SetTransform(toScreen * g.rectTransform().localToWorldMatrix());
      mesh.SetClip(state.clip);
      g.Populate(mesh, state.alpha);
    };
    detail::WalkCanvas(*canvas, visit);
  }
}

}  // namespace engine
