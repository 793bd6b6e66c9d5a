#pragma once
// Whether the device can reach the internet, as far as the machine's interfaces tell: an
// interface that is up, not loopback, with an IPv4 or IPv6 address. In a browser the page has no
// interfaces to look at: the browser's online state answers. Tests force a state.
#include <optional>

namespace engine {

enum class Reachability { NotReachable, ViaCarrierNetwork, ViaLocalAreaNetwork };

class NetworkReachability {
 public:
  [[nodiscard]] static Reachability Current();
  // Forces a state (tests, the --offline switch); nullopt goes back to the interfaces.
  static void Override(std::optional<Reachability> state) { _override = state; }

 private:
  static inline std::optional<Reachability> _override;
};

}  // namespace engine
