/*
 * Builds the game scene's interface objects in steps: some helpers create an object and set its
 * rectangle, others put an image or a text on it, and the rest combine these into buttons, entries
 * and badges. A rectangle must be set before its text is added, because the wrapping choice reads
 * the box's height. Children must exist before the layer is passed down from their root. The
 * structs handed back hold plain pointers and own nothing.
 */
#include "game/scene/SceneWidgets.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layers.h"
#include "engine/ui/RichText.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/session/GameViews.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw::scene {

namespace {

constexpr int kUpgradeButtonLayer = 16;  // the interface layer named "UpgradeButton"

}  // namespace

void KeepHome(engine::GameObject& go) { go.SetLayerRecursively(UpgradeButtonLayer()); }

engine::GameObject& Node(engine::Transform& parent, std::string name, const Place& place) {
  engine::GameObject& go = engine::CreateUIObject(std::move(name), &parent);
  engine::RectTransform& rect = *go.rectTransform();
  // Both anchors sit at one point, so the size delta is the size itself and does not change with
  // the parent.
  rect.SetAnchors(place.anchor, place.anchor);
  rect.SetPivot(place.pivot);
  rect.SetSizeDelta(place.size);
  rect.SetAnchoredPosition(place.position);
  return go;
}

engine::GameObject& FullNode(engine::Transform& parent, std::string name) {
  engine::GameObject& go = engine::CreateUIObject(std::move(name), &parent);
  go.rectTransform()->Stretch();
  return go;
}

engine::Image& AddImage(engine::GameObject& go, std::string_view sprite, const engine::Color& color,
                        bool raycast) {
  auto& image = go.AddComponent<engine::Image>();
  if (!sprite.empty()) {
    image.SetSprite(sprite);
    // The sprite must be set before its border can be asked for. One without a border keeps its
    // proportions inside the box.
    if (image.sprite.HasBorder())
      image.type = engine::Image::Type::Sliced;
    else
      image.preserveAspect = true;
  }
  image.color = color;
  image.raycastTarget = raycast;
  return image;
}

engine::Text& AddText(engine::GameObject& go, std::string_view text, const TextStyle& style) {
  auto& t = go.AddComponent<engine::Text>();
  t.fontSize = style.size;
  t.color = style.color;
  t.alignment = style.alignment;
  // Every label fits its box whatever it shows: it shrinks to fit (down to kSmallestShare of its
  // size), and only a box made for two lines or more wraps.
  constexpr float kSmallestShare = 0.3f;
  t.autoSize = true;
  t.fontSizeMax = style.size;
  t.fontSizeMin = style.size * kSmallestShare;
  // A box 44 tall with size 34 stays on one line, since 1.8 * 34 = 61.2; a box 180 tall with size
  // 44 wraps, since 1.8 * 44 = 79.2. The choice is made once, from the first text.
  if (const engine::RectTransform* rect = go.rectTransform())
    t.wordWrap = rect->rect().height >= 1.8f * style.size || text.find('\n') != std::string_view::npos;
  t.outlineWidth = style.outline;
  t.outlineColor = palette::kInk;
  t.raycastTarget = false;
  t.SetText(text);
  return t;
}

engine::Text& Label(engine::Transform& parent, std::string name, std::string_view text, const Place& place,
                    const TextStyle& style) {
  return AddText(Node(parent, std::move(name), place), text, style);
}

// Without a label the returned label pointer stays null; a blank such as " " gives a text to fill
// in later. The name is copied into Node, not moved, because the label's name is built from it
// afterwards.
ButtonParts MakeButton(engine::Transform& parent, std::string name, const Place& place,
                       const engine::Color& color, std::string_view label, float labelSize, bool keepsHome) {
  ButtonParts parts;
  engine::GameObject& go = Node(parent, name, place);
  parts.root = &go;
  parts.background = &AddImage(go, "button", color, /*raycast*/ true);
  parts.button = &go.AddComponent<engine::Button>();
  parts.animator = &go.AddComponent<ButtonAnimator>();
  if (!label.empty()) {
    engine::GameObject& text = FullNode(go.transform(), name + "Label");
    parts.label = &AddText(text, label, {.size = labelSize});
  }
  if (keepsHome) KeepHome(go);
  return parts;
}

ButtonParts MakeColumnEntry(engine::Transform& canvas, std::string name, float fromTop,
                            const engine::Color& color, std::string_view icon, std::string_view caption) {
  // The pivot is the centre, so fromTop measures to the entry's middle. At 105 from the right edge
  // and 150 wide, the entry leaves a margin of 30.
  ButtonParts entry =
      MakeButton(canvas, std::move(name), {{1, 1}, {0.5f, 0.5f}, {-105, -fromTop}, {150, 150}}, color, "");
  AddImage(Node(entry.root->transform(), "Icon", {{0.5f, 1}, {0.5f, 1}, {0, -8}, {96, 96}}), icon,
           palette::kWhite);
  Label(entry.root->transform(), "Caption", caption, {{0.5f, 0}, {0.5f, 0}, {0, 6}, {150, 44}}, {.size = 34});
  entry.root->SetActive(false);
  return entry;
}

engine::GameObject& MakeAlertBadge(engine::Transform& button, std::string name) {
  // The centre is 8 in from the corner and half the size is 28, so the badge sticks out 20 past
  // both edges.
  engine::GameObject& badge = Node(button, std::move(name), {{1, 1}, {0.5f, 0.5f}, {-8, -8}, {56, 56}});
  AddImage(badge, "circle", palette::kRed);
  Label(badge.transform(), "Mark", "!", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {56, 56}}, {.size = 44});
  badge.SetActive(false);
  return badge;
}

void AddHomeModal(HomeScreenView& view, engine::GameObject& panel, engine::GameObject& entry) {
  panel.SetLayerRecursively(UpgradeButtonLayer());
  entry.SetLayerRecursively(UpgradeButtonLayer());
  panel.SetActive(false);
  view.modals.push_back(&panel);
}

// On a 1536 x 2048 window the scale is the smaller of 1.42 and 1.067, so the canvas becomes 1440 x
// 1920 units.
engine::Canvas& MakeCanvas(engine::Transform* parent, std::string name, int sortOrder) {
  engine::GameObject& go = engine::CreateUIObject(std::move(name), parent);
  go.SetLayer(engine::Layers::kUI);
  auto& canvas = go.AddComponent<engine::Canvas>();
  canvas.sortOrder = sortOrder;
  // The 1080 x 1920 layout at the scale that fits it whole, the canvas grown to the whole window: on
  // a tall phone the interface gets more height, with every panel at the edge it is anchored to.
  go.AddComponent<engine::CanvasScaler>().screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  return canvas;
}

std::shared_ptr<const engine::TextSpriteAsset> SpriteAsset(std::initializer_list<std::string_view> sprites) {
  auto asset = std::make_shared<engine::TextSpriteAsset>();
  // The order of the list is the numbering: the first name is "<sprite=0>".
  for (std::string_view name : sprites) asset->sprites.push_back(engine::Sprites::Get(name));
  return asset;
}

// The number is looked up by name on return, so a layer already defined under another number keeps
// that number.
int UpgradeButtonLayer() {
  if (engine::Layers::NameToLayer("UpgradeButton") < 0)
    engine::Layers::Define("UpgradeButton", kUpgradeButtonLayer);
  return engine::Layers::NameToLayer("UpgradeButton");
}

}  // namespace pitmaw::scene
