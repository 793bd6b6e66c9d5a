#include "game/economy/CurrencyManager.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/economy/EconomyLinks.h"
#include "game/foundation/CurrencyFormat.h"
#include "game/foundation/SaveManager.h"

namespace pitmaw {
namespace {

constexpr float kPulseScale = 1.1f;
constexpr float kPulseHalfSeconds = 0.1f;
constexpr float kHapticGapSeconds = 0.05f;  // at most one landing haptic per this many seconds

// A damaged save can hold any 64-bit value; adding to it must not overflow.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The whole text must be a decimal 64-bit integer (an optional '-' and digits, nothing else).
bool ParseBalance(const std::string& text, int64_t& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last && !text.empty();
}

}  // namespace

void CurrencyManager::Start() {
  EnsureLoaded();
  UpdateCurrency(0, false, false, false);  // shows the balance and refreshes the upgrade buttons
}

void CurrencyManager::EnsureLoaded() {
  if (_loaded) return;
  _loaded = true;
  const std::string text = SaveManager::LoadString(KEY_CURRENCY_OWNED, std::to_string(_defaultValue));
  int64_t balance = 0;
  if (ParseBalance(text, balance)) {
    _currencyOwned = balance;
    return;
  }
  engine::LogWarning("CurrencyManager: saved balance \"{}\" under key \"{}\" is not a whole number; using {}",
                     text, KEY_CURRENCY_OWNED, _defaultValue);
  _currencyOwned = _defaultValue;
}

void CurrencyManager::UpdateCurrency(int64_t value, bool addToMainEarnings, bool addToLevelEarnings,
                                     bool /*isInit*/) {
  EnsureLoaded();
  if (addToMainEarnings) {
    _currencyOwned = SaturatingAdd(_currencyOwned, value);
    SaveBalance();
  }
  if (value >= 1) PulseIcon();
  if (addToLevelEarnings) _currencyEarnedThisLevel = SaturatingAdd(_currencyEarnedThisLevel, value);
  if (_currencyText)
    _currencyText->SetText(CurrencyFormat::FormatNumber(static_cast<double>(_currencyOwned)));
  OnBalanceChanged.Invoke(_currencyOwned);
}

void CurrencyManager::SaveBalance() const {
  // What is still flying is saved with the balance, so no way of leaving the game loses it.
  SaveManager::SaveString(KEY_CURRENCY_OWNED, std::to_string(SaturatingAdd(_currencyOwned, _inFlight)));
}

void CurrencyManager::PulseIcon() {
  if (!_currencyIcon) return;
  engine::Transform& icon = *_currencyIcon;
  // Icons land in quick succession; one pulse at a time keeps the icon from drifting in size.
  engine::DOKill(icon);
  engine::Tweens::Sequence()
      .Append(engine::DOScale(icon, kPulseScale, kPulseHalfSeconds).SetEase(engine::Ease::Linear))
      .Append(engine::DOScale(icon, 1.0f, kPulseHalfSeconds).SetEase(engine::Ease::Linear))
      .SetTarget(icon, icon.gameObject());
}

void CurrencyManager::SpawnCoins2D(const engine::Vector3& spawnPosition, int64_t value) {
  Spawn(false, spawnPosition, value);
}

void CurrencyManager::SpawnCoins3D(const engine::Vector3& spawnPosition, int64_t value) {
  Spawn(true, spawnPosition, value);
}

void CurrencyManager::Spawn(bool is3D, const engine::Vector3& spawnPosition, int64_t value) {
  EnsureLoaded();
  int64_t maxCount = is3D ? _max3DObjectCount : _max2DObjectCount;
  if (maxCount < 1) {
    // A maximum of 0 would divide the amount by zero; one icon carries it all instead.
    engine::LogWarning("CurrencyManager \"{}\": {} is {}; using 1", gameObject().name(),
                       is3D ? "_max3DObjectCount" : "_max2DObjectCount", maxCount);
    maxCount = 1;
  }
  int64_t perIcon = 1;
  int64_t count = value;
  int64_t remainder = 0;
  if (maxCount < value) {
    count = maxCount;
    perIcon = value / count;
    remainder = value % count;
  }
  if (count < 1) return;

  const uint32_t firstId = _nextFlightId;
  for (int64_t i = 0; i < count; ++i) {
    Flight f;
    f.id = _nextFlightId++;
    f.amount = perIcon;
    f.extra = i == count - 1 ? remainder : 0;
    _inFlight = SaturatingAdd(_inFlight, SaturatingAdd(f.amount, f.extra));
    _flights.push_back(f);
  }
  SaveBalance();
  for (int64_t i = 0; i < count; ++i) Launch(is3D, spawnPosition, firstId + static_cast<uint32_t>(i));
}

void CurrencyManager::Launch(bool is3D, const engine::Vector3& spawnPosition, uint32_t id) {
  const std::string& templateName = is3D ? _currency3DPrefab : _currency2DPrefab;
  engine::GameObject* icon = nullptr;
  if (!templateName.empty() && engine::Prefabs::Has(templateName))
    icon = engine::Instantiate(templateName, is3D ? nullptr : _2DObjectParent);

  auto onArrive = [self = engine::Ref<CurrencyManager>(this), id] {
    if (CurrencyManager* wallet = self.Get()) wallet->Arrive(id);
  };
  bool flying = false;
  if (icon) {
    auto it = std::find_if(_flights.begin(), _flights.end(), [id](const Flight& f) { return f.id == id; });
    if (it != _flights.end()) it->icon = icon;
    if (is3D) {
      icon->transform().SetPosition(spawnPosition);
      icon->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
      flying = EconomyLinks::Fly3D(*icon, TargetScreenPoint(), onArrive);
    } else {
      icon->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
      icon->transform().SetLocalPosition(spawnPosition);
      flying = EconomyLinks::Fly2D(
          *icon, _currencyTarget ? _currencyTarget->localPosition() : engine::Vector3(0), onArrive);
    }
  }
  if (flying) return;
  // No template or no mover on it: the amount is credited at once rather than lost.
  if (!_warnedMissingTemplate) {
    _warnedMissingTemplate = true;
    engine::LogWarning(
        "CurrencyManager \"{}\": template \"{}\" is missing or has no mover; crediting at once",
        gameObject().name(), templateName);
  }
  Arrive(id);
}

engine::Vector3 CurrencyManager::TargetScreenPoint() const {
  if (!_currencyTarget) return engine::Vector3(0);
  // A counter of the interface: the world coins head for the window pixel at its centre.
  if (auto* rect = dynamic_cast<const engine::RectTransform*>(_currencyTarget)) {
    engine::Vector2 min, max;
    engine::ScreenRectOf(*rect, min, max);
    const engine::Vector2 centre = (min + max) * 0.5f;
    return {centre.x, centre.y, 0};
  }
  return _currencyTarget->position();
}

void CurrencyManager::Arrive(uint32_t id) {
  auto it = std::find_if(_flights.begin(), _flights.end(), [id](const Flight& f) { return f.id == id; });
  if (it == _flights.end()) return;
  const Flight flight = *it;
  _flights.erase(it);

  _inFlight -= flight.amount;
  UpdateCurrency(flight.amount, true, true, false);
  _inFlight -= flight.extra;
  UpdateCurrency(flight.extra, true, true, false);

  if (engine::GameObject* icon = flight.icon.Get()) engine::Destroy(*icon);
  if (_canPlayHaptic) {
    _canPlayHaptic = false;
    engine::Haptics::LightImpact();
    Invoke([this] { _canPlayHaptic = true; }, kHapticGapSeconds);
  }
  EconomyLinks::PlayCoinCue();
}

void CurrencyManager::OnDestroy() {
  // The scene is going away with icons still in the air: their amount joins the balance now,
  // once. Icons that would land later find nothing to add (their callbacks see the wallet gone).
  if (_inFlight == 0 && _flights.empty()) return;
  _currencyOwned = SaturatingAdd(_currencyOwned, _inFlight);
  _currencyEarnedThisLevel = SaturatingAdd(_currencyEarnedThisLevel, _inFlight);
  _inFlight = 0;
  _flights.clear();
  SaveBalance();
}

}  // namespace pitmaw
