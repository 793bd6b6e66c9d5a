#pragma once
// The publisher layer's own start-up: its services are ready once Initialize has run. The boot
// scene waits for this and for the remote values (or a time-out) before loading the game.
#include <filesystem>

namespace engine {

class Publisher {
 public:
  // Opens the analytics event file in the save folder (empty: in memory only).
  static void Initialize(const std::filesystem::path& saveDir);
  static void Shutdown();
  [[nodiscard]] static bool IsInitialized() { return _initialized; }

 private:
  static inline bool _initialized = false;
};

}  // namespace engine
