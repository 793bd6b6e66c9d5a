/*
 * Keeps the transform hierarchy: each node stores local position, rotation and scale, and caches a
 * world matrix and rotation that are computed on demand. Setters change local values and call
 * MarkDirty, which spreads to the children; world getters call UpdateWorld, which refreshes the
 * ancestors first. World setters convert through the parent and end in the local ones. SetParent
 * also keeps root lists, object ownership and active state in step with the hierarchy.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

void Transform::MarkDirty() {
  if (_dirty) {
    // Children are dirty already when this one is, except those attached since; mark them too.
    for (Transform* c : _children)
      if (!c->_dirty) c->MarkDirty();
    return;
  }
  _dirty = true;
  for (Transform* c : _children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!_dirty) return;
  Matrix4 local = glm::translate(Matrix4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                  glm::scale(Matrix4(1), _localScale);
  if (_parent) {
    _world = _parent->localToWorldMatrix() * local;
    // Kept as its own product of rotations, since the world matrix also carries scale.
    _worldRotation = _parent->rotation() * _localRotation;
  } else {
    _world = local;
    _worldRotation = _localRotation;
  }
  _dirty = false;
  // Counts recomputations, not setter calls: three sets followed by one read add one.
  ++_change;
}

uint64_t Transform::changeCount() const {
  UpdateWorld();
  return _change;
}

const Matrix4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return _world;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& world) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

void Transform::SetLocalPosition(const Vector3& local) {
  _localPosition = local;
  MarkDirty();
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return _worldRotation;
}

void Transform::SetRotation(const Quaternion& world) {
  // World is parent times local, so local is the parent's inverse times world.
  SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * world : world);
}

void Transform::SetLocalRotation(const Quaternion& local) {
  // Repeated products drift from unit length; normalising keeps the quaternion a pure rotation.
  _localRotation = glm::normalize(local);
  MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
  _localScale = scale;
  MarkDirty();
}

// Multiplies the local scales per axis up the chain and ignores rotations, so it is only
// approximate when a rotated node sits under a non-uniform scale.
Vector3 Transform::lossyScale() const {
  Vector3 s = _localScale;
  for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(world, 1));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so a delta of length 2 moves 2 world units whatever
  // the scale.
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  const Quaternion q = math::Euler(eulerDegrees);
  // A world turn multiplies on the left and acts about the world axes; a local turn multiplies on
  // the right and acts about the object's own axes.
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(_localRotation * q);
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 dir = worldTarget - position();
  // This is the squared distance, so a target closer than 1e-6 gives no usable direction and the
  // rotation is left alone.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

Transform* Transform::GetChild(int index) const {
  assert(index >= 0 && index < childCount() && "GetChild index out of range; check childCount first");
  return _children[static_cast<size_t>(index)];
}

// Matches one path segment per level: "Body/Arm" looks for Body among the children, then for Arm
// below it. If the rest is not found under one Body, later siblings of the same name are tried.
Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : _children) {
    if (c->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* found = c->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    const auto& sib = _parent->_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
  }
  const GameObject& go = gameObject();
  if (!go.scene()) return 0;
  const auto& roots = go.scene()->rootObjects();
  return static_cast<int>(std::find(roots.begin(), roots.end(), &go) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts after the item has been removed: moving A to 2 in [A, B, C, D] gives [B, C,
    // A, D]. A negative index means the front, one too large the end.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (_parent) {
    move(_parent->_children, this);
  } else if (Scene* scene = gameObject().scene()) {
    move(scene->_roots, &gameObject());
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  assert((!parent || !parent->IsChildOf(*this)) &&
         "SetParent would make a cycle; a child cannot parent its ancestor");
  GameObject& self = gameObject();
  // World values are read before the links change, as they depend on the old parent.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  Scene* oldScene = self.scene();
  if (_parent) {
    std::erase(_parent->_children, this);
  } else if (oldScene) {
    oldScene->RemoveRoot(self);
  }
  _parent = parent;
  Scene* newScene = parent ? parent->gameObject().scene() : oldScene;
  if (parent)
    parent->_children.push_back(this);
  else if (newScene)
    newScene->AddRoot(self);
  if (newScene != oldScene && oldScene && newScene) {
    // Ownership follows the hierarchy: move the whole subtree to the new parent's scene.
    std::vector<GameObject*> subtree{&self};
    for (size_t i = 0; i < subtree.size(); ++i)
      for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
    for (GameObject* go : subtree) newScene->Adopt(oldScene->Release(*go));
  }

  // When false, the local values are kept and the object takes its place relative to the new
  // parent.
  if (worldPositionStays) {
    if (parent) {
      _localPosition = parent->InverseTransformPoint(worldPos);
      _localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      const Vector3 ps = parent->lossyScale();
      // A world scale of 6 under a parent scale of 2 gives a local 3. A zero parent axis cannot be
      // divided out and yields 0.
      _localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
  }
  MarkDirty();
  self.RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

}  // namespace engine
