#pragma once
// The publisher's remote values: typed tuning values by key, each read with the caller's built-in
// default. Values arrive as one JSON object of "KEY": value (from the file given with
// --remote-config, or from a test through Deliver). Keys carry their type in a prefix: "B_" bool,
// "I_" 32-bit int, "F_" 64-bit float. A value of the wrong type is logged once per delivery and
// reads as the default; nothing the file holds can stop the game.
//
// Main thread only.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Installed.h"
#include "engine/core/Signal.h"

namespace engine {

class RemoteValues {
 public:
  RemoteValues();
  ~RemoteValues();
  RemoteValues(const RemoteValues&) = delete;
  RemoteValues& operator=(const RemoteValues&) = delete;

  // The running engine's, which the game reads and the engine's frame advances (step 2).
  [[nodiscard]] static RemoteValues& Instance() { return Installed<RemoteValues>::Get(); }

  // The delivered value of `key`, or `def` when nothing usable was delivered for it.
  [[nodiscard]] bool GetBool(std::string_view key, bool def) const;
  [[nodiscard]] int32_t GetInt(std::string_view key, int32_t def) const;
  [[nodiscard]] double GetDouble(std::string_view key, double def) const;
  // As above, for a tuned value with a sane range: a delivered value outside [min, max] is logged
  // once per delivery (source, key and value) and reads as `def`.
  [[nodiscard]] int32_t GetInt(std::string_view key, int32_t def, int32_t min, int32_t max) const;
  [[nodiscard]] double GetDouble(std::string_view key, double def, double min, double max) const;
  // True when a usable value of any type was delivered for `key`.
  [[nodiscard]] bool Has(std::string_view key) const;

  // Reads the file now (so a bad file is reported at once) and delivers it after deliveryDelay().
  // A missing or malformed file delivers nothing: every key keeps its default.
  void LoadFile(const std::filesystem::path& path);
  // Replaces every delivered value at once with the keys of `values` (a JSON object).
  void Deliver(const nlohmann::json& values, std::string_view source = "delivered remote values");
  // Ends initialisation with nothing delivered (no remote configuration was given).
  void DeliverNothing(std::string_view source = "no remote configuration");

  // Seconds between LoadFile and the delivery, as a real service takes to answer (0 = at once).
  void SetDeliveryDelay(float seconds) { _deliveryDelay = seconds > 0 ? seconds : 0; }
  [[nodiscard]] float deliveryDelay() const { return _deliveryDelay; }
  // Advances a pending delivery by real (unscaled) seconds; the engine calls it once per frame.
  void Update(float unscaledDeltaTime);
  [[nodiscard]] bool IsPending() const { return _pending != nullptr; }

  // True once the first delivery (or failed attempt) is over; the boot scene waits for it.
  [[nodiscard]] bool IsInitialized() const { return _initialized; }
  // Raised once, when IsInitialized() becomes true.
  Signal<> onInitialized;

  // Back to nothing delivered and not initialised; listeners stay. For tests.
  void Reset();

 private:
  struct Values;   // the delivered values by key
  struct Pending;  // a file already read, waiting for its delivery

  void Apply(const nlohmann::json& values, const std::string& source);
  void MarkInitialized();
  // The delivered value for a read, or null; logs a value of the wrong type once per delivery.
  [[nodiscard]] const nlohmann::json* Find(std::string_view key) const;
  void ReportWrongType(std::string_view key, std::string_view expected, const nlohmann::json& got) const;
  void ReportOutOfRange(std::string_view key, const std::string& value, const std::string& range,
                        const std::string& def) const;

  std::unique_ptr<Values> _values;
  std::string _source;                                   // where the current values came from, for log lines
  mutable std::set<std::string, std::less<>> _reported;  // keys already logged for this delivery
  std::unique_ptr<Pending> _pending;
  float _deliveryDelay = 0;
  bool _initialized = false;
};

}  // namespace engine
