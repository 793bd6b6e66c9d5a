// The level editor: appending entries to pattern text, placing and removing objects under the
// pointer, and saving the pattern so that the loader reads every old entry back unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/foundation/DevKeys.h"
#include "game/hole/LevelEditor.h"
#include "tests/game/hole/LevelsFixture.h"

namespace pitmaw {
namespace {

using testing::LevelsTest;

// Binary mode keeps line endings as they are on disk, so the saved and original texts are compared
// byte for byte. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// With exceptions off, malformed text comes back as a discarded value, so a caller checks
// `is_discarded()` before reading fields. Comments are accepted, as the pattern text in these
// tests may carry them.
engine::JsonDocument Parse(const std::string& text) {
  return engine::JsonDocument::parse(text, nullptr, /*allow_exceptions*/ false, /*ignore_comments*/ true);
}

// ---- pattern text --------------------------------------------------------------------------------

TEST(PatternText, EntriesJoinTheirListInTheListsOwnStyle) {
  struct Case {
    const char* what;
    const char* text;
    PatternSection section;
    const char* expected;
  };
  // NEW is not valid JSON on purpose: the rows compare plain text, so they show that an entry goes
  // in verbatim and that only commas, line breaks and indentation are added around it. In the
  // first row the comma has to land right after the closing brace; behind `// last` it would be
  // part of the comment and the list would no longer parse.
  const Case cases[] = {
      {"lines, a trailing comment and brackets inside comments and strings",
       "// Level: \"quoted ] name\n"
       "{\n"
       "  \"template\": {\n"
       "    \"name\": \"a ] b\",\n"
       "    \"objects\": [\n"
       "      /* [old] */ { \"template\": \"A\", \"position\": [1, 0, 1] } // last\n"
       "    ]\n"
       "  }\n"
       "}\n",
       PatternSection::Objects,
       "// Level: \"quoted ] name\n"
       "{\n"
       "  \"template\": {\n"
       "    \"name\": \"a ] b\",\n"
       "    \"objects\": [\n"
       "      /* [old] */ { \"template\": \"A\", \"position\": [1, 0, 1] }, // last\n"
       "      NEW\n"
       "    ]\n"
       "  }\n"
       "}\n"},
      {"one line", R"({ "template": { "keys": [ { "position": [1, 0, 1] } ] } })", PatternSection::Keys,
       R"({ "template": { "keys": [ { "position": [1, 0, 1] }, NEW ] } })"},
      {"empty, closing bracket on its own line",
       "{\n  \"template\": {\n    \"weapons\": [\n    ],\n    \"objects\": []\n  }\n}\n",
       PatternSection::Weapons,
       "{\n  \"template\": {\n    \"weapons\": [\n      NEW\n    ],\n    \"objects\": []\n  }\n}\n"},
      {"empty, written []", "{\n  \"template\": {\n    \"objects\": []\n  }\n}\n", PatternSection::Objects,
       "{\n  \"template\": {\n    \"objects\": [\n      NEW\n    ]\n  }\n}\n"},
      {"no such list yet", "{\n  \"template\": {\n    \"name\": \"Level_9\"\n  }\n}\n", PatternSection::Keys,
       "{\n  \"template\": {\n    \"name\": \"Level_9\",\n    \"keys\": [\n      NEW\n    ]\n  }\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = AppendToPatternText(c.text, {{c.section, "NEW"}});
    // The result is dereferenced below, so a refusal has to end the test here.
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, c.expected);
  }
}

// Entries for different lists arrive mixed in one call. Each goes to the list its section names,
// and two entries for the same list keep the order of the call: A before B, although a weapon
// stands between them.
TEST(PatternText, SeveralEntriesInSeveralListsStayValidJsonInOrder) {
  const std::string text = EmptyPatternText(12);
  const auto out = AppendToPatternText(text, {{PatternSection::Objects, R"({ "template": "A" })"},
                                              {PatternSection::Weapons, R"({ "type": "Bullet" })"},
                                              {PatternSection::Objects, R"({ "template": "B" })"},
                                              {PatternSection::Keys, R"({ "position": [0, 0, 0] })"}});
  ASSERT_TRUE(out.has_value());
  const auto doc = Parse(*out);
  // Parsing the result proves that the commas between the appended entries are right, which a text
  // comparison would only show for one layout.
  ASSERT_FALSE(doc.is_discarded()) << *out;
  const auto& t = doc["template"];
  EXPECT_EQ(t["name"], "Level_12");
  ASSERT_EQ(t["objects"].size(), 2u);
  EXPECT_EQ(t["objects"][0]["template"], "A");
  EXPECT_EQ(t["objects"][1]["template"], "B");
  EXPECT_EQ(t["weapons"].size(), 1u);
  EXPECT_EQ(t["keys"].size(), 1u);
  EXPECT_EQ(*AppendToPatternText(text, {}), text) << "nothing to add changes nothing";
}

// The rows are, in turn: no text, a list at the top level, no template, a template that is not an
// object, text cut off inside a list, a list field holding a number, and a complete object
// followed by stray text. Each must give no result at all, so a caller cannot write a
// half-extended pattern back.
TEST(PatternText, TextThatIsNoPatternIsRefused) {
  for (const char* text :
       {"", "[]", "{ \"name\": 1 }", "{ \"template\": [] }", "{ \"template\": { \"objects\": [",
        "{ \"template\": { \"objects\": 5 } }", "{ \"template\": {} } trailing"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(AppendToPatternText(text, {{PatternSection::Objects, "{}"}}).has_value());
  }
}

// ---- the tool ------------------------------------------------------------------------------------

class LevelEditorTool : public LevelsTest {
 protected:
  // The order matters: the base fixture comes first because it provides the data folder, the files
  // are copied before `OpenPattern` reads them, and the palette is filled before its entry 0 is
  // selected.
  void SetUp() override {
    LevelsTest::SetUp();
    DevKeys::Enable(true);  // Z and S are development keys, as `--dev-keys` turns them on
    const std::filesystem::path source = std::filesystem::path(PITMAW_SOURCE_DIR) / "data";
    std::filesystem::create_directories(data.path() / "templates");
    // TrialSkin is copied although the palette below leaves it out: the test of refused placements
    // needs a template that has a data file and is still turned down.
    for (const char* name : {"Crate", "Weapon_Bullet", "ChestKey", "TrialSkin"})
      std::filesystem::copy_file(source / "templates" / (std::string(name) + ".json"),
                                 data.path() / "templates" / (std::string(name) + ".json"));
    std::filesystem::copy_file(source / "levelPatterns" / "Level_1.json", patternFile());
    // The builders are empty, so a placed object can be created by name without meshes or other
    // parts.
    for (const char* name : {"Crate", "Weapon_Bullet", "ChestKey", "TrialSkin"})
      engine::Prefabs::Register(name, [](engine::GameObject&) {});

    auto& camObject = engine::CreateGameObject("Camera");
    camObject.SetTag("MainCamera");
    // 36 m up and pitched by 90 degrees, the camera looks straight down, so a floor point maps to
    // a screen point and back without being hidden by anything in this scene.
    camObject.transform().SetPosition({0, 36, 0});
    camObject.transform().SetEulerAngles({90, 0, 0});
    cam = &camObject.AddComponent<engine::Camera>();

    pattern = &engine::CreateGameObject("Level_1").transform();
    editor = &engine::CreateGameObject("Editor").AddComponent<LevelEditor>();
    editor->placementParent = pattern;
    editor->palette = {"Crate", "Weapon_Bullet", "ChestKey"};
    editor->SelectPaletteEntry(0);
    editor->OpenPattern(1);
    // The reference text for the save tests: whatever the editor writes later is compared with
    // this.
    original = ReadFile(patternFile());
  }

  // The development-key switch is static and outlives the fixture, so it is turned off again;
  // otherwise later tests in the same process would start with the keys enabled.
  void TearDown() override {
    DevKeys::Enable(false);
    LevelsTest::TearDown();
  }

  // This is the copy in the fixture's data folder, so saving never changes the pattern in the
  // source tree.
  [[nodiscard]] std::filesystem::path patternFile() const {
    return data.path() / "levelPatterns" / "Level_1.json";
  }

  // Moves the pointer over floor point (x, z), pressing or releasing the secondary button.
  void PointAt(float x, float z, int press = 0) {
    const engine::Vector3 s = cam->WorldToScreenPoint({x, 0, z});
    // The move is sent before the button event, so a press happens at the new position. With
    // `press` at 0 no button event is sent and a held button stays held, which is how the tests
    // drag.
    input.Queue([s, press] {
      const engine::Vector2 p(s.x, s.y);
      engine::Input::PointerMoved(p);
      if (press > 0) engine::Input::PointerPressed(1, p);
      if (press < 0) engine::Input::PointerReleased(1, p);
    });
    world.Frames(1);
  }
  // Press and release go into separate frames, so the editor gets a frame in which the key is
  // down. Both frames have run when this returns.
  void Key(engine::Key key) {
    input.Queue([key] { engine::Input::KeyPressed(key); });
    world.Frames(1);
    input.Queue([key] { engine::Input::KeyReleased(key); });
    world.Frames(1);
  }

  engine::Camera* cam = nullptr;
  engine::Transform* pattern = nullptr;
  LevelEditor* editor = nullptr;
  std::string original;
};

// Distances are counted along z from the first object at z = 5. At z = 9 the pointer is 4 m on,
// below the 8 m step; at z = 13.5 it is 8.5 m on and a second object appears. The release at z =
// 15 is only 1.5 m further, so it adds none.
TEST_F(LevelEditorTool, RightButtonPlacesAndADragPlacesOneEveryEightMetres) {
  PointAt(2, 5, +1);
  ASSERT_EQ(editor->placedCount(), 1u);
  const engine::Vector3 first = editor->lastObjects.back()->transform().localPosition();
  // The tolerance leaves room for rounding to centimetres, at most 0.005, plus the error of going
  // to screen coordinates and back.
  EXPECT_NEAR(first.x, 2, 0.011f);
  EXPECT_NEAR(first.z, 5, 0.011f);
  EXPECT_EQ(first.y, 0);
  EXPECT_EQ(editor->lastObjects.back()->transform().parent(), pattern);

  PointAt(2, 9);  // held, 4 m on
  EXPECT_EQ(editor->placedCount(), 1u);
  EXPECT_LT(editor->curDistance, editor->minDistance);
  PointAt(2, 13.5f);  // 8.5 m from the first
  EXPECT_EQ(editor->placedCount(), 2u);
  PointAt(2, 15, -1);
  PointAt(2, 17);  // released: moving places nothing
  EXPECT_EQ(editor->placedCount(), 2u);
  PointAt(0, 40, +1);  // off the floor: no hit
  EXPECT_EQ(editor->placedCount(), 2u);
}

TEST_F(LevelEditorTool, ZRemovesTheLastPlacedObject) {
  PointAt(-3, 0, +1);
  PointAt(-3, 0, -1);
  PointAt(4, 0, +1);
  ASSERT_EQ(editor->placedCount(), 2u);
  // The `Ref` is taken before the key press because it turns false once its object is destroyed; a
  // plain pointer would be left dangling and could not be tested.
  engine::Ref<engine::GameObject> second = editor->lastObjects.back();
  Key(engine::Key::Z);
  EXPECT_EQ(editor->placedCount(), 1u);
  EXPECT_FALSE(second) << "destroyed";
  EXPECT_TRUE(editor->lastObjects.back());
  EXPECT_TRUE(editor->RemoveLast());
  EXPECT_FALSE(editor->RemoveLast()) << "nothing left to remove";
}

// The fixture has switched the keys on, so this test switches them off first. One object is placed
// before S is pressed: without it a save might write the same text, and the comparison would prove
// nothing.
TEST_F(LevelEditorTool, WithoutDevKeysZAndSDoNothing) {
  DevKeys::Enable(false);
  PointAt(-3, 0, +1);
  PointAt(-3, 0, -1);
  ASSERT_EQ(editor->placedCount(), 1u) << "placing is the editor's own button";
  Key(engine::Key::Z);
  Key(engine::Key::S);
  EXPECT_EQ(editor->placedCount(), 1u);
  EXPECT_EQ(ReadFile(patternFile()), original) << "nothing saved";
}

TEST_F(LevelEditorTool, SaveKeepsEveryOldEntryAndAddsTheNewOnesWhereTheLoaderReadsThem) {
  const LevelPattern before = LoadLevelPattern(1);
  ASSERT_TRUE(before.loaded);

  // The x of 2.004 is chosen to be rounded: it must be stored as 2.00.
  ASSERT_NE(editor->PlaceAt({2.004f, 0, 5.5f}), nullptr);
  editor->SelectPaletteEntry(1);
  ASSERT_NE(editor->PlaceAt({-1, 0, -10}), nullptr);
  editor->SelectPaletteEntry(2);
  ASSERT_NE(editor->PlaceAt({3, 0, 16}), nullptr);
  // This second key is placed and removed again before saving, so the keys list may grow by one
  // only and must end with the key at x = 3.
  ASSERT_NE(editor->PlaceAt({-3, 0, 16}), nullptr);
  EXPECT_TRUE(editor->RemoveLast());
  Key(engine::Key::S);

  const std::string saved = ReadFile(patternFile());
  // Every line of the old file is still there, in order.
  std::istringstream oldLines(original);
  // The search continues behind the previous match, which checks order as well as presence.
  // Looking for the line as a substring also allows the one change an append makes to an old line,
  // a comma after its last entry.
  size_t at = 0;
  for (std::string line; std::getline(oldLines, line);) {
    const size_t found = saved.find(line, at);
    ASSERT_NE(found, std::string::npos) << "lost: " << line;
    at = found + line.size();
  }

  const LevelPattern after = LoadLevelPattern(1);
  ASSERT_TRUE(after.loaded);
  ASSERT_EQ(after.weapons.size(), before.weapons.size() + 1);
  ASSERT_EQ(after.objects.size(), before.objects.size() + 1);
  ASSERT_EQ(after.keys.size(), before.keys.size() + 1);
  // Old entries are compared by index and for exact equality: new ones are appended at the end, so
  // every old index must still hold the same values.
  for (size_t i = 0; i < before.weapons.size(); ++i) {
    EXPECT_EQ(after.weapons[i].type, before.weapons[i].type);
    EXPECT_EQ(after.weapons[i].position, before.weapons[i].position) << "weapon " << i;
    EXPECT_EQ(after.weapons[i].rotation, before.weapons[i].rotation) << "weapon " << i;
  }
  for (size_t i = 0; i < before.objects.size(); ++i) {
    EXPECT_EQ(after.objects[i].templateName, before.objects[i].templateName);
    EXPECT_EQ(after.objects[i].position, before.objects[i].position) << "object " << i;
    EXPECT_EQ(after.objects[i].rotation, before.objects[i].rotation) << "object " << i;
    EXPECT_EQ(after.objects[i].scale, before.objects[i].scale) << "object " << i;
  }
  EXPECT_EQ(after.trialSkin->position, before.trialSkin->position);

  const Placement& crate = after.objects.back();
  EXPECT_EQ(crate.templateName, "Crate");
  EXPECT_EQ(crate.position, engine::Vector3(2.0f, 0, 5.5f)) << "rounded to centimetres";
  EXPECT_EQ(crate.rotation.x, 0);
  // The test does not fix the angle itself, only that it has no fraction, so it reads back from
  // the text unchanged.
  EXPECT_EQ(crate.rotation.y, std::round(crate.rotation.y)) << "whole degrees";
  EXPECT_EQ(editor->lastObjects[0]->transform().localPosition(), crate.position) << "placed as saved";
  EXPECT_EQ(after.weapons.back().type, WeaponType::Bullet);
  EXPECT_EQ(after.weapons.back().position, engine::Vector3(-1, 0, -10));
  EXPECT_EQ(after.keys.back().templateName, "ChestKey");
  EXPECT_EQ(after.keys.back().position, engine::Vector3(3, 0, 16));

  // Saving again writes the same file: it is always the opened text plus what is placed now.
  ASSERT_TRUE(editor->Save());
  EXPECT_EQ(ReadFile(patternFile()), saved);
  // No temporary file may be left beside the pattern after a save.
  EXPECT_FALSE(std::filesystem::exists(patternFile().string() + ".tmp"));
}

TEST_F(LevelEditorTool, PlacementsThatWouldLeaveTheFloorOrHaveNoTemplateAreRefused) {
  EXPECT_EQ(editor->PlaceAt({9.95f, 0, 0}), nullptr) << "a crate there sticks out over the edge";
  // Setting `objects` directly goes around the palette, so names can be tried that it does not
  // offer. The three cases are a template that is refused with a message, a name without a data
  // file, and an empty list.
  editor->objects = {"TrialSkin"};
  EXPECT_EQ(editor->PlaceAt({0, 0, 0}), nullptr);
  editor->objects = {"Missing"};
  EXPECT_EQ(editor->PlaceAt({0, 0, 0}), nullptr);
  editor->objects.clear();
  EXPECT_EQ(editor->PlaceAt({0, 0, 0}), nullptr);
  EXPECT_EQ(editor->placedCount(), 0u);
  EXPECT_TRUE(world.log.Contains("set by hand"));
  EXPECT_TRUE(world.log.Contains("'Missing' has no usable data file"));
}

TEST_F(LevelEditorTool, ANewPatternIsWrittenFromScratch) {
  editor->OpenPattern(30);
  ASSERT_NE(editor->PlaceAt({1, 0, 1}), nullptr);
  ASSERT_TRUE(editor->Save());
  const LevelPattern made = LoadLevelPattern(30);
  ASSERT_TRUE(made.loaded);
  // The name follows from the index given to `OpenPattern`: 30 becomes Level_30. A single object
  // in the file shows that nothing of pattern 1, opened in the set-up, is carried over.
  EXPECT_EQ(made.name, "Level_30");
  ASSERT_EQ(made.objects.size(), 1u);
  EXPECT_EQ(made.objects[0].position, engine::Vector3(1, 0, 1));
}

TEST_F(LevelEditorTool, AFileItCannotReadAsAPatternIsNeverOverwritten) {
  const std::string broken = "{ \"template\": { \"objects\": [ { \"template\": \"Crate\" ";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next line reads it.
  std::ofstream(patternFile(), std::ios::binary | std::ios::trunc) << broken;
  // The set-up opened the intact file, so it has to be opened again for the editor to see the
  // broken one.
  editor->OpenPattern(1);
  EXPECT_TRUE(world.log.Contains("not a pattern file it can extend"));
  // Placing still works after the failed open; only saving is refused, so the damaged text stays
  // for someone to repair by hand.
  ASSERT_NE(editor->PlaceAt({1, 0, 1}), nullptr);
  EXPECT_FALSE(editor->Save());
  EXPECT_EQ(ReadFile(patternFile()), broken);
}

// This one does not use the fixture: it opens the real game data through `RunLevelEditor`, which
// builds the scene, the camera and the palette itself.
TEST(LevelEditorScene, OpensAPatternOfTheGameDataReadyToPlace) {
  pitmaw::testing::TestWorld world;
  RunLevelEditor(1);
  world.Frames(2);
  auto& scene = engine::SceneManager::Get().activeScene();
  EXPECT_EQ(scene.name(), "LevelEditor_1");
  engine::GameObject* root = scene.Find("LevelEditorWorld");
  ASSERT_NE(root, nullptr);
  auto* editor = root->GetComponent<LevelEditor>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->patternIndex, 1);
  EXPECT_GT(editor->palette.size(), 10u);
  ASSERT_TRUE(editor->placementParent);
  EXPECT_GT(editor->placementParent->childCount(), 50) << "the saved pattern is shown";
  EXPECT_EQ(engine::Camera::main(), editor->gameCamera.Get());
  // The middle of the screen looks at the middle of the floor.
  const auto centre = editor->FloorPointUnder(
      engine::Vector2(editor->gameCamera->pixelWidth(), editor->gameCamera->pixelHeight()) * 0.5f);
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 0, 0.01f);
  EXPECT_NEAR(centre->z, 0, 0.01f);
  // The prefab registry is static, so the names registered for this scene are dropped before
  // another test runs.
  engine::Prefabs::Clear();
}

}  // namespace
}  // namespace pitmaw
