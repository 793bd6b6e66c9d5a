/*
 * Builds the quads or triangle fan of a sprite and reports its natural size. Populate settles the
 * colour and the rectangle, then passes the corners p0 (lower left) and p1 (upper right) to the
 * builder for the image type. pixelsPerUnitMultiplier divides sprite pixels into canvas units for
 * the native size, the preferred size and the sliced borders; zero or less counts as 1.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "UiMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

void Image::SetSprite(std::string_view name) { sprite = Sprites::Get(name); }

void Image::SetFillAmount(float amount) { fillAmount = math::Clamp01(amount); }

void Image::SetNativeSize() {
  if (!sprite.valid) return;
  RectTransform& rt = rectTransform();
  // A multiplier of 2 shows a 100-pixel sprite 50 units wide.
  const float k = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
  rt.SetSizeWithCurrentAnchors(0, sprite.size.x * k);
  rt.SetSizeWithCurrentAnchors(1, sprite.size.y * k);
}

// Returns false and leaves out untouched when there is no valid sprite to take a size from.
bool Image::PreferredSize(Vector2& out) {
  if (!sprite.valid) return false;
  out = sprite.size / (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
  return true;
}

void Image::Populate(UiMesh& mesh, float alpha) {
  const uint32_t c = VertexColor(color, alpha);
  if ((c >> 24) == 0) return;  // fully transparent: nothing to draw (it still takes hits)
  const RectTransform::Rect r = rectTransform().rect();
  Vector2 p0{r.x, r.y}, p1{r.x + r.width, r.y + r.height};
  // Sliced images are left out because their borders already keep the corners in shape while the
  // middle stretches.
  if (preserveAspect && sprite.valid && type != Type::Sliced && r.width > 0 && r.height > 0) {
    // Fit the sprite's aspect inside the rect, centred.
    const float aspect = sprite.aspect();
    Vector2 size{r.width, r.height};
    // A rectangle wider than the sprite loses width, otherwise height: 200x100 with aspect 1
    // becomes 100x100, leaving 50 free on the left and right.
    if (size.x / size.y > aspect) {
      size.x = size.y * aspect;
    } else {
      size.y = size.x / aspect;
    }
    const Vector2 centre = (p0 + p1) * 0.5f;
    p0 = centre - size * 0.5f;
    p1 = centre + size * 0.5f;
  }
  mesh.SetTexture(sprite.valid ? sprite.texture : 0);
  switch (type) {
    case Type::Simple:
      AddSimple(mesh, p0, p1, c);
      break;
    case Type::Sliced:
      AddSliced(mesh, p0, p1, c);
      break;
    case Type::Filled:
      AddFilled(mesh, p0, p1, c);
      break;
  }
}

void Image::AddSimple(UiMesh& mesh, Vector2 p0, Vector2 p1, uint32_t c) const {
  mesh.AddQuad(p0, p1, uv0(), uv1(), c);
}

void Image::AddSliced(UiMesh& mesh, Vector2 p0, Vector2 p1, uint32_t c) const {
  // Without borders there is nothing to hold fixed, so the sprite is simply stretched.
  if (!sprite.valid || !sprite.HasBorder()) {
    AddSimple(mesh, p0, p1, c);
    return;
  }
  const float k = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
  Vector4 b = sprite.border * k;  // left, bottom, right, top in canvas units
  const Vector2 size = p1 - p0;
  // When the rectangle is too small for both borders, they shrink in proportion so they meet
  // instead of crossing. Borders 30 and 10 in a width of 20 become 15 and 5, and the middle gets
  // no width.
  if (b.x + b.z > size.x && b.x + b.z > 0) {
    const float f = size.x / (b.x + b.z);
    b.x *= f;
    b.z *= f;
  }
  if (b.y + b.w > size.y && b.y + b.w > 0) {
    const float f = size.y / (b.y + b.w);
    b.y *= f;
    b.w *= f;
  }
  const Vector2 u0 = uv0(), u1 = uv1();
  const Vector2 du = (u1 - u0) / sprite.size;  // uv per sprite pixel
  const std::array<float, 4> xs{p0.x, p0.x + b.x, p1.x - b.z, p1.x};
  const std::array<float, 4> ys{p0.y, p0.y + b.y, p1.y - b.w, p1.y};
  // Texture cuts use the unscaled sprite.border, not b, so a shrunken border still shows its whole
  // artwork.
  const std::array<float, 4> us{u0.x, u0.x + sprite.border.x * du.x, u1.x - sprite.border.z * du.x, u1.x};
  const std::array<float, 4> vs{u0.y, u0.y + sprite.border.y * du.y, u1.y - sprite.border.w * du.y, u1.y};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      // Leaving out the middle cell gives a hollow frame.
      if (x == 1 && y == 1 && !fillCenter) continue;
      const auto i = static_cast<size_t>(x), j = static_cast<size_t>(y);
      mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
    }
}

void Image::AddFilled(UiMesh& mesh, Vector2 p0, Vector2 p1, uint32_t c) const {
  const float f = math::Clamp01(fillAmount);
  if (f <= 0) return;
  const Vector2 u0 = uv0(), u1 = uv1();
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    Vector2 a = p0, b = p1, ua = u0, ub = u1;
    // Origin 0 keeps the left or bottom edge and moves the opposite one; other values do the
    // reverse. The uv range is cut by the same fraction, so the sprite is cropped and not
    // squeezed. From 0 to 200 at a fill of 0.25 this gives 0 to 50, or 150 to 200.
    if (fillOrigin == 0) {
      b[axis] = p0[axis] + (p1[axis] - p0[axis]) * f;
      ub[axis] = u0[axis] + (u1[axis] - u0[axis]) * f;
    } else {
      a[axis] = p1[axis] - (p1[axis] - p0[axis]) * f;
      ua[axis] = u1[axis] - (u1[axis] - u0[axis]) * f;
    }
    mesh.AddQuad(a, b, ua, ub, c);
    return;
  }
  if (f >= 1) {
    mesh.AddQuad(p0, p1, u0, u1, c);
    return;
  }
  // Radial: a fan from the centre to points on the rect's edge. Angles are measured in the
  // rect's normalised square ([-1, 1] on both axes), so the corners sit at 45° + k·90°.
  const std::array<float, 4> startAngles{-90, 0, 90, 180};  // bottom, right, top, left
  const float start = startAngles[static_cast<size_t>(std::clamp(fillOrigin, 0, 3))];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = f * 360.0f;
  // Room for the start, up to four corners and the end, as degrees travelled from the start.
  std::array<float, 6> ts{};
  size_t n = 0;
  ts[n++] = 0;
  std::array<float, 4> corners{};
  size_t nc = 0;
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
    // Degrees travelled from the start to this corner in the fill direction; adding 720 keeps the
    // argument of fmod positive. Clockwise from the top (90), the corner at 45 gives 765, so t =
    // 45. With a fill of 0.25 the sweep is 90: this corner is kept, while the one at 315 gives 135
    // and is dropped.
    const float t = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
    if (t > 0 && t < sweep) corners[nc++] = t;
  }
  // The fan needs its points in travel order, and a clockwise fill or a start other than 45
  // degrees or less can find them in another order.
  std::sort(corners.begin(), corners.begin() + static_cast<ptrdiff_t>(nc));
  for (size_t i = 0; i < nc; ++i) ts[n++] = corners[i];
  ts[n++] = sweep;

  const Vector2 centre = (p0 + p1) * 0.5f, half = (p1 - p0) * 0.5f;
  const Vector2 uc = (u0 + u1) * 0.5f, uh = (u1 - u0) * 0.5f;
  auto edgePoint = [&](float t) {
    const float a = (start + dir * t) * math::kDeg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // Dividing by the larger component moves the point from the circle to the square's edge: at 45
    // degrees (0.707, 0.707) becomes (1, 1).
    d /= std::max(std::abs(d.x), std::abs(d.y));
    return d;
  };
  const uint32_t centreIndex = mesh.AddVertex(centre, uc, c);
  uint32_t prev = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 d = edgePoint(ts[i]);
    // The same d places the vertex and its uv, so the picture stays still while the fill changes.
    const uint32_t v = mesh.AddVertex(centre + d * half, uc + d * uh, c);
    if (i > 0) mesh.AddTriangle(centreIndex, prev, v);
    prev = v;
  }
}

}  // namespace engine
