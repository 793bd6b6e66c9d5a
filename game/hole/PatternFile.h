#pragma once
// The text of a level pattern file (data/levelPatterns/Level_N.json, JSON with // and /* */
// comments) as the level editor extends it: new entries are added to their lists in the file's own
// style, and every other byte, comments and hand-typed numbers included, is kept as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitmaw {

// Where a placed entry goes in a pattern file.
enum class PatternSection { Weapons, Objects, Keys };

struct PatternAddition {
  PatternSection section = PatternSection::Objects;
  std::string entry;  // one JSON object on one line, e.g. { "template": "Crate", "position": [1, 0, 2] }
};

// `text` (a pattern file, comments allowed) with the additions appended to their arrays of
// "template"; a missing array is added. Every other byte is kept. None when the text is not a
// pattern (no "template" object) or is malformed.
[[nodiscard]] std::optional<std::string> AppendToPatternText(std::string_view text,
                                                             const std::vector<PatternAddition>& additions);
// The text of a new, empty pattern file for index n.
[[nodiscard]] std::string EmptyPatternText(int n);

// The bytes of the existing file at `path`, exactly as stored. None when it could not be read; the
// caller logs what that means for it.
[[nodiscard]] std::optional<std::string> ReadPatternFile(const std::filesystem::path& path);
// Writes `text` byte for byte to `path`, creating its folder. The text goes to a file beside it that
// is renamed over it, so a failed write never leaves half a pattern. False (logged) when it could
// not be written; the file at `path` is then unchanged.
[[nodiscard]] bool WritePatternFile(const std::filesystem::path& path, std::string_view text);

}  // namespace pitmaw
