// Particle systems and trail renderers: emission, motion, lifetime, and what they hand the frame.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::TestWorld;

namespace {

// Drives particle systems and trails mostly by hand, with chosen time steps, so that counts,
// positions and colours can be worked out exactly. Particle tests change the settings after the
// component exists, then clear it with Stop(true) and either play it or emit directly; one test
// instead goes through world frames and activation. The trail tests pass sample times themselves,
// and the last one builds a frame to check the resulting ribbon. The fixed seed makes runs
// repeatable.
ParticleSystem& MakeSystem(const Vector3& at = {0, 0, 0}) {
  GameObject& go = CreateGameObject("Effect");
  go.transform().SetPosition(at);
  ParticleSystem& ps = go.AddComponent<ParticleSystem>();
  ps.seed = 99;
  return ps;
}

}  // namespace

TEST(ParticleSystem, BurstsEmitOnceAndParticlesDieAfterTheirLifetime) {
  TestWorld world;
  ParticleSystem& ps = MakeSystem();
  ps.bursts = {{0.5f, 5}, {0, 30}};  // out of order on purpose
  ps.startLifetime = {1, 1};
  ps.duration = 1;
  ps.Stop(true);
  ps.Play();
  ps.Simulate(0.1f);
  EXPECT_EQ(ps.particleCount(), 30);
  // At 0.6 s the later burst has fired and the first is still alive, hence 30 + 5.
  ps.Simulate(0.5f);
  EXPECT_EQ(ps.particleCount(), 35);
  ps.Simulate(0.41f);  // 1.01 s: the first burst is gone, the cycle is over
  EXPECT_EQ(ps.particleCount(), 5);
  // Playing refers to the emission cycle: it ends after 1 s even though five particles are still
  // alive.
  EXPECT_FALSE(ps.isPlaying());
  ps.Simulate(1);
  EXPECT_EQ(ps.particleCount(), 0);

  ps.maxParticles = 10;
  // Emit works on a stopped system too, and the surplus of 40 is dropped.
  ps.Emit(50);
  EXPECT_EQ(ps.particleCount(), 10) << "capped at maxParticles";
}

TEST(ParticleSystem, RateLoopingAndEmissionSwitch) {
  TestWorld world;
  ParticleSystem& ps = MakeSystem();
  ps.rateOverTime = 30;
  ps.looping = true;
  ps.duration = 0.25f;
  // Far longer than the test runs, so no particle dies and the count equals the number emitted.
  ps.startLifetime = {10, 10};
  ps.bursts = {{0, 2}};
  ps.Stop(true);
  ps.Play();
  for (int i = 0; i < 57; ++i) ps.Simulate(1.0f / 60);
  // 0.95 s: 30 a second plus a burst of 2 at the start of each of the four cycles begun.
  EXPECT_NEAR(ps.particleCount(), 28 + 8, 1);
  EXPECT_TRUE(ps.isPlaying());
  ps.SetEmission(false);
  const int before = ps.particleCount();
  // This half second crosses further cycle starts, so the unchanged count shows that bursts are
  // switched off along with the rate.
  for (int i = 0; i < 30; ++i) ps.Simulate(1.0f / 60);
  EXPECT_EQ(ps.particleCount(), before);
}

TEST(ParticleSystem, GravityFactorPullsParticlesDown) {
  TestWorld world;
  for (float gravity : {0.0f, 0.025f, 1.0f}) {
    ParticleSystem& ps = MakeSystem({0, 10, 0});
    // No speed and a point shape put the particle exactly at the system's position, leaving
    // gravity as the one thing that moves it.
    ps.startSpeed = {0, 0};
    ps.shape = ParticleSystem::Shape::Point;
    ps.startLifetime = {5, 5};
    ps.gravityModifier = gravity;
    ps.Stop(true);
    ps.Emit(1);
    for (int i = 0; i < 100; ++i) ps.Simulate(0.01f);
    const ParticleSystem::Particle& p = ps.particles().at(0);
    EXPECT_NEAR(p.velocity.y, -9.81f * gravity, 1e-3f) << gravity;
    // After 1 s the exact drop at full gravity is 4.905 m. Adding velocity in steps of 0.01 s can
    // be off by about 0.049 m, which the tolerance scaled by gravity allows.
    EXPECT_NEAR(p.position.y, 10 - 0.5f * 9.81f * gravity, 0.06f * gravity + 1e-4f) << gravity;
  }
}

TEST(ParticleSystem, ColourAndSizeFollowTheLifetimeCurves) {
  TestWorld world;
  ParticleSystem& ps = MakeSystem();
  ps.startColor = {1, 1, 1, 1};
  ps.colorOverLifetime = Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 0});
  ps.sizeOverLifetime = Curve::Linear(1, 0);
  ps.startSize = {2, 2};
  ps.startLifetime = {2, 2};
  ps.Stop(true);
  ps.Emit(1);
  // One second is half of the lifetime, so red to blue gives 0.5 of each with alpha 0.5, and the
  // size is 2 * 0.5 = 1.
  ps.Simulate(1);
  const auto& p = ps.particles().at(0);
  const Color c = ps.ColorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 1e-4f);
  EXPECT_NEAR(c.b, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
  EXPECT_NEAR(ps.SizeOf(p), 1.0f, 1e-4f);
}

TEST(ParticleSystem, ReplaysWhenShownAgainAndLeavesTheGameRandomAlone) {
  TestWorld world;
  // Taken before the system is created, so the comparison at the end covers setup as well as both
  // plays: particles must not draw from the shared generator.
  const auto before = Random::GetState();
  ParticleSystem& ps = MakeSystem();
  ps.bursts = {{0, 20}};
  ps.startLifetime = {0.2f, 0.2f};
  ps.gameObject().SetActive(false);
  ps.gameObject().SetActive(true);  // shown: plays from the start
  world.Frames(2);
  EXPECT_EQ(ps.particleCount(), 20);
  // Long enough to outlast the 0.2 s lifetime, so the 20 particles seen later must come from a
  // fresh burst.
  world.Frames(30);
  EXPECT_EQ(ps.particleCount(), 0);
  ps.gameObject().SetActive(false);
  ps.gameObject().SetActive(true);
  world.Frames(1);
  EXPECT_EQ(ps.particleCount(), 20);
  EXPECT_EQ(Random::GetState(), before);
}

TEST(TrailRenderer, RecordsMovementExpiresOldPointsAndWipesWhenTimeIsZero) {
  TestWorld world;
  GameObject& go = CreateGameObject("Projectile");
  TrailRenderer& trail = go.AddComponent<TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.1f;
  trail.startWidth = 0.4f;
  trail.endWidth = 0.1f;
  for (int i = 0; i < 10; ++i) {
    // Steps of 0.2 m exceed the minimum distance of 0.1 m, so each sample adds a point.
    go.transform().SetPosition({static_cast<float>(i) * 0.2f, 0, 0});
    trail.Sample(i * 0.05);
  }
  EXPECT_EQ(trail.points().size(), 10u);
  trail.Sample(0.45);  // did not move: no new point
  EXPECT_EQ(trail.points().size(), 10u);
  trail.Sample(0.72);  // points older than 0.5 s leave from the tail
  // The cut-off is 0.72 - 0.5 = 0.22 s: births 0 to 0.20 go, 0.25 to 0.45 stay. The oldest point
  // is at the front.
  ASSERT_EQ(trail.points().size(), 5u);
  EXPECT_NEAR(trail.points().front().birth, 0.25, 1e-9);
  EXPECT_FLOAT_EQ(trail.WidthAt(0), 0.4f);
  EXPECT_FLOAT_EQ(trail.WidthAt(1), 0.1f);

  trail.time = -1;  // how a pooled projectile clears its streak
  trail.Sample(0.8);
  EXPECT_TRUE(trail.points().empty());
}

TEST(TrailRenderer, BecomesOneRibbonFacingTheCamera) {
  TestWorld world;
  NullRenderer renderer;
  // The camera takes its pixel size from the current renderer, so one must be set before the frame
  // is built.
  Renderer::SetCurrent(&renderer);
  GameObject& cam = CreateGameObject("Camera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  for (int t = 0; t < 2; ++t) {
    GameObject& go = CreateGameObject("Projectile");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    trail.startWidth = 1;
    trail.endWidth = 1;
    for (int i = 0; i < 4; ++i) {
      go.transform().SetPosition({static_cast<float>(i), static_cast<float>(t) * 3, 0});
      trail.Sample(0);
    }
  }
  FrameBuilder builder;
  RenderFrame frame;
  builder.Build(frame);
  // Cleared before the checks, because a failing ASSERT returns early and would leave a pointer to
  // the destroyed local renderer.
  Renderer::SetCurrent(nullptr);
  int trails = 0;
  for (const DrawBatch& b : frame.views[0].batches)
    if (b.kind == BatchKind::Trails) {
      ++trails;
      EXPECT_EQ(b.count, 2u * 3 * 6) << "two trails of four points: three segments of two triangles each";
    }
  EXPECT_EQ(trails, 1);
  // Along x, seen from -z: the ribbon spreads in y, one metre wide.
  const auto& v = frame.trailVertices;
  // The first two vertices are the two edges of the ribbon at one point, so their distance is its
  // width.
  ASSERT_GE(v.size(), 2u);
  EXPECT_NEAR(std::abs(v[0].position.y - v[1].position.y), 1.0f, 1e-4f);
  EXPECT_NEAR(v[0].position.z, 0, 1e-4f);
}
