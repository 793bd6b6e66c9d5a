#include "game/economy/TrialSkin.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/economy/ShopManager.h"
#include "game/hole/LevelData.h"
#include "game/hole/PlayerController.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

constexpr float kStandOpening = 1.0f;  // metres: the skin's opening on the pick-up's stand

}  // namespace

void TrialSkin::EnableTrialSkin() {
  GameManager* hub = GameManager::gm;
  ShopManager* shop = hub ? hub->managers().shopManager : nullptr;
  const int index = shop ? shop->trialSkinIndex : -1;
  // The earlier pick's model goes first, so a re-pick never stacks two models on the stand.
  if (engine::GameObject* old = _model.Get()) engine::Destroy(*old);
  _model = {};
  PlayerController* pc = hub ? hub->managers().pc : nullptr;
  if (index < 0 || !pc || !_spawnPoint) {
    gameObject().SetActive(false);
    return;
  }
  engine::GameObject* model = pc->FetchSkinGameObject(index);
  if (!model) {
    gameObject().SetActive(false);
    return;
  }
  model->transform().SetParent(_spawnPoint->parent(), false);
  model->transform().SetLocalPosition(_spawnPoint->localPosition());
  model->transform().SetLocalRotation(_spawnPoint->localRotation());
  // The hole's skins are made for its opening; on the stand the opening is kStandOpening across.
  model->transform().SetLocalScale(_spawnPoint->localScale() * (kStandOpening / kHoleMetresPerScale));
  // Shown with the pick-up: the model is part of it, not of the hole.
  model->SetActive(false);
  _model = engine::Ref<engine::GameObject>(model);
  gameObject().SetActive(true);
  model->SetActive(true);
}

}  // namespace pitmaw
