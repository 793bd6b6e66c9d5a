#pragma once
// Sprites packed into one texture at load time. The icons are drawn as SVG in data/ui/icons,
// rasterised to PNG by the build (one file per icon, named after it) and packed here with
// stb_rect_pack. Nine-slice borders come from "borders.json" beside the PNGs:
//   { "button": [32, 32, 32, 32] }   (left, bottom, right, top in pixels)
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

class SpriteAtlas {
 public:
  // Loads every PNG of `dir` and uploads the packed texture to the current renderer. Unreadable
  // files are skipped with a log line; null when the folder has no usable image.
  [[nodiscard]] static std::shared_ptr<SpriteAtlas> Load(const std::filesystem::path& dir);
  // Packs images given in memory (RGBA8, rows top-down). Used by Load and by tests.
  struct Source {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Vector4 border{0, 0, 0, 0};
  };
  [[nodiscard]] static std::shared_ptr<SpriteAtlas> Pack(std::vector<Source> sources);

  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // The sprite of that name; an invalid sprite when there is none.
  [[nodiscard]] Sprite Find(std::string_view name) const;
  [[nodiscard]] bool Contains(std::string_view name) const { return _sprites.count(std::string(name)) > 0; }
  [[nodiscard]] TextureId texture() const { return _texture; }
  [[nodiscard]] int width() const { return _width; }
  [[nodiscard]] int height() const { return _height; }
  [[nodiscard]] size_t size() const { return _sprites.size(); }
  [[nodiscard]] std::vector<std::string> Names() const;

 private:
  SpriteAtlas() = default;
  TextureId _texture = 0;
  int _width = 0, _height = 0;
  std::unordered_map<std::string, Sprite> _sprites;
};

// The atlases the game has loaded, searched by sprite name.
class Sprites {
 public:
  // The folder the build wrote the rasterised icons to ($PITMAW_ICON_DIR overrides it).
  [[nodiscard]] static std::filesystem::path DefaultIconDir();
  // Loads the icon atlas from DefaultIconDir() once; true when it is available.
  static bool LoadDefault();
  static void Add(std::shared_ptr<SpriteAtlas> atlas);
  // The first sprite of that name in the loaded atlases. A missing name is logged once and
  // yields an invalid sprite (drawn as a white rectangle).
  [[nodiscard]] static Sprite Get(std::string_view name);
  [[nodiscard]] static bool Has(std::string_view name);
  static void Clear();
};

}  // namespace engine
