#pragma once
// Typed reads of a JSON data file with defaults. A missing, wrong-typed or out-of-range field is
// logged with the file and the field ("data/scene/Hole.json: field 'speed' ...") and the caller's
// default is returned, so a bad data file never stops the game.
//
//   auto doc = Resources::LoadJson("scene/Hole");
//   JsonReader r(doc.get(), "scene/Hole");
//   float speed = r.Float("speed", 1.0f, /*min*/ 0, /*max*/ 10);
//
// A reader over a document that failed to load (null) returns every default quietly: the load
// itself already reported the file. Fields that may be left out are checked with Has() first.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Resources.h"

namespace engine {

class JsonReader {
 public:
  // `node` may be null. `source` names the file in log lines; `where` is the field path of `node`
  // inside it ("" for the root, "weapons[2]" for a nested reader).
  JsonReader(const JsonDocument* node, std::string source, std::string where = {});
  JsonReader(const JsonDocument& node, std::string source, std::string where = {})
      : JsonReader(&node, std::move(source), std::move(where)) {}

  [[nodiscard]] bool valid() const { return _node != nullptr; }
  [[nodiscard]] bool IsObject() const;
  [[nodiscard]] bool IsArray() const;
  [[nodiscard]] const JsonDocument* node() const { return _node; }
  [[nodiscard]] const std::string& source() const { return _source; }
  [[nodiscard]] const std::string& where() const { return _where; }

  [[nodiscard]] bool Has(std::string_view key) const;

  [[nodiscard]] bool Bool(std::string_view key, bool def) const;
  // Whole numbers; 3.0 reads as 3, 3.5 is a wrong type.
  [[nodiscard]] int Int(std::string_view key, int def, int min = std::numeric_limits<int>::min(),
                        int max = std::numeric_limits<int>::max()) const;
  [[nodiscard]] int64_t Int64(std::string_view key, int64_t def,
                              int64_t min = std::numeric_limits<int64_t>::min(),
                              int64_t max = std::numeric_limits<int64_t>::max()) const;
  [[nodiscard]] float Float(std::string_view key, float def, float min = -std::numeric_limits<float>::max(),
                            float max = std::numeric_limits<float>::max()) const;
  [[nodiscard]] double Double(std::string_view key, double def,
                              double min = -std::numeric_limits<double>::max(),
                              double max = std::numeric_limits<double>::max()) const;
  [[nodiscard]] std::string String(std::string_view key, std::string_view def) const;
  // [x, y] / [x, y, z] or {"x":..,"y":..,"z":..}.
  [[nodiscard]] Vector2 Vec2(std::string_view key, Vector2 def) const;
  [[nodiscard]] Vector3 Vec3(std::string_view key, Vector3 def) const;
  // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels in 0..1.
  [[nodiscard]] engine::Color Color(std::string_view key, engine::Color def) const;

  // A reader of a nested object; an invalid reader (logged) when the field is missing or not an object.
  [[nodiscard]] JsonReader Object(std::string_view key) const;
  // Readers of the elements of an array field; empty (logged) when missing or not an array.
  [[nodiscard]] std::vector<JsonReader> Array(std::string_view key) const;
  // The elements of this reader's own array node.
  [[nodiscard]] std::vector<JsonReader> Elements() const;

  // Reports a problem with a field in the same form as the typed reads, for checks the caller makes.
  void ReportField(std::string_view key, std::string_view problem) const;

  // `value` as JSON text for a log line: at most kExcerptLength characters, then "...".
  static constexpr size_t kExcerptLength = 60;
  [[nodiscard]] static std::string Excerpt(const JsonDocument& value);
  // A JSON number as a float, or nullopt when it is not finite or a float cannot hold it.
  [[nodiscard]] static std::optional<float> AsFloat(const JsonDocument& value);

 private:
  // The field, or null after logging that it is missing (quietly null when the reader is invalid).
  [[nodiscard]] const JsonDocument* Field(std::string_view key) const;
  [[nodiscard]] std::string FieldPath(std::string_view key) const;
  void ReportWrongType(std::string_view key, std::string_view expected, const JsonDocument& got) const;

  const JsonDocument* _node = nullptr;
  std::string _source;
  std::string _where;
};

}  // namespace engine
