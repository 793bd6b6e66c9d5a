/*
 * Builds a grid of cells with a camera above it, renders them into one texture, and cuts that
 * texture into one sprite per cell. The order is Setup, then models parented to the transforms
 * from Cell, then Finish to put them on the studio layer, then SpriteOf. Cells and camera hang
 * under one grid object, so Release removes them together. Another Setup makes a new texture, so
 * sprites must be fetched again.
 */
#include "game/economy/PictureStudio.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace pitmaw {

namespace {

constexpr float kFieldOfView = 20;  // degrees; a narrow lens keeps the grid's edges square-on

}  // namespace

void PictureStudio::Setup(const Layout& layout) {
  Release();
  _layout = layout;
  // At least one column and row keeps the divisions in SpriteOf away from zero.
  _layout.columns = std::max(layout.columns, 1);
  _layout.rows = std::max(layout.rows, 1);
  const float width = static_cast<float>(_layout.columns) * _layout.cellMetres.x;
  const float height = static_cast<float>(_layout.rows) * _layout.cellMetres.y;

  _grid = &engine::CreateGameObject("StudioGrid", &transform());
  for (int r = 0; r < _layout.rows; ++r) {
    for (int c = 0; c < _layout.columns; ++c) {
      engine::GameObject& cell = engine::CreateGameObject("Cell", &_grid->transform());
      // The grid is centred on its origin. With three columns of 2 m the width is 6, so column 0
      // sits at x = -2; with two rows of 2 m, row 0 sits at z = +1.
      cell.transform().SetLocalPosition({(static_cast<float>(c) + 0.5f) * _layout.cellMetres.x - width / 2, 0,
                                         height / 2 - (static_cast<float>(r) + 0.5f) * _layout.cellMetres.y});
      _cells.push_back(&cell.transform());
    }
  }

  _texture = std::make_shared<engine::RenderTexture>(
      static_cast<int>(static_cast<float>(_layout.columns) * _layout.cellPixels.x),
      static_cast<int>(static_cast<float>(_layout.rows) * _layout.cellPixels.y));
  engine::GameObject& eye = engine::CreateGameObject("StudioCamera", &_grid->transform());
  // Far enough that the whole grid fills the lens from edge to edge, vertically.
  const float distance = height / 2 / std::tan(kFieldOfView / 2 * engine::math::kDeg2Rad);
  eye.transform().SetLocalPosition({0, distance, 0});
  eye.transform().SetLocalRotation(engine::math::Euler({90, 0, 0}));
  _camera = &eye.AddComponent<engine::Camera>();
  _camera->fieldOfView = kFieldOfView;
  // For a height of 4 the distance is about 11.3, giving a near plane of about 6.3. Close to the
  // grid the floor of 0.3 keeps it positive. Parts of a model more than 5 m above or below the
  // grid plane are cut off.
  _camera->nearClipPlane = std::max(distance - 5, 0.3f);
  _camera->farClipPlane = distance + 5;
  _camera->backgroundColor = _layout.background;
  _camera->cullingMask = 1u << kShopPreviewLayer;
  _camera->targetTexture = _texture;
  _grid->SetLayerRecursively(kShopPreviewLayer);
}

void PictureStudio::Finish() {
  if (_grid) _grid->SetLayerRecursively(kShopPreviewLayer);
}

engine::Transform* PictureStudio::Cell(int index) {
  if (index < 0 || index >= static_cast<int>(_cells.size())) return nullptr;
  return _cells[static_cast<size_t>(index)];
}

engine::Sprite PictureStudio::SpriteOf(int index) const {
  engine::Sprite sprite;
  if (!_texture || index < 0 || index >= CellCount()) return sprite;
  // With three columns and two rows, index 4 is column 1, row 1: u runs from 1/3 to 2/3 and v from
  // 0 to 1/2.
  const int c = index % _layout.columns;
  const int r = index / _layout.columns;
  const float w = 1.0f / static_cast<float>(_layout.columns);
  const float h = 1.0f / static_cast<float>(_layout.rows);
  sprite.texture = _texture->texture();
  // Texture coordinates run up from the bottom; row 0 is the top of the picture.
  sprite.uvMin = {static_cast<float>(c) * w, 1 - static_cast<float>(r + 1) * h};
  sprite.uvMax = {static_cast<float>(c + 1) * w, 1 - static_cast<float>(r) * h};
  sprite.size = _layout.cellPixels;
  sprite.valid = sprite.texture != 0;
  return sprite;
}

void PictureStudio::Release() {
  if (_grid) engine::Destroy(*_grid);
  _grid = nullptr;
  _camera = nullptr;
  // These pointers belong to children of the destroyed grid, so they must go with it.
  _cells.clear();
  if (_texture) _texture->Release();
  _texture.reset();
}

void PictureStudio::OnDestroy() {
  if (_texture) _texture->Release();
  _texture.reset();
}

}  // namespace pitmaw
