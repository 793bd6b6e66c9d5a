#pragma once
// The pooled projectiles, one engine template per weapon kind, registered under the kind's pool
// template name ("Bullet", "Shotgun", "Shuriken", ..., "SMG", "Jerrycan", ...; WeaponType.h). The
// run and the boss fight spawn them from the object pool and return them there; nothing creates
// or destroys one while a level plays.
//
// A projectile, as built from data/run/Projectiles.json:
//   <root>            layer kLayerProjectile; a kinematic Rigidbody and a trigger sphere (what
//                     strikes a boss's "EnemyGiant" trigger), both off until WeaponTrail throws
//                     it; WeaponTrail (the boss fight's flight) and ResetTrail (a reused
//                     projectile starts without a streak)
//     child 0  "Flying"     the flying object: its trail, and under it the spinning model (the
//                           weapon's own model, or a glowing tracer for the pistol and the uzi)
//     child 1  "Explosion"  explosive kinds only, hidden: the blast shown where the throw lands
//                           (whoever throws shows child 0 and hides child 1, then swaps them)
//     last     "Impact"     hidden: WeaponTrail's impactVFX, the flash of a strike
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "game/run/WeaponType.h"

namespace pitmaw {

// One kind's projectile, as data/run/Projectiles.json describes it.
struct ProjectileLook {
  WeaponType type = WeaponType::Bullet;
  bool tracer = false;               // a glowing streak instead of the weapon's model
  float modelScale = 1;              // the model's size in flight
  engine::Vector3 modelRotation{0};  // Euler degrees: turns the model to fly nose first (+z)
  engine::Vector3 spin{0};           // degrees per second about the model's axes
  engine::Color tracerColor = engine::Color::FromHex(0xFFE066);
  float trailWidth = 0.2f;  // metres at the head
  float trailTime = 0.2f;   // seconds a trail point lives
  engine::Color trailColor = engine::Color::FromHex(0xFFFFFF);
  float blastRadius = 2;  // explosive kinds: metres
  engine::Color blastColor = engine::Color::FromHex(0xFF9A2E);
  engine::Color smokeColor = engine::Color::FromHex(0x6B6B6B);
  float impactRadius = 0.8f;  // metres
  engine::Color impactColor = engine::Color::FromHex(0xFFD35C);
  float hitRadius = 0.4f;  // metres, the trigger sphere
  // WeaponTrail's flight values.
  engine::Vector3 initialRotation{0};
  engine::Vector3 finalRotation{0};
  engine::Vector3 initialScale{1};
  engine::Vector3 finalScale{1};
  float impactScale = 1;
  float flightTrailWidth = 0.2f;
};

// "run/Projectiles": one look per kind, in kind order. A missing file or entry is logged and
// that kind gets the defaults above (explosive kinds a plain orange blast).
[[nodiscard]] std::array<ProjectileLook, kWeaponTypeCount> LoadProjectileLooks();

// Registers the eleven projectile templates (again on every call: a reload of the data).
void RegisterProjectileTemplates();

// Builds `perKind` idle projectiles of every kind in the object pool, so a run's first throws
// allocate nothing.
void PrewarmProjectiles(int perKind);

}  // namespace pitmaw
