// Frame building on the null renderer: how objects become batches and in which order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/HoleMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/render/RenderTestScene.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::RenderTestScene;
using pitmaw::testing::TempDir;
using pitmaw::testing::TestWorld;

namespace {

// Sets up an engine world that draws through a null renderer, so the tests can inspect the built
// frame and the renderer's counters without a GPU. A test creates cameras and objects, runs frames
// through the world, then reads the views, batches and instance matrices of the last frame. A
// batch names a range in the instance array shared by the whole frame, starting at its first
// index. Frame data belongs to the render system and is rebuilt as frames run, so tests fetch
// views and batches again after each run.
struct NullWorld {
  NullWorld() {
    Renderer::SetCurrent(&renderer);
    world.engine.AddSystem(render);
  }
  ~NullWorld() {
    // The system must leave the engine here: members are destroyed in reverse order, so render
    // goes before world, which would otherwise still refer to it.
    world.engine.RemoveSystem(render);
    Renderer::SetCurrent(nullptr);
  }
  [[nodiscard]] const RenderView& View(size_t i = 0) const { return render.lastFrame().views[i]; }
  [[nodiscard]] std::vector<const DrawBatch*> Batches(BatchKind kind, size_t view = 0) const {
    std::vector<const DrawBatch*> out;
    // The result holds pointers into the view's own batches in draw order, so it must not be kept
    // across another frame.
    for (const DrawBatch& b : View(view).batches)
      if (b.kind == kind) out.push_back(&b);
    return out;
  }
  Camera& MakeCamera(const Vector3& position = {0, 0, -10}) {
    GameObject& go = CreateGameObject("Camera");
    go.transform().SetPosition(position);
    return go.AddComponent<Camera>();
  }
  GameObject& Put(const MeshPtr& mesh, const MaterialPtr& material, const Vector3& at) {
    GameObject& go = CreateGameObject("Thing");
    go.AddComponent<MeshRenderer>(mesh, material);
    go.transform().SetPosition(at);
    return go;
  }

  // Declared first so that it is destroyed last, after the world and the render system that draw
  // through it.
  NullRenderer renderer;
  TestWorld world;
  RenderSystem render;
};

}  // namespace

TEST(Batching, DrawCallsDependOnMeshesAndMaterialsNotOnObjectCount) {
  NullWorld w;
  w.MakeCamera();
  const MeshPtr meshes[] = {primitives::Box(), primitives::Sphere()};
  const MaterialPtr materials[] = {std::make_shared<Material>("a"), std::make_shared<Material>("b")};
  auto add = [&](int count) {
    // Mesh and material repeat every four objects, giving all four pairs equally often: 75 each
    // for 300 objects. Rows of 20 at 0.1 m steps keep the whole crowd in view, which the exact
    // instance counts depend on.
    for (int i = 0; i < count; ++i)
      w.Put(meshes[i % 2], materials[(i / 2) % 2],
            {static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) * 0.1f, 20});
  };
  add(300);
  w.world.Frames(1);
  const auto batches = w.Batches(BatchKind::Mesh);
  EXPECT_EQ(batches.size(), 4u);
  uint32_t instances = 0;
  for (const DrawBatch* b : batches) instances += b->count;
  EXPECT_EQ(instances, 300u);
  EXPECT_EQ(w.renderer.stats().drawCalls, 4);
  EXPECT_EQ(w.renderer.stats().instances, 300);

  // These start again at the first position and overlap the earlier objects, which does not matter
  // for batching. The total below is 1200 rather than 1500, so the counters cover one frame and do
  // not add up.
  add(900);
  w.world.Frames(1);
  EXPECT_EQ(w.Batches(BatchKind::Mesh).size(), 4u);
  EXPECT_EQ(w.renderer.stats().instances, 1200);
}

TEST(Batching, LeavesOutWhatTheCameraCannotSeeOrMustNotDraw) {
  NullWorld w;
  Camera& camera = w.MakeCamera();
  camera.cullingMask = ~(1u << 5);
  const MeshPtr box = primitives::Box();
  const auto material = std::make_shared<Material>("m");
  w.Put(box, material, {0, 0, 10});                   // drawn
  w.Put(box, material, {0, 0, 10}).SetLayer(5);       // layer not in the mask
  w.Put(box, material, {0, 0, -30});                  // behind the camera
  w.Put(box, material, {500, 0, 10});                 // far off to the side
  w.Put(box, material, {0, 0, 10}).SetActive(false);  // inactive
  w.Put(box, material, {0, 0, 10}).GetComponent<MeshRenderer>()->SetEnabled(false);
  w.Put(box, nullptr, {0, 0, 10});                         // no material
  // The centre is 0.5 m behind the camera at z = -10, so a test of the centre alone would drop
  // this box; culling has to consider its scaled extent.
  GameObject& big = w.Put(box, material, {0, 0, -10.5f});  // centre behind, but it reaches into view
  big.transform().SetLocalScale(4);
  w.world.Frames(1);
  const auto batches = w.Batches(BatchKind::Mesh);
  ASSERT_EQ(batches.size(), 1u);
  // The plain box and the big one share mesh and material, so they end up as two instances of one
  // batch.
  EXPECT_EQ(batches[0]->count, 2u);
}

TEST(Batching, QueuesDrawInOrderAndSortedQueuesGoBackToFront) {
  NullWorld w;
  w.MakeCamera({0, 0, 0});
  const MeshPtr box = primitives::Box();
  auto opaque = std::make_shared<Material>("opaque");
  auto background = std::make_shared<Material>("background");
  background->SetRenderQueue(Material::kQueueBackground);
  auto glassA = std::make_shared<Material>("glass a");
  glassA->transparent = true;
  auto glassB = std::make_shared<Material>("glass b");
  glassB->transparent = true;
  auto overlay = std::make_shared<Material>("overlay");
  overlay->SetRenderQueue(Material::kQueueOverlay);

  // Objects are added in an order unlike the expected one, and the overlay box is the farthest, so
  // neither creation order nor distance alone could give the right result.
  w.Put(box, overlay, {0, 0, 50});
  w.Put(box, glassA, {0, 0, 5});
  w.Put(box, glassB, {0, 0, 10});
  w.Put(box, glassA, {0, 0, 15});
  w.Put(box, opaque, {0, 0, 8});
  w.Put(box, background, {0, 0, 9});
  w.world.Frames(1);

  const auto batches = w.Batches(BatchKind::Mesh);
  std::vector<std::string> order;
  for (const DrawBatch* b : batches) order.push_back(b->material->name);
  // The two boxes of glass a cannot share a batch: sorted by depth they lie at 15 and 5 with glass
  // b at 10 between them, and merging would draw one of them out of order.
  EXPECT_EQ(order,
            (std::vector<std::string>{"background", "opaque", "glass a", "glass b", "glass a", "overlay"}));
  // Back to front: the first glass batch holds the farthest box.
  const auto& instances = w.render.lastFrame().instances;
  // Column 3 of an instance matrix is its translation, so its z is the box's world position.
  EXPECT_FLOAT_EQ(instances[batches[2]->first][3].z, 15);
  EXPECT_FLOAT_EQ(instances[batches[4]->first][3].z, 5);
}

TEST(Batching, AHoleWritesItsMaskFirstThenItsPit) {
  NullWorld w;
  w.MakeCamera({0, 10, -10}).transform().SetEulerAngles({45, 0, 0});
  auto floor = std::make_shared<Material>("floor");
  floor->stencilCutout = true;
  w.Put(primitives::Plane(20, 20), floor, {0, 0, 0});
  GameObject& hole = CreateGameObject("Hole");
  hole.transform().SetPosition({1, 0, 2});
  hole.transform().SetLocalScale(2);
  HoleMask& mask = hole.AddComponent<HoleMask>();
  mask.radius = 0.75f;
  w.world.Frames(1);

  const auto& batches = w.View().batches;
  ASSERT_GE(batches.size(), 3u);
  // The mask has to come before the floor, since the floor's cutout depends on what the mask has
  // already written.
  EXPECT_EQ(batches[0].kind, BatchKind::HoleMask);
  EXPECT_EQ(batches[1].kind, BatchKind::Pit);
  EXPECT_EQ(batches[2].kind, BatchKind::Mesh);
  EXPECT_FLOAT_EQ(mask.worldRadius(), 1.5f);
  const Matrix4& m = w.render.lastFrame().instances[batches[0].first];
  EXPECT_FLOAT_EQ(m[0][0], 1.5f) << "the unit mask disc is scaled to the world radius";
  EXPECT_FLOAT_EQ(m[3][0], 1.0f);
  // Element [1][1] is the vertical scale of the pit's matrix; the hole's scale of 2 doubles the
  // depth set on the component.
  EXPECT_FLOAT_EQ(w.render.lastFrame().instances[batches[1].first][1][1], 2 * mask.pitDepth)
      << "the shaft is as deep as the hole's scale makes it";
  // The opening as the mesh shading clips by it: centre, half-axes and the pit's colours.
  ASSERT_EQ(w.View().holes.size(), 1u);
  const HoleView& h = w.View().holes[0];
  // The pit batch refers to its opening by index into the view's list of holes.
  EXPECT_EQ(batches[1].hole, 0u);
  EXPECT_FLOAT_EQ(h.centre.x, 1.0f);
  EXPECT_FLOAT_EQ(h.centre.z, 2.0f);
  EXPECT_FLOAT_EQ(h.radii.x, 1.5f);
  EXPECT_FLOAT_EQ(h.shadeDepth, 2 * mask.shadeDepth);
  EXPECT_EQ(h.deep, mask.pitMaterial()->color);

  // Squashed along x, the opening is an ellipse.
  hole.transform().SetLocalScale({2.4f, 2, 1.6f});
  w.world.Frames(1);
  // The values are read afresh because h refers to the previous frame. The second radius is the
  // half-axis along world z, so the opening measures 1.8 by 1.2.
  EXPECT_FLOAT_EQ(w.View().holes[0].radii.x, 0.75f * 2.4f);
  EXPECT_FLOAT_EQ(w.View().holes[0].radii.y, 0.75f * 1.6f);
  const Matrix4& squashed = w.render.lastFrame().instances[w.View().batches[0].first];
  EXPECT_FLOAT_EQ(squashed[0][0], 0.75f * 2.4f);
  EXPECT_FLOAT_EQ(squashed[2][2], 0.75f * 1.6f);

  // An inactive hole must vanish from the batches and from the list of openings, or meshes would
  // still be clipped by it.
  hole.SetActive(false);
  w.world.Frames(1);
  EXPECT_TRUE(w.Batches(BatchKind::HoleMask).empty());
  EXPECT_TRUE(w.Batches(BatchKind::Pit).empty());
  EXPECT_TRUE(w.View().holes.empty());
}

// Only what reaches below a hole's floor is drawn by the holes' clipping shading; a box resting
// on the floor (or a hair into it) is not, and neither is anything when no hole is in view.
TEST(Batching, WhatReachesBelowAHolesFloorIsBatchedForClipping) {
  NullWorld w;
  w.MakeCamera({0, 10, -10}).transform().SetEulerAngles({45, 0, 0});
  auto crate = std::make_shared<Material>("crate");
  const MeshPtr box = primitives::Box(Vector3(1));
  // The boxes are 1 m cubes, so their undersides lie at 0, -0.03 and -0.7. The middle one shows
  // that a small sink into the floor is tolerated.
  w.Put(box, crate, {2, 0.5f, 0});      // resting on the floor
  w.Put(box, crate, {3, 0.47f, 0});     // sunk 3 cm into it
  w.Put(box, crate, {0, -0.2f, 0.5f});  // falling into the hole
  w.world.Frames(1);
  for (const DrawBatch* b : w.Batches(BatchKind::Mesh)) EXPECT_FALSE(b->clipped) << "no hole, no clipping";

  CreateGameObject("Hole").AddComponent<HoleMask>().radius = 1;
  w.world.Frames(1);
  const auto batches = w.Batches(BatchKind::Mesh);
  // Mesh and material are the same for the three boxes, so the clipping flag alone splits them
  // into two batches.
  ASSERT_EQ(batches.size(), 2u) << "one batch each way";
  for (const DrawBatch* b : batches) {
    const Matrix4& first = w.render.lastFrame().instances[b->first];
    // Only the falling box has its centre below zero, so the sign of the first instance's y tells
    // which batch this is.
    EXPECT_EQ(b->clipped, first[3].y < 0) << "the box at y " << first[3].y;
    EXPECT_EQ(b->count, b->clipped ? 1u : 2u);
  }
}

TEST(Batching, BeyondFourHolesInViewTheRestAreNotCutAndTheLogSaysSo) {
  NullWorld w;
  w.MakeCamera({0, 20, -10}).transform().SetEulerAngles({60, 0, 0});
  for (int i = 0; i < 5; ++i) {
    GameObject& hole = CreateGameObject("Hole" + std::to_string(i));
    // The holes stand at x = -6, -3, 0, 3 and 6, so the limit is exceeded by exactly one.
    hole.transform().SetPosition({static_cast<float>(3 * i - 6), 0, 0});
    hole.AddComponent<HoleMask>();
  }
  w.world.Frames(2);
  EXPECT_EQ(w.View().holes.size(), RenderView::kMaxHoles);
  // Masks are instanced into a single batch, while each pit gets a batch of its own.
  ASSERT_EQ(w.Batches(BatchKind::HoleMask).size(), 1u);
  EXPECT_EQ(w.Batches(BatchKind::HoleMask)[0]->count, RenderView::kMaxHoles) << "the cut ones, and only they";
  EXPECT_EQ(w.Batches(BatchKind::Pit).size(), RenderView::kMaxHoles);
  // The hole left out is the last one created. Two frames were run so that a message repeated per
  // frame would show up in the line count.
  EXPECT_TRUE(w.world.log.Contains("'Hole4'"));
  EXPECT_EQ(w.world.log.Lines().size(), 1u) << "said once, not every frame";
}

TEST(Batching, PreviewCamerasDrawFirstIntoTheirTexture) {
  NullWorld w;
  Camera& screen = w.MakeCamera();
  // By depth alone the screen camera would draw first, so the order checked below can come only
  // from the preview having a target texture.
  screen.depth = -5;
  Camera& preview = w.MakeCamera();
  preview.depth = 10;
  preview.targetTexture = std::make_shared<RenderTexture>(128, 128);
  w.world.Frames(1);
  ASSERT_EQ(w.render.lastFrame().viewCount, 2u);
  EXPECT_EQ(w.View(0).target, preview.targetTexture->texture());
  EXPECT_EQ(w.View(0).width, 128);
  // Target 0 stands for the window.
  EXPECT_EQ(w.View(1).target, 0u);

  // A released preview texture is made again when its camera next draws.
  preview.targetTexture->Release();
  // The last frame still holds the id of the released texture, which the renderer no longer knows.
  EXPECT_FALSE(w.renderer.HasTexture(w.View(0).target));
  w.world.Frames(1);
  EXPECT_TRUE(preview.targetTexture->IsCreated());
  EXPECT_TRUE(w.renderer.HasTexture(w.View(0).target));
}

TEST(Batching, TheTestSceneStaysWithinTheDrawCallBudget) {
  NullWorld w;
  for (int count : {300, 1000, 4000}) {
    // Without the reset the objects of the previous pass would remain and be counted with the next
    // scene.
    SceneManager::Get().Reset();
    RenderTestScene scene(count);
    w.world.Frames(2);
    // The limit is the same for 300 and 4000 objects, so the scene has to gain instances rather
    // than batches as it grows.
    EXPECT_LE(w.renderer.stats().drawCalls, 30) << count << " objects";
    EXPECT_GE(w.renderer.stats().instances, count / 2) << "most objects are in view";
  }
}

TEST(NullRenderer, KeepsTheInterfaceListAndScreenshotsFailWithALogLine) {
  NullWorld w;
  UiDrawList list;
  list.vertices = {
      {{0, 0}, {0, 0}, 0xFFFFFFFFu}, {{10, 0}, {1, 0}, 0xFFFFFFFFu}, {{10, 10}, {1, 1}, 0xFFFFFFFFu}};
  list.indices = {0, 1, 2};
  list.commands = {{.texture = 7, .firstIndex = 0, .indexCount = 3}};
  w.renderer.SubmitUi(list);
  list.Clear();  // the renderer holds its own copy
  TempDir dir;
  const auto path = dir.path() / "shot.png";
  // Capture only files a request; the frame run next tries to carry it out.
  Screenshot::Capture(path);
  w.world.Frames(1);
  EXPECT_EQ(w.renderer.lastUi().commands.size(), 1u);
  EXPECT_EQ(w.renderer.lastUi().commands[0].texture, 7u);
  EXPECT_EQ(w.renderer.stats().uiCommands, 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The failed request is dropped, so it is not tried again on later frames.
  EXPECT_FALSE(Screenshot::Pending());
  EXPECT_TRUE(w.world.log.Contains("no pixels"));
}
