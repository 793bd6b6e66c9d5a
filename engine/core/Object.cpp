/*
 * Gives each Object an id made of a slot index and a generation, so that an id can still be
 * checked after its object is gone. Freed slots are reused, last freed first.
 */
#include "engine/core/Object.h"

#include <cstddef>
#include <vector>

namespace engine {
namespace {

struct Slots {
  std::vector<uint32_t> generation{0};  // slot 0 is the null slot and never used
  std::vector<uint32_t> free;
  size_t live = 0;
};

Slots& Table() {
  static Slots slots;
  return slots;
}

}  // namespace

Object::Object() {
  Slots& t = Table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.generation.size());
    t.generation.push_back(1);
  }
  _id = {index, t.generation[index]};
  ++t.live;
}

Object::~Object() {
  Slots& t = Table();
  // Raising the generation kills old ids: after the object with id {5, 1} dies, slot 5 holds
  // generation 2, so IsAlive rejects {5, 1} even once the slot is reused.
  ++t.generation[_id.index];
  t.free.push_back(_id.index);
  --t.live;
}

bool Object::IsAlive(ObjectId id) {
  const Slots& t = Table();
  return id.index != 0 && id.index < t.generation.size() && t.generation[id.index] == id.generation;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
