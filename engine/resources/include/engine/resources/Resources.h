#pragma once
// Data by resource path. "levelPatterns/Level_3" names data/levelPatterns/Level_3.json under the
// data root. Resource paths come from data files, so a path that would leave the root is refused.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Only declared here; a file that builds or walks documents includes engine/resources/JsonDocument.h.
using JsonDocument = nlohmann::json;

class Resources {
 public:
  // Deepest nesting of arrays and objects a JSON text may have; deeper text is refused before it
  // is parsed (walking, copying or printing it would recurse that deep). Data files use under 10.
  static constexpr int kMaxJsonDepth = 64;

  // Parses JSON text (with // and /* */ comments when `allowComments`) into `out`. False, with
  // the reason in `error`, when the text is malformed, nests deeper than kMaxJsonDepth or holds a
  // number no double can hold (1e400); nothing the text holds throws out of here.
  [[nodiscard]] static bool ParseJson(std::string_view text, JsonDocument& out, std::string& error,
                                      bool allowComments = true);

  // The folder every resource path is relative to. Chosen on first use: $PITMAW_DATA_DIR if set,
  // else the source tree's data/ if it exists, else ./data.
  [[nodiscard]] static const std::filesystem::path& DataRoot();
  // Points resource paths at another folder and drops every cached document.
  static void SetDataRoot(std::filesystem::path root);

  // The file a resource path names, with `extension` added unless the path already ends in it.
  // Empty (and a log line) for a path that is empty, absolute or climbs out of the root with "..".
  [[nodiscard]] static std::optional<std::filesystem::path> Resolve(std::string_view resourcePath,
                                                                    std::string_view extension = ".json");

  // The parsed JSON document at `resourcePath`, shared with every other holder of the same path.
  // Null, with a log line naming the file, when it is missing, unreadable or malformed.
  [[nodiscard]] static std::shared_ptr<const JsonDocument> LoadJson(std::string_view resourcePath);

  // Drops the cached documents nobody else holds; returns how many were dropped.
  static size_t UnloadUnusedAssets();
  [[nodiscard]] static size_t CachedCount();
};

}  // namespace engine
