#pragma once
// Small builders for the game scene's interface: placed rectangles, images from the icon atlas,
// readable texts and buttons, in reference pixels of the 1080 x 1920 portrait canvas. Every
// screen file of the game scene builds its objects with these, so the look stays one look.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
struct TextSpriteAsset;
}  // namespace engine

namespace pitmaw {

class ButtonAnimator;
struct HomeScreenView;

namespace scene {

// The game's colours.
namespace palette {
inline const engine::Color kSky = engine::Color::FromHex(0x8ED3F5);
inline const engine::Color kInk = engine::Color::FromHex(0x1B2333);           // outlines, dark text
inline const engine::Color kPanel = engine::Color::FromHex(0x22304D, 0.92f);  // popup bodies
inline const engine::Color kShade = engine::Color::FromHex(0x0B1020, 0.6f);   // dims the level behind popups
inline const engine::Color kWhite{1, 1, 1, 1};
inline const engine::Color kYellow = engine::Color::FromHex(0xFFC93C);
inline const engine::Color kOrange = engine::Color::FromHex(0xFF8A3D);
inline const engine::Color kGreen = engine::Color::FromHex(0x47D16C);
inline const engine::Color kBlue = engine::Color::FromHex(0x3FA7FF);
inline const engine::Color kPurple = engine::Color::FromHex(0xA86BFF);
inline const engine::Color kRed = engine::Color::FromHex(0xFF4F5E);
inline const engine::Color kGrey = engine::Color::FromHex(0x9AA3B5);
}  // namespace palette

// Where a rectangle sits in its parent: the anchor point (0..1 on each axis, both anchors at
// it), the pivot, the offset from the anchor and the size.
struct Place {
  engine::Vector2 anchor{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{0, 0};
  engine::Vector2 size{100, 100};
};

// A new interface object under `parent`, placed.
engine::GameObject& Node(engine::Transform& parent, std::string name, const Place& place);
// A new interface object that fills its parent.
engine::GameObject& FullNode(engine::Transform& parent, std::string name);

// An image of the atlas sprite `sprite` (empty: a plain rectangle); "button" and "panel" are
// nine-sliced. Decorative images do not take taps unless `raycast`.
engine::Image& AddImage(engine::GameObject& go, std::string_view sprite, const engine::Color& color,
                        bool raycast = false);

struct TextStyle {
  float size = 56;
  engine::Color color = palette::kWhite;
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  float outline = 0.22f;  // a dark outline keeps texts readable over the level
};
engine::Text& AddText(engine::GameObject& go, std::string_view text, const TextStyle& style = {});
// A text on a new placed object.
engine::Text& Label(engine::Transform& parent, std::string name, std::string_view text, const Place& place,
                    const TextStyle& style = {});

// A button: a nine-sliced "button" background in `color`, a label (may be empty), the press
// feedback of ButtonAnimator (whose _onClickEvents the caller binds), on the "UpgradeButton"
// layer when `keepsHome` (taps on it never start play).
struct ButtonParts {
  engine::GameObject* root = nullptr;
  engine::Button* button = nullptr;
  engine::Image* background = nullptr;
  engine::Text* label = nullptr;
  ButtonAnimator* animator = nullptr;
};
ButtonParts MakeButton(engine::Transform& parent, std::string name, const Place& place,
                       const engine::Color& color, std::string_view label, float labelSize = 60,
                       bool keepsHome = true);

// An entry of the home screen's right column: an icon over its caption, at `fromTop` reference
// pixels below the top edge, hidden until the screen that owns it shows it.
ButtonParts MakeColumnEntry(engine::Transform& canvas, std::string name, float fromTop,
                            const engine::Color& color, std::string_view icon, std::string_view caption);

// The round "!" badge in a button's top right corner, hidden.
engine::GameObject& MakeAlertBadge(engine::Transform& button, std::string name = "Alert");

// A home-screen panel and its entry: on the layer whose taps never start play, the panel closed
// and listed with the modals that play puts away.
void AddHomeModal(HomeScreenView& view, engine::GameObject& panel, engine::GameObject& entry);

// A root canvas of its own (screen overlay) drawn at `sortOrder`: the 1080 x 1920 reference
// canvas fits the window whole and the canvas grows to the window's shape (CanvasScaler's Expand).
engine::Canvas& MakeCanvas(engine::Transform* parent, std::string name, int sortOrder);

// The icons "<sprite=N>" shows in a text, by atlas names.
std::shared_ptr<const engine::TextSpriteAsset> SpriteAsset(std::initializer_list<std::string_view> sprites);

// The interface layer whose taps do not start play, defined once.
int UpgradeButtonLayer();
// Puts `go` and everything under it on that layer: a tap on it never starts play (popups,
// modals, the level menu).
void KeepHome(engine::GameObject& go);

}  // namespace scene
}  // namespace pitmaw
