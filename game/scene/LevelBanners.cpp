// The announcements and offers around special levels: the bonus and boss level banners (two
// bands and two words that sweep across the screen), the boss claim (the boss fight for a
// video, declined with "No thanks") and the home screen's gems-for-a-video button. The claim is
// a home-screen modal on the "UpgradeButton" layer; the banners take no taps.
#include <fmt/format.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

// Resting heights of the bands, from the middle of the screen (reference pixels): twice as far
// is where they come from, four times as far where they leave to.
constexpr float kBandRest = 260;
const engine::Vector2 kBandSize{1500, 230};

struct BannerLook {
  std::string name;  // "Bonus", "Boss"
  std::string top, bottom;
  Color band, word;
};

struct BannerParts {
  GameObject* main = nullptr;
  engine::RectTransform* topText = nullptr;
  engine::RectTransform* bottomText = nullptr;
  engine::RectTransform* topPanel = nullptr;
  engine::RectTransform* bottomPanel = nullptr;
};

BannerParts BuildBanner(engine::Transform& canvas, const BannerLook& look) {
  BannerParts parts;
  GameObject& main = scene::FullNode(canvas, look.name + "LevelBanner");
  parts.main = &main;
  auto band = [&](const char* name, float y) {
    GameObject& go =
        scene::Node(main.transform(), look.name + name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, kBandSize});
    scene::AddImage(go, "", look.band);
    // A thin light edge on each side of the band.
    scene::AddImage(scene::Node(go.transform(), "EdgeTop", {{0.5f, 1}, {0.5f, 1}, {0, 0}, {kBandSize.x, 14}}),
                    "", Color{1, 1, 1, 0.85f});
    scene::AddImage(
        scene::Node(go.transform(), "EdgeBottom", {{0.5f, 0}, {0.5f, 0}, {0, 0}, {kBandSize.x, 14}}), "",
        Color{1, 1, 1, 0.85f});
    return go.rectTransform();
  };
  parts.topPanel = band("TopPanel", kBandRest);
  parts.bottomPanel = band("BottomPanel", -kBandRest);
  auto word = [&](const char* name, std::string_view text, float y) -> engine::RectTransform* {
    return &scene::Label(main.transform(), look.name + name, text,
                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {1000, 220}},
                         {.size = 170, .color = look.word, .outline = 0.34f})
                .rectTransform();
  };
  parts.topText = word("TopText", look.top, kBandRest);
  parts.bottomText = word("BottomText", look.bottom, -kBandRest);
  main.SetActive(false);
  return parts;
}

void BuildBossClaim(GameSceneParts& parts) {
  BannersView& view = parts.views.banners;
  GameManager* manager = parts.gm;
  GameObject& panel = scene::FullNode(*parts.overlayCanvas, "BossLevelClaimPanel");
  scene::AddImage(panel, "", palette::kShade, /*raycast*/ true);
  GameObject& popup = scene::Node(panel.transform(), "BossLevelClaimPopup",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 1150}});
  scene::AddImage(popup, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  scene::Label(popup.transform(), "Title", "BOSS LEVEL!", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {840, 140}},
               {.size = 116, .color = palette::kRed, .outline = 0.32f});
  // The boss's weapon of choice on a burst of light.
  GameObject& burst =
      scene::Node(popup.transform(), "Burst", {{0.5f, 1}, {0.5f, 0.5f}, {0, -340}, {380, 380}});
  scene::AddImage(burst, "star_plain", palette::kYellow.WithAlpha(0.35f));
  engine::DOLocalRotate(burst.transform(), {0, 0, -360}, 9, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1);
  scene::AddImage(scene::Node(popup.transform(), "Icon", {{0.5f, 1}, {0.5f, 0.5f}, {0, -340}, {220, 220}}),
                  "Nuke", palette::kWhite);
  scene::Label(popup.transform(), "Body", "Beat the giant boss\nfor a bigger reward!",
               {{0.5f, 1}, {0.5f, 1}, {0, -570}, {840, 150}}, {.size = 56});
  scene::ButtonParts fight =
      scene::MakeButton(popup.transform(), "BossLevelClaimButton",
                        {{0.5f, 0}, {0.5f, 0}, {0, 170}, {600, 170}}, palette::kGreen, "FIGHT", 84);
  fight.label->rectTransform().SetAnchoredPosition({50, 0});
  scene::AddImage(
      scene::Node(fight.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {95, 0}, {100, 100}}), "play",
      palette::kWhite);
  fight.animator->_onClickEvents.AddListener([manager] { manager->BossLevelClaimClicked(); });
  scene::ButtonParts decline =
      scene::MakeButton(popup.transform(), "BossLevelNoThanksButton",
                        {{0.5f, 0}, {0.5f, 0}, {0, 45}, {420, 100}}, Color{1, 1, 1, 0}, "No thanks", 54);
  decline.label->color = Color{1, 1, 1, 0.8f};
  decline.animator->_onClickEvents.AddListener([manager] { manager->BossLevelNoThanksClicked(); });
  decline.root->SetActive(false);
  panel.SetLayerRecursively(scene::UpgradeButtonLayer());
  panel.SetActive(false);
  view.bossLevelClaimPanel = &panel;
  view.bossLevelnoThanksButton = decline.root;
  parts.views.home.modals.push_back(&panel);
}

// Under the gem counter, top right: a video for a handful of gems, as often as the player likes
// until play starts.
void BuildGemOffer(GameSceneParts& parts) {
  HomeScreenView& view = parts.views.home;
  GameManager* manager = parts.gm;
  scene::ButtonParts button =
      scene::MakeButton(*parts.homeCanvas, "HomescreenGemRVButton", {{1, 1}, {1, 1}, {-30, -300}, {300, 110}},
                        palette::kPurple, "");
  engine::Transform& b = button.root->transform();
  scene::AddImage(scene::Node(b, "Play", {{0, 0.5f}, {0.5f, 0.5f}, {52, 0}, {70, 70}}), "play",
                  palette::kGreen);
  engine::Text& text = scene::Label(b, "Value", "+1", {{0.5f, 0.5f}, {0.5f, 0.5f}, {6, 0}, {130, 100}},
                                    {.size = 56, .color = palette::kWhite});
  scene::AddImage(scene::Node(b, "Gem", {{1, 0.5f}, {0.5f, 0.5f}, {-50, 0}, {66, 66}}), "gem",
                  palette::kWhite);
  button.animator->_onClickEvents.AddListener([manager] { manager->HomescreenGemRVClicked(); });
  button.root->SetActive(false);
  view.homescreenGemRVButton = button.root;
  view.homescreenGemRVText = &text;
}

}  // namespace

void BuildLevelBanners(GameSceneParts& parts) {
  BannersView& view = parts.views.banners;
  const BannerParts bonus = BuildBanner(
      *parts.overlayCanvas, {"Bonus", "BONUS", "LEVEL", palette::kYellow.WithAlpha(0.92f), palette::kWhite});
  view.bonus_mainPanel = bonus.main;
  view.bonus_topText = bonus.topText;
  view.bonus_bottomText = bonus.bottomText;
  view.bonus_topPanel = bonus.topPanel;
  view.bonus_bottomPanel = bonus.bottomPanel;
  const BannerParts boss = BuildBanner(
      *parts.overlayCanvas, {"Boss", "BOSS", "FIGHT!", palette::kRed.WithAlpha(0.92f), palette::kWhite});
  view.boss_mainPanel = boss.main;
  view.boss_topText = boss.topText;
  view.boss_bottomText = boss.bottomText;
  view.boss_topPanel = boss.topPanel;
  view.boss_bottomPanel = boss.bottomPanel;

  BuildBossClaim(parts);
  BuildGemOffer(parts);
}

}  // namespace pitmaw
