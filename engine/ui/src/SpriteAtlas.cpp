/*
 * Builds one texture out of a folder of PNG icons and hands out its sprites by name. Load reads
 * the images and their nine-slice borders, then Pack places them in a square or 2:1 texture,
 * uploads it and records each sprite's uv rectangle. The Sprites functions search a shared list of
 * atlases in the order they were added, so an earlier atlas hides a same-named sprite in a later
 * one. Creating the texture and destroying it both go through the current renderer.
 */
#include "engine/ui/SpriteAtlas.h"

#include <stb_image.h>
#include <stb_rect_pack.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr int kPadding = 2;  // pixels between sprites; the edge pixels are repeated into it
constexpr int kMaxAtlasSide = 4096;

// Maps an image's file name without extension to its border. The parser is told not to throw, so
// malformed JSON comes back as a discarded value, and one bad entry is skipped without losing the
// others.
std::unordered_map<std::string, Vector4> ReadBorders(const std::filesystem::path& file) {
  std::unordered_map<std::string, Vector4> borders;
  std::ifstream in(file);
  if (!in) return borders;  // no nine-slice sprites in this folder
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    LogError("{}: not a JSON object of sprite borders; sprites load without borders", file.string());
    return borders;
  }
  for (const auto& [name, value] : doc.items()) {
    if (!value.is_array() || value.size() != 4 || !std::all_of(value.begin(), value.end(), [](const auto& v) {
          return v.is_number() && v.template get<double>() >= 0;
        })) {
      LogError("{}: field '{}' must be [left, bottom, right, top] in pixels, none negative", file.string(),
               name);
      continue;
    }
    borders[name] = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                     value[3].get<float>()};
  }
  return borders;
}

// Never destroyed: atlases loaded for the whole run keep their textures until the process ends,
// after the renderer that owns them is gone.
std::vector<std::shared_ptr<SpriteAtlas>>& Loaded() {
  static auto* atlases = new std::vector<std::shared_ptr<SpriteAtlas>>();
  return *atlases;
}
// Names already warned about, so a missing sprite that is asked for every frame is logged once.
std::unordered_set<std::string>& ReportedMissing() {
  static std::unordered_set<std::string> names;
  return names;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    LogError("SpriteAtlas: icon folder {} does not exist (build the project to rasterise the icons)",
             dir.string());
    return nullptr;
  }
  const auto borders = ReadBorders(dir / "borders.json");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
  // Directory order is unspecified; sorting gives the packer the same input order on every run.
  std::sort(files.begin(), files.end());

  std::vector<Source> sources;
  sources.reserve(files.size());
  for (const auto& file : files) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which is what the size
    // computed for the copy below relies on.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
      LogError("SpriteAtlas: cannot read {}: {}", file.string(), stbi_failure_reason());
      continue;
    }
    Source s;
    s.name = file.stem().string();
    s.width = w;
    s.height = h;
    s.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    if (auto it = borders.find(s.name); it != borders.end()) s.border = it->second;
    sources.push_back(std::move(s));
  }
  // Catches misspelt names in borders.json. It also reports an image that failed to decode,
  // because that one never reached the sources.
  for (const auto& entry : borders) {
    const std::string& name = entry.first;
    if (std::none_of(sources.begin(), sources.end(), [&](const Source& s) { return s.name == name; }))
      LogWarning("{}: borders given for '{}', which has no image", (dir / "borders.json").string(), name);
  }
  if (sources.empty()) {
    LogError("SpriteAtlas: no readable PNG in {}", dir.string());
    return nullptr;
  }
  return Pack(std::move(sources));
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Pack(std::vector<Source> sources) {
  // The copy loop further down indexes the pixels by width and height without checking, so an
  // image whose byte count is not width * height * 4 must be dropped here.
  std::erase_if(sources, [](const Source& s) {
    const bool bad = s.width <= 0 || s.height <= 0 ||
                     s.rgba.size() != static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4;
    if (bad) LogError("SpriteAtlas: image '{}' has no pixels or a wrong pixel count; skipped", s.name);
    return bad;
  });
  if (sources.empty()) return nullptr;

  std::vector<stbrp_rect> rects(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    rects[i].id = static_cast<int>(i);
    // Padding goes on both sides: a 32x32 image claims 36x36.
    rects[i].w = sources[i].width + kPadding * 2;
    rects[i].h = sources[i].height + kPadding * 2;
  }
  // Smallest power-of-two square (or 2:1 strip) that takes every sprite.
  int side = 256;
  int atlasW = 0, atlasH = 0;
  for (; side <= kMaxAtlasSide; side *= 2) {
    bool packed = false;
    // The half-height strip is tried first, so the sizes run 256x128, 256x256, 512x256, 512x512
    // and so on up to 4096x4096.
    for (int h : {side / 2, side}) {
      // With one node for each pixel of width the packer can place rectangles without rounding
      // their widths up.
      std::vector<stbrp_node> nodes(static_cast<size_t>(side));
      stbrp_context ctx;
      stbrp_init_target(&ctx, side, h, nodes.data(), static_cast<int>(nodes.size()));
      for (auto& r : rects) r.was_packed = 0;
      // The result is 1 only when every rectangle found a place; a partial fit is thrown away and
      // the next size starts afresh.
      if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1) {
        atlasW = side;
        atlasH = h;
        packed = true;
        break;
      }
    }
    if (packed) break;
  }
  if (atlasW == 0) {
    LogError("SpriteAtlas: {} sprites do not fit a {}x{} atlas", sources.size(), kMaxAtlasSide,
             kMaxAtlasSide);
    return nullptr;
  }

  // Rows bottom-up, as the renderer takes them. Each sprite is copied with its edge pixels
  // repeated into the padding so filtering at the border never picks up a neighbour.
  std::vector<uint8_t> pixels(static_cast<size_t>(atlasW) * static_cast<size_t>(atlasH) * 4, 0);
  auto atlas = std::shared_ptr<SpriteAtlas>(new SpriteAtlas());
  atlas->_width = atlasW;
  atlas->_height = atlasH;
  for (const stbrp_rect& r : rects) {
    const Source& s = sources[static_cast<size_t>(r.id)];
    for (int py = -kPadding; py < s.height + kPadding; ++py) {
      const int sy = std::clamp(py, 0, s.height - 1);       // source row, counted from the top
      // Flips the image. For a sprite 10 pixels high at r.y 0, py -2 lands in row 13 and py 11 in
      // row 0, which fills exactly the 14 rows it claimed.
      const int ay = r.y + kPadding + (s.height - 1 - py);  // atlas row, counted from the bottom
      for (int px = -kPadding; px < s.width + kPadding; ++px) {
        const int sx = std::clamp(px, 0, s.width - 1);
        const int ax = r.x + kPadding + px;
        std::memcpy(
            &pixels[(static_cast<size_t>(ay) * static_cast<size_t>(atlasW) + static_cast<size_t>(ax)) * 4],
            &s.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(s.width) + static_cast<size_t>(sx)) * 4],
            4);
      }
    }
    Sprite sprite;
    // The uv rectangle leaves the padding out. A sprite 32 wide at r.x 0 in a 256 atlas runs from
    // 2/256 to 34/256. As rows are bottom-up, uvMin is the lower-left corner.
    const float x0 = static_cast<float>(r.x + kPadding), y0 = static_cast<float>(r.y + kPadding);
    sprite.uvMin = {x0 / static_cast<float>(atlasW), y0 / static_cast<float>(atlasH)};
    sprite.uvMax = {(x0 + static_cast<float>(s.width)) / static_cast<float>(atlasW),
                    (y0 + static_cast<float>(s.height)) / static_cast<float>(atlasH)};
    sprite.size = {static_cast<float>(s.width), static_cast<float>(s.height)};
    sprite.border = s.border;
    sprite.valid = true;
    if (!atlas->_sprites.emplace(s.name, sprite).second)
      LogWarning("SpriteAtlas: two images are named '{}'; the first one is kept", s.name);
  }
  atlas->_texture = Renderer::Current().CreateTexture(atlasW, atlasH, pixels.data(), true);
  // The texture id exists only after the upload, so the sprites receive it in a second pass.
  for (auto& [name, sprite] : atlas->_sprites) sprite.texture = atlas->_texture;
  return atlas;
}

SpriteAtlas::~SpriteAtlas() {
  if (_texture != 0) Renderer::Current().DestroyTexture(_texture);
}

// Returns a copy. An unknown name gives a default Sprite, which Sprites::Get tells apart by its
// valid flag.
Sprite SpriteAtlas::Find(std::string_view name) const {
  auto it = _sprites.find(std::string(name));
  return it == _sprites.end() ? Sprite{} : it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, sprite] : _sprites) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// The environment variable wins over the path set at build time, and the relative folder comes
// last. An empty variable counts as unset.
std::filesystem::path Sprites::DefaultIconDir() {
  if (const char* env = std::getenv("PITMAW_ICON_DIR"); env && *env) return env;
#ifdef PITMAW_ICON_DIR
  return PITMAW_ICON_DIR;
#else
  return "icons";
#endif
}

bool Sprites::LoadDefault() {
  static std::weak_ptr<SpriteAtlas> loaded;
  // Being alive is not enough: after Clear someone else may still hold the atlas, yet Get would no
  // longer search it. In that case the folder is loaded again.
  if (auto existing = loaded.lock();
      existing && std::find(Loaded().begin(), Loaded().end(), existing) != Loaded().end())
    return true;
  auto atlas = SpriteAtlas::Load(DefaultIconDir());
  if (!atlas) return false;
  loaded = atlas;
  Add(std::move(atlas));
  return true;
}

void Sprites::Add(std::shared_ptr<SpriteAtlas> atlas) {
  if (atlas) Loaded().push_back(std::move(atlas));
}

Sprite Sprites::Get(std::string_view name) {
  for (const auto& atlas : Loaded())
    if (Sprite s = atlas->Find(name); s.valid) return s;
  if (ReportedMissing().insert(std::string(name)).second)
    LogWarning("Sprites: no sprite named '{}' in the loaded atlases; drawn as a white rectangle", name);
  return {};
}

bool Sprites::Has(std::string_view name) {
  return std::any_of(Loaded().begin(), Loaded().end(), [&](const auto& a) { return a->Contains(name); });
}

// Drops only the list's own references, so an atlas held elsewhere keeps its texture. Forgetting
// the reported names lets their warnings appear again.
void Sprites::Clear() {
  Loaded().clear();
  ReportedMissing().clear();
}

}  // namespace engine
