#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Input.h"
#include "engine/core/Installed.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Invoker.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/PrivacyService.h"
#include "engine/services/RemoteValues.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/services/StoreReviewService.h"
#include "engine/storage/Storage.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/Tweens.h"

namespace engine {

// Built in the order written and destroyed in reverse, so the scenes (last) go before the pool,
// tweens, delayed calls and routines their objects hold, and those before the services and the
// save folder that components listen to and write.
struct Engine::Subsystems {
  detail::TimeState time;
  detail::InputState input;
  detail::StorageState storage;
  RemoteValues remote;
  RewardedVideoService videos;
  PrivacyService privacy;
  StoreReviewService storeReview;
  RoutineScheduler routines;
  Invoker invoker;
  detail::TweenEngine tweens;
  ObjectPool pool;
  SceneManager scenes;
};

namespace {

void StopRoutinesOf(Component& component) { RoutineScheduler::Instance().StopOwner(component.Id()); }

void ForgetComponent(Component& component) {
  RoutineScheduler::Instance().StopOwner(component.Id());
  Invoker::Instance().CancelOwner(component.Id());
}

// Tweens bound to an object stop as soon as it is destroyed, not at the end of the frame.
void KillTweensOf(Object& object) { Tweens::Kill(object.Id()); }

}  // namespace

Engine::Engine() : _own(std::make_unique<Subsystems>()) {
  assert(_current == nullptr && "only one Engine may exist at a time");
  _current = this;
  Subsystems& own = *_own;
  Installed<detail::TimeState>::Install(own.time);
  Installed<detail::InputState>::Install(own.input);
  Installed<detail::StorageState>::Install(own.storage);
  Installed<RemoteValues>::Install(own.remote);
  Installed<RewardedVideoService>::Install(own.videos);
  Installed<PrivacyService>::Install(own.privacy);
  Installed<StoreReviewService>::Install(own.storeReview);
  Installed<RoutineScheduler>::Install(own.routines);
  Installed<Invoker>::Install(own.invoker);
  Installed<detail::TweenEngine>::Install(own.tweens);
  Installed<ObjectPool>::Install(own.pool);
  Installed<SceneManager>::Install(own.scenes);
  // Routines stop when their component is deactivated or destroyed; delayed calls only on destroy.
  Lifecycle::onDeactivated = &StopRoutinesOf;
  Lifecycle::onDestroyed = &ForgetComponent;
  Lifecycle::onDestroyRequested = &KillTweensOf;
  own.scenes.sceneUnloading.AddListener([&pool = own.pool](Scene& scene) { pool.ForgetScene(scene); });
  own.scenes.unloadUnusedAssets.AddListener([] { Resources::UnloadUnusedAssets(); });
}

Engine::~Engine() {
  Subsystems& own = *_own;
  // Everything is still installed here: what the scenes' objects call on the way out works.
  own.scenes.Reset();
  own.pool.Clear();
  own.routines.StopAll();
  own.invoker.CancelAll();
  own.tweens.Clear();  // no kill callbacks: what they would touch is gone already
  Lifecycle::onDeactivated = nullptr;
  Lifecycle::onDestroyed = nullptr;
  Lifecycle::onDestroyRequested = nullptr;
  // Emptied above; a static call from the members' own destructors would be a fault, and asserts.
  Installed<SceneManager>::Uninstall();
  Installed<ObjectPool>::Uninstall();
  Installed<detail::TweenEngine>::Uninstall();
  Installed<Invoker>::Uninstall();
  Installed<RoutineScheduler>::Uninstall();
  Installed<StoreReviewService>::Uninstall();
  Installed<PrivacyService>::Uninstall();
  Installed<RewardedVideoService>::Uninstall();
  Installed<RemoteValues>::Uninstall();
  Installed<detail::StorageState>::Uninstall();
  Installed<detail::InputState>::Uninstall();
  Installed<detail::TimeState>::Uninstall();
  _own.reset();
  _current = nullptr;
}

void Engine::AddSystem(FrameSystem& system) {
  _systems.push_back(&system);
  std::stable_sort(_systems.begin(), _systems.end(),
                   [](const FrameSystem* a, const FrameSystem* b) { return a->order() < b->order(); });
}

void Engine::RemoveSystem(FrameSystem& system) { std::erase(_systems, &system); }

template <class Fn>
void Engine::ForEachActive(FrameHook hook, Fn&& fn) {
  // Only the components whose type overrides the hook. Components added during this walk run
  // from the next frame; destroyed ones are null or marked inactive.
  const SceneManager::ComponentList& list = _own->scenes.componentsWith(hook);
  const size_t count = list.items.size();
  for (size_t i = 0; i < count && i < list.items.size(); ++i) {
    assert(list.active[i] == (list.items[i] && list.items[i]->isActiveAndEnabled()) &&
           "a component's active flag is stale: SceneManager::ActiveChanged was not told");
    if (list.active[i]) fn(*list.items[i]);
  }
}

void Engine::Frame(double realDelta) {
  SceneManager& scenes = _own->scenes;

  // 1. The clock, once.
  Time::BeginFrame(realDelta);

  // 2. Input, a due delivery of remote values, and the interface's pointer events.
  Input::BeginFrame();
  _own->remote.Update(Time::unscaledDeltaTime());
  Storage::Update(Time::unscaledDeltaTime());
  for (FrameSystem* s : _systems) s->PollInput();

  // 3. Fixed steps: FixedUpdate, the physics step, then the events it buffered.
  while (Time::ConsumeFixedStep()) {
    Time::BeginFixedStep();
    ForEachActive(FrameHook::FixedUpdate, [](Component& c) {
      if (c._started) c.FixedUpdate();
    });
    for (FrameSystem* s : _systems) s->FixedStep(Time::fixedDeltaTime());
    for (FrameSystem* s : _systems) s->AfterFixedStep();
    Time::EndFixedStep();
    _own->routines.ResumeFixedStep();
  }

  // 4. Start of components that have not started, then Update.
  {
    const SceneManager::ComponentList& list = scenes.unstarted();
    for (size_t i = 0; i < list.items.size(); ++i) {  // live size: Start may create components that start now
      assert(list.active[i] == (list.items[i] && list.items[i]->isActiveAndEnabled()) &&
             "a component's active flag is stale: SceneManager::ActiveChanged was not told");
      if (!list.active[i]) continue;
      Component& c = *list.items[i];
      scenes.MarkStarted(c);
      c.Start();
    }
  }
  ForEachActive(FrameHook::Update, [](Component& c) {
    if (c._started) c.Update();
  });

  // 5. Timed routines whose wait is over.
  _own->routines.ResumeFrame();

  // 6. Delayed and repeated calls, delayed destroys and pool returns.
  _own->invoker.Update();
  scenes.UpdateDelayed();
  _own->pool.Update();

  // 7. Tweens.
  _own->tweens.Update(Time::deltaTime(), Time::unscaledDeltaTime());

  // 8. LateUpdate.
  ForEachActive(FrameHook::LateUpdate, [](Component& c) {
    if (c._started) c.LateUpdate();
  });

  // 9. Interface layout, the 3D scene and the interface, present.
  for (FrameSystem* s : _systems) s->Render();

  // 10. End-of-frame waits.
  _own->routines.ResumeEndOfFrame();

  // 11. Deferred destruction, then a requested scene load.
  scenes.Flush();
}

void Engine::Step(double seconds, double frameDelta) {
  const auto frames = static_cast<int64_t>(seconds / frameDelta + 0.5);
  for (int64_t i = 0; i < frames && !_quit; ++i) Frame(frameDelta);
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  const auto& list = _own->scenes.components();
  for (size_t i = 0; i < list.size(); ++i)
    if (Component* c = list[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Engine::Quit() {
  if (_quit) return;
  const auto& list = _own->scenes.components();
  for (size_t i = 0; i < list.size(); ++i)
    if (Component* c = list[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
  _quit = true;
}

}  // namespace engine
