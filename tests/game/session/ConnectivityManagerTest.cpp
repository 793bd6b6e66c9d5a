// The no-internet popup: shown once when the network goes, hidden only after a reconnect.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/NetworkReachability.h"
#include "game/session/ConnectivityManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::NetworkReachability;
using engine::Reachability;

// The override holds for the whole process. Undoing it in a destructor also covers a test that
// returns early.
struct Offline {
  ~Offline() { NetworkReachability::Override(std::nullopt); }
};

TEST(ConnectivityManager, ThePopupStaysUntilReconnectAndThenHidesWithinOneInterval) {
  pitmaw::testing::TestWorld world;
  Offline restore;
  NetworkReachability::Override(Reachability::ViaLocalAreaNetwork);
  engine::SceneManager::Get().Register("Game", [](engine::Scene&) {});
  engine::SceneManager::Get().LoadScene("Game");
  world.Frames(1);

  auto& panel = engine::CreateGameObject("panel");
  auto& popup = engine::CreateGameObject("popup", &panel.transform());
  panel.SetActive(false);
  auto& go = engine::CreateGameObject("connectivity");
  // Kept inactive until its fields are set, so the watcher does not start without its panel or
  // with another interval.
  go.SetActive(false);
  auto& watcher = go.AddComponent<pitmaw::ConnectivityManager>();
  watcher._networkConnectivityPanel = &panel;
  watcher._networkConnectivityPopup = &popup.transform();
  watcher._pingInterval = 1;
  go.SetActive(true);
  world.Frames(2);
  EXPECT_TRUE(watcher.isConnected);
  EXPECT_FALSE(panel.activeSelf());

  NetworkReachability::Override(Reachability::NotReachable);
  // Just over one interval of 1 s, so one check has seen the lost network.
  world.Step(1.1);
  EXPECT_FALSE(watcher.isConnected);
  EXPECT_TRUE(panel.activeSelf());
  world.Step(0.35);
  EXPECT_NEAR(popup.transform().localScale().x, 1.0f, 1e-3f) << "scaled in over 0.3 s";
  EXPECT_FALSE(watcher._networkReachabiltyRoutine.IsRunning()) << "checking stops while offline";

  NetworkReachability::Override(Reachability::ViaCarrierNetwork);
  // Three intervals go by with the network back. Nothing changes, because checking stopped when
  // the popup came up.
  world.Step(3);
  EXPECT_TRUE(panel.activeSelf()) << "back online, but nobody pressed reconnect";

  watcher.ReconnectClicked();
  // Far less than an interval: with the network back, pressing reconnect checks at once.
  world.Step(0.1);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(watcher.isConnected);
}

TEST(ConnectivityManager, ReconnectWhileStillOfflineKeepsCheckingEveryInterval) {
  pitmaw::testing::TestWorld world;
  Offline restore;
  // Offline from the start, so the very first check has to bring the panel up.
  NetworkReachability::Override(Reachability::NotReachable);
  engine::SceneManager::Get().Register("Game", [](engine::Scene&) {});
  engine::SceneManager::Get().LoadScene("Game");
  world.Frames(1);
  auto& panel = engine::CreateGameObject("panel");
  auto& go = engine::CreateGameObject("connectivity");
  auto& watcher = go.AddComponent<pitmaw::ConnectivityManager>();
  watcher._networkConnectivityPanel = &panel;
  watcher._pingInterval = 2;
  world.Frames(2);
  EXPECT_TRUE(panel.activeSelf());
  watcher.ReconnectClicked();
  // Covers two checks of 2 s each. Both fail, so the panel stays and, unlike before the press, the
  // checking goes on.
  world.Step(5);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(watcher._networkReachabiltyRoutine.IsRunning());
  NetworkReachability::Override(Reachability::ViaLocalAreaNetwork);
  // One interval and a little more, so a check is sure to fall after the network returned,
  // wherever in the interval that was.
  world.Step(2.05);
  EXPECT_FALSE(panel.activeSelf()) << "hidden within one interval of the network returning";
}

}  // namespace
