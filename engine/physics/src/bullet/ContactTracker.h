#pragma once
// Turns Bullet's contact manifolds into enter and exit events per pair of colliders.
//
// Bullet calls back when a manifold gets its first contact point and when it loses its last one
// (or is destroyed). A pair of colliders counts its live manifolds; the events are resolved after
// the step from each changed pair's count, so a pair that lost and regained contact before the
// events were read (a re-filtered or rebuilt body) reports nothing, and every enter is followed by
// exactly one exit. Sleeping pairs keep their manifolds and report nothing. A pair whose collider
// left the world (disabled or destroyed) is dropped without an exit.
//
// Records, the pair table and the event buffer grow while the game warms up and are reused after.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace engine {
class GameObject;
}

namespace engine::physics {

struct Body;

class ContactTracker {
 public:
  ContactTracker();
  ~ContactTracker();
  ContactTracker(const ContactTracker&) = delete;
  ContactTracker& operator=(const ContactTracker&) = delete;

  void Reserve(size_t pairs);
  // Points Bullet's global manifold callbacks at the trackers of our worlds.
  static void InstallCallbacks();

  void ManifoldStarted(btPersistentManifold& manifold, Body& body0, Body& body1);
  void ManifoldEnded(btPersistentManifold& manifold);
  // Resolves the changed pairs into events and delivers them to the components of both objects.
  void Deliver();
  // Forgets everything (the world is going away).
  void Clear();

  [[nodiscard]] size_t trackedPairs() const { return _records.size() - _free.size(); }

 private:
  struct Record {
    uint64_t key = 0;
    Ref<Collider> a, b;  // a has the lower registration number
    uint32_t idA = 0, idB = 0;
    int manifolds = 0;
    bool reported = false;  // the last delivered event was an enter
    bool queued = false;
    bool trigger = false;
    bool live = false;
    const btPersistentManifold* manifold = nullptr;  // one live manifold of the pair, for contacts
    Vector3 relativeVelocity{0};                     // b's velocity minus a's, at first touch
  };
  struct Event {
    Ref<Collider> a, b;
    bool enter = false;
    bool trigger = false;
    Vector3 relativeVelocity{0};
    int contactCount = 0;
    ContactPoint contacts[Collision::kMaxContacts];  // as seen from a
  };

  int Find(uint64_t key) const;
  int Insert(uint64_t key);
  void Erase(uint64_t key);
  void Grow();
  void Free(int index);
  void Queue(int index);
  void Resolve();
  void DeliverSide(const Event& event, bool sideA);
  static void DeliverTo(GameObject& object, const Event& event, Collider& other, const Collision* collision);

  std::vector<Record> _records;
  std::vector<int> _free;
  std::vector<int> _table;  // open addressing, linear probing; -1 is empty
  size_t _used = 0;
  std::vector<int> _queue;
  std::vector<Event> _events;
  bool _delivering = false;
};

}  // namespace engine::physics
