// Photographs the end phase's pieces in a window (540 x 960, as the game's), one PNG per scene:
//   weapons_sheet.png         every weapon in its three looks, at the hole phase's distance
//   weapon_<Kind>.png         one weapon's default, "Realistic" and "Crazy" looks up close
//   projectiles_<n>.png       every kind thrown down the path: in flight, landing, the blasts
//   enemy_groups.png          every enemy group template
//   shatter_<n>.png           a group of enemies shattering, four moments
//   ragdoll_<n>.png           the giant gone limp, falling
//   run_frame_<n>.png         the benchmark's run frame: 300 projectiles, 200 enemies shattering
//   runner_weapons.png        the runner holding each kind
//   boss_hits_<n>.png         the boss fight's projectiles flying at the giant and striking it
//   clip_<Name>.png           the runner's clips, each at five moments (boss clips on the giant)
//
//   source scripts/display.sh; build/ci-release/bench/run/run_showcase OUT_DIR [SCENE_PREFIX]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/run/RunScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/hole/LevelData.h"
#include "game/run/EnemyGroups.h"
#include "game/run/EnemyStickman.h"
#include "game/run/RunLayers.h"
#include "game/run/Stickman.h"
#include "game/run/StickmanClips.h"
#include "game/run/StickmanRagdoll.h"
#include "game/run/Weapon.h"
#include "game/run/WeaponModels.h"
#include "game/run/WeaponTrail.h"

namespace {

using namespace pitmaw;
using engine::GameObject;
using engine::Vector3;
constexpr double kFrame = 1.0 / 60.0;

// Whether `at` falls in the frame that starts at `t`.
bool FrameHolds(double t, double at) { return at >= t - 1e-9 && at < t + kFrame - 1e-9; }

// Built by the run_frame scene's build and used by its tick, so it has to outlive both calls. main
// clears it once the scenes are gone.
std::unique_ptr<bench::RunFrame> runFrame;  // the run_frame scene's

// A scene's shots must be listed with rising times: the clock in main only runs forward, so one
// listed late would be taken at once, past its moment.
struct Shot {
  std::string file;
  double at;  // seconds into the scene
};
struct Scene {
  std::string name;
  std::function<void()> build;
  std::vector<Shot> shots;
  std::function<void(double)> tick;  // called before every frame with the scene's time
};

// A figure standing at `x`, frozen `moment` (0 ... 1) into `clip` (and `upper` on the upper layer).
void Pose(float x, float z, const StickmanLook& look, const char* clip, float moment,
          const char* upper = nullptr, float yaw = 180) {
  GameObject& go = engine::CreateGameObject(std::string("Figure_") + clip);
  go.transform().SetPosition({x, 0, z});
  go.transform().SetEulerAngles({0, yaw, 0});
  Stickman& figure = BuildStickman(go, look);
  AddStickmanClips(*figure.animator);
  figure.animator->Play(clip, kStickmanBodyLayer, moment);
  if (upper) figure.animator->Play(upper, kStickmanUpperLayer, moment);
  // Each layer has been started at its moment by now, and speed 0 holds it there however many
  // frames pass before the picture.
  figure.animator->speed = 0;
}

// Only collects recipes: no object is made until main loads a scene and its build runs. By then
// this function has returned, which is why the lambdas capture the locals they need by copy.
std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  const float kWeaponSpacing = 2.6f;

  // Every weapon, three looks side by side, seen from the hole phase's camera height.
  scenes.push_back({"weapons_sheet",
                    [=] {
                      bench::BuildRunStage({0, 30, -16}, {0, 0, 2}, 50);
                      for (int k = 0; k < kWeaponTypeCount; ++k)
                        for (int s = 0; s < 3; ++s) {
                          const auto type = static_cast<WeaponType>(k);
                          // The looks stand side by side at x = -4.5, 0 and 4.5, the kinds in rows
                          // 2.6 apart from z = -11 on; kind 4's row is at z = -0.6. A template
                          // that gives no object leaves a gap.
                          GameObject* w =
                              engine::Instantiate("Weapon_" + std::string(WeaponTypeName(type)),
                                                  Vector3((static_cast<float>(s) - 1) * 4.5f, 0,
                                                          -11 + static_cast<float>(k) * kWeaponSpacing),
                                                  engine::math::Euler({0, 30, 0}));
                          if (w) w->GetComponent<Weapon>()->AssignSkin(s);
                        }
                    },
                    {{"weapons_sheet.png", 0.2}},
                    {}});
  for (int k = 0; k < kWeaponTypeCount; ++k) {
    const auto type = static_cast<WeaponType>(k);
    const std::string name(WeaponTypeName(type));
    scenes.push_back(
        {"weapon_" + name,
         [=] {
           const ObjectTemplate data = LoadTemplate("Weapon_" + name);
           // The larger of height and full width, so the framing follows tall and flat weapons
           // alike. A size of 1 gives a spacing of 1.7 and a camera at y = 4.1 and z = -3.8, aimed
           // at the middle one of the three.
           const float size = std::max(
               data.Height(), 2 * std::max(data.FootprintHalfExtents().x, data.FootprintHalfExtents().y));
           // The three looks one behind the other, the default nearest.
           const float spacing = size * 1.4f + 0.3f;
           bench::BuildRunStage({0, size * 2.6f + 1.5f, -size * 2.2f - 1.6f}, {0, 0, spacing}, 45);
           for (int s = 0; s < 3; ++s) {
             GameObject* w =
                 engine::Instantiate("Weapon_" + name, Vector3(0, 0, static_cast<float>(s) * spacing),
                                     engine::math::Euler({0, 25, 0}));
             if (w) w->GetComponent<Weapon>()->AssignSkin(s);
           }
         },
         {{"weapon_" + name + ".png", 0.2}},
         {}});
  }
  // Every kind thrown down the path at once, from a row across it.
  scenes.push_back(
      {"projectiles",
       [] {
         bench::BuildRunStage({0, 9, -12}, {0, 1, 12}, 60);
       },
       {{"projectiles_flight.png", 0.32},
        {"projectiles_landing.png", 0.52},
        {"projectiles_blasts.png", 0.66}},
       [](double t) {
         // Thrown at 0.05 s, they land at about 0.45 s. The plain ones return to the pool at about
         // 0.55 s and the explosive ones at 1.05 s, so the picture at 0.52 still has both sorts
         // and the one at 0.66 only the blasts.
         if (FrameHolds(t, 0.05))
           for (int k = 0; k < kWeaponTypeCount; ++k) {
             const float x = (static_cast<float>(k) - 5) * 1.0f;
             bench::ThrowProjectile(static_cast<WeaponType>(k), {x * 0.6f, 1.5f, 0}, {x, 0, 16}, 0.4f);
           }
       }});

  // Every enemy group, three by three.
  scenes.push_back({"enemy_groups",
                    [] {
                      bench::BuildRunStage({0, 12, -13}, {0, 0, 8}, 50);
                      int i = 0;
                      for (const EnemyGroupData& g : LoadEnemyGroups()) {
                        const float x = (static_cast<float>(i % 3) - 1) * 4.4f;
                        const float z = static_cast<float>(i / 3) * 5.5f;
                        (void)engine::Instantiate(std::string(kEnemyGroupPrefix) + g.name, Vector3(x, 0, z),
                                                  engine::Quaternion(1, 0, 0, 0));
                        ++i;
                      }
                    },
                    {{"enemy_groups.png", 0.3}},
                    {}});

  // A group shattering: standing, the moment it breaks, the pieces flying, fading.
  scenes.push_back({"shatter",
                    [] {
                      bench::BuildRunStage({0, 5.5f, -7}, {0, 1, 4}, 50);
                      (void)engine::Instantiate("EnemyGroup_ShieldWall5", Vector3(0, 0, 4),
                                                engine::Quaternion(1, 0, 0, 0));
                    },
                    {{"shatter_0_standing.png", 0.25},
                     {"shatter_1_breaking.png", 0.36},
                     {"shatter_2_flying.png", 0.65},
                     {"shatter_3_fading.png", 1.55}},
                    [](double t) {
                      // t is a sum of 1/60 steps, so the frame that starts near 0.3, the
                      // nineteenth, is the one that passes; the margin in FrameHolds absorbs the
                      // rounding. It falls between the pictures at 0.25 and 0.36, which show the
                      // group before and just after the kill.
                      if (!FrameHolds(t, 0.3)) return;
                      for (GameObject* root : engine::SceneManager::Get().activeScene().rootObjects())
                        if (auto* group = root->GetComponent<EnemyGroup>())
                          for (const auto& e : group->enemies)
                            if (EnemyStickman* enemy = e.Get(); enemy && enemy->isAlive) enemy->Kill();
                    }});

  // The giant goes limp and falls.
  scenes.push_back(
      {"ragdoll",
       [] {
         bench::BuildRunStage({0, 8, -22}, {0, 4, 0}, 50);
         GameObject& boss = engine::CreateGameObject("Boss");
         boss.transform().SetEulerAngles({0, 180, 0});
         Stickman& figure = BuildStickman(boss, StickmanLook::GiantBoss());
         SetupBossAnimator(*figure.animator);
         figure.animator->SetTrigger(stickman_parameters::kWalk);
         AddStickmanRagdoll(figure, 400);
       },
       {{"ragdoll_0.png", 0.4}, {"ragdoll_1.png", 1.0}, {"ragdoll_2.png", 1.6}, {"ragdoll_3.png", 3.0}},
       [](double t) {
         if (!FrameHolds(t, 0.45)) return;
         GameObject* boss = engine::SceneManager::Get().activeScene().Find("Boss");
         auto* ragdoll = boss ? boss->GetComponent<StickmanRagdoll>() : nullptr;
         if (!ragdoll) return;
         // Well below the 9.8 of real gravity: a free drop of 4 m takes about 1.4 s here and not
         // 0.9, which spreads the fall over the later pictures. The setting belongs to the physics
         // as a whole, not to this scene's objects.
         engine::Physics::SetGravity({0, -4, 0});
         ragdoll->SetLimp(true);
         // The first three bodies each get 180 backwards and 60 upwards along their own axes, a
         // push that is mostly backwards and not just a drop. The list must hold at least three.
         for (int i = 0; i < 3; ++i) {
           engine::Rigidbody* b = ragdoll->bodies[static_cast<size_t>(i)];
           b->AddForce((b->transform().up() - 3.0f * b->transform().forward()) * 60.0f,
                       engine::ForceMode::Impulse);
         }
       }});

  // The benchmark's frame: 300 projectiles in flight, a wave of 200 enemies going to pieces.
  scenes.push_back({"run_frame",
                    [] { runFrame = std::make_unique<bench::RunFrame>(); },
                    {{"run_frame_0.png", 0.3}, {"run_frame_1.png", 0.9}},
                    [](double t) {
                      // Only the first frame places a wave, so both pictures show the same one. At
                      // 160 m/s the front has swept about 48 m by the first picture and 144 m by
                      // the second.
                      if (FrameHolds(t, 0)) runFrame->PrepareWave();
                      runFrame->Tick(static_cast<float>(kFrame));
                    }});

  // The runner with each weapon in its hand, drawing back to throw.
  scenes.push_back({"runner_weapons",
                    [] {
                      bench::BuildRunStage({0, 6.5f, -9}, {0, 1, 2}, 50);
                      for (int k = 0; k < kWeaponTypeCount; ++k) {
                        GameObject& go = engine::CreateGameObject("Runner");
                        // Four to a row: kind 5 stands at x = -0.8, z = 2.6.
                        go.transform().SetPosition(
                            {(static_cast<float>(k % 4) - 1.5f) * 1.6f, 0, static_cast<float>(k / 4) * 2.6f});
                        go.transform().SetEulerAngles({0, 200, 0});
                        Stickman& figure = BuildStickman(go, StickmanLook::Runner());
                        AddStickmanClips(*figure.animator);
                        figure.animator->Play("Idle", kStickmanBodyLayer, 0.3f);
                        // The two kinds singled out here get the aiming pose, the others the early
                        // part of a throw, over the same idle body.
                        figure.animator->Play(k == 5 || k == 7 ? "Aim" : "Throw", kStickmanUpperLayer, 0.1f);
                        figure.animator->speed = 0;
                        BuildWeaponModel(static_cast<WeaponType>(k), 0, figure.handR, 0.45f);
                      }
                    },
                    {{"runner_weapons.png", 0.1}},
                    {}});

  // The boss fight's throws: every kind flies at the giant and strikes it.
  scenes.push_back(
      {"boss_hits",
       [] {
         bench::BuildRunStage({4, 6, -10}, {0, 4, 12}, 55);
         GameObject& boss = engine::CreateGameObject("Boss");
         boss.transform().SetPosition({0, 0, 16});
         boss.transform().SetEulerAngles({0, 180, 0});
         Stickman& figure = BuildStickman(boss, StickmanLook::GiantBoss());
         SetupBossAnimator(*figure.animator);
         figure.animator->SetTrigger(stickman_parameters::kWalk);
         AddStickmanHitTrigger(figure, kTagEnemyGiant);
       },
       {{"boss_hits_flight.png", 0.55}, {"boss_hits_impact.png", 0.95}},
       [](double t) {
         if (!FrameHolds(t, 0.1)) return;
         GameObject* boss = engine::SceneManager::Get().activeScene().Find("Boss");
         auto* figure = boss ? boss->GetComponent<Stickman>() : nullptr;
         if (!figure) return;
         for (int k = 0; k < kWeaponTypeCount; ++k) {
           const Vector3 from((static_cast<float>(k) - 5) * 0.5f, 1.5f, 0);
           GameObject* p =
               engine::ObjectPool::Get().Spawn(WeaponPoolTemplateName(static_cast<WeaponType>(k)), from);
           // A failed spawn or a projectile without the component leaves flight null, and only
           // that kind is missing. Odd kinds go for the spine and even ones for the head; what is
           // passed is the bone itself, not a point.
           if (auto* flight = p ? p->GetComponent<WeaponTrail>() : nullptr)
             flight->Shoot(&figure->bone(k % 2 ? StickmanBone::Spine : StickmanBone::Head), "", 1);
         }
       }});

  // The clips: five moments of each, left to right.
  struct ClipShot {
    // clip plays on the body layer and upper, when not null, on the upper one; boss picks the
    // giant's look and marks the file name.
    const char* clip;
    const char* upper;
    bool boss;
  };
  for (const ClipShot& c :
       {ClipShot{"Idle", nullptr, false}, ClipShot{"Walk", nullptr, false}, ClipShot{"Run", nullptr, false},
        ClipShot{"Jump", nullptr, false}, ClipShot{"Sad", nullptr, false},
        ClipShot{"Victory", nullptr, false}, ClipShot{"Walk", "Throw", false}, ClipShot{"Walk", "Aim", false},
        ClipShot{"Walk", "Switch", false}, ClipShot{"BossWalk", nullptr, true},
        ClipShot{"BossWalk", "Hit", true}, ClipShot{"Kick", nullptr, true},
        ClipShot{"Fall", nullptr, true}}) {
    // The upper clip names the picture when there is one: Walk with Throw becomes clip_Throw,
    // BossWalk with Hit becomes clip_Hit_Boss. Two rows with the same upper clip and boss flag
    // would collide on scene name and file.
    const std::string name = std::string("clip_") + (c.upper ? c.upper : c.clip) + (c.boss ? "_Boss" : "");
    scenes.push_back({name,
                      [c] {
                        const StickmanLook look = c.boss ? StickmanLook::GiantBoss() : StickmanLook::Runner();
                        // Camera and spacing scale with the figure's height, so the runner and the
                        // giant are framed alike.
                        const float h = look.height;
                        bench::BuildRunStage({0, h * 1.1f, -h * 7.5f}, {0, h * 0.5f, 0}, 40);
                        for (int i = 0; i < 5; ++i)
                          Pose((static_cast<float>(i) - 2) * h * 0.62f, 0, look, c.clip,
                               0.2f * static_cast<float>(i), c.upper, 145);
                      },
                      {{name + ".png", 0.1}},
                      {}});
  }
  return scenes;
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetConsoleLogLevel(engine::LogLevel::Warning);
  const std::filesystem::path out = argc > 1 ? argv[1] : "run-shots";
  const std::string only = argc > 2 ? argv[2] : "";
  std::filesystem::create_directories(out);
  engine::Engine engine;
  std::string error;
  engine::gl::WindowOptions options;
  options.title = "Pitmaw run showcase";
  options.vsync = false;
  auto window = engine::gl::Window::Create(options, error);
  if (!window) {
    std::fprintf(stderr, "run_showcase: %s (run under Xvfb: source scripts/display.sh)\n", error.c_str());
    return 1;
  }
  engine::PhysicsWorld physics;
  engine::RenderSystem render;
  engine.AddSystem(*window);
  engine.AddSystem(physics);
  engine.AddSystem(render);
  // A fixed seed lets the random draws repeat from run to run. It is set once and not per scene,
  // so a scene picked by prefix can draw other numbers than in a full run.
  engine::Random::InitState(7);
  bench::RegisterGameTemplates();

  int written = 0;
  // The list lives as long as this loop, and the registered lambda refers into it, so none of
  // these scenes may be loaded after the loop.
  for (Scene& scene : Scenes()) {
    // Prefix match: weapon takes the sheet and the single weapons, weapon_ only the single ones.
    if (!only.empty() && scene.name.rfind(only, 0) != 0) continue;
    engine::SceneManager::Get().Register(scene.name, [&scene](engine::Scene&) { scene.build(); });
    engine::SceneManager::Get().LoadScene(scene.name);
    engine.Frame(kFrame);  // the load happens at the end of this frame
    // The clock starts after the load frame, so the first tick finds the scene built.
    double t = 0;
    for (const Shot& shot : scene.shots) {
      // Stops at the frame that contains the shot: for 0.32 that is t = 0.317, whose frame ends at
      // 0.333. Every frame, pictured or not, gets one tick and one step, so no scripted moment is
      // skipped or run twice.
      while (t + kFrame < shot.at) {
        if (scene.tick) scene.tick(t);
        engine.Frame(kFrame);
        t += kFrame;
      }
      engine::Screenshot::Capture(out / shot.file);
      if (scene.tick) scene.tick(t);
      engine.Frame(kFrame);
      t += kFrame;
      ++written;
    }
  }
  // The scenes go while window, physics and renderer are still attached, then the run frame that
  // pointed into them, then the systems in the reverse of the order they were added.
  engine::SceneManager::Get().Reset();
  runFrame.reset();
  engine.RemoveSystem(render);
  engine.RemoveSystem(physics);
  engine.RemoveSystem(*window);
  // A prefix that matches no scene ends here with 0 pictures and still returns 0.
  std::printf("run_showcase: %d pictures in %s\n", written, out.string().c_str());
  return 0;
}
