// The rating prompt of the home screen ("Enjoying the game?" with RATE and "No thanks"), which
// the resident rating manager shows after enough won levels, and the store's own review dialog
// that RATE opens. Both are on the "UpgradeButton" layer, so tapping them never starts play.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/services/RatingManager.h"
#include "game/services/StoreReviewDialog.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

const Color kDialogBody = Color::FromHex(0xF4F6FA);
const Color kDialogText = Color::FromHex(0x1B2333);

// Builds the prompt hidden and then hands it to `rating`. The buttons do not use that reference:
// they look up RatingManager::instance at each click, and do nothing when there is none.
void BuildPrompt(GameSceneParts& parts, RatingManager& rating) {
  GameObject& panel = scene::FullNode(*parts.overlayCanvas, "RatingPanel");
  scene::AddImage(panel, "", palette::kShade, /*raycast*/ true);
  GameObject& popup =
      scene::Node(panel.transform(), "RatingPopup", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 900}});
  scene::AddImage(popup, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  scene::Label(popup.transform(), "Title", "Enjoying the game?", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {860, 130}},
               {.size = 90, .color = palette::kYellow, .outline = 0.3f});
  // These stars are only decoration and have no listeners; a rating is picked in the store dialog.
  // Their centres run from -260 to 260 in steps of 130, which leaves 20 between stars 110 wide.
  for (int i = 0; i < 5; ++i)
    scene::AddImage(
        scene::Node(popup.transform(), "Star" + std::to_string(i + 1),
                    {{0.5f, 1}, {0.5f, 1}, {-260.0f + 130.0f * static_cast<float>(i), -230}, {110, 110}}),
        "star", palette::kWhite);
  scene::Label(popup.transform(), "Body", "Tell us with a rating\nin the store!",
               {{0.5f, 1}, {0.5f, 1}, {0, -400}, {820, 150}}, {.size = 58});
  scene::ButtonParts rate =
      scene::MakeButton(popup.transform(), "RatingRateButton", {{0.5f, 0}, {0.5f, 0}, {0, 190}, {560, 160}},
                        palette::kGreen, "RATE", 84);
  rate.animator->_onClickEvents.AddListener([] {
    if (RatingManager::instance) RatingManager::instance->RateUsClicked();
  });
  // The background is fully transparent, so only the words show, and they are slightly faded to
  // stand back behind RATE.
  scene::ButtonParts decline =
      scene::MakeButton(popup.transform(), "RatingNoThanksButton",
                        {{0.5f, 0}, {0.5f, 0}, {0, 50}, {420, 100}}, Color{1, 1, 1, 0}, "No thanks", 54);
  decline.label->color = Color{1, 1, 1, 0.8f};
  decline.animator->_onClickEvents.AddListener([] {
    if (RatingManager::instance) RatingManager::instance->NoThanksClicked();
  });
  scene::KeepHome(panel);
  panel.SetActive(false);
  // The shaded panel and the box inside it are passed separately, so the manager can treat the box
  // on its own.
  rating.SetPrompt(panel, popup.transform());
  // The prompt joins the same list of modals as the powerup popup and the combo panel.
  parts.views.home.modals.push_back(&panel);
}

// The store's dialog: light, plain, above everything of the game.
void BuildStoreReviewDialog(GameSceneParts& parts) {
  // The root stays active all the time and carries the StoreReviewDialog component; only the panel
  // inside it is switched off at the end. Hiding the root instead would also deactivate the
  // component.
  GameObject& root = scene::FullNode(*parts.popupCanvas, "StoreReview");
  GameObject& panel = scene::FullNode(root.transform(), "StoreReviewPanel");
  scene::AddImage(panel, "", Color{0, 0, 0, 0.45f}, /*raycast*/ true);
  GameObject& dialog =
      scene::Node(panel.transform(), "StoreReviewDialog", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 700}});
  scene::AddImage(dialog, "panel", kDialogBody, /*raycast*/ true);
  scene::Label(dialog.transform(), "Title", "Enjoying Pitmaw?", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {760, 90}},
               {.size = 64, .color = kDialogText, .outline = 0});
  scene::Label(dialog.transform(), "Body", "Tap a star to rate it in the store.",
               {{0.5f, 1}, {0.5f, 1}, {0, -140}, {760, 70}},
               {.size = 40, .color = kDialogText, .outline = 0});

  // Created before the stars because the loop below reads its starOff colour and fills its list of
  // images.
  auto& review = root.AddComponent<StoreReviewDialog>();
  review.panel = &panel;
  const engine::Ref<StoreReviewDialog> ref(&review);
  // Counting starts at 1 so that the captured `i` is the number of stars picked: the third button
  // calls PickStars(3). The places start at -280 and go up by 140, so star 3 is at 0. The row is
  // centred only for five stars; another kMaxStars needs a new starting offset.
  for (int i = 1; i <= engine::StoreReviewService::kMaxStars; ++i) {
    scene::ButtonParts star = scene::MakeButton(
        dialog.transform(), "StoreReviewStar" + std::to_string(i),
        {{0.5f, 1}, {0.5f, 1}, {-280.0f + 140.0f * static_cast<float>(i - 1), -300}, {120, 120}},
        Color{1, 1, 1, 0}, "");
    engine::Image& image = scene::AddImage(
        scene::Node(star.root->transform(), "Star", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}}),
        "star_plain", review.starOff);
    // Added in order, so the picture of star `i` is at index i - 1.
    review.stars.push_back(&image);
    star.animator->_onClickEvents.AddListener([ref, i] {
      if (StoreReviewDialog* d = ref.Get()) d->PickStars(i);
    });
  }
  // This button and Submit are centred 190 either side of the middle. At 340 wide they leave 40
  // between them and end 360 out, within the dialog's half width of 410.
  scene::ButtonParts notNow =
      scene::MakeButton(dialog.transform(), "StoreReviewNotNowButton",
                        {{0.5f, 0}, {0.5f, 0}, {-190, 60}, {340, 120}}, Color::FromHex(0xDDE2EA), "Not Now");
  // The label gets the dialog's dark text colour, as the button behind it is light.
  notNow.label->color = kDialogText;
  notNow.label->outlineWidth = 0;
  notNow.animator->_onClickEvents.AddListener([ref] {
    if (StoreReviewDialog* d = ref.Get()) d->NotNowClicked();
  });
  scene::ButtonParts submit =
      scene::MakeButton(dialog.transform(), "StoreReviewSubmitButton",
                        {{0.5f, 0}, {0.5f, 0}, {190, 60}, {340, 120}}, palette::kBlue, "Submit");
  submit.animator->_onClickEvents.AddListener([ref] {
    if (StoreReviewDialog* d = ref.Get()) d->SubmitClicked();
  });
  review.submitBackground = submit.background;
  scene::KeepHome(root);
  panel.SetActive(false);
}

}  // namespace

// The prompt needs a manager to belong to, so that is settled first; the store dialog is
// independent of it and carries its own component.
void BuildRatingPrompt(GameSceneParts& parts) {
  // The resident manager; from the second attempt on the copy made here removes itself, and the
  // prompt goes to the one that stayed.
  RatingManager& fresh = engine::CreateGameObject("RatingManager").AddComponent<RatingManager>();
  // The registered instance is preferred, and `fresh` serves only when none is registered at this
  // point. Passing `fresh` on regardless would give the prompt to a copy that is about to go.
  RatingManager& rating = RatingManager::instance ? *RatingManager::instance : fresh;
  BuildPrompt(parts, rating);
  BuildStoreReviewDialog(parts);
}

}  // namespace pitmaw
