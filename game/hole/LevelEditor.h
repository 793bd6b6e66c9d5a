#pragma once
// A tool for building level patterns in the window (`pitmaw --level-editor N`):
//   secondary (right) button   places a template where the pointer's ray meets the floor, with a
//                              random turn about y; held and dragged, one every minDistance metres
//   Left / Right               chooses the template placed (cycling through `palette`)
//   Z                          removes the last placed object
//   S                          writes the pattern back to data/levelPatterns/Level_N.json; over
//                              a file that exists it first warns, and a second S within
//                              kConfirmSeconds writes
// The keys are listed on screen; the editor scene paces itself to 60 frames a second.
// Saving keeps the file's text as it was and adds only the new entries, in the file's own style
// ("weapons" by kind, "keys", "objects"), so comments, order and every untouched number survive.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/hole/LevelData.h"
#include "game/hole/PatternFile.h"

namespace engine {
class Camera;
class Scene;
class Text;
}  // namespace engine

namespace pitmaw {

class LevelEditor final : public engine::Component {
 public:
  // ---- as the tool is set up -------------------------------------------------------------
  std::vector<std::string> objects;  // templates to place; each placement takes one at random
  float minDistance = 8;             // metres between objects placed by one drag
  float curDistance = 0;             // from the last placed object to the pointer's floor point
  std::vector<engine::Ref<engine::GameObject>> lastObjects;  // placed instances, last on top

  engine::Ref<engine::Camera> gameCamera;          // null: the main camera
  engine::Ref<engine::Transform> placementParent;  // the pattern root; null: scene root at the origin
  std::vector<std::string> palette;                // Left / Right choose objects = { palette[i] }
  engine::Ref<engine::Text> statusText;            // the selection and the last action, if shown
  static constexpr float kConfirmSeconds = 4;      // real seconds a warned S waits for the second
  static constexpr int kFrameRate = 60;            // frames per second of the editor scene
  int patternIndex = -1;                           // -1: nothing to save
  std::filesystem::path patternFile;               // written by Save; empty: from patternIndex

  // Reads the pattern file as it is now: Save keeps its text and adds what is placed after.
  void OpenPattern(int n);

  void Update() override;

  // The point of the floor (the placement parent's y = 0 plane, inside the floor) under the
  // screen point; none when the ray misses it.
  [[nodiscard]] std::optional<engine::Vector3> FloorPointUnder(engine::Vector2 screen) const;
  // Places one of `objects` at the floor point (x, 0, z) local to the parent. Null when nothing
  // could be placed (no template, unknown template, footprint off the floor); logged.
  engine::GameObject* PlaceAt(const engine::Vector3& floorPoint);
  // Pops and destroys the last placed object. False when there is none.
  bool RemoveLast();
  // Writes the file. False (logged) when it could not be written; the file is then unchanged.
  bool Save();
  // What S does: saves a new file at once; over an existing one warns first and saves on the
  // second request within kConfirmSeconds. True when it wrote the file.
  bool RequestSave();
  [[nodiscard]] bool awaitingOverwrite() const { return _confirmLeft > 0; }
  // The keys, one line each, as the screen lists them.
  [[nodiscard]] static std::string_view KeyLegend();
  void SelectPaletteEntry(int index);

  [[nodiscard]] size_t placedCount() const { return _placed.size(); }
  [[nodiscard]] int selectedIndex() const { return _selected; }

 private:
  struct Placed {
    PatternAddition addition;
  };
  struct TemplateInfo {
    bool usable = false;
    PatternSection section = PatternSection::Objects;
    std::string weaponKind;  // for the weapons section
    engine::Vector2 footprint{0.0f};
  };
  [[nodiscard]] const TemplateInfo& Info(const std::string& name);
  [[nodiscard]] std::filesystem::path FileToWrite() const;
  void ShowStatus(const std::string& message);

  std::vector<Placed> _placed;  // parallel to lastObjects
  std::unordered_map<std::string, TemplateInfo> _info;
  std::string _originalText;  // the file as opened
  bool _originalExists = false;
  int _selected = 0;
  float _confirmLeft = 0;  // real seconds the overwrite warning still waits for a second S
};

// The editor scene for pattern n: the floor, a top-down camera and light, pattern n as it is
// saved, the editor with every prop, weapon and key template, and a status line.
void BuildLevelEditorScene(engine::Scene& scene, int n);
// Registers the templates and the scene "LevelEditor" for pattern n and loads it. The app calls
// this for `--level-editor N`.
void RunLevelEditor(int n);

}  // namespace pitmaw
