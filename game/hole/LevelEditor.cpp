#include "game/hole/LevelEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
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
#include "game/hole/HoleFloor.h"
#include "game/hole/Level.h"
#include "game/hole/Templates.h"

namespace pitmaw {
namespace {

// ---- a scanner for pattern files (JSON with // and /* */ comments) ----------------------------

class PatternScanner {
 public:
  explicit PatternScanner(std::string_view text) : _s(text) {}

  struct Members {
    size_t open = 0, close = 0;                  // the braces
    size_t first = std::string_view::npos;       // start of the first member's key
    size_t lastEnd = std::string_view::npos;     // end of the last member's value
    size_t valueStart = std::string_view::npos;  // of the member asked for
    size_t valueEnd = std::string_view::npos;
  };
  struct Elements {
    size_t open = 0, close = 0;               // the brackets
    size_t first = std::string_view::npos;    // start of the first element
    size_t lastEnd = std::string_view::npos;  // end of the last element
  };

  // The object starting at `at` (after comments), with the position of member `key`'s value.
  std::optional<Members> Object(size_t at, std::string_view key) {
    _i = at;
    SkipSpace();
    if (Peek() != '{') return std::nullopt;
    Members m;
    m.open = _i++;
    SkipSpace();
    if (Peek() == '}') {
      m.close = _i++;
      return m;
    }
    for (;;) {
      SkipSpace();
      const size_t keyStart = _i;
      std::string name;
      if (!String(&name)) return std::nullopt;
      if (m.first == std::string_view::npos) m.first = keyStart;
      SkipSpace();
      if (Peek() != ':') return std::nullopt;
      ++_i;
      SkipSpace();
      const size_t start = _i;
      if (!Value()) return std::nullopt;
      if (name == key) {
        m.valueStart = start;
        m.valueEnd = _i;
      }
      m.lastEnd = _i;
      SkipSpace();
      if (Peek() == ',') {
        ++_i;
        continue;
      }
      if (Peek() != '}') return std::nullopt;
      m.close = _i++;
      return m;
    }
  }

  std::optional<Elements> Array(size_t at) {
    _i = at;
    SkipSpace();
    if (Peek() != '[') return std::nullopt;
    Elements e;
    e.open = _i++;
    SkipSpace();
    if (Peek() == ']') {
      e.close = _i++;
      return e;
    }
    for (;;) {
      SkipSpace();
      if (e.first == std::string_view::npos) e.first = _i;
      if (!Value()) return std::nullopt;
      e.lastEnd = _i;
      SkipSpace();
      if (Peek() == ',') {
        ++_i;
        continue;
      }
      if (Peek() != ']') return std::nullopt;
      e.close = _i++;
      return e;
    }
  }

  // Start of the first value after `at`, past comments.
  size_t SkipSpaceFrom(size_t at) {
    _i = at;
    SkipSpace();
    return _i;
  }

 private:
  [[nodiscard]] char Peek() const { return _i < _s.size() ? _s[_i] : '\0'; }

  void SkipSpace() {
    while (_i < _s.size()) {
      const char c = _s[_i];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++_i;
      } else if (c == '/' && _i + 1 < _s.size() && _s[_i + 1] == '/') {
        while (_i < _s.size() && _s[_i] != '\n') ++_i;
      } else if (c == '/' && _i + 1 < _s.size() && _s[_i + 1] == '*') {
        const size_t end = _s.find("*/", _i + 2);
        _i = end == std::string_view::npos ? _s.size() : end + 2;
      } else {
        return;
      }
    }
  }

  bool String(std::string* out) {
    if (Peek() != '"') return false;
    ++_i;
    while (_i < _s.size()) {
      const char c = _s[_i++];
      if (c == '"') return true;
      if (c == '\\') {
        if (_i >= _s.size()) return false;
        if (out) out->push_back(_s[_i]);
        ++_i;
      } else if (out) {
        out->push_back(c);
      }
    }
    return false;
  }

  bool Value() {
    const char c = Peek();
    if (c == '"') return String(nullptr);
    if (c == '{') {
      const size_t at = _i;
      return Object(at, {}).has_value();
    }
    if (c == '[') {
      const size_t at = _i;
      return Array(at).has_value();
    }
    const size_t start = _i;
    while (_i < _s.size() && (std::isalnum(static_cast<unsigned char>(_s[_i])) || _s[_i] == '-' ||
                              _s[_i] == '+' || _s[_i] == '.'))
      ++_i;
    return _i > start;
  }

  std::string_view _s;
  size_t _i = 0;
};

// The spaces and tabs that start the line holding `pos`.
std::string LineIndent(std::string_view text, size_t pos) {
  size_t start = std::min(pos, text.size());
  while (start > 0 && text[start - 1] != '\n') --start;
  size_t end = start;
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  return std::string(text.substr(start, end - start));
}

bool HasNewline(std::string_view text, size_t from, size_t to) {
  return text.substr(from, to - from).find('\n') != std::string_view::npos;
}

// End of the line after `pos` when the rest of it is only spaces or a line comment; else npos.
size_t QuietLineEnd(std::string_view text, size_t pos) {
  size_t i = pos;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
  if (i < text.size() && text[i] == '\n') return i;
  if (i + 1 < text.size() && text[i] == '/' && text[i + 1] == '/') {
    const size_t nl = text.find('\n', i);
    return nl == std::string_view::npos ? text.size() : nl;
  }
  return std::string_view::npos;
}

std::string_view SectionKey(PatternSection s) {
  switch (s) {
    case PatternSection::Weapons:
      return "weapons";
    case PatternSection::Keys:
      return "keys";
    case PatternSection::Objects:
      break;
  }
  return "objects";
}

struct Insertion {
  size_t at;
  std::string text;
};

// The entries put into the array `e` (line style when the array spans lines, else inline).
void InsertIntoArray(std::string_view text, const PatternScanner::Elements& e, const std::string& keyIndent,
                     const std::vector<const std::string*>& entries, std::vector<Insertion>& out) {
  const std::string indent = e.first != std::string_view::npos ? LineIndent(text, e.first) : keyIndent + "  ";
  std::string lines;
  for (size_t k = 0; k < entries.size(); ++k) lines += (k ? ",\n" : "") + indent + *entries[k];
  if (e.lastEnd != std::string_view::npos) {
    if (HasNewline(text, e.lastEnd, e.close)) {
      const size_t lineEnd = QuietLineEnd(text, e.lastEnd);
      out.push_back({e.lastEnd, ","});
      if (lineEnd != std::string_view::npos) {
        out.push_back({lineEnd, "\n" + lines});
      } else {
        out.push_back({e.lastEnd, "\n" + lines});
      }
    } else {
      std::string inline_;
      for (const auto* entry : entries) inline_ += ", " + *entry;
      out.push_back({e.lastEnd, inline_});
    }
    return;
  }
  // Empty: before a closing bracket on its own line, or opened up when written "[]".
  const size_t closeLineStart = text.rfind('\n', e.close);
  const bool closeOnOwnLine =
      closeLineStart != std::string_view::npos && closeLineStart > e.open &&
      text.substr(closeLineStart + 1, e.close - closeLineStart - 1).find_first_not_of(" \t\r") ==
          std::string_view::npos;
  if (closeOnOwnLine)
    out.push_back({closeLineStart + 1, lines + "\n"});
  else
    out.push_back({e.close, "\n" + lines + "\n" + keyIndent});
}

std::string Number(float v) {
  if (v == 0.0f) v = 0.0f;  // no "-0"
  return fmt::format("{}", v);
}

std::string VectorText(const engine::Vector3& v) {
  return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

float RoundTo(float v, float step) { return std::round(v / step) * step; }

}  // namespace

// ---- pattern text ------------------------------------------------------------------------------

std::optional<std::string> AppendToPatternText(std::string_view text,
                                               const std::vector<PatternAddition>& additions) {
  PatternScanner scan(text);
  const auto root = scan.Object(0, "template");
  if (!root || root->valueStart == std::string_view::npos) return std::nullopt;
  const auto tmpl = scan.Object(root->valueStart, "");
  if (!tmpl) return std::nullopt;
  if (scan.SkipSpaceFrom(root->close + 1) != text.size()) return std::nullopt;  // text after the root

  std::vector<Insertion> insertions;
  for (const PatternSection section :
       {PatternSection::Weapons, PatternSection::Objects, PatternSection::Keys}) {
    std::vector<const std::string*> entries;
    for (const auto& a : additions)
      if (a.section == section) entries.push_back(&a.entry);
    if (entries.empty()) continue;
    const auto members = scan.Object(root->valueStart, SectionKey(section));
    if (!members) return std::nullopt;
    if (members->valueStart != std::string_view::npos) {
      const auto array = scan.Array(members->valueStart);
      if (!array) return std::nullopt;  // the section is not a list
      InsertIntoArray(text, *array, LineIndent(text, members->valueStart), entries, insertions);
      continue;
    }
    // No such list yet: a new member at the end of "template".
    const std::string memberIndent = members->first != std::string_view::npos
                                         ? LineIndent(text, members->first)
                                         : LineIndent(text, tmpl->open) + "  ";
    std::string member = "\"" + std::string(SectionKey(section)) + "\": [\n";
    for (size_t k = 0; k < entries.size(); ++k)
      member += (k ? ",\n" : "") + memberIndent + "  " + *entries[k];
    member += "\n" + memberIndent + "]";
    if (members->lastEnd != std::string_view::npos) {
      insertions.push_back({members->lastEnd, ",\n" + memberIndent + member});
    } else {
      insertions.push_back(
          {members->close, "\n" + memberIndent + member + "\n" + LineIndent(text, tmpl->open)});
    }
  }
  // Apply from the back so earlier positions stay valid; equal positions keep their order.
  std::stable_sort(insertions.begin(), insertions.end(),
                   [](const Insertion& a, const Insertion& b) { return a.at > b.at; });
  std::string out(text);
  for (size_t k = 0; k < insertions.size();) {
    size_t j = k;
    std::string joined;
    while (j < insertions.size() && insertions[j].at == insertions[k].at) joined += insertions[j++].text;
    out.insert(insertions[k].at, joined);
    k = j;
  }
  return out;
}

std::string EmptyPatternText(int n) {
  return fmt::format(
      "// Level {0}: made in the level editor.\n"
      "{{\n"
      "  \"template\": {{\n"
      "    \"name\": \"Level_{0}\",\n"
      "    \"position\": [0, 0, 0],\n"
      "    \"weapons\": [\n"
      "    ],\n"
      "    \"objects\": [\n"
      "    ],\n"
      "    \"keys\": [\n"
      "    ]\n"
      "  }}\n"
      "}}\n",
      n);
}

// ---- the tool ------------------------------------------------------------------------------------

std::filesystem::path LevelEditor::FileToWrite() const {
  if (!patternFile.empty()) return patternFile;
  if (patternIndex < 0) return {};
  if (auto resolved = engine::Resources::Resolve(LevelPatternPath(patternIndex))) return *resolved;
  return {};
}

void LevelEditor::OpenPattern(int n) {
  patternIndex = n;
  _originalText.clear();
  _originalExists = false;
  const auto path = FileToWrite();
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    engine::LogError("Level editor: {} could not be read; Save will not overwrite it", path.string());
    _originalExists = true;
    _originalText = "\x01";  // not a pattern: Save refuses
    return;
  }
  _originalText = text.str();
  _originalExists = true;
  if (!AppendToPatternText(_originalText, {}))
    engine::LogError("Level editor: {} is not a pattern file it can extend; Save will not overwrite it",
                     path.string());
}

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
      info.section = PatternSection::Weapons;
      info.weaponKind = std::string(kWeaponKinds[static_cast<size_t>(WeaponIndex(t.weapon->type))].name);
    }
  }
  return _info.emplace(name, std::move(info)).first->second;
}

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
  if (std::abs(local.x) > kFloorWidth * 0.5f || std::abs(local.z) > kFloorLength * 0.5f) return std::nullopt;
  return local;
}

engine::GameObject* LevelEditor::PlaceAt(const engine::Vector3& floorPoint) {
  if (objects.empty()) {
    ShowStatus("Nothing to place: choose a template with Left / Right");
    return nullptr;
  }
  const std::string name =
      objects[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(objects.size())))];
  const TemplateInfo& info = Info(name);
  if (!info.usable) return nullptr;

  // Centimetres and whole degrees, as patterns are written by hand; what is shown is what is saved.
  const float x = RoundTo(floorPoint.x, 0.01f);
  const float z = RoundTo(floorPoint.z, 0.01f);
  float yaw = std::round(engine::Random::Range(0.0f, 360.0f));
  if (yaw >= 360.0f) yaw = 0.0f;
  if (!FootprintInsideFloor(info.footprint, yaw, x, z)) {
    ShowStatus(
        fmt::format("{} at ({}, {}) would stick out over the floor's edge", name, Number(x), Number(z)));
    return nullptr;
  }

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
      if (name != kKeyTemplate) entry += "\"template\": \"" + name + "\", ";
      break;
    case PatternSection::Objects:
      entry += "\"template\": \"" + name + "\", ";
      break;
  }
  entry += "\"position\": " + VectorText(position);
  if (yaw != 0.0f) entry += ", \"rotation\": " + VectorText(rotation);
  entry += " }";

  lastObjects.emplace_back(go);
  _placed.push_back({{info.section, std::move(entry)}});
  ShowStatus(fmt::format("Placed {} at ({}, {}), {} new", name, Number(x), Number(z), _placed.size()));
  return go;
}

bool LevelEditor::RemoveLast() {
  if (lastObjects.empty()) return false;
  if (auto* go = lastObjects.back().Get()) engine::Destroy(*go);
  lastObjects.pop_back();
  _placed.pop_back();
  ShowStatus(fmt::format("Removed the last object, {} new", _placed.size()));
  return true;
}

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

  // Written beside the file and renamed over it, so a failed write never leaves half a pattern.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const auto temp = std::filesystem::path(path.string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << *text;
    out.flush();
    if (!out) {
      engine::LogError("Level editor: could not write {}; the pattern file is unchanged", temp.string());
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    engine::LogError("Level editor: could not replace {} ({}); the pattern file is unchanged", path.string(),
                     ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  (void)engine::Resources::UnloadUnusedAssets();  // the next load reads the new file
  ShowStatus(fmt::format("Saved {} with {} new object(s)", path.filename().string(), _placed.size()));
  return true;
}

void LevelEditor::SelectPaletteEntry(int index) {
  if (palette.empty()) return;
  const int count = static_cast<int>(palette.size());
  _selected = ((index % count) + count) % count;
  objects = {palette[static_cast<size_t>(_selected)]};
  ShowStatus("Placing " + objects.front());
}

void LevelEditor::ShowStatus(const std::string& message) {
  engine::LogInfo("Level editor: {}", message);
  if (auto* text = statusText.Get())
    text->SetText((objects.size() == 1 ? objects.front() : std::to_string(objects.size()) + " templates") +
                  "   [right button] place  [Z] undo  [S] save\n" + message);
}

void LevelEditor::Update() {
  using engine::Input;
  if (Input::GetKeyDown(engine::Key::Left)) SelectPaletteEntry(_selected - 1);
  if (Input::GetKeyDown(engine::Key::Right)) SelectPaletteEntry(_selected + 1);

  const auto point = FloorPointUnder(Input::mousePosition());
  engine::GameObject* last = lastObjects.empty() ? nullptr : lastObjects.back().Get();
  if (last && point) {
    const engine::Transform* parent = placementParent.Get();
    engine::Vector3 world = parent ? parent->TransformPoint(*point) : *point;
    world.y = -0.5f;
    curDistance = glm::distance(last->transform().position(), world);
  } else {
    curDistance = minDistance;
  }
  constexpr int kSecondary = 1;
  if (point && (Input::GetMouseButtonDown(kSecondary) ||
                (Input::GetMouseButton(kSecondary) && curDistance >= minDistance)))
    (void)PlaceAt(*point);

  if (Input::GetKeyDown(engine::Key::Z)) (void)RemoveLast();
  if (Input::GetKeyDown(engine::Key::S)) (void)Save();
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
  statusRect->SetSizeDelta({-40, 160});
  statusRect->SetAnchoredPosition({0, -20});
  auto& statusText = status.AddComponent<engine::Text>();
  statusText.fontSize = 36;
  statusText.outlineWidth = 0.2f;
  statusText.raycastTarget = false;

  auto& editor = world.AddComponent<LevelEditor>();
  editor.gameCamera = &cam;
  editor.placementParent = &level.transform();
  editor.statusText = &statusText;
  for (const auto& name : DataTemplateNames())
    if (engine::Prefabs::Has(name) && name != kTrialSkinTemplate) editor.palette.push_back(name);
  editor.OpenPattern(n);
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
  if (sm.BuildIndexOf(name) < 0)
    sm.Register(name, [n](engine::Scene& scene) { BuildLevelEditorScene(scene, n); });
  sm.LoadScene(name);
}

}  // namespace pitmaw
