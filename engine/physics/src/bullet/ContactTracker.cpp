/*
 * Counts Bullet's manifolds per collider pair and turns changes of that count into enter and exit
 * calls on components. The global callbacks find the tracker through the body's world;
 * ManifoldStarted and ManifoldEnded then only update a record and queue its index, so no component
 * code runs inside them. Deliver resolves the queue into a batch of events and calls the handlers.
 * Records live in a vector and are named by index: a hash table maps pair keys to indices, and a
 * free list hands used ones out again.
 */
#include "bullet/ContactTracker.h"

#include <cassert>

#include "bullet/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::physics {
namespace {

// Table slots come from the low bits, while the lower registration number sits in the key's upper
// 32 bits. The shifts bring those high bits down; without them, pairs that differ only in that
// number would all start at the same slot.
uint64_t Mix(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

// Bullet wants the point as an offset from the centre of mass, hence the subtraction. A body
// without a btRigidBody counts as standing still.
Vector3 VelocityAt(const Body* body, const btVector3& point) {
  const btRigidBody* rigid = body ? body->rigid() : nullptr;
  if (!rigid) return Vector3(0);
  return FromBt(rigid->getVelocityInLocalPoint(point - rigid->getCenterOfMassPosition()));
}

void OnManifoldStarted(btPersistentManifold* const& manifold) {
  Body* body0 = BodyOf(manifold->getBody0());
  Body* body1 = BodyOf(manifold->getBody1());
  if (!body0 || !body1 || body0->world != body1->world || !body0->world) return;
  body0->world->contacts().ManifoldStarted(*manifold, *body0, *body1);
}

void OnManifoldEnded(btPersistentManifold* const& manifold) {
  // ManifoldStarted stores the record index plus one, so 0 is left to mean that no record counts
  // this manifold.
  if (manifold->m_companionIdA == 0) return;
  Body* body0 = BodyOf(manifold->getBody0());
  if (!body0 || !body0->world) return;
  body0->world->contacts().ManifoldEnded(*manifold);
}

}  // namespace

// The table size must stay a power of two, because the probes wrap with size - 1 as a bit mask.
// Grow keeps this by doubling.
ContactTracker::ContactTracker() { _table.assign(256, -1); }
ContactTracker::~ContactTracker() = default;

void ContactTracker::InstallCallbacks() {
  gContactStartedCallback = &OnManifoldStarted;
  gContactEndedCallback = &OnManifoldEnded;
}

// The table needs twice as many slots as pairs to match Insert's load limit: 1000 pairs take it
// from 256 through 512 and 1024 to 2048.
void ContactTracker::Reserve(size_t pairs) {
  _records.reserve(pairs);
  _free.reserve(pairs);
  _queue.reserve(pairs);
  _events.reserve(pairs);
  while (_table.size() < pairs * 2) Grow();
}

int ContactTracker::Find(uint64_t key) const {
  const size_t mask = _table.size() - 1;
  // The loop has no bound of its own. It ends because Insert keeps at least half of the slots
  // empty, so a probe for an absent key reaches a -1.
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
    const int slot = _table[i];
    if (slot < 0) return -1;
    if (_records[static_cast<size_t>(slot)].key == key) return slot;
  }
}

void ContactTracker::Grow() {
  std::vector<int> old = std::move(_table);
  _table.assign(old.size() * 2, -1);
  const size_t mask = _table.size() - 1;
  // Only the indices are placed again, by the keys in their records. The records do not move, so
  // indices held by the queue and by manifolds stay valid.
  for (int slot : old) {
    if (slot < 0) continue;
    size_t i = Mix(_records[static_cast<size_t>(slot)].key) & mask;
    while (_table[i] >= 0) i = (i + 1) & mask;
    _table[i] = slot;
  }
}

int ContactTracker::Insert(uint64_t key) {
  // Keeps the table at most half full: with 256 slots the 128th entry still fits, and the 129th
  // doubles the table first.
  if ((_used + 1) * 2 > _table.size()) Grow();
  int index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<int>(_records.size());
    _records.emplace_back();
  }
  // A reused slot still holds the counts and flags of its former pair, so it is reset before the
  // new key goes in.
  _records[static_cast<size_t>(index)] = Record{};
  _records[static_cast<size_t>(index)].key = key;
  _records[static_cast<size_t>(index)].live = true;
  const size_t mask = _table.size() - 1;
  size_t i = Mix(key) & mask;
  while (_table[i] >= 0) i = (i + 1) & mask;
  _table[i] = index;
  ++_used;
  return index;
}

void ContactTracker::Erase(uint64_t key) {
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  const size_t mask = _table.size() - 1;
  size_t i = Mix(key) & mask;
  while (_table[i] >= 0 && _records[static_cast<size_t>(_table[i])].key != key) i = (i + 1) & mask;
  if (_table[i] < 0) return;
  _table[i] = -1;
  --_used;
  // Example with the hole at 5: an entry at 6 whose home is 5 moves back, while one whose home is
  // 6 stays. Across the end of a 256-slot table, with the hole at 255, an entry at 0 whose home is
  // 255 moves too.
  for (size_t j = (i + 1) & mask; _table[j] >= 0; j = (j + 1) & mask) {
    const size_t home = Mix(_records[static_cast<size_t>(_table[j])].key) & mask;
    // Move the entry at j into the hole at i unless its home lies cyclically in (i, j].
    const bool stays = (i <= j) ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    _table[i] = _table[j];
    _table[j] = -1;
    i = j;
  }
}

void ContactTracker::Free(int index) {
  Record& r = _records[static_cast<size_t>(index)];
  // Erase finds the table entry by comparing keys in the records, so it must run while this record
  // still has its key.
  Erase(r.key);
  r.live = false;
  r.a.Reset();
  r.b.Reset();
  _free.push_back(index);
}

void ContactTracker::Queue(int index) {
  Record& r = _records[static_cast<size_t>(index)];
  if (r.queued) return;
  r.queued = true;
  _queue.push_back(index);
}

void ContactTracker::ManifoldStarted(btPersistentManifold& manifold, Body& body0, Body& body1) {
  if (manifold.getNumContacts() == 0) return;
  const btManifoldPoint& point = manifold.getContactPoint(0);
  Collider* c0 = body0.ColliderAt(point.m_index0);
  Collider* c1 = body1.ColliderAt(point.m_index1);
  if (!c0 || !c1) return;
  uint32_t id0 = WorldImpl::RegistrationOf(*c0), id1 = WorldImpl::RegistrationOf(*c1);
  if (id0 == 0 || id1 == 0 || id0 == id1) return;
  Body* bodyA = &body0;
  Body* bodyB = &body1;
  // Ordering by registration number gives one key whichever way round Bullet lists the bodies: 7
  // and 3 become 3 and 7, with 3 in the upper half.
  if (id0 > id1) {
    std::swap(c0, c1);
    std::swap(id0, id1);
    std::swap(bodyA, bodyB);
  }
  const uint64_t key = (static_cast<uint64_t>(id0) << 32) | id1;
  int index = Find(key);
  if (index < 0) {
    index = Insert(key);
    Record& fresh = _records[static_cast<size_t>(index)];
    fresh.a = c0;
    fresh.b = c1;
    fresh.idA = id0;
    fresh.idB = id1;
    fresh.trigger = body0.kind == Body::Kind::Trigger || body1.kind == Body::Kind::Trigger;
  }
  Record& r = _records[static_cast<size_t>(index)];
  // Sampled when the count rises from zero, but not if the last event was an enter: a pair that
  // lost and regained contact between deliveries keeps its first velocity.
  if (++r.manifolds == 1 && !r.reported) {
    const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5);
    r.relativeVelocity = VelocityAt(bodyB, at) - VelocityAt(bodyA, at);
  }
  r.manifold = &manifold;
  manifold.m_companionIdA = index + 1;
  Queue(index);
}

void ContactTracker::ManifoldEnded(btPersistentManifold& manifold) {
  const int index = manifold.m_companionIdA - 1;
  manifold.m_companionIdA = 0;
  if (index < 0 || static_cast<size_t>(index) >= _records.size()) return;
  Record& r = _records[static_cast<size_t>(index)];
  if (!r.live) return;
  --r.manifolds;
  if (r.manifold == &manifold) r.manifold = nullptr;
  Queue(index);
}

void ContactTracker::Resolve() {
  _events.clear();
  for (int index : _queue) {
    Record& r = _records[static_cast<size_t>(index)];
    r.queued = false;
    // A pair can be freed with its index still in reach of the queue, so dead records are skipped.
    if (!r.live) continue;
    Collider* ca = r.a.Get();
    Collider* cb = r.b.Get();
    const bool alive =
        ca && cb && WorldImpl::RegistrationOf(*ca) == r.idA && WorldImpl::RegistrationOf(*cb) == r.idB;
    const bool touching = r.manifolds > 0;
    // Comparing with the last reported state drops changes that cancel out: a pair that touched
    // and parted within one batch has a count of 0 and reported still false, so it yields no
    // event.
    if (alive && touching != r.reported) {
      r.reported = touching;
      Event& e = _events.emplace_back();
      e.a = ca;
      e.b = cb;
      e.enter = touching;
      e.trigger = r.trigger;
      e.relativeVelocity = r.relativeVelocity;
      if (touching && r.manifold && !r.trigger) {
        const Body* bodyA = WorldImpl::BodyOfCollider(*ca);
        // Side a was chosen by registration number, not by Bullet's body order, so the order has
        // to be looked up before the normal's sign is known.
        const bool aIsBody0 = bodyA && r.manifold->getBody0() == bodyA->object;
        const int n = std::min(r.manifold->getNumContacts(), Collision::kMaxContacts);
        for (int i = 0; i < n; ++i) {
          const btManifoldPoint& p = r.manifold->getContactPoint(i);
          ContactPoint& out = e.contacts[e.contactCount++];
          out.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
          // Bullet's normal points from body1 towards body0.
          out.normal = aIsBody0 ? FromBt(p.m_normalWorldOnB) : -FromBt(p.m_normalWorldOnB);
          out.separation = static_cast<float>(p.getDistance());
          out.thisCollider = ca;
          out.otherCollider = cb;
        }
      }
    }
    // Comes after the event is filled, since Free resets the record's references. The event holds
    // its own.
    if (!touching) Free(index);
  }
  _queue.clear();
}

void ContactTracker::Deliver() {
  // A nested call would clear and refill _events while the loop below is still reading it.
  assert(!_delivering && "physics events are being delivered already");
  _delivering = true;
  Resolve();
  // Handlers may enable, disable or destroy anything; the records they change are queued for the
  // next delivery, and this batch stays as it was resolved.
  for (size_t i = 0; i < _events.size(); ++i) {
    DeliverSide(_events[i], true);
    DeliverSide(_events[i], false);
  }
  _delivering = false;
}

void ContactTracker::DeliverSide(const Event& event, bool sideA) {
  // Looked up again for each side, because a handler on the first side may have destroyed either
  // collider.
  Collider* self = (sideA ? event.a : event.b).Get();
  Collider* other = (sideA ? event.b : event.a).Get();
  if (!self || !other) return;
  if (self->IsDestroyed() || self->gameObject().IsDestroyed() || other->IsDestroyed() ||
      other->gameObject().IsDestroyed())
    return;
  Collision collision;
  if (!event.trigger) {
    collision.collider = other;
    collision.rigidbody = other->attachedRigidbody();
    collision.relativeVelocity = sideA ? event.relativeVelocity : -event.relativeVelocity;
    collision.contactCount = event.contactCount;
    for (int i = 0; i < event.contactCount; ++i) {
      ContactPoint p = event.contacts[i];
      if (!sideA) {
        // The stored normal points towards a. Flipping it for b makes it point towards the
        // receiving collider on both sides.
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
      }
      collision.contacts[i] = p;
    }
  }
  GameObject& object = self->gameObject();
  Rigidbody* body = self->attachedRigidbody();
  DeliverTo(object, event, *other, event.trigger ? nullptr : &collision);
  // A Rigidbody on another object than the collider gets the event as well; when both share one
  // object, the test keeps it from hearing twice.
  if (body && &body->gameObject() != &object && !body->gameObject().IsDestroyed())
    DeliverTo(body->gameObject(), event, *other, event.trigger ? nullptr : &collision);
}

void ContactTracker::DeliverTo(GameObject& object, const Event& event, Collider& other,
                               const Collision* collision) {
  // By index with the live size: a handler may add components to this object.
  const auto& list = object.components();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i].get();
    // Checked just before each call, so a handler that disables a later component on this object
    // also silences it for this event.
    if (!c->isActiveAndEnabled()) continue;
    if (event.trigger) {
      if (event.enter)
        c->OnTriggerEnter(other);
      else
        c->OnTriggerExit(other);
    } else {
      if (event.enter)
        c->OnCollisionEnter(*collision);
      else
        c->OnCollisionExit(*collision);
    }
  }
}

void ContactTracker::Clear() {
  _records.clear();
  _free.clear();
  _queue.clear();
  _events.clear();
  std::fill(_table.begin(), _table.end(), -1);
  _used = 0;
}

}  // namespace engine::physics
