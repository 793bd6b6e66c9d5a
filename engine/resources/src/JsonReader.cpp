/*
 * Implements typed reads that fall back to the caller's default and log the file and field path.
 * Each typed read goes through Field, which finds the value or reports why it cannot, and then
 * checks type and range itself. Object, Array and Elements hand out child readers that point into
 * the same document and extend the path, so a message from deep inside still names its exact
 * place. A reader with a null node stays quiet, so one broken parent does not cause a message for
 * each field beneath it.
 */
#include "engine/resources/JsonReader.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"

namespace engine {
namespace {

std::string_view TypeName(const JsonDocument& value) {
  if (value.is_number_integer()) return "an integer";
  if (value.is_number_float()) return "a number";
  if (value.is_boolean()) return "a bool";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return "null";
}

// A whole number that fits in int64, from an integer or an integral floating-point value.
bool ReadWholeNumber(const JsonDocument& value, int64_t& out) {
  // Unsigned goes first because is_number_integer is also true for it, and reading a value above
  // the int64 limit as signed would wrap to a negative number.
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<int64_t>();
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 2^63 is the first double past int64's range.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
      return false;
    // The check above must come first: casting a double outside the int64 range is undefined. 3.0
    // passes as 3, while 3.5 differs from its floor and is refused.
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string JsonReader::Excerpt(const JsonDocument& value) {
  // The replace handler matters: by default dump throws on invalid UTF-8, and a log line must not
  // do that.
  std::string text = value.dump(-1, ' ', false, JsonDocument::error_handler_t::replace);
  if (text.size() > kExcerptLength) text = text.substr(0, kExcerptLength) + "...";
  return text;
}

std::optional<float> JsonReader::AsFloat(const JsonDocument& value) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  constexpr double kMax = std::numeric_limits<float>::max();
  // The range is tested as double before the cast, since converting a value too large for float is
  // undefined; 1e39 gives nullopt.
  if (!std::isfinite(d) || d < -kMax || d > kMax) return std::nullopt;
  return static_cast<float>(d);
}

// The node is borrowed, so the document must outlive this reader and every reader made from it.
JsonReader::JsonReader(const JsonDocument* node, std::string source, std::string where)
    : _node(node), _source(std::move(source)), _where(std::move(where)) {}

std::string JsonReader::FieldPath(std::string_view key) const {
  if (_where.empty()) return std::string(key);
  // An index joins without a dot: inside "weapons[2]", the key "speed" gives "weapons[2].speed"
  // and "[1]" gives "weapons[2][1]".
  if (!key.empty() && key.front() == '[') return _where + std::string(key);
  return _where + "." + std::string(key);
}

void JsonReader::ReportField(std::string_view key, std::string_view problem) const {
  LogWarning("{}: field '{}' {}; using the default", _source, FieldPath(key), problem);
}

void JsonReader::ReportWrongType(std::string_view key, std::string_view expected,
                                 const JsonDocument& got) const {
  LogWarning("{}: field '{}' should be {} but is {} ({}); using the default", _source, FieldPath(key),
             expected, TypeName(got), Excerpt(got));
}

bool JsonReader::IsObject() const { return _node && _node->is_object(); }
bool JsonReader::IsArray() const { return _node && _node->is_array(); }

bool JsonReader::Has(std::string_view key) const {
  // Logs nothing. A field that holds null counts as present, so a typed read of it reports a wrong
  // type, not a missing field.
  return _node && _node->is_object() && _node->find(key) != _node->end();
}

const JsonDocument* JsonReader::Field(std::string_view key) const {
  // Quiet on purpose, unlike the two cases below, which log before returning null.
  if (!_node) return nullptr;
  if (!_node->is_object()) {
    LogWarning("{}: '{}' should be an object with field '{}' but is {}; using the default", _source,
               _where.empty() ? "<root>" : _where, key, TypeName(*_node));
    return nullptr;
  }
  auto it = _node->find(key);
  if (it == _node->end()) {
    ReportField(key, "is missing");
    return nullptr;
  }
  return &*it;
}

bool JsonReader::Bool(std::string_view key, bool def) const {
  const auto* v = Field(key);
  if (!v) return def;
  if (!v->is_boolean()) {
    ReportWrongType(key, "true or false", *v);
    return def;
  }
  return v->get<bool>();
}

int64_t JsonReader::Int64(std::string_view key, int64_t def, int64_t min, int64_t max) const {
  const auto* v = Field(key);
  if (!v) return def;
  int64_t out = 0;
  if (!ReadWholeNumber(*v, out)) {
    ReportWrongType(key, "a whole number", *v);
    return def;
  }
  // Both bounds are inclusive. The default is returned as given and is not checked against them.
  if (out < min || out > max) {
    ReportField(key, fmt::format("is {}, outside [{}, {}]", out, min, max));
    return def;
  }
  return out;
}

int JsonReader::Int(std::string_view key, int def, int min, int max) const {
  // The cast loses nothing: Int64 returns either a value within the int bounds or the int default.
  return static_cast<int>(Int64(key, def, min, max));
}

double JsonReader::Double(std::string_view key, double def, double min, double max) const {
  const auto* v = Field(key);
  if (!v) return def;
  if (!v->is_number()) {
    ReportWrongType(key, "a number", *v);
    return def;
  }
  const double out = v->get<double>();
  // Written as a negated test so that NaN, which fails every comparison, is refused as well.
  if (!(out >= min && out <= max)) {
    ReportField(key, fmt::format("is {}, outside [{}, {}]", out, min, max));
    return def;
  }
  return out;
}

float JsonReader::Float(std::string_view key, float def, float min, float max) const {
  // Every float converts to double and back unchanged, so the default survives, and the float
  // bounds keep an accepted value within float range.
  return static_cast<float>(Double(key, def, min, max));
}

std::string JsonReader::String(std::string_view key, std::string_view def) const {
  const auto* v = Field(key);
  if (!v) return std::string(def);
  if (!v->is_string()) {
    ReportWrongType(key, "a string", *v);
    return std::string(def);
  }
  return v->get<std::string>();
}

namespace {

// Reads n numbers from [a, b, ..] or {"x": a, "y": b, ..}; false when any is absent or not a number.
bool ReadComponents(const JsonDocument& v, size_t n, float* out) {
  static constexpr const char* kNames[] = {"x", "y", "z"};
  for (size_t i = 0; i < n; ++i) {
    const JsonDocument* c = nullptr;
    if (v.is_array()) {
      // An array must have exactly n elements, while an object may hold further keys.
      if (v.size() != n) return false;
      c = &v[i];
    } else if (v.is_object()) {
      auto it = v.find(kNames[i]);
      if (it == v.end()) return false;
      c = &*it;
    } else {
      return false;
    }
    const std::optional<float> f = JsonReader::AsFloat(*c);
    if (!f) return false;
    out[i] = *f;
  }
  return true;
}

}  // namespace

Vector2 JsonReader::Vec2(std::string_view key, Vector2 def) const {
  const auto* v = Field(key);
  if (!v) return def;
  float c[2];
  if (ReadComponents(*v, 2, c)) return {c[0], c[1]};
  ReportWrongType(key, "[x, y] or {\"x\", \"y\"}", *v);
  return def;
}

Vector3 JsonReader::Vec3(std::string_view key, Vector3 def) const {
  const auto* v = Field(key);
  if (!v) return def;
  float c[3];
  if (ReadComponents(*v, 3, c)) return {c[0], c[1], c[2]};
  ReportWrongType(key, "[x, y, z] or {\"x\", \"y\", \"z\"}", *v);
  return def;
}

engine::Color JsonReader::Color(std::string_view key, engine::Color def) const {
  const auto* v = Field(key);
  if (!v) return def;
  if (v->is_string()) {
    const auto& text = v->get_ref<const std::string&>();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      uint32_t value = 0;
      bool ok = true;
      for (size_t i = 1; i < text.size() && ok; ++i) {
        const int d = HexDigit(text[i]);
        ok = d >= 0;
        // A bad digit shifts in garbage here, but `ok` is then false, which ends the loop and
        // leaves the value unused. Eight digits fill the 32 bits exactly.
        value = value << 4 | static_cast<uint32_t>(d);
      }
      if (ok) {
        if (text.size() == 7) return engine::Color::FromHex(value);
        // The last two digits are alpha: "#FF000080" gives colour 0xFF0000 and alpha 128 / 255,
        // about 0.5.
        return engine::Color::FromHex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
      }
    }
  } else if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
    // Alpha starts at 1, so an array of three channels is opaque.
    float c[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < v->size() && ok; ++i) {
      // The type test must come first, because get<double> throws on a value such as a string.
      ok = (*v)[i].is_number() && (*v)[i].get<double>() >= 0 && (*v)[i].get<double>() <= 1;
      if (ok) c[i] = static_cast<float>((*v)[i].get<double>());
    }
    if (ok) return {c[0], c[1], c[2], c[3]};
  }
  ReportWrongType(key, "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1", *v);
  return def;
}

JsonReader JsonReader::Object(std::string_view key) const {
  const auto* v = Field(key);
  if (v && !v->is_object()) {
    ReportWrongType(key, "an object", *v);
    v = nullptr;
  }
  // On failure the child has a null node but keeps its path. Its reads then return defaults
  // quietly, as the problem is already logged.
  return JsonReader(v, _source, FieldPath(key));
}

std::vector<JsonReader> JsonReader::Array(std::string_view key) const {
  const auto* v = Field(key);
  if (!v) return {};
  if (!v->is_array()) {
    ReportWrongType(key, "an array", *v);
    return {};
  }
  // Goes through a temporary reader on the array so that elements get paths such as "weapons[0]".
  // They point into the document, not into the temporary.
  return JsonReader(v, _source, FieldPath(key)).Elements();
}

std::vector<JsonReader> JsonReader::Elements() const {
  std::vector<JsonReader> out;
  // A null or non-array node gives an empty list without a message; Array does its own reporting
  // before it gets here.
  if (!_node || !_node->is_array()) return out;
  out.reserve(_node->size());
  for (size_t i = 0; i < _node->size(); ++i)
    out.emplace_back(&(*_node)[i], _source, fmt::format("{}[{}]", _where, i));
  return out;
}

}  // namespace engine
