/*
 * Gives scene tests a written order of lifecycle calls. Each override goes through Note, which
 * appends the recorder's name and the call to a Journal owned by the test, and Only filters such a
 * journal by substring. Several recorders can share one journal, so the order of calls across
 * objects can be compared directly.
 */
#pragma once
// A component that writes every lifecycle call it receives into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace pitmaw::testing {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
  std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onDestroy;

  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", onEnable); }
  void Start() override { Note("Start", onStart); }
  void Update() override { Note("Update", onUpdate); }
  void FixedUpdate() override { Note("FixedUpdate", nullptr); }
  void LateUpdate() override { Note("LateUpdate", nullptr); }
  void OnDisable() override { Note("OnDisable", nullptr); }
  void OnDestroy() override { Note("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume", nullptr); }
  void OnApplicationQuit() override { Note("Quit", nullptr); }

 private:
  // The entry is written before the hook runs, so whatever a hook adds to the same journal comes
  // after it.
  void Note(const char* what, const std::function<void(Recorder&)>& hook) {
    _journal.push_back(_name + "." + what);
    if (hook) hook(*this);
  }
  // Held by reference, so the journal must outlive the recorder.
  Journal& _journal;
  std::string _name;
};

// Keeps only the entries that contain `what`.
inline Journal Only(const Journal& j, const std::string& what) {
  Journal out;
  for (const auto& e : j)
    if (e.find(what) != std::string::npos) out.push_back(e);
  return out;
}

}  // namespace pitmaw::testing
