/*
 * Holds remotely delivered tuning values and falls back to the caller's default where one is
 * missing or unusable. LoadFile parses a file into a pending delivery, Update counts its delay
 * down, and Apply replaces the whole set; Deliver goes to Apply directly. Apply filters values by
 * key prefix, and the getters check the type again, because a key without a known prefix is stored
 * unchecked. A bad file still completes as an empty delivery, so whoever waits for initialisation
 * is not held up.
 */
#include "engine/services/RemoteValues.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

enum class Kind { Bool, Int, Double, Any };

// Prefixes are case-sensitive and include the underscore: "I_LIVES" is Int, while "LIVES" is Any
// and takes whatever type arrives.
Kind KindOfKey(std::string_view key) {
  if (key.starts_with("B_")) return Kind::Bool;
  if (key.starts_with("I_")) return Kind::Int;
  if (key.starts_with("F_")) return Kind::Double;
  return Kind::Any;
}

std::string_view Expected(Kind kind) {
  switch (kind) {
    case Kind::Bool:
      return "true or false";
    case Kind::Int:
      return "a whole number in 32-bit range";
    case Kind::Double:
      return "a number";
    case Kind::Any:
      break;
  }
  return "a value";
}

// A whole number in int32 range, from an integer or an integral number such as 3.0.
std::optional<int32_t> AsInt32(const nlohmann::json& v) {
  constexpr auto kMin = std::numeric_limits<int32_t>::min();
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  // The parser stores non-negative whole numbers as unsigned, and is_number_integer is true for
  // them too, so this test goes first. 2147483647 passes and 2147483648 does not.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(kMax)) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < kMin || i > kMax) return std::nullopt;
    return static_cast<int32_t>(i);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Rejects fractions and out-of-range values before the cast, which is undefined for a double
    // that does not fit: 3.0 gives 3, 3.5 gives nothing.
    if (!std::isfinite(d) || d != std::floor(d) || d < kMin || d > kMax) return std::nullopt;
    return static_cast<int32_t>(d);
  }
  return std::nullopt;
}

bool Matches(Kind kind, const nlohmann::json& v) {
  switch (kind) {
    case Kind::Bool:
      return v.is_boolean();
    case Kind::Int:
      return AsInt32(v).has_value();
    case Kind::Double:
      // Whole numbers count too: 2 is accepted for an "F_" key and read as 2.0.
      return v.is_number();
    case Kind::Any:
      return true;
  }
  return false;
}

std::string Shown(const nlohmann::json& v) { return JsonReader::Excerpt(v); }

}  // namespace

struct RemoteValues::Values {
  std::map<std::string, nlohmann::json, std::less<>> byKey;
};

struct RemoteValues::Pending {
  nlohmann::json values;
  std::string source;
  float remaining = 0;
};

RemoteValues::RemoteValues() : _values(std::make_unique<Values>()) {}
RemoteValues::~RemoteValues() = default;

void RemoteValues::ReportWrongType(std::string_view key, std::string_view expected,
                                   const nlohmann::json& got) const {
  // Both report methods share _reported, so a key is logged once per delivery, whichever problem
  // comes up first.
  if (_reported.contains(key)) return;
  _reported.emplace(key);
  LogWarning("Remote value \"{}\" from {} should be {} but is {}; it keeps its built-in default", key,
             _source, expected, Shown(got));
}

void RemoteValues::ReportOutOfRange(std::string_view key, const std::string& value, const std::string& range,
                                    const std::string& def) const {
  if (_reported.contains(key)) return;
  _reported.emplace(key);
  LogWarning("Remote value \"{}\" from {} is {}, outside {}; it keeps its built-in default {}", key, _source,
             value, range, def);
}

// The plain getter has already replaced a missing or mistyped value with def, so def goes through
// the range check too. Both bounds are allowed: with [1, 10], 10 is kept and 11 reads as def.
int32_t RemoteValues::GetInt(std::string_view key, int32_t def, int32_t min, int32_t max) const {
  const int32_t v = GetInt(key, def);
  if (v >= min && v <= max) return v;
  ReportOutOfRange(key, std::to_string(v), fmt::format("[{}, {}]", min, max), std::to_string(def));
  return def;
}

double RemoteValues::GetDouble(std::string_view key, double def, double min, double max) const {
  const double v = GetDouble(key, def);
  // A NaN fails both comparisons and so reads as def.
  if (v >= min && v <= max) return v;
  ReportOutOfRange(key, fmt::format("{}", v), fmt::format("[{}, {}]", min, max), fmt::format("{}", def));
  return def;
}

// The pointer leads into the current map and is valid only until the next Apply or Reset.
const nlohmann::json* RemoteValues::Find(std::string_view key) const {
  auto it = _values->byKey.find(key);
  return it == _values->byKey.end() ? nullptr : &it->second;
}

bool RemoteValues::Has(std::string_view key) const { return Find(key) != nullptr; }

bool RemoteValues::GetBool(std::string_view key, bool def) const {
  const auto* v = Find(key);
  if (!v) return def;
  if (!v->is_boolean()) {
    ReportWrongType(key, Expected(Kind::Bool), *v);
    return def;
  }
  return v->get<bool>();
}

int32_t RemoteValues::GetInt(std::string_view key, int32_t def) const {
  const auto* v = Find(key);
  if (!v) return def;
  const auto i = AsInt32(*v);
  if (!i) {
    ReportWrongType(key, Expected(Kind::Int), *v);
    return def;
  }
  return *i;
}

double RemoteValues::GetDouble(std::string_view key, double def) const {
  const auto* v = Find(key);
  if (!v) return def;
  if (!v->is_number()) {
    ReportWrongType(key, Expected(Kind::Double), *v);
    return def;
  }
  return v->get<double>();
}

void RemoteValues::LoadFile(const std::filesystem::path& path) {
  const std::string source = path.string();
  nlohmann::json values = nlohmann::json::object();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogError("Remote configuration {} cannot be opened; every remote value keeps its built-in default",
             source);
  } else {
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!Resources::ParseJson(text.str(), values, error, /*allowComments=*/false)) {
      LogError(
          "Remote configuration {} is not valid JSON ({}); every remote value keeps its built-in default",
          source, error);
      values = nlohmann::json::object();
    }
  }
  _pending = std::make_unique<Pending>(Pending{std::move(values), source, _deliveryDelay});
  if (_deliveryDelay <= 0) Update(0);
}

void RemoteValues::Update(float unscaledDeltaTime) {
  if (!_pending) return;
  // A 2 s delay with 0.5 s frames ends at the fourth update, when remaining reaches 0.
  _pending->remaining -= unscaledDeltaTime;
  if (_pending->remaining > 0) return;
  // Taken out of the member first, so IsPending is already false and a listener may start a new
  // load from inside Apply.
  std::unique_ptr<Pending> pending = std::move(_pending);
  Apply(pending->values, pending->source);
}

void RemoteValues::Deliver(const nlohmann::json& values, std::string_view source) {
  // A file still waiting must not overwrite these newer values later.
  _pending.reset();
  Apply(values, std::string(source));
}

void RemoteValues::DeliverNothing(std::string_view source) { Deliver(nlohmann::json::object(), source); }

void RemoteValues::Apply(const nlohmann::json& values, const std::string& source) {
  _values->byKey.clear();
  // Cleared, and the source set, before the loop below, because ReportWrongType uses both.
  _reported.clear();
  _source = source;
  if (!values.is_object()) {
    LogError(
        "Remote configuration {} should be an object of \"KEY\": value but is {}; every remote value keeps "
        "its built-in default",
        source, Shown(values));
  } else {
    for (const auto& [key, value] : values.items()) {
      const Kind kind = KindOfKey(key);
      if (!Matches(kind, value)) {
        ReportWrongType(key, Expected(kind), value);
        // The key is left out, so Has is false for it and the getters find nothing to report
        // again.
        continue;
      }
      // Ints delivered as 3.0 are kept as 3, so every later read sees a plain integer.
      if (kind == Kind::Int) {
        _values->byKey.emplace(key, *AsInt32(value));
      } else {
        _values->byKey.emplace(key, value);
      }
    }
  }
  MarkInitialized();
}

void RemoteValues::MarkInitialized() {
  // Later deliveries still replace the values but do not raise the signal again.
  if (_initialized) return;
  _initialized = true;
  onInitialized.Invoke();
}

void RemoteValues::Reset() {
  _values->byKey.clear();
  _reported.clear();
  _source.clear();
  _pending.reset();
  _deliveryDelay = 0;
  // The next delivery raises onInitialized again.
  _initialized = false;
}

}  // namespace engine
