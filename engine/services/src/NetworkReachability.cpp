#include "engine/services/NetworkReachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// The browser's own word: navigator.onLine turns false when the device has no network at all.
// Outside a browser (the headless build under node) there is no navigator to ask.
// clang-format off
EM_JS(int, BrowserOnline, (), {
  return (typeof navigator === 'undefined' || navigator.onLine === undefined || navigator.onLine) ? 1 : 0;
});
// clang-format on

}  // namespace
#endif

Reachability NetworkReachability::Current() {
  if (_override) return *_override;
#ifdef __EMSCRIPTEN__
  return BrowserOnline() ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  bool reachable = false;
  for (const ifaddrs* it = list; it && !reachable; it = it->ifa_next) {
    if (!it->ifa_addr || !(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK)) continue;
    const int family = it->ifa_addr->sa_family;
    reachable = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return reachable ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
#endif
}

}  // namespace engine
