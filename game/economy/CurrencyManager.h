#pragma once
// One wallet of the game scene: the coins (GameManager::gm->managers().coinManager) or the gems
// (diamondManager). It keeps the balance in memory and in the save store, shows it as short text
// beside its icon, and grants amounts either at once (UpdateCurrency) or as a burst of icons that
// fly to the counter and each add their share when they land (SpawnCoins2D / SpawnCoins3D).
//
// The wallet never refuses a change: a purchase is the caller's compare-then-subtract,
//   if (wallet->_currencyOwned >= price) wallet->UpdateCurrency(-price, true, false, false);
//
// Amounts in flight are never lost. The saved balance always includes what is still flying, so
// an unload of the scene, a quit or a killed process cannot drop coins the player has earned;
// when the wallet goes away with icons still in the air it folds their amount into the balance
// once, and an icon that lands after that adds nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class CurrencyManager final : public engine::Component {
 public:
  // ---- Scene-set ---------------------------------------------------------------------------
  std::string KEY_CURRENCY_OWNED = "CoinsOwned";  // the gem wallet is given a key of its own
  int64_t _defaultValue = 0;                      // balance of a new player
  engine::Text* _currencyText = nullptr;          // the balance
  engine::Transform* _currencyIcon = nullptr;     // pulses when the balance grows
  engine::Transform* _currencyTarget = nullptr;   // where the flying icons land
  std::string _currency2DPrefab;                  // template of a flying interface icon (Move2DObjectToUI)
  int _max2DObjectCount = 20;                     // most interface icons per grant
  engine::Transform* _2DObjectParent = nullptr;   // parent of the interface icons
  std::string _currency3DPrefab;                  // template of a flying world coin (Move3DObjectToUI)
  int _max3DObjectCount = 20;                     // most world coins per grant

  // Raised after every change of the balance (and once on the first frame), with the balance;
  // the upgrade buttons re-check what they can afford.
  engine::Signal<int64_t> OnBalanceChanged;

  // ---- State (read directly by the shops and upgrades to test affordability) ---------------
  int64_t _currencyOwned = 0;
  int64_t _currencyEarnedThisLevel = 0;  // added to the level earnings since the scene loaded
  bool _canPlayHaptic = true;            // scene-set: false silences the landing haptic

  [[nodiscard]] int64_t GetTotalCurrencyOwned() const { return _currencyOwned; }
  [[nodiscard]] int64_t GetCurrentLevelEarnings() const { return _currencyEarnedThisLevel; }
  // What is still flying towards the counter and not yet in _currencyOwned.
  [[nodiscard]] int64_t GetCurrencyInFlight() const { return _inFlight; }

  // Changes the balance at once (a negative value spends). `isInit` has no effect.
  void UpdateCurrency(int64_t value, bool addToMainEarnings, bool addToLevelEarnings, bool isInit);
  // Grants `value` as up to _max2DObjectCount interface icons that start at `spawnPosition` (local
  // space of _2DObjectParent) and fly to the counter. Zero or less does nothing.
  void SpawnCoins2D(const engine::Vector3& spawnPosition, int64_t value);
  // The same with up to _max3DObjectCount world coins starting at the world point `spawnPosition`.
  void SpawnCoins3D(const engine::Vector3& spawnPosition, int64_t value);

  // Development hooks bound to debug buttons.
  void AddTestCoins(int64_t value) { UpdateCurrency(value, true, true, false); }
  void Spawn2DTestCoins() { SpawnCoins2D({1, 5, 50}, 250); }
  void Spawn3DTestCoins() { SpawnCoins3D({1, 5, 50}, 250); }

  void Start() override;
  void OnDestroy() override;

 private:
  // One flying icon and the amount it adds when it lands.
  struct Flight {
    uint32_t id = 0;
    int64_t amount = 0;  // the per-icon share
    int64_t extra = 0;   // the remainder, carried by the last icon of a grant
    engine::Ref<engine::GameObject> icon;
  };

  void EnsureLoaded();
  void Spawn(bool is3D, const engine::Vector3& spawnPosition, int64_t value);
  void Launch(bool is3D, const engine::Vector3& spawnPosition, uint32_t id);
  void Arrive(uint32_t id);
  void PulseIcon();
  // Where a world coin flies: the window pixel under the counter (Move3DObjectToUI takes a screen point).
  [[nodiscard]] engine::Vector3 TargetScreenPoint() const;
  void SaveBalance() const;

  std::vector<Flight> _flights;
  int64_t _inFlight = 0;  // sum of the amounts of _flights
  uint32_t _nextFlightId = 1;
  bool _loaded = false;
  bool _warnedMissingTemplate = false;
};

}  // namespace pitmaw
