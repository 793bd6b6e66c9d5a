// The settings of the home screen: the gear at the top right, the panel that slides in under it
// with the switches for sound, music and vibration and the privacy button, and the publisher's
// privacy settings screen that button opens. Everything here is on the "UpgradeButton" layer,
// so tapping it never starts play.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/services/PrivacySettingsScreen.h"
#include "game/services/SettingsPanel.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

// The knob is 64 wide in a pill of 150, so at 36 its edge reaches 68 of the 75 units from the
// middle and leaves a rim of 7. The same two constants place the knob here and are handed to the
// components that move it, so both agree on the ends.
constexpr float kKnobOn = 36;    // anchored x of a switch's knob when on
constexpr float kKnobOff = -36;  // ... when off
const Color kSwitchOn = palette::kGreen;
const Color kSwitchOff = palette::kGrey;

// What a row hands back to be wired up: the animator takes the click listener, the background
// takes the on or off colour, and the knob is the part that moves. The pointers refer to objects
// in the row's tree.
struct SwitchParts {
  ButtonAnimator* animator = nullptr;
  engine::Image* background = nullptr;
  engine::RectTransform* knob = nullptr;
};

// A row: an icon, a caption and a switch (a pill whose knob sits right when on).
SwitchParts BuildSwitchRow(engine::Transform& parent, const std::string& name, std::string_view caption,
                           std::string_view icon, float y, float width = 560) {
  // The row hangs from the top middle of its parent, so y is negative and grows downwards. Rows
  // are 110 tall and the callers place them 120 apart, which leaves gaps of 10.
  GameObject& row = scene::Node(parent, name + "Row", {{0.5f, 1}, {0.5f, 1}, {0, y}, {width, 110}});
  if (!icon.empty())
    scene::AddImage(scene::Node(row.transform(), "Icon", {{0, 0.5f}, {0.5f, 0.5f}, {45, 0}, {70, 70}}), icon,
                    palette::kWhite);
  // The caption fills the row up to the switch (150 wide at the right edge).
  const float captionX = icon.empty() ? 10.0f : 96.0f;
  // With an icon in a row of 560 the caption is 560 - 170 - 96 = 294 wide and ends at 390, 10
  // short of the switch, which begins at 400. A wider row gives all its extra width to the
  // caption.
  scene::Label(row.transform(), "Caption", caption,
               {{0, 0.5f}, {0, 0.5f}, {captionX, 0}, {width - 170 - captionX, 90}},
               {.size = 48, .alignment = engine::TextAnchor::MiddleLeft});
  // The row is built in the on state, colour and knob position alike. The label is empty, so no
  // text object is made for the pill.
  scene::ButtonParts toggle = scene::MakeButton(row.transform(), name + "Toggle",
                                                {{1, 0.5f}, {1, 0.5f}, {-10, 0}, {150, 76}}, kSwitchOn, "");
  GameObject& knob =
      scene::Node(toggle.root->transform(), "Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {kKnobOn, 0}, {64, 64}});
  // The knob's image takes no taps, so a press on it lands on the pill behind it.
  scene::AddImage(knob, "circle", palette::kWhite);
  return {toggle.animator, toggle.background, knob.rectTransform()};
}

// The component goes on the root, which stays active, while the panel below it is the part that is
// switched off. That way the component is still running when the screen has to be opened. Nothing
// here opens it.
void BuildPrivacyScreen(GameSceneParts& parts) {
  GameObject& root = scene::FullNode(*parts.popupCanvas, "PrivacySettings");
  GameObject& panel = scene::FullNode(root.transform(), "PrivacyPanel");
  // The shade covers the whole canvas and takes taps, so controls behind the open screen cannot be
  // pressed through it.
  scene::AddImage(panel, "", palette::kShade.WithAlpha(0.8f), /*raycast*/ true);
  GameObject& body =
      scene::Node(panel.transform(), "PrivacyBody", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 940}});
  scene::AddImage(body, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  scene::AddImage(scene::Node(body.transform(), "Shield", {{0.5f, 1}, {0.5f, 1}, {0, -40}, {120, 120}}),
                  "shield", palette::kWhite);
  scene::Label(body.transform(), "Title", "Privacy", {{0.5f, 1}, {0.5f, 1}, {0, -170}, {820, 110}},
               {.size = 92, .color = palette::kYellow, .outline = 0.3f});
  scene::Label(body.transform(), "Body",
               "Choose what our partners may\ndo with your data. You can\nchange it here at any time.",
               {{0.5f, 1}, {0.5f, 1}, {0, -290}, {820, 180}}, {.size = 44});
  // The body is 940 tall: the text ends 470 below its top, the rows take 500 to 610 and 620 to
  // 730, and the save button starts at 740. Another row needs a taller body.
  const SwitchParts ads =
      BuildSwitchRow(body.transform(), "PersonalisedAds", "Personalised ads", "", -500, 760);
  const SwitchParts analytics = BuildSwitchRow(body.transform(), "Analytics", "Analytics", "", -620, 760);
  scene::ButtonParts save =
      scene::MakeButton(body.transform(), "PrivacySaveButton", {{0.5f, 0}, {0.5f, 0}, {0, 60}, {480, 140}},
                        palette::kGreen, "SAVE", 72);
  // Centred 20 in from the corner and 110 wide, the button sticks out 35 past the body on both
  // sides.
  scene::ButtonParts close =
      scene::MakeButton(body.transform(), "PrivacyCloseButton",
                        {{1, 1}, {0.5f, 0.5f}, {-20, -20}, {110, 110}}, palette::kRed, "");
  scene::AddImage(scene::Node(close.root->transform(), "X", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60}}),
                  "close", palette::kWhite);

  auto& screen = root.AddComponent<PrivacySettingsScreen>();
  screen.panel = &panel;
  screen.adsSwitch = ads.background;
  screen.adsKnob = ads.knob;
  screen.analyticsSwitch = analytics.background;
  screen.analyticsKnob = analytics.knob;
  screen.knobOn = kKnobOn;
  screen.knobOff = kKnobOff;
  screen.activeColor = kSwitchOn;
  screen.inactiveColor = kSwitchOff;
  const engine::Ref<PrivacySettingsScreen> ref(&screen);
  // Makes a click listener from a member function. The handle and the function pointer are
  // captured by value because the listeners outlive this call, and the handle is checked on each
  // click in case the screen is gone.
  auto on = [ref](void (PrivacySettingsScreen::*action)()) {
    return [ref, action] {
      if (PrivacySettingsScreen* s = ref.Get()) (s->*action)();
    };
  };
  ads.animator->_onClickEvents.AddListener(on(&PrivacySettingsScreen::ToggleAds));
  analytics.animator->_onClickEvents.AddListener(on(&PrivacySettingsScreen::ToggleAnalytics));
  save.animator->_onClickEvents.AddListener(on(&PrivacySettingsScreen::SaveClicked));
  close.animator->_onClickEvents.AddListener(on(&PrivacySettingsScreen::CloseClicked));
  // The layer is set once the whole tree is built, so the icons and knobs added after their
  // buttons get it too.
  scene::KeepHome(root);
  panel.SetActive(false);
}

}  // namespace

void BuildSettings(GameSceneParts& parts) {
  engine::Transform& canvas = *parts.homeCanvas;
  // The holder has no size and sits on the canvas's top right corner, so its children's offsets
  // are measured from that corner.
  GameObject& holder = scene::Node(canvas, "Settings", {{1, 1}, {1, 1}, {0, 0}, {0, 0}});

  // The panel rests off the right edge and slides in under the gear.
  constexpr float kClosedX = 700;
  // The pivot is the panel's right edge. Closed, that edge is 700 past the screen's edge and the
  // left one, 640 further in, is still 60 outside; open, it leaves a margin of 30. A panel wider
  // than 700 would show while closed.
  constexpr float kOpenX = -30;
  GameObject& panel =
      scene::Node(holder.transform(), "SettingsPanel", {{1, 1}, {1, 1}, {kClosedX, -775}, {640, 640}});
  scene::AddImage(panel, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  scene::Label(panel.transform(), "Title", "SETTINGS", {{0.5f, 1}, {0.5f, 1}, {0, -30}, {600, 100}},
               {.size = 70, .color = palette::kYellow, .outline = 0.3f});
  // The rows end 490 below the panel's top and the privacy button begins at 494, so the 640 of
  // height is used up.
  const SwitchParts sound = BuildSwitchRow(panel.transform(), "Sound", "Sound", "speaker", -140);
  const SwitchParts music = BuildSwitchRow(panel.transform(), "Music", "Music", "music", -260);
  const SwitchParts haptics = BuildSwitchRow(panel.transform(), "Haptic", "Vibration", "vibration", -380);
  scene::ButtonParts privacy =
      scene::MakeButton(panel.transform(), "PrivacyButton", {{0.5f, 0}, {0.5f, 0}, {0, 36}, {520, 110}},
                        palette::kBlue, "PRIVACY", 54);
  // The label fills the button, so moving it by 30 shifts the centred word right and makes room
  // for the shield at the left.
  privacy.label->rectTransform().SetAnchoredPosition({30, 0});
  scene::AddImage(
      scene::Node(privacy.root->transform(), "Shield", {{0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {70, 70}}),
      "shield", palette::kWhite);

  // The same right margin and size as MakeColumnEntry, so the gear lines up with the column. Its
  // lower edge is at 760 and the panel's top at 775.
  scene::ButtonParts gear =
      scene::MakeButton(holder.transform(), "SettingsButton",
                        {{1, 1}, {0.5f, 0.5f}, {-105, -685}, {150, 150}}, palette::kPanel.WithAlpha(1), "");
  GameObject& cog =
      scene::Node(gear.root->transform(), "Gear", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}});
  scene::AddImage(cog, "settings", palette::kWhite);

  auto& settings = holder.AddComponent<SettingsPanel>();
  settings._gdprButton = privacy.root;
  settings._soundToggleHandle = sound.knob;
  settings._musicToggleHandle = music.knob;
  settings._hapticToggleHandle = haptics.knob;
  settings._soundBg = sound.background;
  settings._musicBg = music.background;
  settings._hapticBg = haptics.background;
  settings._onPosition = kKnobOn;
  settings._offPosition = kKnobOff;
  settings._activeColor = kSwitchOn;
  settings._inactiveColor = kSwitchOff;
  // The component is given the cog's rectangle, while the home view below gets the whole button.
  settings._settingsButton = cog.rectTransform();
  settings._panel = panel.rectTransform();
  // The start must equal the x the panel was placed at, hence the shared constant.
  settings._panelStartPos = kClosedX;
  settings._panelEndPos = kOpenX;
  const engine::Ref<SettingsPanel> ref(&settings);
  auto on = [ref](void (SettingsPanel::*action)()) {
    return [ref, action] {
      if (SettingsPanel* s = ref.Get()) (s->*action)();
    };
  };
  gear.animator->_onClickEvents.AddListener(on(&SettingsPanel::ToggleSettingsPanel));
  sound.animator->_onClickEvents.AddListener(on(&SettingsPanel::ToggleSound));
  music.animator->_onClickEvents.AddListener(on(&SettingsPanel::ToggleMusic));
  haptics.animator->_onClickEvents.AddListener(on(&SettingsPanel::ToggleHaptics));
  privacy.animator->_onClickEvents.AddListener(on(&SettingsPanel::ShowGDPR));
  scene::KeepHome(holder);

  HomeScreenView& view = parts.views.home;
  view.settingsButton = gear.root;
  // Listed by hand because AddHomeModal would also deactivate the panel; this one stays active and
  // is hidden by its position.
  view.modals.push_back(&panel);

  // The privacy screen hangs on the popup canvas, outside the holder, so it sets its own layer.
  BuildPrivacyScreen(parts);
}

}  // namespace pitmaw
