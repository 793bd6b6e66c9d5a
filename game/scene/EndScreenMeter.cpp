// The reward multiplier's meter: a half dial of coloured segments, one per waypoint, each with
// its multiplier (a second set of labels for super mode), a needle turning about the dial's
// centre, the coins the target pays below it, the claim button with its video mark and gem
// badge, and "No thanks".
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/rewards/RewardMultiplier.h"
#include "game/rewards/RewardMultiplierTuning.h"
#include "game/scene/EndScreenParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw::endscreen {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

constexpr float kDialRadius = 330;   // reference pixels
constexpr float kLabelRadius = 245;  // where the multipliers stand
constexpr float kHubRadius = 150;    // the dark centre of the dial

// The segment colours, from the lowest multiplier of a table to the highest.
const Color kSegmentColours[] = {palette::kBlue,   palette::kGreen, palette::kYellow,
                                 palette::kOrange, palette::kRed,   palette::kPurple};

// The colour of `value` by its rank among the distinct values of `table`.
Color SegmentColour(const std::vector<double>& table, double value) {
  std::vector<double> distinct = table;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const auto rank =
      static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), value) - distinct.begin());
  return kSegmentColours[std::min(rank, std::size(kSegmentColours) - 1)];
}

std::string MultiplierText(double value) { return fmt::format("x{}", value); }

// The labels of one table, each over its waypoint.
void Labels(engine::Transform& parent, const std::vector<float>& angles, const std::vector<double>& values,
            const Color& colour) {
  for (size_t i = 0; i < angles.size() && i < values.size(); ++i) {
    const float a = angles[i] * engine::math::kDeg2Rad;
    scene::Label(
        parent, fmt::format("Label{}", i), MultiplierText(values[i]),
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {-std::sin(a) * kLabelRadius, std::cos(a) * kLabelRadius}, {150, 80}},
        {.size = 60, .color = colour, .outline = 0.3f});
  }
}

}  // namespace

RewardMultiplier& BuildRewardMultiplier(engine::Transform& parent, engine::Transform& screen, float centreY) {
  const RewardMultiplierTuning tuning = LoadRewardMultiplierTuning();
  const std::vector<float>& angles = tuning.waypointAngles;

  GameObject& root =
      scene::Node(parent, "RewardMultiplier", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, centreY}, {1000, 10}});
  auto& meter = root.AddComponent<RewardMultiplier>();
  meter.multiplierValues_clockwise = tuning.clockwise;
  meter.multiplierValues_counterClockwise = tuning.counterClockwise;
  meter.superMultiplierValues_clockwise = tuning.superClockwise;
  meter.superMultiplierValues_counterClockwise = tuning.superCounterClockwise;

  // The dial: one wedge per waypoint, as wide as the gap to its neighbours, under a dark hub.
  const float diameter = 2 * kDialRadius;
  GameObject& dial =
      scene::Node(root.transform(), "Dial", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {diameter, diameter}});
  GameObject& rim = scene::Node(dial.transform(), "Rim",
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {diameter + 36, diameter + 36}});
  engine::Image& rimImage = scene::AddImage(rim, "circle", palette::kInk);
  rimImage.type = engine::Image::Type::Filled;
  rimImage.fillOrigin = 3;  // from the left, over the top, to the right: the upper half
  rimImage.fillAmount = 0.5f;
  const float spacing = angles.size() > 1 ? std::abs(angles[0] - angles[1]) : 180;
  for (size_t i = 0; i < angles.size(); ++i) {
    GameObject& wedge = scene::FullNode(dial.transform(), fmt::format("Segment{}", i));
    engine::Image& image = scene::AddImage(
        wedge, "circle",
        SegmentColour(tuning.clockwise, i < tuning.clockwise.size() ? tuning.clockwise[i] : 1));
    image.type = engine::Image::Type::Filled;
    image.fillOrigin = 2;  // from the top, clockwise
    image.fillAmount = spacing / 360;
    // The unturned wedge runs from straight up to `spacing` degrees right of it; turned so that
    // it is centred on its waypoint.
    wedge.rectTransform()->SetLocalEulerAngles({0, 0, angles[i] + spacing / 2});
  }
  GameObject& hub = scene::Node(dial.transform(), "Hub",
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2 * kHubRadius, 2 * kHubRadius}});
  engine::Image& hubImage = scene::AddImage(hub, "circle", palette::kPanel.WithAlpha(1));
  hubImage.type = engine::Image::Type::Filled;
  hubImage.fillOrigin = 3;
  hubImage.fillAmount = 0.5f;

  // The waypoints: a tick on the rim each; the needle turns to their rotation.
  for (size_t i = 0; i < angles.size(); ++i) {
    GameObject& point = scene::Node(dial.transform(), fmt::format("WayPoint{}", i),
                                    {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {8, kDialRadius + 14}});
    point.rectTransform()->SetLocalEulerAngles({0, 0, angles[i]});
    scene::AddImage(scene::Node(point.transform(), "Tick", {{0.5f, 1}, {0.5f, 1}, {0, 0}, {8, 30}}), "",
                    palette::kInk);
    meter.wayPoints.push_back(&point.transform());
  }

  GameObject& normal = scene::FullNode(dial.transform(), "NormalLabels");
  Labels(normal.transform(), angles, tuning.clockwise, palette::kWhite);
  meter.normalMultiplierUI = &normal;
  GameObject& super = scene::FullNode(dial.transform(), "SuperMultiplierUI");
  Labels(super.transform(), angles, tuning.superClockwise, palette::kYellow);
  scene::Label(super.transform(), "SuperText", "SUPER!",
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, kDialRadius + 70}, {500, 110}},
               {.size = 96, .color = palette::kYellow, .outline = 0.32f});
  super.SetActive(false);
  meter.superMultiplierUI = &super;

  // The needle, pivoting at the dial's centre, and its cap.
  GameObject& hand =
      scene::Node(dial.transform(), "Hand", {{0.5f, 0.5f}, {0.5f, 0.08f}, {0, 0}, {30, kDialRadius + 10}});
  scene::AddImage(hand, "button", palette::kWhite);
  scene::AddImage(
      scene::Node(hand.transform(), "Edge", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {12, kDialRadius - 10}}), "",
      palette::kInk);
  meter.hand = &hand.transform();
  scene::AddImage(scene::Node(dial.transform(), "Cap", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70}}),
                  "circle", palette::kWhite);

  // The coins the target pays.
  engine::Text& value = scene::Label(root.transform(), "RewardValue", "<sprite=0> 0",
                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {700, 110}},
                                     {.size = 92, .color = palette::kYellow, .outline = 0.3f});
  value.spriteAsset = scene::SpriteAsset({"coin"});
  meter.rewardValue = &value;

  scene::ButtonParts claim =
      scene::MakeButton(root.transform(), "RewardClaimButton",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -215}, {560, 160}}, palette::kGreen, "CLAIM", 80);
  claim.label->rectTransform().SetAnchoredPosition({45, 0});
  scene::AddImage(scene::Node(claim.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {85, 0}, {90, 90}}),
                  "play", palette::kWhite);
  engine::Ref<RewardMultiplier> ref(&meter);
  claim.animator->_onClickEvents.AddListener([ref] {
    if (RewardMultiplier* m = ref.Get()) m->ClaimClicked();
  });
  GameObject& gem =
      scene::Node(claim.root->transform(), "GemReward", {{1, 1}, {0.5f, 0.5f}, {-10, -5}, {170, 80}});
  scene::AddImage(gem, "button", palette::kPurple);
  engine::Text& gemText = scene::Label(gem.transform(), "GemRewardText", "+1 <sprite=0>",
                                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {170, 80}}, {.size = 50});
  gemText.spriteAsset = scene::SpriteAsset({"gem"});
  gem.SetActive(false);
  meter.gemReward = &gem;

  scene::ButtonParts decline = scene::MakeButton(root.transform(), "RewardNoThanksButton",
                                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -355}, {420, 100}},
                                                 Color{1, 1, 1, 0}, "No thanks", 54);
  decline.label->color = Color{1, 1, 1, 0.85f};
  decline.animator->_onClickEvents.AddListener([ref] {
    if (RewardMultiplier* m = ref.Get()) m->NoThanksClicked();
  });
  decline.root->SetActive(false);
  meter.noThanksButton = decline.root;

  GameObject& blocker = scene::FullNode(screen, "RewardTouchBlocker");
  scene::AddImage(blocker, "", Color{0, 0, 0, 0}, /*raycast*/ true);
  blocker.SetActive(false);
  meter.touchBlocker = &blocker;

  root.SetActive(false);
  return meter;
}

}  // namespace pitmaw::endscreen
