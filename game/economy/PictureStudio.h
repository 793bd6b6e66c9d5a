#pragma once
// Takes the pictures of the shop cards: the models stand on a grid far above the level, on a
// layer of their own, and one camera draws them from straight above into one render texture.
// Every cell of that texture is a sprite a card shows. It lives while a shop is open; Release()
// takes the models down and frees the texture, so the pictures hold memory only then.
//
// Cells are numbered row by row from the top left; a model placed in a cell is seen from above
// with +z pointing up the picture and +x to the right.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

// The interface layer no level camera draws: the shop's studio and its turning preview.
inline constexpr int kShopPreviewLayer = 21;

class PictureStudio final : public engine::Component {
 public:
  struct Layout {
    int columns = 1;
    int rows = 1;
    engine::Vector2 cellMetres{1, 1};  // x across, z up the picture
    engine::Vector2 cellPixels{128, 128};
    engine::Color background{0, 0, 0, 0};
  };

  // Builds the grid and the camera; any earlier set-up is released first.
  void Setup(const Layout& layout);
  // The parent of the model in cell `index`, or null outside the grid.
  [[nodiscard]] engine::Transform* Cell(int index);
  // The picture of cell `index`; an invalid sprite outside the grid or once released.
  [[nodiscard]] engine::Sprite SpriteOf(int index) const;
  [[nodiscard]] int CellCount() const { return _layout.columns * _layout.rows; }
  [[nodiscard]] bool IsSetUp() const { return _texture != nullptr; }
  // Takes the models down and frees the texture.
  void Release();
  // Puts the models on the studio layer (call after adding them to the cells).
  void Finish();

  void OnDestroy() override;

 private:
  Layout _layout;
  engine::RenderTexturePtr _texture;
  engine::GameObject* _grid = nullptr;
  engine::Camera* _camera = nullptr;
  std::vector<engine::Transform*> _cells;
};

}  // namespace pitmaw
