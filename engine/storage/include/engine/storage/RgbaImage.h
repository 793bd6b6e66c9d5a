#pragma once
// A picture as the save store keeps it: width × height pixels, four bytes (R, G, B, A) each, rows
// top to bottom. A default-constructed image (0 × 0, no bytes) is the "no image" value.
#include <cstdint>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;              // pixels
  int height = 0;             // pixels
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  [[nodiscard]] bool Empty() const { return width == 0 || height == 0; }
  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

}  // namespace engine
