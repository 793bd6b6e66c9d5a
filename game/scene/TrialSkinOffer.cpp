// The offer after a level played in a trial skin: "Keep this skin?" with the skin's picture,
// KEEP IT for a video, and "No thanks" after a short delay. It covers the end screen (the top
// canvas, under the no-internet popup) and takes every tap over it.
#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/economy/ShopManager.h"
#include "game/hole/LevelData.h"
#include "game/hole/Templates.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

// This is 90 to the left of the hole shop's studio at -60, at the same height.
const engine::Vector3 kStudioPosition{-150, 300, 0};  // apart from the shops' studios
constexpr float kPictureMetres = 1.2f;

// Photographs the shop's trial candidate while the offer is up (the shop's own pictures exist
// only while the shop is open), and lets the picture go with the offer.
class TrialSkinPicture final : public engine::Component {
 public:
  PictureStudio* studio = nullptr;
  engine::Image* image = nullptr;

  // BuildTrialSkinOffer sets both fields after adding the component, so an enable before that
  // returns here. Later enables take a fresh picture each time, following the shop's current
  // trialSkinIndex.
  void OnEnable() override {
    if (!studio || !image) return;
    const ShopManager* shop = GameManager::gm ? GameManager::gm->managers().shopManager : nullptr;
    // With no game manager or no shop the index is -1, and the range test below then stops before
    // it touches the null shop.
    const int index = shop ? shop->trialSkinIndex : -1;
    if (index < 0 || index >= static_cast<int>(shop->skinNames.size())) {
      // Clearing the image keeps an earlier skin from showing when there is no valid candidate.
      image->SetSprite(engine::Sprite{});
      return;
    }
    PictureStudio::Layout layout;
    // The cell is 1.38 metres wide for a skin built at 1.2, which leaves a margin of 0.09 on each
    // side.
    layout.cellMetres = {kPictureMetres * 1.15f, kPictureMetres * 1.15f};
    layout.cellPixels = {320, 320};
    studio->Setup(layout);
    engine::Transform* cell = studio->Cell(0);
    // The index was checked against skinNames only, so `skins` needs its own bounds test. A
    // missing entry or material falls back to opaque black.
    const Color fill =
        index < static_cast<int>(shop->skins.size()) && shop->skins[static_cast<size_t>(index)].holeMat
            ? shop->skins[static_cast<size_t>(index)].holeMat->color
            : Color{0, 0, 0, 1};
    GameObject& opening = engine::CreateGameObject("Opening", cell);
    ModelPart part;
    part.mesh = PrimitiveKind::Disc;
    part.color = fill;
    opening.AddComponent<engine::MeshRenderer>(BakeParts({part}, "TrialSkinPicture/Opening"),
                                               LevelObjectMaterial());
    opening.transform().SetLocalScale(kPictureMetres);
    (void)BuildHoleSkin(LoadHoleSkin(shop->skinNames[static_cast<size_t>(index)]), cell, kPictureMetres);
    // The order matters: Setup, then filling the cell, then Finish, and only then is the sprite
    // read.
    studio->Finish();
    image->SetSprite(studio->SpriteOf(0));
    image->preserveAspect = true;
  }
  // The image drops its sprite before the studio releases the picture, so it is not left showing
  // something already let go.
  void OnDisable() override {
    if (image) image->SetSprite(engine::Sprite{});
    if (studio) studio->Release();
  }
};

}  // namespace

void BuildTrialSkinOffer(GameSceneParts& parts) {
  BannersView& view = parts.views.banners;
  GameManager* manager = parts.gm;
  GameObject& panel = scene::FullNode(*parts.popupCanvas, "TrialSkinClaimPanel");
  // Under the no-internet popup and the transition screen of the same canvas.
  panel.transform().SetAsFirstSibling();
  scene::AddImage(panel, "", palette::kShade.WithAlpha(0.75f), /*raycast*/ true);
  GameObject& popup = scene::Node(panel.transform(), "TrialSkinClaimPopup",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 1200}});
  scene::AddImage(popup, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  scene::Label(popup.transform(), "Title", "Keep this skin?", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {860, 140}},
               {.size = 100, .color = palette::kYellow, .outline = 0.32f});

  // The star shares the picture's centre and is created first, so it lies behind; at 520 against
  // 380 it shows 70 past each side.
  GameObject& burst =
      scene::Node(popup.transform(), "Burst", {{0.5f, 1}, {0.5f, 0.5f}, {0, -420}, {520, 520}});
  scene::AddImage(burst, "star_plain", palette::kYellow.WithAlpha(0.3f));
  // A full turn takes 10 seconds, 36 degrees a second, and repeats forever. Linear easing avoids a
  // slowdown at each repeat, and FastBeyond360 is needed because -360 would otherwise count as no
  // turn at all.
  engine::DOLocalRotate(burst.transform(), {0, 0, -360}, 10, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1);
  GameObject& picture =
      scene::Node(popup.transform(), "TrialHoleSkinImage", {{0.5f, 1}, {0.5f, 0.5f}, {0, -420}, {380, 380}});
  engine::Image& image = scene::AddImage(picture, "", palette::kWhite);
  // The studio is not a child of the panel, so hiding the panel does not switch it off; OnDisable
  // above has to release its picture.
  GameObject& studio = engine::CreateGameObject("TrialSkinStudio");
  studio.transform().SetPosition(kStudioPosition);
  auto& skinPicture = picture.AddComponent<TrialSkinPicture>();
  skinPicture.studio = &studio.AddComponent<PictureStudio>();
  skinPicture.image = &image;

  scene::Label(popup.transform(), "Body", "You played with it this level.\nIt can be yours for good!",
               {{0.5f, 1}, {0.5f, 1}, {0, -660}, {860, 150}}, {.size = 50});
  scene::ButtonParts keep =
      scene::MakeButton(popup.transform(), "TrialSkinClaimButton",
                        {{0.5f, 0}, {0.5f, 0}, {0, 170}, {620, 170}}, palette::kGreen, "KEEP IT", 80);
  // Moves the caption right to make room for the play icon, which covers 45 to 145 from the
  // button's left edge.
  keep.label->rectTransform().SetAnchoredPosition({50, 0});
  scene::AddImage(scene::Node(keep.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {95, 0}, {100, 100}}),
                  "play", palette::kWhite);
  keep.animator->_onClickEvents.AddListener([manager] { manager->TrialSkinClaimClicked(); });
  scene::ButtonParts decline =
      scene::MakeButton(popup.transform(), "TrialSkinNoThanksButton",
                        {{0.5f, 0}, {0.5f, 0}, {0, 55}, {420, 100}}, Color{1, 1, 1, 0}, "No thanks", 54);
  decline.label->color = Color{1, 1, 1, 0.8f};
  decline.animator->_onClickEvents.AddListener([manager] { manager->TrialSkinNoThanksClicked(); });
  // Hidden on its own, so showing the panel does not bring it up; it has to be switched on
  // separately through the view's pointer.
  decline.root->SetActive(false);

  // This comes after every child is made, since a node added later would not get the layer.
  panel.SetLayerRecursively(scene::UpgradeButtonLayer());
  panel.SetActive(false);
  view.trialHoleSkinClaimPanel = &panel;
  view.trialHoleSkinClaimPopup = popup.rectTransform();
  view.trialHoleSkinImage = &image;
  view.trialHoleSkinNoThanksButton = decline.root;
}

}  // namespace pitmaw
