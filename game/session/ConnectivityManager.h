#pragma once
// Watches the network while the game scene runs. When the device goes offline a blocking
// no-internet panel comes up and checking stops; the reconnect button starts checking again,
// and the panel goes away as soon as the device can reach the internet.
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class ConnectivityManager final : public engine::Component {
 public:
  engine::GameObject* _networkConnectivityPanel = nullptr;  // full-screen, blocks the game while shown
  engine::Transform* _networkConnectivityPopup = nullptr;   // the box inside it, scaled in when shown
  float _pingInterval = 2;                                  // seconds of real time between checks
  engine::RoutineHandle _networkReachabiltyRoutine;
  bool isConnected = true;

  void Start() override { TestConnection(); }

  // Bound to the popup's reconnect button.
  void ReconnectClicked();

  void TestConnection();
  engine::Routine CheckNetworkReachability();
  // `statusMessage` is informative only.
  void SetNetworkState(bool status, const char* statusMessage);
};

}  // namespace pitmaw
