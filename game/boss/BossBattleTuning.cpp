/*
 * Builds a BossBattleTuning by starting from the constructor's values and overwriting them field
 * by field from a JSON table. LoadBossBattleTuning hands each current value to the reader as the
 * fallback, then passes the same object to the three list readers. Those cut oversized lists, and
 * a bad entry is skipped or left blank instead of ending the load. The caller gets a filled struct
 * even when there is no document.
 */
#include "game/boss/BossBattleTuning.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "game/hole/LevelData.h"

namespace pitmaw {
namespace {

using engine::JsonReader;

// Longest list of counted levels the unlock panel is authored for; a longer list is cut here.
constexpr size_t kMaxUnlockLevels = 200;
constexpr size_t kMaxAimPoints = 32;

// "Spine", "UpperArm.L", ...: the last part of the bone's path.
std::optional<StickmanBone> BoneFromName(std::string_view name) {
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    const auto bone = static_cast<StickmanBone>(i);
    const std::string_view path = StickmanBonePath(bone);
    // A path "A/B/Spine" has its last slash at 3, so the text from 4 on, "Spine", is compared; a
    // path without a slash is compared whole.
    const size_t slash = path.rfind('/');
    if (path.substr(slash == std::string_view::npos ? 0 : slash + 1) == name) return bone;
  }
  return std::nullopt;
}

void ReadAimPoints(const JsonReader& r, BossBattleTuning& t) {
  if (!r.Has("aimPoints")) return;
  std::vector<JsonReader> points = r.Array("aimPoints");
  if (points.size() > kMaxAimPoints) {
    engine::LogWarning("{}: field 'aimPoints' holds {} points; the first {} are used", r.source(),
                       points.size(), kMaxAimPoints);
    // This only ever shrinks the list, so the null reader is a filler that resize asks for and
    // never inserts.
    points.resize(kMaxAimPoints, JsonReader(nullptr, r.source()));
  }
  // Points gather here first, so t keeps its built-in ones until at least one entry has proved
  // usable.
  std::vector<BossAimPoint> read;
  for (const JsonReader& p : points) {
    const std::string name = p.String("bone", "Spine");
    const std::optional<StickmanBone> bone = BoneFromName(name);
    if (!bone) {
      p.ReportField(
          "bone", fmt::format("names \"{}\", which is no bone of the stickman; the point is skipped", name));
      continue;
    }
    read.push_back({*bone, p.Has("offset") ? p.Vec3("offset", {0, 0, 0}) : engine::Vector3(0)});
  }
  // An empty list would leave the projectiles nothing to aim at; the built-in points stay then.
  if (read.empty()) {
    r.ReportField("aimPoints", "has no usable point; the built-in points are used");
    return;
  }
  t.aimPoints = std::move(read);
}

// The slot comes from WeaponIndex, not from the kind's place in kWeaponKinds. A partial table is
// enough to change a single kind.
void ReadFireRates(const JsonReader& r, BossBattleTuning& t) {
  if (!r.Has("fireRates")) return;
  const JsonReader rates = r.Object("fireRates");
  if (!rates.valid()) return;
  for (const auto& kind : kWeaponKinds) {
    const std::string name(kind.name);
    if (!rates.Has(name)) {
      rates.ReportField(name, "is missing; that kind keeps its built-in rate");
      continue;
    }
    // Faster than one burst a frame would only pile bursts into the same frame.
    t.fireRates[static_cast<size_t>(WeaponIndex(kind.type))] =
        rates.Float(name, t.fireRates[static_cast<size_t>(WeaponIndex(kind.type))], 0.016f, 10);
  }
}

// Position carries the meaning: the list is indexed by counted level, so each entry kept adds
// exactly one element, blank or not. Given a null, an unknown type and a valid entry, the valid
// one lands at index 2; dropping the first two would move its weapon to level 0.
void ReadUnlocks(const JsonReader& r, BossBattleTuning& t) {
  if (!r.Has("unlockDataPerLevel")) return;
  std::vector<JsonReader> entries = r.Array("unlockDataPerLevel");
  if (entries.size() > kMaxUnlockLevels) {
    engine::LogWarning("{}: field 'unlockDataPerLevel' lists {} levels; the first {} are used", r.source(),
                       entries.size(), kMaxUnlockLevels);
    entries.resize(kMaxUnlockLevels, JsonReader(nullptr, r.source()));
  }
  t.unlockDataPerLevel.clear();
  for (const JsonReader& e : entries) {
    // null: this level unlocks nothing, and a won fight goes straight to the end screen.
    if (e.node()->is_null()) {
      t.unlockDataPerLevel.emplace_back();
      continue;
    }
    const std::string type = e.String("type", "");
    const std::optional<WeaponType> kind = WeaponTypeFromName(type);
    if (!kind) {
      e.ReportField("type",
                    fmt::format("names \"{}\", which is no weapon kind; that level shows no unlock", type));
      t.unlockDataPerLevel.emplace_back();
      continue;
    }
    BossUnlockEntry entry;
    entry.type = *kind;
    entry.weaponName = e.String("weaponName", WeaponTypeName(*kind));
    t.unlockDataPerLevel.emplace_back(std::move(entry));
  }
}

}  // namespace

// These values must be in place before any reading: they are the fallbacks, and
// LoadBossBattleTuning dereferences arenaPosition, which is empty until set here.
BossBattleTuning::BossBattleTuning() {
  fireRates.fill(0.15f);
  arenaPosition = engine::Vector2(kHoleStartPosition.x, kHoleStartPosition.z);
  aimPoints = {{StickmanBone::Spine, {0, 0.35f, 0.12f}}, {StickmanBone::Head, {0, 0.17f, 0.1f}}};
}

BossBattleTuning LoadBossBattleTuning(std::string_view resourcePath) {
  BossBattleTuning t;
  const std::string path(resourcePath);
  const auto doc = engine::Resources::LoadJson(path);
  if (!doc) {
    engine::LogError("Boss fight table \"{}\" is unavailable; using the built-in values", path);
    return t;
  }
  // The reader works on doc's raw pointer, so doc has to outlive r and the readers taken from it.
  const JsonReader r(doc.get(), "data/" + path + ".json");
  t.holeScale = r.Float("holeScale", t.holeScale, 0.05f, 2);
  t.holeEatScale = r.Float("holeEatScale", t.holeEatScale, 0.05f, 3);
  t.camFOV = r.Float("camFOV", t.camFOV, 20, 120);
  t.bossScale = r.Float("bossScale", t.bossScale, 0.1f, 20);
  t.walkDuration = r.Float("walkDuration", t.walkDuration, 0.5f, 120);
  t.walkAnimationSpeed = r.Float("walkAnimationSpeed", t.walkAnimationSpeed, 0.05f, 5);
  t.ragdollMass = r.Float("ragdollMass", t.ragdollMass, 1, 10000);
  t.bossSpawn = r.Vec3("bossSpawn", t.bossSpawn);
  t.bossTarget = r.Vec3("bossTarget", t.bossTarget);
  // Absent and null differ: without the field the constructor's position stays, while an explicit
  // null empties the optional.
  if (r.Has("arenaPosition")) {
    if ((*r.node())["arenaPosition"].is_null())
      t.arenaPosition.reset();
    else
      t.arenaPosition = r.Vec2("arenaPosition", *t.arenaPosition);
  }
  t.camPosition = r.Vec3("camPosition", t.camPosition);
  t.camRotation = r.Vec3("camRotation", t.camRotation);
  t.weaponSpawnPoint = r.Vec3("weaponSpawnPoint", t.weaponSpawnPoint);
  ReadFireRates(r, t);
  ReadAimPoints(r, t);
  ReadUnlocks(r, t);
  return t;
}

}  // namespace pitmaw
