/*
 * Reads the enemy groups from run/EnemyGroups.json and registers a template for each, besides two
 * templates for single enemies, plain and immune. Registration only stores builders: when a
 * template is placed, its builder makes the objects, and BuildEnemy is the one routine that puts
 * an enemy together, alone or in a group. A placed group keeps references to its enemies, from
 * which the living ones can be counted.
 */
#include "game/run/EnemyGroups.h"

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/resources/JsonReader.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/run/EnemyStickman.h"
#include "game/run/RunLayers.h"
#include "game/run/ShatterEffect.h"
#include "game/run/Stickman.h"
#include "game/run/StickmanClips.h"

namespace pitmaw {
namespace {

constexpr std::string_view kGroupsResource = "run/EnemyGroups";
constexpr size_t kMaxMembers = 6;

}  // namespace

int EnemyGroupData::ImmuneCount() const {
  int n = 0;
  for (const auto& m : members) n += m.immune ? 1 : 0;
  return n;
}

// A shattered enemy may still exist as an object, so both tests are needed: the reference for
// destroyed ones, the flag for broken ones.
int EnemyGroup::AliveCount() const {
  int n = 0;
  for (const auto& e : enemies)
    if (const EnemyStickman* enemy = e.Get(); enemy && !enemy->shattered()) ++n;
  return n;
}

std::vector<EnemyGroupData> LoadEnemyGroups() {
  std::vector<EnemyGroupData> groups;
  const std::string source = "data/" + std::string(kGroupsResource) + ".json";
  const auto doc = engine::Resources::LoadJson(kGroupsResource);
  const engine::JsonReader root(doc.get(), source);
  if (!root.valid()) return groups;
  for (const engine::JsonReader& g : root.Array("groups")) {
    EnemyGroupData data;
    data.name = g.String("name", "");
    // The name becomes the tail of a template name, which the enemy sets in the run's tuning refer
    // to.
    if (data.name.empty() || data.name.find_first_of("/\\ ") != std::string::npos) {
      engine::LogWarning("{}: {}: a group needs a plain name (no spaces or slashes); \"{}\" is skipped",
                         source, g.where(), data.name);
      continue;
    }
    for (const engine::JsonReader& m : g.Array("members")) {
      // Tested before the member is read: six members pass without a message, and a seventh ends
      // the loop with the first six kept.
      if (data.members.size() == kMaxMembers) {
        engine::LogWarning("{}: {}: group \"{}\" has more than {} members; the rest are left out", source,
                           g.where(), data.name, kMaxMembers);
        break;
      }
      EnemyGroupMember member;
      member.position = m.Vec2("position", member.position);
      // Yaw, immunity and scale are optional; when absent, the member faces the runner, can be
      // broken and has scale 1.
      if (m.Has("yaw")) member.yaw = m.Float("yaw", member.yaw, -360, 360);
      if (m.Has("immune")) member.immune = m.Bool("immune", false);
      if (m.Has("scale")) member.scale = m.Float("scale", 1, 0.3f, 3);
      data.members.push_back(member);
    }
    if (data.members.empty()) {
      engine::LogWarning("{}: {}: group \"{}\" has no members; it is skipped", source, g.where(), data.name);
      continue;
    }
    groups.push_back(std::move(data));
  }
  return groups;
}

// The figure comes first, because the animator setup, the capsule's height and the break effect
// all take their data from it.
EnemyStickman& BuildEnemy(engine::GameObject& root, bool immune) {
  root.SetLayer(kLayerEnemy);
  Stickman& figure = BuildStickman(root, StickmanLook::Enemy());
  SetupEnemyAnimator(*figure.animator);
  // The runner's reach test finds the enemy by this capsule (static: it never moves).
  const float h = figure.look.height;
  auto& reach = root.AddComponent<engine::CapsuleCollider>();
  reach.SetRadius(0.35f);
  reach.SetHeight(h);
  // Raised by half the height because the root's origin is at the feet: a figure 1.8 high gets its
  // centre at 0.9.
  reach.SetCenter({0, h / 2, 0});
  auto& enemy = root.AddComponent<EnemyStickman>();
  enemy.figure = &figure;
  enemy._impostor = figure.rig;
  enemy.isImmune = immune;
  enemy.breakVfx = &BuildShatterEffect(figure, root.transform()).transform();
  return enemy;
}

std::vector<std::string> RegisterEnemyTemplates() {
  engine::Prefabs::Register(std::string(kEnemyTemplate),
                            [](engine::GameObject& root) { BuildEnemy(root, false); });
  engine::Prefabs::Register(std::string(kImmuneEnemyTemplate),
                            [](engine::GameObject& root) { BuildEnemy(root, true); });
  std::vector<std::string> names;
  for (EnemyGroupData& data : LoadEnemyGroups()) {
    std::string name = std::string(kEnemyGroupPrefix) + data.name;
    // The group's data is captured by value, since the builder runs later, when the loaded list is
    // gone.
    engine::Prefabs::Register(name, [data](engine::GameObject& root) {
      auto& group = root.AddComponent<EnemyGroup>();
      for (size_t i = 0; i < data.members.size(); ++i) {
        const EnemyGroupMember& m = data.members[i];
        engine::GameObject& go = engine::CreateGameObject(fmt::format("Enemy{}", i + 1), &root.transform());
        // The data's second coordinate is depth, so it goes to z: (1, 2) stands at (1, 0, 2) from
        // the group's origin.
        go.transform().SetLocalPosition({m.position.x, 0, m.position.y});
        go.transform().SetLocalEulerAngles({0, m.yaw, 0});
        go.transform().SetLocalScale(m.scale);
        group.enemies.emplace_back(&BuildEnemy(go, m.immune));
      }
    });
    // Moved only after Register has used the name.
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace pitmaw
