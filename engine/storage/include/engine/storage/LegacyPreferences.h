#pragma once
// The old, simple preference store: integers and strings under string keys, in one small text
// file (prefs.txt in the save folder). The game reads it to carry old progress over into the
// typed store; the fortune wheel also keeps its last spin time here.
//
// File format, UTF-8 text, one entry per line:
//
//   # pitmaw preferences 1
//   i<TAB>key<TAB>-42
//   s<TAB>key<TAB>some text
//
// The first field is the type marker ("i": 32-bit integer in decimal, "s": string). In keys and
// string values a backslash starts an escape: "\\" backslash, "\t" tab, "\n" line feed,
// "\r" carriage return; those characters never appear raw. Blank lines and lines starting with
// "#" are ignored; a malformed line is skipped with a warning naming the file and line; when a
// key appears twice the later line wins.
//
// Every change is written to disk before the call returns (temporary file, fsync, rename), so
// there is no separate save step and a crash leaves either the old file or the new one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace engine {

class LegacyPreferences {
 public:
  enum class Kind { Int, String };

  // A store that lives in memory only (nothing is read or written).
  LegacyPreferences() = default;
  // Reads `file` if it exists; changes are written back to it.
  explicit LegacyPreferences(std::filesystem::path file);

  [[nodiscard]] const std::filesystem::path& path() const { return _file; }

  [[nodiscard]] bool HasKey(std::string_view key) const;
  [[nodiscard]] std::optional<Kind> KindOf(std::string_view key) const;
  // The integer under `key`. A string entry reads as an integer only when it is exactly the
  // decimal form of one ("42", "-7"); any other text yields nullopt (logged once per key).
  [[nodiscard]] std::optional<int32_t> GetInt(std::string_view key) const;
  // The string under `key`; an integer entry reads as its decimal text.
  [[nodiscard]] std::optional<std::string> GetString(std::string_view key) const;

  // Each change returns false (and logs) when the file could not be written; the change then
  // holds in memory only.
  bool SetInt(std::string_view key, int32_t value);
  bool SetString(std::string_view key, std::string_view value);
  // No effect (and no write) when the key is absent.
  bool DeleteKey(std::string_view key);

  // From now on changes stay in memory and the file is left as it is. Used while the typed store
  // cannot be written: an old value moved out of here must stay on disk until its new home is.
  void DetachFromFile() { _detached = true; }
  // Called after every change that reached the file. Null: no one is told.
  void SetWriteListener(std::function<void()> listener) { _onWritten = std::move(listener); }

 private:
  using Value = std::variant<int32_t, std::string>;

  void Read();
  bool Write() const;

  std::filesystem::path _file;
  bool _detached = false;  // changes are no longer written to _file
  std::function<void()> _onWritten;
  std::map<std::string, Value, std::less<>> _entries;
  mutable std::unordered_set<std::string> _warnedKeys;  // string entries reported as "not an integer"
};

}  // namespace engine
