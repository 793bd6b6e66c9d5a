#pragma once
// The collider shapes: box, sphere, capsule and static triangle mesh.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  [[nodiscard]] const Vector3& size() const { return _size; }  // = (1, 1, 1), full edge lengths
  void SetSize(const Vector3& size);

 private:
  Vector3 _size{1};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  [[nodiscard]] float radius() const { return _radius; }  // = 0.5; scaled by the largest axis scale
  void SetRadius(float radius);

 private:
  float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  [[nodiscard]] float radius() const { return _radius; }  // = 0.5
  void SetRadius(float radius);
  [[nodiscard]] float height() const { return _height; }  // = 2, end to end including the caps
  void SetHeight(float height);
  [[nodiscard]] int direction() const { return _direction; }  // = 1: the long axis, 0 x, 1 y, 2 z
  void SetDirection(int axis);

 private:
  float _radius = 0.5f;
  float _height = 2;
  int _direction = 1;
};

// A static triangle mesh (level geometry). Under a Rigidbody it is ignored with a warning: the
// simulation moves only convex shapes.
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(Kind::Mesh) {}
  // Three indices per triangle into `vertices` (local units). Bad indices drop the mesh with a log line.
  void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
  [[nodiscard]] const std::vector<Vector3>& vertices() const { return _vertices; }
  [[nodiscard]] const std::vector<uint32_t>& indices() const { return _indices; }

 private:
  std::vector<Vector3> _vertices;
  std::vector<uint32_t> _indices;
};

}  // namespace engine
