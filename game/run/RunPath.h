#pragma once
// The pieces of the run path, as the run manager and the scene lay them out. Local z runs along
// the path, x across it; the path's top is at y = 0.
//   BuildGate             one multiplier gate across the path: two posts, a beam and a glass
//                         panel that takes the gate's colour, and a trigger the runner passes
//   "PathSection"         the template of one section: kSectionLength of floor with kerbs and step
//                         lines, and its kGatesPerSection gates 10 m apart (at kFirstGateZ, ...)
// Every 10 m step of the path ends 3 m past a gate: a runner that stops 2 m short of a step's end
// has passed that step's gate and no other.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace pitmaw {

class Multiplier;

inline constexpr std::string_view kPathSectionTemplate = "PathSection";

inline constexpr float kPathWidth = 10;      // metres across
inline constexpr float kSectionLength = 30;  // metres along
inline constexpr int kGatesPerSection = 3;
inline constexpr float kFirstGateZ = 7;          // metres from the section's start
inline constexpr float kGateHeight = 3.4f;       // metres: the beam over the glass; the camera rides above it
inline constexpr float kGateLabelHeight = 1.9f;  // metres above the path: the upper middle of the glass

// A piece of the run's scenery: a mesh drawn with `material` under `parent` at local `at`.
engine::GameObject& MeshPart(engine::Transform& parent, std::string name,
                             const std::shared_ptr<const engine::Mesh>& mesh,
                             const std::shared_ptr<engine::Material>& material, const engine::Vector3& at);

// A gate under `parent` at local z `z`, its panel in a neutral colour until the run manager
// gives it its own.
Multiplier& BuildGate(engine::Transform& parent, float z);

// A stretch of floor `length` long from local z `from` under `parent`: the path's top, its kerbs
// and a step line every 10 m.
engine::GameObject& BuildPathFloor(engine::Transform& parent, float from, float length);

// Registers "PathSection" (again after engine::Prefabs::Clear).
void RegisterPathTemplates();

}  // namespace pitmaw
