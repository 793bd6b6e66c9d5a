// The hole phase's physics load: N small bodies resting on a floor, a hole sliding across it, one
// overlap-sphere query per frame around the hole, and the objects in reach switched to the
// swallowing layer so they drop through the opening. The same scene runs through our layer and
// written directly against Bullet, in the same program, alternating, so the ratio compares like
// with like on the machine's state of the moment.
//
// A frame here is one 20 ms physics step, its event delivery, the query and the layer switches.
// Measured after a 3 s warm-up, by which time the untouched bodies sleep.
//
//   bench_physics                      (all sizes; prints a summary table at the end)
//   bench_physics --benchmark_filter=/1000
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "bullet/RecyclingAllocator.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

// Heap allocations through operator new (our code, the engine, the standard library), counted
// while `g_counting` is set. Bullet's own go through the engine's recycling allocator, which
// counts the blocks it takes from the heap.
namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, std::align_val_t align) {
  if (g_counting) ++g_allocations;
  const size_t a = static_cast<size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using engine::Vector3;

constexpr float kDt = 0.02f;
constexpr int kWarmupFrames = 150;    // 3 s: resting bodies fall asleep after 2 s still
constexpr int kMeasuredFrames = 600;  // 12 s of play
constexpr float kEdge = 0.3f;         // body size, metres
constexpr float kSpacing = 0.6f;
constexpr float kOpening = 1.0f;  // hole radius
constexpr float kReach = 2.0f;    // rim boxes reach this far past the opening
constexpr int kRimBoxes = 16;
constexpr float kQueryRadius = 0.8f;
constexpr float kHoleSpeed = 2.0f;  // metres per second
constexpr int kFloorLayer = 8, kSwallowed = 10, kRimLayer = 13;
constexpr int kLevelLayers[] = {6, 9, 11, 12};
constexpr uint32_t kLevelMask = (1u << 6) | (1u << 9) | (1u << 11) | (1u << 12);
constexpr int kMaxResults = 500;

void SetUpMatrix() {
  engine::Physics::ResetLayerCollisionMatrix();
  engine::Physics::IgnoreLayerCollision(kFloorLayer, kSwallowed);
  for (int layer = 0; layer < 32; ++layer)
    if (layer != kSwallowed) engine::Physics::IgnoreLayerCollision(kRimLayer, layer);
}

int GridSide(int n) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); }
Vector3 BodyPosition(int i, int side) {
  return {static_cast<float>(i % side) * kSpacing, kEdge / 2, static_cast<float>(i / side) * kSpacing};
}
// The hole runs along x in rows 1.6 m apart, turning at the ends (both versions follow it).
Vector3 HoleAt(int frame, int side) {
  const float length = static_cast<float>(side) * kSpacing;
  const float travelled = static_cast<float>(frame) * kDt * kHoleSpeed;
  const int row = static_cast<int>(travelled / length);
  const float along = std::fmod(travelled, length);
  const float x = row % 2 ? length - along : along;
  return {x, 0, std::fmod(static_cast<float>(row) * 1.6f, length)};
}

struct RimBox {
  btTransform local;
  btVector3 half;
};
std::vector<RimBox> RimLayout() {
  std::vector<RimBox> boxes;
  const float width = 2 * (kOpening + kReach) * std::tan(3.14159265f / kRimBoxes) * 1.2f;
  for (int i = 0; i < kRimBoxes; ++i) {
    const btQuaternion q(btVector3(0, 1, 0), 2 * 3.14159265f * static_cast<float>(i) / kRimBoxes);
    boxes.push_back(
        {btTransform(q, btTransform(q, btVector3(0, 0, 0)) * btVector3(0, -0.5f, kOpening + kReach / 2)),
         btVector3(width / 2, 0.5f, kReach / 2)});
  }
  return boxes;
}

struct Result {
  std::vector<double> frameMicros;  // one mean per repetition
  double buildMillis = 0;
  double allocationsPerFrame = 0;
  double bulletAllocationsPerFrame = 0;
};
std::map<int, Result> g_ours, g_direct;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Our layer.
class OurScene {
 public:
  explicit OurScene(int n) : _side(GridSide(n)) {
    SetUpMatrix();
    const auto start = std::chrono::steady_clock::now();
    {
      engine::ConstructionScope scope;  // wire each object completely before it wakes
      const float size = static_cast<float>(_side) * kSpacing + 10;
      auto& floor = engine::CreateGameObject("Floor");
      floor.SetLayer(kFloorLayer);
      floor.transform().SetPosition(Vector3(size / 2 - 5, -0.5f, size / 2 - 5));
      floor.AddComponent<engine::BoxCollider>().SetSize(Vector3(size, 1, size));
      for (int i = 0; i < n; ++i) {
        auto& go = engine::CreateGameObject("Item");
        go.SetLayer(kLevelLayers[i % 4]);
        go.transform().SetPosition(BodyPosition(i, _side));
        go.AddComponent<engine::Rigidbody>();
        go.AddComponent<engine::BoxCollider>().SetSize(Vector3(kEdge));
      }
    }
    buildMillis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto& hole = engine::CreateGameObject("Hole");
    hole.SetLayer(kRimLayer);
    hole.transform().SetPosition(HoleAt(0, _side));
    _mover = &hole.AddComponent<engine::Rigidbody>();
    _mover->SetIsKinematic(true);
    for (const RimBox& r : RimLayout()) {
      auto& rim = engine::CreateGameObject("Rim", &hole.transform());
      rim.SetLayer(kRimLayer);
      const btQuaternion q = r.local.getRotation();
      rim.transform().SetLocalRotation(engine::Quaternion(q.w(), q.x(), q.y(), q.z()));
      auto& box = rim.AddComponent<engine::BoxCollider>();
      box.SetSize(Vector3(r.half.x(), r.half.y(), r.half.z()) * 2.0f);
      const btVector3 c = r.local.getBasis().transpose() * r.local.getOrigin();
      box.SetCenter(Vector3(c.x(), c.y(), c.z()));
    }
    _swallowed.reserve(static_cast<size_t>(n));
  }

  ~OurScene() { engine::SceneManager::Get().Reset(); }
  OurScene(const OurScene&) = delete;
  OurScene& operator=(const OurScene&) = delete;

  void Frame() {
    const Vector3 at = HoleAt(++_frame, _side);
    _mover->MovePosition(at);
    _physics.FixedStep(kDt);
    _physics.AfterFixedStep();
    const int found =
        engine::Physics::OverlapSphereNonAlloc(at, kQueryRadius, _results, kMaxResults, kLevelMask);
    for (int i = 0; i < found; ++i) {
      engine::GameObject& go = _results[i]->gameObject();
      go.SetLayer(kSwallowed);
      _swallowed.push_back(&go);
    }
    for (size_t i = 0; i < _swallowed.size();) {
      if (_swallowed[i]->transform().position().y < -3) {
        _swallowed[i]->SetActive(false);  // out of the world below the pit
        _swallowed[i] = _swallowed.back();
        _swallowed.pop_back();
      } else {
        ++i;
      }
    }
  }

  double buildMillis = 0;

 private:
  engine::PhysicsWorld _physics{engine::PhysicsWorld::Settings{Vector3(0, -9.81f, 0), 4096}};
  int _side;
  int _frame = 0;
  engine::Rigidbody* _mover = nullptr;
  engine::Collider* _results[kMaxResults];
  std::vector<engine::GameObject*> _swallowed;
};

// The same scene straight on Bullet: the settings our world uses (pool sizes, no forced bounds
// updates, sleep thresholds, angular damping), poses copied out for the renderer, the same
// query and the same cheap re-filtering.
btScalar Damping(float drag) {
  const double kept = 1.0 / (1.0 + static_cast<double>(drag) * kDt);
  return static_cast<btScalar>(1.0 - std::pow(kept, 1.0 / kDt));
}

class DirectScene {
 public:
  explicit DirectScene(int n)
      : _config(Info()),
        _dispatcher(&_config),
        _world(&_dispatcher, &_broadphase, &_solver, &_config),
        _side(GridSide(n)) {
    SetUpMatrix();
    const auto start = std::chrono::steady_clock::now();
    _world.setGravity(btVector3(0, -9.81f, 0));
    _world.setForceUpdateAllAabbs(false);
    const float size = static_cast<float>(_side) * kSpacing + 10;
    _floorShape = std::make_unique<btBoxShape>(btVector3(size / 2, 0.5f, size / 2));
    _floor = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, _floorShape.get()));
    _floor->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(size / 2 - 5, -0.5f, size / 2 - 5)));
    _world.addRigidBody(_floor.get(), 1 << kFloorLayer,
                        static_cast<int>(engine::Physics::GetLayerCollisionMask(kFloorLayer)));
    _shapes.reserve(static_cast<size_t>(n));
    _bodies.reserve(static_cast<size_t>(n));
    _layers.reserve(static_cast<size_t>(n));
    _poses.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      auto& shape =
          _shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(kEdge / 2, kEdge / 2, kEdge / 2)));
      shape->setMargin(std::min(btScalar(0.04), btScalar(0.25f * kEdge / 2)));
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      auto& body = _bodies.emplace_back(std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shape.get(), inertia)));
      const Vector3 p = BodyPosition(i, _side);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      body->setUserIndex(i);
      body->setDamping(0, Damping(0.05f));
      body->setSleepingThresholds(0.1f, 0.1f);
      const int layer = kLevelLayers[i % 4];
      _layers.push_back(layer);
      _world.addRigidBody(body.get(), 1 << layer,
                          static_cast<int>(engine::Physics::GetLayerCollisionMask(layer)));
    }
    buildMillis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    _holeShape = std::make_unique<btCompoundShape>(false, kRimBoxes);
    for (const RimBox& r : RimLayout()) {
      _rimShapes.push_back(std::make_unique<btBoxShape>(r.half));
      _holeShape->addChildShape(r.local, _rimShapes.back().get());
    }
    _hole =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, _holeShape.get()));
    _hole->setCollisionFlags(_hole->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    _hole->setActivationState(DISABLE_DEACTIVATION);
    _hole->setUserIndex(-1);
    const Vector3 at = HoleAt(0, _side);
    _hole->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    _world.addRigidBody(_hole.get(), 1 << kRimLayer,
                        static_cast<int>(engine::Physics::GetLayerCollisionMask(kRimLayer)));
    _swallowed.reserve(static_cast<size_t>(n));
    _stack.reserve(256);
  }
  ~DirectScene() {
    for (auto& b : _bodies)
      if (b->isInWorld()) _world.removeRigidBody(b.get());
    _world.removeRigidBody(_hole.get());
    _world.removeRigidBody(_floor.get());
  }
  DirectScene(const DirectScene&) = delete;
  DirectScene& operator=(const DirectScene&) = delete;

  void Frame() {
    const Vector3 at = HoleAt(++_frame, _side);
    _hole->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    _world.stepSimulation(kDt, 0);
    for (size_t i = 0; i < _bodies.size(); ++i)
      if (_bodies[i]->isActive()) _poses[i] = _bodies[i]->getWorldTransform();

    struct Gather final : btDbvt::ICollide {
      DirectScene* scene;
      btVector3 center;
      int count = 0;
      void Process(const btDbvtNode* leaf) override {
        if (count >= kMaxResults) return;
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int index = object->getUserIndex();
        if (index < 0 || !(kLevelMask & (1u << scene->_layers[static_cast<size_t>(index)]))) return;
        const btVector3 half(kEdge / 2, kEdge / 2, kEdge / 2);
        const btVector3 local = object->getWorldTransform().invXform(center);
        const btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()),
                                std::clamp(local.y(), -half.y(), half.y()),
                                std::clamp(local.z(), -half.z(), half.z()));
        if ((local - nearest).length2() <= kQueryRadius * kQueryRadius) scene->_found[count++] = index;
      }
    } gather;
    gather.scene = this;
    gather.center = btVector3(at.x, at.y, at.z);
    const btDbvtVolume volume = btDbvtVolume::FromCR(gather.center, kQueryRadius);
    for (btDbvt& set : _broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, _stack, gather);
    for (int i = 0; i < gather.count; ++i) Swallow(_found[i]);

    for (size_t i = 0; i < _swallowed.size();) {
      btRigidBody* b = _bodies[static_cast<size_t>(_swallowed[i])].get();
      if (b->getWorldTransform().getOrigin().y() < -3) {
        _world.removeRigidBody(b);
        _swallowed[i] = _swallowed.back();
        _swallowed.pop_back();
      } else {
        ++i;
      }
    }
  }

  double buildMillis = 0;

 private:
  static btDefaultCollisionConstructionInfo Info() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 4096 * 4;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096 * 4;
    return info;
  }

  void Swallow(int index) {
    _layers[static_cast<size_t>(index)] = kSwallowed;
    btRigidBody* body = _bodies[static_cast<size_t>(index)].get();
    btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = 1 << kSwallowed;
    proxy->m_collisionFilterMask = static_cast<int>(engine::Physics::GetLayerCollisionMask(kSwallowed));
    struct Remover final : btDbvt::ICollide {
      btBroadphaseProxy* self;
      btOverlappingPairCache* cache;
      btDispatcher* dispatcher;
      void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other != self) cache->removeOverlappingPair(self, other, dispatcher);
      }
    } remover;
    remover.self = proxy;
    remover.cache = _world.getPairCache();
    remover.dispatcher = &_dispatcher;
    const btDbvtVolume volume = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
    for (btDbvt& set : _broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, _stack, remover);
    btVector3 lo, hi;
    body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
    const btVector3 t(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    _broadphase.setAabbForceUpdate(proxy, lo - t, hi + t, &_dispatcher);
    body->activate(true);
    _swallowed.push_back(index);
  }

  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  btDiscreteDynamicsWorld _world;
  int _side;
  int _frame = 0;
  std::unique_ptr<btBoxShape> _floorShape;
  std::unique_ptr<btRigidBody> _floor;
  std::vector<std::unique_ptr<btBoxShape>> _shapes;
  std::vector<std::unique_ptr<btRigidBody>> _bodies;
  std::vector<int> _layers;
  std::vector<btTransform> _poses;
  std::vector<std::unique_ptr<btBoxShape>> _rimShapes;
  std::unique_ptr<btCompoundShape> _holeShape;
  std::unique_ptr<btRigidBody> _hole;
  std::vector<int> _swallowed;
  int _found[kMaxResults];
  btAlignedObjectArray<const btDbvtNode*> _stack;
};

template <class Scene>
void RunScene(benchmark::State& state, std::map<int, Result>& results) {
  const int n = static_cast<int>(state.range(0));
  auto scene = std::make_unique<Scene>(n);
  for (int i = 0; i < kWarmupFrames; ++i) scene->Frame();
  g_allocations = 0;
  const uint64_t bulletBefore = engine::physics::RecyclingAllocator::heapAllocations();
  g_counting = true;
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene->Frame();
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  g_counting = false;
  const auto bulletAllocations =
      static_cast<double>(engine::physics::RecyclingAllocator::heapAllocations() - bulletBefore);
  Result& r = results[n];
  r.frameMicros.push_back(total / frames);
  r.buildMillis = std::min(r.buildMillis > 0 ? r.buildMillis : 1e9, scene->buildMillis);
  r.allocationsPerFrame = std::max(r.allocationsPerFrame, static_cast<double>(g_allocations) / frames);
  r.bulletAllocationsPerFrame = std::max(r.bulletAllocationsPerFrame, bulletAllocations / frames);
  state.counters["build_ms"] = scene->buildMillis;
  state.counters["new_per_frame"] = static_cast<double>(g_allocations) / frames;
  state.counters["bullet_heap_per_frame"] = bulletAllocations / frames;
}

void BM_OurLayer(benchmark::State& state) { RunScene<OurScene>(state, g_ours); }
void BM_DirectBullet(benchmark::State& state) { RunScene<DirectScene>(state, g_direct); }

}  // namespace

int main(int argc, char** argv) {
  engine::Engine engine;  // scenes, time and lifecycle as the game has them
  // Alternate the two versions per size so both see the same machine.
  for (int n : {250, 1000, 4000})
    for (int repetition = 0; repetition < 3; ++repetition) {
      benchmark::RegisterBenchmark("OurLayer", BM_OurLayer)
          ->Arg(n)
          ->Iterations(kMeasuredFrames)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark("DirectBullet", BM_DirectBullet)
          ->Arg(n)
          ->Iterations(kMeasuredFrames)
          ->Unit(benchmark::kMicrosecond);
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nmedians of three runs; allocations per frame after warm-up (operator new / Bullet)\n");
  std::printf("%6s  %14s  %15s  %7s  %12s  %12s  %17s  %17s\n", "N", "ours us/frame", "direct us/frame",
              "ratio", "ours build", "direct build", "ours allocs/f", "direct allocs/f");
  for (const auto& [n, ours] : g_ours) {
    const auto it = g_direct.find(n);
    if (it == g_direct.end()) continue;
    const double a = Median(ours.frameMicros), b = Median(it->second.frameMicros);
    std::printf("%6d  %14.1f  %15.1f  %7.3f  %9.2f ms  %9.2f ms  %8.3f / %6.3f  %8.3f / %6.3f\n", n, a, b,
                a / b, ours.buildMillis, it->second.buildMillis, ours.allocationsPerFrame,
                ours.bulletAllocationsPerFrame, it->second.allocationsPerFrame,
                it->second.bulletAllocationsPerFrame);
  }
  return 0;
}
