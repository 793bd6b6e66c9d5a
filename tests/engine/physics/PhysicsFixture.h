/*
 * Builds a small scene, runs it through whole engine frames and records which physics events each
 * object received. A test makes its objects with the builders, adds an EventRecorder to those it
 * wants to watch, advances time with Run, and then reads the recorded events or the transforms.
 * The fixture registers its physics world with the engine before the test body and takes it out
 * afterwards, so the steps happen inside normal frames. Tests that need exactly one step call the
 * physics world directly instead.
 */
#pragma once
// A headless engine with a physics world in its frame, and small builders for test scenes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

// Records the physics events its object receives; optional hooks run inside the event.
class EventRecorder final : public engine::Component {
 public:
  // The name is copied when the event arrives, so it can still be compared after the other object
  // is destroyed. The pointer owns nothing and may dangle by then.
  struct Entry {
    std::string kind;  // "TriggerEnter", "TriggerExit", "CollisionEnter", "CollisionExit"
    engine::Collider* other;
    std::string otherName;
  };
  std::vector<Entry> events;
  // Overwritten by each collision enter and left alone by exits, so it describes the latest
  // impact.
  engine::Collision lastCollision;
  std::function<void(engine::Collider&)> onTriggerEnter, onTriggerExit;
  std::function<void(const engine::Collision&)> onCollisionEnter;

  // The event is stored before the hook runs, so it is already counted if the hook destroys an
  // object or changes the scene.
  void OnTriggerEnter(engine::Collider& other) override {
    events.push_back({"TriggerEnter", &other, other.gameObject().name()});
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    events.push_back({"TriggerExit", &other, other.gameObject().name()});
    if (onTriggerExit) onTriggerExit(other);
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    events.push_back({"CollisionEnter", c.collider, c.gameObject().name()});
    lastCollision = c;
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionExit(const engine::Collision& c) override {
    events.push_back({"CollisionExit", c.collider, c.gameObject().name()});
  }
  // An empty otherName switches the name test off, so events of that kind count whatever the other
  // object is.
  [[nodiscard]] int Count(const std::string& kind, const std::string& otherName = "") const {
    int n = 0;
    for (const auto& e : events)
      if (e.kind == kind && (otherName.empty() || e.otherName == otherName)) ++n;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    // The layer matrix and the query setting are reached through static calls rather than this
    // fixture's world, so what an earlier test set could otherwise carry over.
    engine::Physics::ResetLayerCollisionMatrix();
    engine::Physics::SetQueriesHitTriggers(true);
    world.engine.AddSystem(physics);
  }
  // Members die after this body runs, physics first, so the engine must let go of it here while
  // both still exist.
  ~PhysicsTest() override { world.engine.RemoveSystem(physics); }

  // Runs whole frames at 60 Hz; the physics steps at the fixed 50 Hz inside them.
  void Run(double seconds) { world.Step(seconds); }

  engine::GameObject& Object(const std::string& name, const engine::Vector3& position, int layer = 0,
                             engine::Transform* parent = nullptr) {
    engine::GameObject& go = engine::CreateGameObject(name, parent);
    go.transform().SetPosition(position);
    go.SetLayer(layer);
    return go;
  }
  // Without a Rigidbody the box is static. The size is the full edge length about the centre:
  // height 1 at y -0.5 puts the top at 0.
  engine::GameObject& StaticBox(const std::string& name, const engine::Vector3& position,
                                const engine::Vector3& size, int layer = 0) {
    engine::GameObject& go = Object(name, position, layer);
    go.AddComponent<engine::BoxCollider>().SetSize(size);
    return go;
  }
  engine::GameObject& DynamicBox(const std::string& name, const engine::Vector3& position, float edge = 0.3f,
                                 int layer = 0) {
    engine::GameObject& go = Object(name, position, layer);
    go.AddComponent<engine::Rigidbody>();
    go.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(edge));
    return go;
  }
  engine::GameObject& DynamicSphere(const std::string& name, const engine::Vector3& position,
                                    float radius = 0.25f, int layer = 0) {
    engine::GameObject& go = Object(name, position, layer);
    go.AddComponent<engine::Rigidbody>();
    go.AddComponent<engine::SphereCollider>().SetRadius(radius);
    return go;
  }

  TestWorld world;
  engine::PhysicsWorld physics;
};

}  // namespace pitmaw::testing
