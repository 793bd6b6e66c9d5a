/*
 * Gives each object a slot in one shared table and recycles it on destruction.
 */
#include "engine/core/Object.h"

#include <cstddef>
#include <vector>

namespace engine {
namespace {
detail::ObjectSlots& Table() { return detail::objectSlots; }
}  // namespace

Object::Object() {
  detail::ObjectSlots& t = Table();
  uint32_t index;
  if (!t.free.empty()) {
    // The destructor already advanced this slot's generation, so older ids do not match.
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
  detail::ObjectSlots& t = Table();
  // Derived destructors have already run, so refs still read as alive during them.
  ++t.generation[_id.index];
  t.free.push_back(_id.index);
  --t.live;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
