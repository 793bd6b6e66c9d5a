/*
 * Polls reachability in a routine and acts only when the answer differs from isConnected, so the
 * panel and its scale-in run once per change. Going offline ends the routine, and ReconnectClicked
 * starts a new one.
 */
#include "game/session/ConnectivityManager.h"

#include "engine/scene/GameObject.h"
#include "engine/services/NetworkReachability.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/ABTest.h"

namespace pitmaw {

void ConnectivityManager::TestConnection() {
  isConnected = true;
  _networkReachabiltyRoutine = StartRoutine(CheckNetworkReachability());
}

engine::Routine ConnectivityManager::CheckNetworkReachability() {
  const bool allowed = ABTest::instance ? ABTest::instance->can_show_no_internet_popup
                                        : ABTestValues{}.can_show_no_internet_popup;
  // With the popup switched off the routine ends before its first check, so isConnected keeps the
  // true set by TestConnection.
  if (!allowed) co_return;
  while (true) {
    const bool reachable = engine::NetworkReachability::Current() != engine::Reachability::NotReachable;
    if (reachable && !isConnected) {
      SetNetworkState(true, "Connected");
    } else if (!reachable && isConnected) {
      SetNetworkState(false, "Not connected");
      // Checking resumes only through the reconnect button.
      _networkReachabiltyRoutine = {};
      co_return;
    }
    // A zero or negative interval would check every frame forever; keep at least a frame.
    co_await engine::RealSeconds(_pingInterval > 0 ? _pingInterval : 0);
  }
}

void ConnectivityManager::SetNetworkState(bool status, const char* /*statusMessage*/) {
  isConnected = status;
  if (_networkConnectivityPanel) _networkConnectivityPanel->SetActive(!status);
  if (!status && _networkConnectivityPopup) {
    _networkConnectivityPopup->SetLocalScale(engine::Vector3(0));
    engine::DOScale(*_networkConnectivityPopup, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
  }
}

void ConnectivityManager::ReconnectClicked() {
  // A running check is stopped first so that two never poll side by side. isConnected is still
  // false after an outage, so the new routine hides the panel on its first reachable check and
  // otherwise keeps polling.
  if (_networkReachabiltyRoutine.IsRunning()) StopRoutine(_networkReachabiltyRoutine);
  _networkReachabiltyRoutine = StartRoutine(CheckNetworkReachability());
}

}  // namespace pitmaw
