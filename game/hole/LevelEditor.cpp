/*
 * Lets a designer add objects to a level pattern by pointing at the floor, and writes the
 * additions back into the pattern's JSON file. RunLevelEditor registers and loads a scene, whose
 * builder spawns the pattern and wires a LevelEditor component to the camera, the level and a
 * status text. Each frame Update projects the pointer onto the floor, and PlaceAt turns that point
 * into a live object plus the JSON text of its entry. Those two lists, lastObjects and _placed,
 * grow and shrink together so that undo drops both halves. Save joins the entries to the file text
 * that OpenPattern read earlier, so opening has to come first.
 */
#include "game/hole/LevelEditor.h"

#include <cmath>
#include <system_error>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "game/foundation/DevKeys.h"
#include "game/hole/HoleFloor.h"
#include "game/hole/Level.h"
#include "game/hole/PatternFile.h"
#include "game/hole/Templates.h"

namespace pitmaw {
namespace {

std::string Number(float v) {
  if (v == 0.0f) v = 0.0f;  // no "-0"
  return fmt::format("{}", v);
}

std::string VectorText(const engine::Vector3& v) {
  return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

// Nearest multiple of step: 1.2549 with step 0.01 becomes 125 steps, which is 1.25.
float RoundTo(float v, float step) { return std::round(v / step) * step; }

}  // namespace

// ---- the tool ------------------------------------------------------------------------------------

std::filesystem::path LevelEditor::FileToWrite() const {
  // An explicit patternFile wins over the index. An empty path means there is nothing to write to;
  // OpenPattern and Save both test for it.
  if (!patternFile.empty()) return patternFile;
  if (patternIndex < 0) return {};
  if (auto resolved = engine::Resources::Resolve(LevelPatternPath(patternIndex))) return *resolved;
  return {};
}

// Remembers the file's text as the base for every later Save. _originalExists separates a file
// that is absent, which Save starts from an empty pattern, from one that is present but cannot be
// extended, which Save must refuse.
void LevelEditor::OpenPattern(int n) {
  patternIndex = n;
  _originalText.clear();
  _originalExists = false;
  const auto path = FileToWrite();
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  auto text = ReadPatternFile(path);
  if (!text) {
    engine::LogError("Level editor: {} could not be read; Save will not overwrite it", path.string());
    // Set although nothing was read: with false, Save would start from an empty pattern and
    // replace the unreadable file.
    _originalExists = true;
    _originalText = "\x01";  // not a pattern: Save refuses
    return;
  }
  _originalText = std::move(*text);
  _originalExists = true;
  // Trial append of no entries, so a file that cannot be extended is reported before any work goes
  // into placing objects. Save repeats the check on the same text.
  if (!AppendToPatternText(_originalText, {}))
    engine::LogError("Level editor: {} is not a pattern file it can extend; Save will not overwrite it",
                     path.string());
}

// Looks a template up once and caches the answer, including a refusal, so each problem is logged
// once per name rather than at every click.
const LevelEditor::TemplateInfo& LevelEditor::Info(const std::string& name) {
  auto it = _info.find(name);
  if (it != _info.end()) return it->second;
  TemplateInfo info;
  const ObjectTemplate t = LoadTemplate(name);
  if (!t.loaded) {
    engine::LogWarning("Level editor: template '{}' has no usable data file; it is not placed", name);
  } else if (t.kind == TemplateKind::TrialSkin) {
    engine::LogWarning("Level editor: the trial skin pick-up '{}' is set by hand in the pattern file", name);
  } else if (!engine::Prefabs::Has(name)) {
    engine::LogWarning("Level editor: template '{}' is not registered; it is not placed", name);
  } else {
    info.usable = true;
    info.footprint = t.FootprintHalfExtents();
    if (t.kind == TemplateKind::Key) {
      info.section = PatternSection::Keys;
    } else if (t.kind == TemplateKind::Weapon && t.weapon && !t.weapon->isBonusItem) {
      // Ordinary weapons are saved by kind, not by template name. Bonus items are kept out of this
      // branch and stay in the default section with the props, because a pattern lists directly
      // placed weapon templates among its objects.
      info.section = PatternSection::Weapons;
      info.weaponKind = std::string(kWeaponKinds[static_cast<size_t>(WeaponIndex(t.weapon->type))].name);
    }
  }
  return _info.emplace(name, std::move(info)).first->second;
}

// Intersects the pointer's ray with the horizontal plane at the parent's height and returns the
// hit in the parent's space, or nothing when it misses the floor. From a camera at y = 36 looking
// straight down, direction y is -1 and t = (0 - 36) / -1 = 36. This tests the bare point; PlaceAt
// checks the whole footprint.
std::optional<engine::Vector3> LevelEditor::FloorPointUnder(engine::Vector2 screen) const {
  engine::Camera* cam = gameCamera ? gameCamera.Get() : engine::Camera::main();
  if (!cam) return std::nullopt;
  const engine::Ray ray = cam->ScreenPointToRay(screen);
  const engine::Transform* parent = placementParent.Get();
  const float floorY = parent ? parent->position().y : 0.0f;
  if (ray.direction.y > -1e-4f) return std::nullopt;  // looking level or up: never meets the floor
  const float t = (floorY - ray.origin.y) / ray.direction.y;
  if (t < 0) return std::nullopt;
  engine::Vector3 local = ray.GetPoint(t);
  if (parent) local = parent->InverseTransformPoint(local);
  local.y = 0;
  // Half extents are 10 and 18 m, so a local point at x = 10.5 is rejected.
  if (std::abs(local.x) > kFloorWidth * 0.5f || std::abs(local.z) > kFloorLength * 0.5f) return std::nullopt;
  return local;
}

// Refusals come before anything is recorded, so a null result leaves no new entry to undo or save.
engine::GameObject* LevelEditor::PlaceAt(const engine::Vector3& floorPoint) {
  if (objects.empty()) {
    ShowStatus("Nothing to place: choose a template with Left / Right");
    return nullptr;
  }
  // After SelectPaletteEntry the list has one name and the pick is fixed; a longer list gives a
  // random mix.
  const std::string name =
      objects[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(objects.size())))];
  const TemplateInfo& info = Info(name);
  if (!info.usable) return nullptr;

  // Centimetres and whole degrees, as patterns are written by hand; what is shown is what is saved.
  const float x = RoundTo(floorPoint.x, 0.01f);
  const float z = RoundTo(floorPoint.z, 0.01f);
  float yaw = std::round(engine::Random::Range(0.0f, 360.0f));
  // Rounding can reach the full turn: 359.7 becomes 360, which is stored as 0 and then needs no
  // rotation field.
  if (yaw >= 360.0f) yaw = 0.0f;
  if (!FootprintInsideFloor(info.footprint, yaw, x, z)) {
    ShowStatus(
        fmt::format("{} at ({}, {}) would stick out over the floor's edge", name, Number(x), Number(z)));
    return nullptr;
  }

  // Without a parent, one is created and kept, so later objects share the same local space.
  engine::Transform* parent = placementParent.Get();
  if (!parent) {
    parent = &engine::CreateGameObject("Pattern").transform();
    placementParent = parent;
  }
  const engine::Vector3 position(x, 0.0f, z);
  const engine::Vector3 rotation(0.0f, yaw, 0.0f);
  engine::GameObject* go = Level::Place(name, *parent, position, rotation);
  if (!go) return nullptr;

  std::string entry = "{ ";
  switch (info.section) {
    case PatternSection::Weapons:
      entry += "\"type\": \"" + info.weaponKind + "\", ";
      break;
    case PatternSection::Keys:
      // The standard chest key goes without a template field; another key template has to be
      // named.
      if (name != kKeyTemplate) entry += "\"template\": \"" + name + "\", ";
      break;
    case PatternSection::Objects:
      entry += "\"template\": \"" + name + "\", ";
      break;
  }
  entry += "\"position\": " + VectorText(position);
  if (yaw != 0.0f) entry += ", \"rotation\": " + VectorText(rotation);
  entry += " }";

  // Both lists must be extended together, since RemoveLast pops one element from each.
  lastObjects.emplace_back(go);
  _placed.push_back({{info.section, std::move(entry)}});
  ShowStatus(fmt::format("Placed {} at ({}, {}), {} new", name, Number(x), Number(z), _placed.size()));
  return go;
}

bool LevelEditor::RemoveLast() {
  if (lastObjects.empty()) return false;
  // The handle may be empty if the object has already gone; its entry is still dropped so it will
  // not be saved.
  if (auto* go = lastObjects.back().Get()) engine::Destroy(*go);
  lastObjects.pop_back();
  _placed.pop_back();
  ShowStatus(fmt::format("Removed the last object, {} new", _placed.size()));
  return true;
}

// Rebuilds the file from the originally read text plus all current additions, and leaves that base
// unchanged. Saving 3 objects, placing 2 more and saving again therefore gives the original plus
// 5, not 8. Undoing after a save and saving again takes the entry back out of the file.
bool LevelEditor::Save() {
  const auto path = FileToWrite();
  if (path.empty()) {
    engine::LogError("Level editor: no pattern file to save to (pattern index {})", patternIndex);
    return false;
  }
  std::vector<PatternAddition> additions;
  additions.reserve(_placed.size());
  for (const auto& p : _placed) additions.push_back(p.addition);
  const std::string base = _originalExists ? _originalText : EmptyPatternText(patternIndex);
  const auto text = AppendToPatternText(base, additions);
  if (!text) {
    engine::LogError("Level editor: {} is not a pattern file it can extend; nothing was written",
                     path.string());
    return false;
  }

  if (!WritePatternFile(path, *text)) return false;
  (void)engine::Resources::UnloadUnusedAssets();  // the next load reads the new file
  ShowStatus(fmt::format("Saved {} with {} new object(s)", path.filename().string(), _placed.size()));
  return true;
}

void LevelEditor::SelectPaletteEntry(int index) {
  if (palette.empty()) return;
  const int count = static_cast<int>(palette.size());
  // Wraps in both directions. With 5 entries, index -1 gives -1 % 5 = -1, then 4; index 5 gives 0.
  // The added count is needed because % keeps the sign in C++.
  _selected = ((index % count) + count) % count;
  objects = {palette[static_cast<size_t>(_selected)]};
  ShowStatus("Placing " + objects.front());
}

void LevelEditor::ShowStatus(const std::string& message) {
  engine::LogInfo("Level editor: {}", message);
  if (auto* text = statusText.Get())
    text->SetText((objects.size() == 1 ? objects.front() : std::to_string(objects.size()) + " templates") +
                  (DevKeys::Enabled() ? "   [right button] place  [Z] undo  [S] save\n"
                                      : "   [right button] place  (Z undo and S save need --dev-keys)\n") +
                  message);
}

void LevelEditor::Update() {
  using engine::Input;
  if (Input::GetKeyDown(engine::Key::Left)) SelectPaletteEntry(_selected - 1);
  if (Input::GetKeyDown(engine::Key::Right)) SelectPaletteEntry(_selected + 1);

  // The pointer's floor point is empty off the floor, and then no placement happens this frame.
  const auto point = FloorPointUnder(Input::mousePosition());
  engine::GameObject* last = lastObjects.empty() ? nullptr : lastObjects.back().Get();
  if (last && point) {
    const engine::Transform* parent = placementParent.Get();
    engine::Vector3 world = parent ? parent->TransformPoint(*point) : *point;
    // The fixed height counts towards the distance: with the last object at y = 0, moving 1.2 m
    // sideways gives sqrt(1.44 + 0.25) = 1.3 m.
    world.y = -0.5f;
    curDistance = glm::distance(last->transform().position(), world);
  } else {
    // With no earlier object to keep clear of, a held button may place straight away.
    curDistance = minDistance;
  }
  constexpr int kSecondary = 1;
  // A fresh press places at any distance, while holding the button lays a trail spaced by at least
  // minDistance.
  if (point && (Input::GetMouseButtonDown(kSecondary) ||
                (Input::GetMouseButton(kSecondary) && curDistance >= minDistance)))
    (void)PlaceAt(*point);

  // Undo is handled before saving, so pressing both in one frame writes the file without the
  // removed object.
  if (DevKeys::Pressed(engine::Key::Z)) (void)RemoveLast();
  if (DevKeys::Pressed(engine::Key::S)) (void)Save();
}

// ---- the editor scene ------------------------------------------------------------------------------

void BuildLevelEditorScene(engine::Scene& scene, int n) {
  engine::GameObject& world = scene.CreateObject("LevelEditorWorld");
  const LevelPattern pattern = LoadLevelPattern(n);
  const SceneTuning tuning = LoadSceneTuning();

  engine::GameObject& camObject = engine::CreateGameObject("EditorCamera", &world.transform());
  camObject.SetTag("MainCamera");
  // Straight down from high enough that the whole 20 x 36 m floor fits a portrait window.
  camObject.transform().SetPosition({0, 36, 0});
  // At 36 m, a 60 degree angle spans 2 x 36 x tan 30 = 41.6 m, which leaves a margin around the 36
  // m length.
  camObject.transform().SetEulerAngles({90, 0, 0});
  auto& cam = camObject.AddComponent<engine::Camera>();
  cam.fieldOfView = 60;
  cam.farClipPlane = 200;

  engine::GameObject& sun = engine::CreateGameObject("Sun", &world.transform());
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();

  const engine::Color ground =
      pattern.colors ? pattern.colors->groundColor : engine::Color::FromHex(0x8FD16A);
  (void)BuildLevelFloor(&world.transform(), ground);

  const auto& gmTuning = tuning.gameManager;
  // Maps a weapon kind to its template name. It captures a local by reference, so it must not be
  // called after this function returns.
  Level& level = Level::Spawn(pattern, &world.transform(), [&gmTuning](WeaponType type) {
    return std::string(gmTuning.FetchWeaponByType(type));
  });

  engine::GameObject& canvasObject =
      scene.CreateObject("EditorCanvas", nullptr, engine::GameObject::Kind::Rect);
  canvasObject.AddComponent<engine::Canvas>();
  auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
  scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  engine::GameObject& status = engine::CreateUIObject("Status", &canvasObject.transform());
  auto* statusRect = status.rectTransform();
  statusRect->SetAnchors({0, 1}, {1, 1});
  statusRect->SetPivot({0.5f, 1});
  // The anchors stretch across the top edge, so -40 leaves 20 units free on each side, and 160 is
  // the height.
  statusRect->SetSizeDelta({-40, 160});
  statusRect->SetAnchoredPosition({0, -20});
  auto& statusText = status.AddComponent<engine::Text>();
  statusText.fontSize = 36;
  statusText.outlineWidth = 0.2f;
  statusText.raycastTarget = false;

  auto& editor = world.AddComponent<LevelEditor>();
  editor.gameCamera = &cam;
  // Placed positions are local to the level, the same space the pattern's entries use.
  editor.placementParent = &level.transform();
  editor.statusText = &statusText;
  // Offers registered templates only, so RegisterTemplates has to run before this scene is built.
  // The trial skin is left out because Info refuses to place it.
  for (const auto& name : DataTemplateNames())
    if (engine::Prefabs::Has(name) && name != kTrialSkinTemplate) editor.palette.push_back(name);
  editor.OpenPattern(n);
  // Needs the palette and status text set above; it also fills objects, without which PlaceAt has
  // nothing to place.
  editor.SelectPaletteEntry(0);
}

void RunLevelEditor(int n) {
  if (n < 0) {
    engine::LogError("--level-editor {}: pattern indices start at 0; nothing to edit", n);
    return;
  }
  RegisterTemplates();
  auto& sm = engine::SceneManager::Get();
  const std::string name = "LevelEditor_" + std::to_string(n);
  // Each index has its own scene name and is registered once, so a repeated call just loads it
  // again. The builder copies n because it outlives this call.
  if (sm.BuildIndexOf(name) < 0)
    sm.Register(name, [n](engine::Scene& scene) { BuildLevelEditorScene(scene, n); });
  sm.LoadScene(name);
}

}  // namespace pitmaw
