/*
 * Builds the stickman's animation clips from hand-written key poses and wires them into an
 * engine::Animator for the runner, the enemies and the boss. Each clip function states its poses
 * as bone angles, and PoseClip turns them into rotation tracks addressed by bone path. The
 * finished clips sit in one table, built on first use, from which the setup functions copy what a
 * figure needs. Two layers share the skeleton: body clips key the whole figure, while upper clips
 * key the spine, head and arms, or nothing at all. Each Setup function adds its clips first, then
 * any transitions, and last starts a clip on the layers it uses.
 */
#include "game/run/StickmanClips.h"

#include <array>
#include <cassert>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Animator.h"
#include "game/run/Stickman.h"

namespace pitmaw {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationKey;
using engine::Animator;
using engine::ConditionMode;
using engine::Vector3;
using B = StickmanBone;
namespace sp = stickman_parameters;

// Euler degrees per bone, and how far the hips sit above their rest height (reference metres).
// Conventions of the bind pose: a hanging limb turned about -x swings forward, about +x back; a
// positive z turn swings it towards +x (the figure's right); the spine and head lean forward
// about +x and turn right about +y.
struct Pose {
  // Zero-initialised, so a bone that a pose does not name stands at its bind rotation.
  std::array<Vector3, kStickmanBoneCount> rotation{};
  // An offset, not a height: 0 is standing, negative sinks the hips and positive lifts them.
  // PoseClip adds the rest height.
  float hipsY = 0;
};

// Lets a pose list just the bones that differ from the bind pose. If a bone is listed twice, the
// later entry wins. P({}) is the bind pose itself.
Pose P(std::initializer_list<std::pair<B, Vector3>> turns, float hipsY = 0) {
  Pose p;
  for (const auto& [bone, euler] : turns) p.rotation[static_cast<size_t>(bone)] = euler;
  p.hipsY = hipsY;
  return p;
}

// The same pose seen in a mirror across the figure's middle: left and right swap sides.
Pose Mirror(const Pose& p) {
  // Copying first carries hipsY over unchanged, since height has no side.
  Pose m = p;
  // A mirror across the x axis keeps turns about x and reverses those about y and z. Walk's left
  // upper arm at (24, 0, -6) becomes a right upper arm at (24, 0, 6): still swung back, still held
  // away from the body.
  auto flip = [](const Vector3& e) { return Vector3(e.x, -e.y, -e.z); };
  for (auto& e : m.rotation) e = flip(e);
  // Only the paired limbs trade places. Hips, spine and head lie on the middle line, so the flip
  // above is all they need. A new left/right pair of bones has to be listed here too, or its sides
  // would stay unswapped.
  for (auto [l, r] : {std::pair{B::UpperArmL, B::UpperArmR}, std::pair{B::LowerArmL, B::LowerArmR},
                      std::pair{B::UpperLegL, B::UpperLegR}, std::pair{B::LowerLegL, B::LowerLegR}})
    std::swap(m.rotation[static_cast<size_t>(l)], m.rotation[static_cast<size_t>(r)]);
  return m;
}

// One pose and the moment it is reached, in the same unit as the clip's length.
struct PoseKey {
  float time;
  Pose pose;
};

// Hips and legs are left out so that a throw or a flinch on the upper layer has no tracks for
// them, and the legs can go on with the body layer's clip.
constexpr std::array<B, 6> kUpperBody{B::Spine,     B::Head,      B::UpperArmL,
                                      B::LowerArmL, B::UpperArmR, B::LowerArmR};

// Relies on StickmanBone running from 0 to kStickmanBoneCount - 1 without gaps, as the pose arrays
// do.
std::vector<B> AllBones() {
  std::vector<B> all;
  for (int i = 0; i < kStickmanBoneCount; ++i) all.push_back(static_cast<B>(i));
  return all;
}

// A clip of keyed poses. Whole-body clips also key the hips' height.
AnimationClip PoseClip(std::string name, float length, bool loop, std::initializer_list<PoseKey> keys,
                       const std::vector<B>& bones) {
  AnimationClip clip{std::move(name), length, loop, {}};
  // The number of bones alone marks a whole-body clip, so a list passed here must hold no
  // duplicates that would bring a partial set up to the full count.
  const bool wholeBody = bones.size() == static_cast<size_t>(kStickmanBoneCount);
  for (B bone : bones) {
    std::vector<AnimationKey> k;
    // Every listed bone gets a key at every time, even where the pose leaves it at 0. A bone named
    // in one pose and missing from the next therefore turns back to the bind pose instead of
    // keeping its last angle.
    for (const PoseKey& key : keys)
      k.push_back({key.time, engine::Vector4(key.pose.rotation[static_cast<size_t>(bone)], 0)});
    clip.AddTrack(std::string(StickmanBonePath(bone)), AnimatedProperty::LocalRotation, std::move(k));
  }
  // Upper-body clips skip this track. With it they would pull the hips back to a fixed height
  // while the body layer is bobbing or crouching.
  if (wholeBody) {
    // The track holds the hips' full local position, so the offset has to be added to the rest
    // height: Jump's crouch gives 0.98 - 0.25 = 0.73. This number must agree with the skeleton's
    // own rest position. The Rig's scale applies on top, so the same keys fit a small figure and a
    // giant one.
    const float rest = 0.98f;  // the hips' rest height in the reference figure
    std::vector<AnimationKey> k;
    for (const PoseKey& key : keys) k.push_back({key.time, {0, rest + key.pose.hipsY, 0, 0}});
    clip.AddTrack(std::string(StickmanBonePath(B::Hips)), AnimatedProperty::LocalPosition, std::move(k));
  }
  return clip;
}

// For the body layer: all bones plus the hips' height.
AnimationClip BodyClip(std::string name, float length, bool loop, std::initializer_list<PoseKey> keys) {
  return PoseClip(std::move(name), length, loop, keys, AllBones());
}
// For the upper layer: the six bones of kUpperBody and no hips track, so a hipsY or a leg angle in
// such a pose has no effect.
AnimationClip UpperClip(std::string name, float length, bool loop, std::initializer_list<PoseKey> keys) {
  return PoseClip(std::move(name), length, loop, keys, std::vector<B>(kUpperBody.begin(), kUpperBody.end()));
}

// ---- whole body ----

AnimationClip Idle() {
  // A slow breath between two poses. The last key repeats the first so that the loop closes
  // without a jump; the other looping clips built from poses do the same.
  const Pose a = P({{B::Spine, {2, 0, 0}},
                    {B::UpperArmL, {2, 0, -7}},
                    {B::UpperArmR, {2, 0, 7}},
                    {B::LowerArmL, {-10, 0, 0}},
                    {B::LowerArmR, {-10, 0, 0}}});
  // The arms drift from 7 to 10 degrees away from the body. Outwards is negative z on the left and
  // positive z on the right.
  const Pose b = P({{B::Spine, {4, 0, 0}},
                    {B::Head, {-3, 0, 0}},
                    {B::UpperArmL, {0, 0, -10}},
                    {B::UpperArmR, {0, 0, 10}},
                    {B::LowerArmL, {-14, 0, 0}},
                    {B::LowerArmR, {-14, 0, 0}}},
                   -0.012f);
  return BodyClip("Idle", 2.0f, true, {{0, a}, {1.0f, b}, {2.0f, a}});
}

// Half a cycle is written out and Mirror supplies the other half, so a change to one step changes
// both. The head's y turn cancels the spine's (4 against -4), which keeps the face pointing ahead
// while the shoulders twist.
AnimationClip Walk() {
  // Left foot forward, right arm forward; then the legs pass; then the mirror image.
  const Pose stride = P({{B::Spine, {5, -4, 0}},
                         {B::Head, {-3, 4, 0}},
                         {B::UpperLegL, {-28, 0, 0}},
                         {B::LowerLegL, {8, 0, 0}},
                         {B::UpperLegR, {22, 0, 0}},
                         {B::LowerLegR, {22, 0, 0}},
                         {B::UpperArmL, {24, 0, -6}},
                         {B::LowerArmL, {-12, 0, 0}},
                         {B::UpperArmR, {-26, 0, 6}},
                         {B::LowerArmR, {-28, 0, 0}}},
                        -0.03f);
  // The right leg comes through with its knee bent 48 degrees while the left one carries the
  // weight nearly straight. The hips are highest here and lowest in the stride, so they bob twice
  // per cycle, from 0.95 to 0.995.
  const Pose pass = P({{B::Spine, {5, 0, 0}},
                       {B::UpperLegL, {2, 0, 0}},
                       {B::LowerLegL, {4, 0, 0}},
                       {B::UpperLegR, {-14, 0, 0}},
                       {B::LowerLegR, {48, 0, 0}},
                       {B::UpperArmL, {2, 0, -6}},
                       {B::LowerArmL, {-16, 0, 0}},
                       {B::UpperArmR, {-2, 0, 6}},
                       {B::LowerArmR, {-16, 0, 0}}},
                      0.015f);
  return BodyClip(
      "Walk", 1.0f, true,
      {{0, stride}, {0.25f, pass}, {0.5f, Mirror(stride)}, {0.75f, Mirror(pass)}, {1.0f, stride}});
}

// Built like Walk, with a shorter cycle, wider swings and elbows kept bent. The head tips back 10
// degrees against the spine's 14 of forward lean, so the figure looks ahead and not at the ground.
AnimationClip Run() {
  const Pose stride = P({{B::Spine, {14, -7, 0}},
                         {B::Head, {-10, 7, 0}},
                         {B::UpperLegL, {-55, 0, 0}},
                         {B::LowerLegL, {20, 0, 0}},
                         {B::UpperLegR, {32, 0, 0}},
                         {B::LowerLegR, {55, 0, 0}},
                         {B::UpperArmL, {42, 0, -8}},
                         {B::LowerArmL, {-70, 0, 0}},
                         {B::UpperArmR, {-48, 0, 8}},
                         {B::LowerArmR, {-85, 0, 0}}},
                        -0.05f);
  // The trailing knee folds to 100 degrees as the leg passes. The hips go from 0.93 in the stride
  // to 1.03 here.
  const Pose pass = P({{B::Spine, {14, 0, 0}},
                       {B::Head, {-10, 0, 0}},
                       {B::UpperLegL, {5, 0, 0}},
                       {B::LowerLegL, {15, 0, 0}},
                       {B::UpperLegR, {-35, 0, 0}},
                       {B::LowerLegR, {100, 0, 0}},
                       {B::UpperArmL, {0, 0, -8}},
                       {B::LowerArmL, {-80, 0, 0}},
                       {B::UpperArmR, {-5, 0, 8}},
                       {B::LowerArmR, {-80, 0, 0}}},
                      0.05f);
  return BodyClip(
      "Run", 0.6f, true,
      {{0, stride}, {0.15f, pass}, {0.3f, Mirror(stride)}, {0.45f, Mirror(pass)}, {0.6f, stride}});
}

AnimationClip Jump() {
  const Pose crouch = P({{B::Spine, {28, 0, 0}},
                         {B::Head, {-15, 0, 0}},
                         {B::UpperLegL, {-60, 0, 0}},
                         {B::LowerLegL, {95, 0, 0}},
                         {B::UpperLegR, {-60, 0, 0}},
                         {B::LowerLegR, {95, 0, 0}},
                         {B::UpperArmL, {45, 0, -10}},
                         {B::UpperArmR, {45, 0, 10}},
                         {B::LowerArmL, {-10, 0, 0}},
                         {B::LowerArmR, {-10, 0, 0}}},
                        -0.25f);
  // A hanging arm points straight ahead at -90 and straight up at -180, so -165 throws both arms
  // nearly overhead.
  const Pose leap = P({{B::Spine, {-6, 0, 0}},
                       {B::Head, {-12, 0, 0}},
                       {B::UpperLegL, {6, 0, 0}},
                       {B::LowerLegL, {10, 0, 0}},
                       {B::UpperLegR, {14, 0, 0}},
                       {B::LowerLegR, {25, 0, 0}},
                       {B::UpperArmL, {-165, 0, -20}},
                       {B::UpperArmR, {-165, 0, 20}},
                       {B::LowerArmL, {-10, 0, 0}},
                       {B::LowerArmR, {-10, 0, 0}}},
                      0.1f);
  // Child turns add to the parent's: thigh -80 and shin +110 leave the shin 30 degrees behind the
  // vertical, with the knees drawn up in front.
  const Pose tuck = P({{B::Spine, {20, 0, 0}},
                       {B::Head, {-5, 0, 0}},
                       {B::UpperLegL, {-80, 0, 0}},
                       {B::LowerLegL, {110, 0, 0}},
                       {B::UpperLegR, {-80, 0, 0}},
                       {B::LowerLegR, {110, 0, 0}},
                       {B::UpperArmL, {-120, 0, -35}},
                       {B::UpperArmR, {-120, 0, 35}},
                       {B::LowerArmL, {-40, 0, 0}},
                       {B::LowerArmR, {-40, 0, 0}}},
                      0.05f);
  // The tuck is keyed at 0.6 and again at 0.9, which holds it still until the clip ends. No
  // landing is part of the clip.
  return BodyClip("Jump", 0.9f, false,
                  {{0, P({})}, {0.15f, crouch}, {0.35f, leap}, {0.6f, tuck}, {0.9f, tuck}});
}

// The head hangs from the spine, so their leans add up: 24 and 38 degrees make about 62.
AnimationClip Sad() {
  const Pose slump = P({{B::Spine, {24, 0, 0}},
                        {B::Head, {38, -12, 0}},
                        {B::UpperArmL, {6, 0, -3}},
                        {B::UpperArmR, {6, 0, 3}},
                        {B::LowerArmL, {-4, 0, 0}},
                        {B::LowerArmR, {-4, 0, 0}},
                        {B::UpperLegL, {-4, 0, 0}},
                        {B::LowerLegL, {8, 0, 0}},
                        {B::UpperLegR, {-4, 0, 0}},
                        {B::LowerLegR, {8, 0, 0}}},
                       -0.03f);
  // Starts as a copy so that arms, legs and hips stay still and just the head and spine move.
  Pose other = slump;
  other.rotation[static_cast<size_t>(B::Head)] = {40, 12, 0};  // a slow shake of the head
  other.rotation[static_cast<size_t>(B::Spine)] = {27, 0, 0};
  return BodyClip("Sad", 2.4f, true, {{0, slump}, {1.2f, other}, {2.4f, slump}});
}

AnimationClip Victory() {
  const Pose up = P({{B::Spine, {-6, 0, 0}},
                     {B::Head, {-15, 0, 0}},
                     {B::UpperArmL, {-160, 0, -28}},
                     {B::UpperArmR, {-160, 0, 28}},
                     {B::LowerArmL, {-20, 0, 0}},
                     {B::LowerArmR, {-20, 0, 0}}});
  // Copies the raised-arms pose and changes what the hop needs. Head and spine keep the values of
  // `up`, and the legs, which `up` leaves at 0, get their bend here.
  Pose hop = up;
  hop.hipsY = 0.14f;
  hop.rotation[static_cast<size_t>(B::UpperArmL)] = {-172, 0, -40};
  hop.rotation[static_cast<size_t>(B::UpperArmR)] = {-172, 0, 40};
  hop.rotation[static_cast<size_t>(B::LowerArmL)] = {0, 0, 0};
  hop.rotation[static_cast<size_t>(B::LowerArmR)] = {0, 0, 0};
  hop.rotation[static_cast<size_t>(B::UpperLegL)] = {-25, 0, 0};
  hop.rotation[static_cast<size_t>(B::LowerLegL)] = {45, 0, 0};
  hop.rotation[static_cast<size_t>(B::UpperLegR)] = {-25, 0, 0};
  hop.rotation[static_cast<size_t>(B::LowerLegR)] = {45, 0, 0};
  return BodyClip("Victory", 0.8f, true, {{0, up}, {0.4f, hop}, {0.8f, up}});
}

// A heavier Walk: a longer cycle, arms held 22 degrees out instead of 6, and a sideways roll of
// the spine (z 4) that the head partly undoes (z -3). Mirror reverses the roll too, so the body
// leans over to each side in turn.
AnimationClip BossWalk() {
  const Pose stomp = P({{B::Spine, {7, -5, 4}},
                        {B::Head, {-6, 5, -3}},
                        {B::UpperLegL, {-25, 0, 0}},
                        {B::LowerLegL, {6, 0, 0}},
                        {B::UpperLegR, {20, 0, 0}},
                        {B::LowerLegR, {18, 0, 0}},
                        {B::UpperArmL, {18, 0, -22}},
                        {B::LowerArmL, {-35, 0, 0}},
                        {B::UpperArmR, {-22, 0, 22}},
                        {B::LowerArmR, {-45, 0, 0}}},
                       -0.05f);
  const Pose lift = P({{B::Spine, {7, 0, 0}},
                       {B::UpperLegL, {0, 0, 0}},
                       {B::LowerLegL, {4, 0, 0}},
                       {B::UpperLegR, {-30, 0, 0}},
                       {B::LowerLegR, {55, 0, 0}},
                       {B::UpperArmL, {0, 0, -22}},
                       {B::LowerArmL, {-40, 0, 0}},
                       {B::UpperArmR, {0, 0, 22}},
                       {B::LowerArmR, {-40, 0, 0}}},
                      0.02f);
  return BodyClip("BossWalk", 1.4f, true,
                  {{0, stomp}, {0.35f, lift}, {0.7f, Mirror(stomp)}, {1.05f, Mirror(lift)}, {1.4f, stomp}});
}

// The right leg kicks and the left one stands. The clip starts and ends in the same stance, but
// does not loop.
AnimationClip Kick() {
  const Pose stance = P({{B::UpperArmL, {0, 0, -20}}, {B::UpperArmR, {0, 0, 20}}});
  const Pose windUp = P({{B::Spine, {-8, 10, 0}},
                         {B::Head, {5, -8, 0}},
                         {B::UpperLegR, {40, 0, 0}},
                         {B::LowerLegR, {70, 0, 0}},
                         {B::UpperLegL, {-8, 0, 0}},
                         {B::LowerLegL, {15, 0, 0}},
                         {B::UpperArmL, {-30, 0, -45}},
                         {B::UpperArmR, {20, 0, 45}},
                         {B::LowerArmL, {-30, 0, 0}},
                         {B::LowerArmR, {-30, 0, 0}}},
                        -0.06f);
  // From wind-up to here the thigh swings from 40 back to 100 forward, 140 degrees between 0.3 and
  // 0.48, while the knee straightens from 70 to 5. Whatever the kick sets off looks right at 0.48,
  // when this pose is reached; it is then held until 0.75.
  const Pose strike = P({{B::Spine, {-16, -8, 0}},
                         {B::Head, {12, 0, 0}},
                         {B::UpperLegR, {-100, 0, 0}},
                         {B::LowerLegR, {5, 0, 0}},
                         {B::UpperLegL, {8, 0, 0}},
                         {B::LowerLegL, {12, 0, 0}},
                         {B::UpperArmL, {-60, 0, -55}},
                         {B::UpperArmR, {40, 0, 50}},
                         {B::LowerArmL, {-20, 0, 0}},
                         {B::LowerArmR, {-20, 0, 0}}},
                        0.02f);
  return BodyClip("Kick", 1.0f, false,
                  {{0, stance}, {0.3f, windUp}, {0.48f, strike}, {0.75f, strike}, {1.0f, stance}});
}

// Tips the whole figure onto its back by turning the hips, which carry every other bone. The root
// does not move.
AnimationClip Fall() {
  const Pose reel = P({{B::Hips, {-20, 0, 0}},
                       {B::Spine, {-10, 0, 0}},
                       {B::Head, {-20, 0, 0}},
                       {B::UpperArmL, {-110, 0, -50}},
                       {B::UpperArmR, {-110, 0, 50}},
                       {B::UpperLegL, {-15, 0, 0}},
                       {B::LowerLegL, {20, 0, 0}},
                       {B::UpperLegR, {5, 0, 0}},
                       {B::LowerLegR, {10, 0, 0}}},
                      -0.05f);
  // At -82 degrees the body lies almost flat, and the hips must come down with it: 0.98 - 0.8 =
  // 0.18. Without the drop the figure would lie in the air at standing hip height.
  const Pose down = P({{B::Hips, {-82, 0, 0}},
                       {B::Spine, {-5, 0, 0}},
                       {B::Head, {10, 0, 0}},
                       {B::UpperArmL, {-160, 0, -70}},
                       {B::UpperArmR, {-160, 0, 70}},
                       {B::LowerArmL, {-20, 0, 0}},
                       {B::LowerArmR, {-20, 0, 0}},
                       {B::UpperLegL, {-45, 0, 0}},
                       {B::LowerLegL, {30, 0, 0}},
                       {B::UpperLegR, {-25, 0, 0}},
                       {B::LowerLegR, {15, 0, 0}}},
                      -0.8f);
  // The lying pose is also the last key, so the clip ends on the ground and not back on its feet.
  return BodyClip("Fall", 1.2f, false, {{0, P({})}, {0.35f, reel}, {1.0f, down}, {1.2f, down}});
}

// ---- upper body ----

AnimationClip Throw() {
  // Ready, the arm drawn back over the shoulder, the release, the follow-through, ready again.
  const Pose ready = P({{B::Spine, {4, 8, 0}},
                        {B::UpperArmR, {-120, 0, 12}},
                        {B::LowerArmR, {-60, 0, 0}},
                        {B::UpperArmL, {-30, 0, -12}},
                        {B::LowerArmL, {-40, 0, 0}}});
  // At -200 the upper arm is 20 degrees past straight up, behind the head. Written as 160 it would
  // be the same direction, but far from ready's -120 if the numbers are blended one by one: 280
  // degrees the wrong way round instead of 80.
  const Pose drawn = P({{B::Spine, {-4, 28, 0}},
                        {B::Head, {0, -20, 0}},
                        {B::UpperArmR, {-200, 0, 18}},
                        {B::LowerArmR, {-70, 0, 0}},
                        {B::UpperArmL, {-70, 0, -20}},
                        {B::LowerArmL, {-20, 0, 0}}});
  // The fastest part of the clip: the arm covers 125 degrees, from -200 to -75, between 0.2 and
  // 0.34. A thrown object fits the motion if it leaves the hand at 0.34 of each 0.6 loop.
  const Pose release = P({{B::Spine, {14, -18, 0}},
                          {B::Head, {-6, 14, 0}},
                          {B::UpperArmR, {-75, 0, 8}},
                          {B::LowerArmR, {-8, 0, 0}},
                          {B::UpperArmL, {18, 0, -14}},
                          {B::LowerArmL, {-35, 0, 0}}});
  const Pose follow = P({{B::Spine, {10, -12, 0}},
                         {B::Head, {-4, 10, 0}},
                         {B::UpperArmR, {-35, 0, 0}},
                         {B::LowerArmR, {-20, 0, 0}},
                         {B::UpperArmL, {10, 0, -12}},
                         {B::LowerArmL, {-35, 0, 0}}});
  return UpperClip("Throw", 0.6f, true,
                   {{0, ready}, {0.2f, drawn}, {0.34f, release}, {0.48f, follow}, {0.6f, ready}});
}

AnimationClip Aim() {
  // Arm straight ahead, the other hand steadying it; each loop is one shot's kick.
  const Pose aim = P({{B::Spine, {2, 12, 0}},
                      {B::Head, {0, -10, 0}},
                      {B::UpperArmR, {-88, -8, 0}},
                      {B::LowerArmR, {-2, 0, 0}},
                      {B::UpperArmL, {-72, 0, 30}},
                      {B::LowerArmL, {-35, 0, 0}}});
  // The recoil lifts the arm 14 degrees, from -88 to -102, within 0.05, then takes the remaining
  // 0.25 to settle. Shots fired at another rhythm than 0.3 drift out of step with it.
  Pose kick = aim;
  kick.rotation[static_cast<size_t>(B::UpperArmR)] = {-102, -8, 0};
  kick.rotation[static_cast<size_t>(B::LowerArmR)] = {-10, 0, 0};
  kick.rotation[static_cast<size_t>(B::Spine)] = {-2, 12, 0};
  return UpperClip("Aim", 0.3f, true, {{0, aim}, {0.05f, kick}, {0.3f, aim}});
}

AnimationClip Switch() {
  // The throwing hand goes down to the hip for the next weapon and comes back up.
  const Pose ready = P({{B::Spine, {4, 8, 0}},
                        {B::UpperArmR, {-60, 0, 12}},
                        {B::LowerArmR, {-60, 0, 0}},
                        {B::UpperArmL, {-20, 0, -12}},
                        {B::LowerArmL, {-40, 0, 0}}});
  // The hand is lowest at 0.14, the natural moment to exchange the held object. The head bends
  // down and to the right to follow it.
  const Pose reach = P({{B::Spine, {14, 20, 0}},
                        {B::Head, {22, 15, 0}},
                        {B::UpperArmR, {22, 0, 24}},
                        {B::LowerArmR, {-40, 0, 0}},
                        {B::UpperArmL, {-10, 0, -12}},
                        {B::LowerArmL, {-30, 0, 0}}});
  return UpperClip("Switch", 0.3f, false, {{0, ready}, {0.14f, reach}, {0.3f, ready}});
}

// Snaps into the flinch within 0.08, holds it until 0.22 and eases out by 0.5. It has no leg or
// hips tracks, so the blow shows in the upper body alone.
AnimationClip Hit() {
  const Pose rest = P({});
  const Pose flinch = P({{B::Spine, {-20, 0, 6}},
                         {B::Head, {-28, 10, 0}},
                         {B::UpperArmL, {-40, 0, -65}},
                         {B::UpperArmR, {-40, 0, 65}},
                         {B::LowerArmL, {-50, 0, 0}},
                         {B::LowerArmR, {-50, 0, 0}}});
  return UpperClip("Hit", 0.5f, false, {{0, rest}, {0.08f, flinch}, {0.22f, flinch}, {0.5f, rest}});
}

// Conditions on "WeaponIndex": the pistol (5) and the uzi (7) are aimed, the rest thrown.
std::vector<std::vector<engine::AnimatorCondition>> GunRanges() {
  // Each inner list is a set of conditions that must hold together; the outer list holds
  // alternatives. Bounds at the halves single out one whole number: 5 lies between 4.5 and 5.5,
  // and no whole index can fall on a bound.
  return {{{std::string(sp::kWeaponIndex), ConditionMode::Greater, 4.5f},
           {std::string(sp::kWeaponIndex), ConditionMode::Less, 5.5f}},
          {{std::string(sp::kWeaponIndex), ConditionMode::Greater, 6.5f},
           {std::string(sp::kWeaponIndex), ConditionMode::Less, 7.5f}}};
}
// The exact complement of GunRanges for whole numbers: up to 4, then 6, then 8 and above. Each
// index matches one range in one of the two functions, so a new aimed weapon means changing both.
std::vector<std::vector<engine::AnimatorCondition>> ThrownRanges() {
  return {{{std::string(sp::kWeaponIndex), ConditionMode::Less, 4.5f}},
          {{std::string(sp::kWeaponIndex), ConditionMode::Greater, 5.5f},
           {std::string(sp::kWeaponIndex), ConditionMode::Less, 6.5f}},
          {{std::string(sp::kWeaponIndex), ConditionMode::Greater, 7.5f}}};
}

// One transition per range of `ranges`, each with `extra` conditions.
void AddRanged(Animator& animator, std::string from, std::string to,
               const std::vector<std::vector<engine::AnimatorCondition>>& ranges,
               const std::vector<engine::AnimatorCondition>& extra, float duration,
               bool hasExitTime = false) {
  // A transition's conditions must all hold, so "this range or that one" takes a transition for
  // each. ThrownRanges yields three of them, GunRanges two.
  for (const auto& range : ranges) {
    // A fresh copy each time round, because the list is moved into the transition below.
    std::vector<engine::AnimatorCondition> conditions = extra;
    conditions.insert(conditions.end(), range.begin(), range.end());
    // Designated initialisers must follow the order in which the struct declares its fields, here
    // and in the calls further down. Fields left out keep their defaults.
    animator.AddTransition({.from = from,
                            .to = to,
                            .conditions = std::move(conditions),
                            .hasExitTime = hasExitTime,
                            .exitTime = 1,
                            .layer = kStickmanUpperLayer,
                            .duration = duration});
  }
}

// A yes/no test has no threshold, so 0 just fills the slot.
engine::AnimatorCondition If(std::string_view p) { return {std::string(p), ConditionMode::If, 0}; }
engine::AnimatorCondition IfNot(std::string_view p) { return {std::string(p), ConditionMode::IfNot, 0}; }

// The clips are built once and copied into each animator that uses them.
const AnimationClip& Clip(std::string_view name) {
  // Built on the first call and kept until the program ends, so the returned references stay
  // valid. A new clip function must join the list below, and it is found by the name string it
  // passes on, not by the function's name.
  static const std::vector<AnimationClip> clips = [] {
    std::vector<AnimationClip> all;
    for (AnimationClip (*make)() :
         {Idle, Walk, Run, Jump, Sad, Victory, BossWalk, Kick, Fall, Throw, Aim, Switch, Hit})
      all.push_back(make());
    // A clip without tracks. The upper layer rests on it when the hands are idle, and since it
    // keys no bone, the body clip's arm swing is left alone.
    all.push_back(AnimationClip{"UpperNone", 1, true, {}});
    return all;
  }();
  for (const AnimationClip& c : clips)
    if (c.name == name) return c;
  // With NDEBUG defined the assert vanishes and an unknown name yields the first clip, Idle.
  assert(false && "no stickman clip of that name: see the list in StickmanClips.h");
  return clips.front();
}

void AddClips(Animator& animator, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) animator.AddClip(Clip(name));
}

}  // namespace

// Adds the full set but no transitions, and starts nothing: the caller has to play clips itself.
void AddStickmanClips(Animator& animator) {
  AddClips(animator, {"Idle", "Walk", "Run", "Jump", "Sad", "Victory", "BossWalk", "Kick", "Fall", "Throw",
                      "Aim", "Switch", "Hit", "UpperNone"});
}

void SetupRunnerAnimator(Animator& animator) {
  AddClips(animator,
           {"Idle", "Walk", "Run", "Jump", "Sad", "Victory", "Throw", "Aim", "Switch", "UpperNone"});
  const int body = kStickmanBodyLayer;
  // At a move speed of 5 this transition and the next both match, so Run is added before Walk to
  // come first. A speed of exactly 3 walks. The gait is picked on leaving Idle; no transition
  // leads from Walk to Run or back.
  animator.AddTransition(
      {.from = "Idle",
       .to = "Run",
       .conditions = {If(sp::kWalk), {std::string(sp::kMoveSpeed), ConditionMode::Greater, 3}},
       .layer = body,
       .duration = 0.2f});
  animator.AddTransition(
      {.from = "Idle", .to = "Walk", .conditions = {If(sp::kWalk)}, .layer = body, .duration = 0.2f});
  // An empty `from` ties the transition to no particular clip, so Jump, Sad and Victory can cut in
  // on whatever the body is doing.
  animator.AddTransition(
      {.from = "", .to = "Jump", .conditions = {If(sp::kJump)}, .layer = body, .duration = 0.1f});
  animator.AddTransition(
      {.from = "", .to = "Sad", .conditions = {If(sp::kSad)}, .layer = body, .duration = 0.3f});
  animator.AddTransition(
      {.from = "", .to = "Victory", .conditions = {If(sp::kVictory)}, .layer = body, .duration = 0.2f});

  // Demanding that Switch is off keeps the throw and aim transitions from competing with a weapon
  // change while the trigger is held.
  const std::vector<engine::AnimatorCondition> shooting{If(sp::kShoot), IfNot(sp::kSwitch)};
  AddRanged(animator, "UpperNone", "Throw", ThrownRanges(), shooting, 0.1f);
  AddRanged(animator, "UpperNone", "Aim", GunRanges(), shooting, 0.1f);
  // A weapon index that changes between thrown and aimed during fire leads straight across,
  // without passing through UpperNone.
  AddRanged(animator, "Aim", "Throw", ThrownRanges(), shooting, 0.1f);
  AddRanged(animator, "Throw", "Aim", GunRanges(), shooting, 0.1f);
  animator.AddTransition({.from = "",
                          .to = "Switch",
                          .conditions = {If(sp::kSwitch)},
                          .layer = kStickmanUpperLayer,
                          .duration = 0.05f});
  // These wait for the end of the Switch clip, so the hand finishes its trip to the hip before the
  // next throw or shot. The weapon index then decides between Throw and Aim.
  AddRanged(animator, "Switch", "Throw", ThrownRanges(), {If(sp::kShoot)}, 0.1f, true);
  AddRanged(animator, "Switch", "Aim", GunRanges(), {If(sp::kShoot)}, 0.1f, true);
  // Throw and Aim stop as soon as Shoot goes off, while Switch first plays to its end. From
  // Switch, this transition and the two above test Shoot in opposite ways, so they cannot match
  // together.
  for (const char* from : {"Throw", "Aim", "Switch"})
    animator.AddTransition({.from = from,
                            .to = "UpperNone",
                            .conditions = {IfNot(sp::kShoot)},
                            .hasExitTime = std::string_view(from) == "Switch",
                            .exitTime = 1,
                            .layer = kStickmanUpperLayer,
                            .duration = 0.2f});
  // Both layers need a starting clip: the first transitions of each name Idle or UpperNone as
  // their source.
  animator.Play("Idle", body);
  animator.Play("UpperNone", kStickmanUpperLayer);
}

void SetupEnemyAnimator(Animator& animator) {
  AddClips(animator, {"Idle"});
  // A group of enemies standing side by side must not breathe in step.
  animator.speed = engine::Random::Range(0.85f, 1.15f);
  // Differing speeds alone would still let a group begin in unison, so each figure also starts at
  // a random point of the clip. The speed range makes the 2.0 loop last between about 1.7 and 2.4.
  animator.Play("Idle", kStickmanBodyLayer, engine::Random::Value());
}

void SetupBossAnimator(Animator& animator) {
  AddClips(animator, {"Idle", "BossWalk", "Kick", "Fall", "Hit", "UpperNone"});
  const int body = kStickmanBodyLayer;
  // Idle leads to BossWalk, and nothing here leads back from it; Kick and Fall can follow from any
  // clip because they name no source.
  animator.AddTransition(
      {.from = "Idle", .to = "BossWalk", .conditions = {If(sp::kWalk)}, .layer = body, .duration = 0.25f});
  animator.AddTransition(
      {.from = "", .to = "Kick", .conditions = {If(sp::kKick)}, .layer = body, .duration = 0.15f});
  animator.AddTransition(
      {.from = "", .to = "Fall", .conditions = {If(sp::kFall)}, .layer = body, .duration = 0.2f});
  // On the upper layer, so that a hit shows while the legs carry on with their walk or kick.
  animator.AddTransition({.from = "",
                          .to = "Hit",
                          .conditions = {If(sp::kHit)},
                          .layer = kStickmanUpperLayer,
                          .duration = 0.05f});
  // Has no conditions: reaching the end of Hit is enough. The blend back to UpperNone then hands
  // the arms over to the body clip gradually.
  animator.AddTransition({.from = "Hit",
                          .to = "UpperNone",
                          .hasExitTime = true,
                          .exitTime = 1,
                          .layer = kStickmanUpperLayer,
                          .duration = 0.25f});
  animator.Play("Idle", body);
  animator.Play("UpperNone", kStickmanUpperLayer);
}

}  // namespace pitmaw
