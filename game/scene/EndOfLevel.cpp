// The end-of-level run of the game scene: its manager, world and interface, handed to the game
// manager with the other managers.
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/boss/BossBattle.h"
#include "game/run/EOLManager.h"
#include "game/run/PlayerStickman.h"
#include "game/run/RunPath.h"
#include "game/scene/EndOfLevelParts.h"
#include "game/scene/GameSceneParts.h"

namespace pitmaw {

namespace {
// The run sets a gravity of its own; every game scene starts from this one.
const engine::Vector3 kDefaultGravity{0, -9.81f, 0};
// A boss level decides its outcome and multiplier through the run, as a run would, and the
// runner holds the values the end screen reads; the run itself stays hidden.
void LinkBossBattle(BossBattle& battle, const EndOfLevelParts& run) {
  EOLManager* eol = run.eol;
  PlayerStickman* runner = run.runner;
  engine::GameObject* root = &run.root->gameObject();
  battle.links.hideRun = [root] { root->SetActive(false); };
  battle.links.fetchMultiplierValue = [eol] { return eol->FetchMultiplierValue(); };
  if (!runner) return;
  battle.links.shouldPlayerWin = [runner] { return runner->shouldPlayerWin; };
  battle.links.setMultiplierValue = [runner](float value) { runner->multiplierValue = value; };
  battle.links.addGemsCollected = [runner](int gems) { return runner->gemsCollected += gems; };
}

}  // namespace

void BuildEndOfLevel(GameSceneParts& parts) {
  engine::Physics::SetGravity(kDefaultGravity);
  EndOfLevelParts run;
  run.tuning = LoadEOLTuning();
  engine::GameObject& root = engine::CreateGameObject("EOLManager");
  root.transform().SetPosition(kRunOrigin);
  run.root = &root.transform();
  run.eol = &root.AddComponent<EOLManager>();
  run.eol->_pathPrefab = std::string(kPathSectionTemplate);
  BuildRunWorld(parts, run);
  run.eol->Configure(run.tuning);
  BuildRunPanels(parts, run);
  parts.managers.eolManager = run.eol;
  if (BossBattle* battle = parts.managers.bossBattleManager) LinkBossBattle(*battle, run);
}

}  // namespace pitmaw
