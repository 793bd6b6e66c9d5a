#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/NetworkReachability.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "game/boss/BossBattle.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/hole/LevelData.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/hole/Templates.h"
#include "game/run/EOLManager.h"
#include "game/run/Multiplier.h"
#include "game/run/PlayerStickman.h"
#include "game/run/Weapon.h"
#include "game/session/GameManager.h"
#include "game/session/SceneLoadingController.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw::app {

namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

constexpr double kHomePause = 0.6;   // seconds on the home screen before the first action
constexpr double kActionGap = 0.45;  // seconds between two taps on the home screen
constexpr int kMaxUpgradesPerAttempt = 2;
constexpr double kChoiceInterval = 0.25;  // seconds between two target choices at full skill
constexpr double kGiveUpSeconds = 6;      // on one target before trying another
constexpr double kSkipSeconds = 12;       // how long a target given up on is left alone
constexpr float kStickReach = 0.9f;       // of the base radius at full speed
// A weapon is worth steering for once the opening is this much wider than it: one just narrower
// than the opening tends to hang across the rim.
constexpr float kClearFit = 1.2f;
constexpr float kTakeOfferChance = 0.3f;  // of taking a combo, a popup powerup or a row powerup
constexpr float kRateChance = 0.3f;       // of choosing to rate when the prompt asks
constexpr float kSteerGain = 60;          // pixels of drag per frame and metre off the aim
constexpr float kSteerStep = 24;          // most pixels of drag per frame
constexpr float kSway = 1.5f;             // metres either side of the gate's middle
constexpr double kSwayPeriod = 2.6;       // seconds of one sway
constexpr float kLetGoChance = 0.3f;      // of letting a held weapon button go before its kind is spent
constexpr double kReadSeconds = 1.5;      // on the weapon-unlock panel before claiming
constexpr double kHintSeconds = 0.8;      // on the fight's hint before the first press
constexpr float kClaimChance = 0.4f;      // of claiming the reward multiplier or a skin with a video
constexpr double kVideoPatience = 8;      // seconds after a claim before a video that never paid is given up

uint64_t Key(const engine::Object& o) {
  const engine::ObjectId id = o.Id();
  return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

const char* KindOf(const GameManager& gm) {
  if (gm.state().isLevel0) return "level0";
  if (gm.state().isBonusLevel) return "bonus";
  if (gm.state().isBossLevel) return "boss";
  return "normal";
}

int64_t Balance(const GameManager& gm) {
  const CurrencyManager* coins = gm.managers().coinManager;
  return coins ? coins->GetTotalCurrencyOwned() + coins->GetCurrencyInFlight() : 0;
}

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// A screen's object, by the name the scene gives it (the bot sees what a player sees).
engine::GameObject* Find(std::string_view name) {
  return engine::SceneManager::Get().activeScene().Find(name);
}

// A whole number in [low, high], drawn the same way with every standard library: the standard
// fixes the generator's sequence but leaves uniform_int_distribution's algorithm to each library
// (libstdc++ and libc++ turn the same numbers into different picks), and the bot's choices must
// be the same on every platform for the same seed.
int Pick(std::mt19937& rng, int low, int high) {
  const uint64_t span = static_cast<uint64_t>(high - low) + 1;
  return low + static_cast<int>((static_cast<uint64_t>(rng()) * span) >> 32);
}

// A normal draw with mean 0 and deviation `sigma`, the same with every standard library, for the
// reason Pick gives (normal_distribution's algorithm is each library's own too): Marsaglia's
// polar method on 24-bit uniform numbers in (-1, 1).
float Gauss(std::mt19937& rng, float sigma) {
  const auto unit = [&rng] { return static_cast<float>(rng() >> 8) * 0x1p-23f - 1; };
  for (;;) {
    const float u = unit();
    const float v = unit();
    const float s = u * u + v * v;
    if (s > 0 && s < 1) return sigma * u * std::sqrt(-2 * std::log(s) / s);
  }
}

}  // namespace

Bot::Bot(uint32_t seed, std::optional<int> attempts, BotStyle style, bool offline)
    : _rng(seed), _runRng(seed + 1), _limit(attempts), _style(style), _offline(offline) {}

std::string Bot::Format(const AttemptResult& r) {
  const std::string run =
      r.ran ? fmt::format(", run {}/{} gates {}", r.gates, r.gatesOnPath, r.finished ? "finish" : "short")
            : "";
  const std::string boss =
      r.bossFought ? (r.bossSwallowed ? ", boss swallowed" : ", boss not swallowed") : "";
  return fmt::format("attempt {}: level {} ({}) power {:.1f}/{} {}{}{}, coins {:+} (reward {}{}{}), {:.1f} s",
                     r.attempt, r.level, r.kind, r.power, r.required, r.win ? "win" : "loss", run, boss,
                     r.coins, r.reward, r.answer.empty() ? "" : ", ", r.answer, r.seconds);
}

void Bot::Fail(std::string message) {
  if (!_error.empty()) return;
  _error = std::move(message);
  engine::LogError("Bot: {}", _error);
  _done = true;
}

void Bot::PollInput() {
  if (_done) return;
  const double now = engine::Time::unscaledTime();
  if (_releaseNext) {
    Input::PointerReleased(0, _tapPoint);
    _releaseNext = false;
  }

  GameManager* gm = GameManager::gm;
  if (_open && (!_gm || gm != _gm.Get())) {
    Fail(fmt::format("attempt {} ended without a scene reload", _current.attempt));
    return;
  }
  if (!gm) {
    if (_results.empty() && !_open && now > kFirstSceneLimit) Fail("the game scene did not start");
    return;
  }
  if (AnswerNoInternet(now)) return;
  if (!_open && !SceneLoadingController::IsLoading() && gm->state().canStartGameplay) {
    if (_style.untilLevel && gm->CurrentLevel() > *_style.untilLevel) {
      _reachedLastLevel = true;
      _done = true;
      return;
    }
    _open = true;
    _gm = gm;
    _start = now;
    _coinsAtStart = Balance(*gm);
    _current = {};
    _current.attempt = static_cast<int>(_results.size()) + 1;
    _reviveDecided = false;
    _holding = -1;
    _fightArmed = false;
    _comboDecided = _popupDecided = _rowDecided = false;
    _bossClaimDecided = _gemOfferDecided = _trialDecided = false;
    _goForTrial = _style.takesOffers && Pick(_rng, 0, 1) == 1;
    _upgradesBought = 0;
    _skinChoice = _meterChoice = Choice::Undecided;
    _claimTappedAt = -1;
    _homeSince = now;
    _nextAction = now + kHomePause;
    _target.Reset();
    _skipUntil.clear();
    _skill = _style.skill ? *_style.skill : std::uniform_real_distribution<float>(0.25f, 1.0f)(_rng);
    _nextStretch = 0;
    _runPressed = _unlockDecided = false;
    _runSince = -1;
    _hesitateUntil = 0;
    _aimError = 0;
    _detour = false;
    _sweepZ = kHoleStartPosition.z;
    _sweepSide = -1;
    _sweepForward = +1;
    _sweepCrossing = false;
    _sweepSince = now;
  }
  if (!_open) return;

  Track(*gm, now);
  if (SceneLoadingController::IsLoading()) {
    Finish(*gm, now);
    return;
  }
  if (now - _start > kAttemptLimit) {
    Fail(fmt::format("attempt {} (level {}) did not end within {:.0f} s", _current.attempt, _current.level,
                     kAttemptLimit));
    return;
  }
  if (!gm->state().started)
    Home(*gm, now);
  else if (!gm->state().gameOver)
    Steer(*gm, now);
  else if (!Run(*gm, now) && !AnswerTrialOffer(now) && !Fight(*gm, now)) {
    Revive(*gm, now);
    AnswerEndScreen(now);
  }
}

void Bot::Track(GameManager& gm, double now) {
  // The level and its kind as the attempt started (the level number moves on at a win).
  if (!gm.state().started) {
    _current.level = gm.CurrentLevel();
    _current.kind = KindOf(gm);
    _coinsAtPlay = Balance(gm);
  }
  _current.power = gm.TotalPower();
  _current.required = gm.state().powerRequiredForThisLevel;
  _current.seconds = now - _start;
  // A bonus level has no pass mark: finishing it is its win.
  const GameManager::State& state = gm.state();
  _current.win = state.isBonusLevel ? state.isGameplayDone : (state.isRoundDone && state.isWin);
  _current.coins = Balance(gm) - _coinsAtStart;
  if (const EOLManager* eol = gm.managers().eolManager; eol && eol->transitionStarted()) {
    _current.ran = true;
    _current.gates = eol->GatesPassed();
    _current.gatesOnPath = static_cast<int>(eol->allMultipliers.size());
    _current.finished = eol->_playerStickman && eol->_playerStickman->finishStarted();
  }
  _current.reward = Balance(gm) - _coinsAtPlay;
  if (const BossBattle* battle = gm.managers().bossBattleManager; battle && state.isBossLevel) {
    _current.bossFought = true;
    _current.bossSwallowed = battle->bossSwallowed();
  }
}

void Bot::Finish(GameManager& gm, double now) {
  Track(gm, now);
  Release();
  _open = false;
  _gm.Reset();
  _results.push_back(_current);
  std::printf("%s\n", Format(_current).c_str());
  std::fflush(stdout);
  if (_offline) engine::NetworkReachability::Override(engine::Reachability::NotReachable);
  if (_limit && static_cast<int>(_results.size()) >= *_limit) _done = true;
}

void Bot::Home(GameManager& gm, double now) {
  if (now < _nextAction) return;
  _nextAction = now + kActionGap;
  // Whatever is put up over the home screen first: it takes the taps.
  if (AnswerModals()) return;
  if (FollowOnboarding(gm)) return;
  // The level 0 welcome card: OK first.
  if (engine::GameObject* card = Find("FirstTutorialCanvas"); Shown(card)) {
    const auto* group = card->GetComponent<engine::CanvasGroup>();
    if (group && group->alpha > 0.99f && TapObject(Find("FirstTutorialOkButton"))) return;
    return;  // still fading out
  }

  // A shop left open (by a script or a stray tap) is closed: the bot buys no skins.
  for (const char* shop : {"HoleSkinShop", "WeaponShop"}) {
    if (!Shown(Find(shop))) continue;
    (void)TapObject(Find(std::string(shop) + "CloseButton"));
    return;
  }

  // Now and then the gems for a video.
  if (!_gemOfferDecided && Shown(Find("HomescreenGemRVButton"))) {
    _gemOfferDecided = true;
    if (_style.takesOffers && std::uniform_real_distribution<float>(0, 1)(_rng) < kTakeOfferChance &&
        TapObject(Find("HomescreenGemRVButton")))
      return;
  }

  // Now and then a powerup of the row, for a video.
  if (!_rowDecided && Shown(Find("PowerupPanel"))) {
    _rowDecided = true;
    if (_style.takesOffers && std::uniform_real_distribution<float>(0, 1)(_rng) < kTakeOfferChance) {
      static const char* const kRow[] = {"TimerPowerupButton", "MagnetPowerupButton", "SpeedPowerupButton"};
      if (TapObject(Find(kRow[Pick(_rng, 0, 2)]))) return;
    }
  }

  // The cheapest upgrade the coins pay for.
  const GameManager::Managers& managers = gm.managers();
  if (_style.buysUpgrades && _upgradesBought < kMaxUpgradesPerAttempt && Shown(Find("UpgradePanel")) &&
      managers.coinManager) {
    IncrementalUpgrade* best = nullptr;
    for (IncrementalUpgrade* track : {managers.sizeUpgrade, managers.powerUpgrade, managers.timerUpgrade}) {
      if (!track || track->IsMaxLevel() || !track->buttonAnimator || !track->buttonAnimator->canBeClicked)
        continue;
      if (track->GetCost() > static_cast<float>(managers.coinManager->GetTotalCurrencyOwned())) continue;
      if (!best || track->GetCost() < best->GetCost()) best = track;
    }
    if (best && TapObject(&best->gameObject())) {
      ++_upgradesBought;
      return;
    }
  }

  // Start: a press on open ground starts play and takes the joystick at once.
  const Vector2 screen = Input::screenSize();
  _anchor = {screen.x * 0.5f, screen.y * 0.36f};
  Input::PointerMoved(_anchor);
  Input::PointerPressed(0, _anchor);
  _pressed = true;
}

bool Bot::AnswerModals() {
  // A video on screen: the game is paused under it until it ends.
  if (engine::RewardedVideoService::Instance().isShowing()) return true;
  std::uniform_real_distribution<float> chance(0, 1);
  if (Shown(Find("StoreReviewPanel"))) {
    // Half of the time a few stars and Submit (which does nothing until a star is picked).
    if (!_starPicked && chance(_rng) < 0.5f) {
      TapObject(Find("StoreReviewNotNowButton"));
    } else if (!_starPicked) {
      _starPicked = TapObject(Find(fmt::format("StoreReviewStar{}", Pick(_rng, 3, 5))));
    } else {
      TapObject(Find("StoreReviewSubmitButton"));
      _starPicked = false;
    }
    return true;
  }
  if (Shown(Find("RatingPanel"))) {
    TapObject(Find(chance(_rng) < kRateChance ? "RatingRateButton" : "RatingNoThanksButton"));
    return true;
  }
  if (Shown(Find("BossLevelClaimPanel"))) {
    if (!_bossClaimDecided) {
      _bossClaimDecided = true;
      if (chance(_rng) < 0.5f && TapObject(Find("BossLevelClaimButton"))) return true;
    }
    TapObject(Find("BossLevelNoThanksButton"));  // shown after a delay: wait for it
    return true;
  }
  if (Shown(Find("PowerupComboPanel"))) {
    if (!_comboDecided) {
      _comboDecided = true;
      if (_style.takesOffers && chance(_rng) < kTakeOfferChance && TapObject(Find("PowerupComboButton")))
        return true;
    }
    TapObject(Find("PowerupComboCloseButton"));  // shown after a delay: wait for it
    return true;
  }
  // The popup's onboarding shades everything but the free magnet.
  if (Shown(Find("PowerupPopupOnboardingOverlay"))) {
    TapObject(Find("MagnetPopupButton"));
    return true;
  }
  if (Shown(Find("PowerupPopup"))) {
    if (!_popupDecided) {
      _popupDecided = true;
      if (_style.takesOffers && chance(_rng) < kTakeOfferChance) {
        static const char* const kCards[] = {"TimerPopupButton", "MagnetPopupButton", "SpeedPopupButton"};
        if (TapObject(Find(kCards[Pick(_rng, 0, 2)]))) return true;
      }
    }
    TapObject(Find("PowerupPopupCloseButton"));
    return true;
  }
  return false;
}

bool Bot::FollowOnboarding(GameManager& gm) {
  // The upgrades' shade first: when both are up, the nudge is drawn over the powerup row.
  if (Shown(Find("OnboardingOverlayPanel"))) {
    // The highlighted track is the one the shade leaves uncovered.
    const GameManager::Managers& managers = gm.managers();
    for (IncrementalUpgrade* track : {managers.sizeUpgrade, managers.timerUpgrade, managers.powerUpgrade})
      if (track && track->isOnboarding && TapObject(&track->gameObject())) return true;
    return true;  // the highlight is on its way
  }
  if (Shown(Find("PowerupOverlayPanel"))) {
    TapObject(Find("MagnetPowerupButton"));
    return true;
  }
  return false;
}

bool Bot::AnswerTrialOffer(double now) {
  if (!Shown(Find("TrialSkinClaimPanel"))) return false;
  if (_pressed) Release();
  if (engine::RewardedVideoService::Instance().isShowing() || now < _nextAction) return true;
  _nextAction = now + kActionGap;
  if (!_trialDecided) {
    _trialDecided = true;
    if (Pick(_rng, 0, 1) == 1 && TapObject(Find("TrialSkinClaimButton"))) return true;
  }
  TapObject(Find("TrialSkinNoThanksButton"));  // shown after a delay: wait for it
  return true;
}

std::optional<Vector3> Bot::TrialTarget(GameManager& gm) {
  if (!_goForTrial) return std::nullopt;
  const PlayerController* pc = gm.managers().pc;
  const LevelManager* levels = gm.managers().levelManager;
  engine::GameObject* pickup = levels ? levels->TrialSkinPickup() : nullptr;
  if (!pc || !pickup || !pickup->activeInHierarchy()) return std::nullopt;
  const Vector3 p = pickup->transform().position();
  if (p.y < -0.2f) return std::nullopt;  // already falling in
  auto it = _footprints.find(std::string(kTrialSkinTemplate));
  if (it == _footprints.end()) {
    const Vector2 half = LoadTemplate(kTrialSkinTemplate).FootprintHalfExtents();
    it = _footprints.emplace(std::string(kTrialSkinTemplate), 2 * std::max(half.x, half.y)).first;
  }
  if (it->second > PlayerController::OpeningDiameter(pc->CurrentVisualScale())) return std::nullopt;
  return p;
}

std::optional<Vector3> Bot::ChooseTarget(GameManager& gm, double now) {
  const PlayerController* pc = gm.managers().pc;
  const LevelManager* levels = gm.managers().levelManager;
  if (!pc || !levels) return std::nullopt;
  const Vector3 hole = pc->transform().position();
  const float opening = PlayerController::OpeningDiameter(pc->CurrentVisualScale());
  auto usable = [&](const Weapon* w) {
    if (!w || !w->gameObject().activeInHierarchy()) return false;
    if (auto it = _skipUntil.find(Key(*w)); it != _skipUntil.end() && it->second > now) return false;
    return w->transform().position().y >= -0.2f;  // not already falling in
  };
  // The nearest few that clearly fit the opening, nearest first; the nearest of all when none does.
  _nearest.clear();
  Weapon* nearestAny = nullptr;
  float anyDistance = 1e9f;
  for (const auto& ref : levels->weapons) {
    Weapon* w = ref.Get();
    if (!usable(w)) continue;
    const Vector3 p = w->transform().position();
    const float d = glm::length(Vector2(p.x - hole.x, p.z - hole.z));
    if (d < anyDistance) {
      anyDistance = d;
      nearestAny = w;
    }
    if (FootprintOf(*w) * kClearFit > opening) continue;
    _nearest.emplace_back(d, w);
    std::sort(_nearest.begin(), _nearest.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (_nearest.size() > kRouteChoices) _nearest.pop_back();
  }
  Weapon* chosen = _nearest.empty() ? nearestAny : _nearest.front().second;
  // A less skilled player sometimes heads for another of the nearest few, and keeps to it.
  Weapon* current = _target.Get();
  if (_detour && current && usable(current) && now - _targetSince <= kGiveUpSeconds) {
    chosen = current;
  } else {
    _detour = false;
    if (_nearest.size() > 1 && current != chosen &&
        std::uniform_real_distribution<float>(0, 1)(_rng) < kDetourChance * (1 - _skill)) {
      chosen = _nearest[static_cast<size_t>(Pick(_rng, 1, static_cast<int>(_nearest.size()) - 1))].second;
      _detour = true;
    }
  }
  if (chosen != current) {
    _target = chosen;
    _targetSince = now;
  } else if (chosen && now - _targetSince > kGiveUpSeconds) {
    _skipUntil[Key(*chosen)] = now + kSkipSeconds;
    _target.Reset();
    _detour = false;
  }
  if (Weapon* t = _target.Get()) return t->transform().position();
  return std::nullopt;
}

float Bot::FootprintOf(const Weapon& weapon) {
  const std::string& name = weapon.gameObject().name();
  auto it = _footprints.find(name);
  if (it != _footprints.end()) return it->second;
  static const std::vector<std::string> names = DataTemplateNames();
  float size = 0;
  if (std::binary_search(names.begin(), names.end(), name)) {
    const Vector2 half = LoadTemplate(name).FootprintHalfExtents();
    size = 2 * std::max(half.x, half.y);
  }
  _footprints.emplace(name, size);
  return size;
}

void Bot::Steer(GameManager& gm, double now) {
  const Vector2 screen = Input::screenSize();
  const PlayerController* pc = gm.managers().pc;
  if (!_pressed) {
    _anchor = {screen.x * 0.5f, screen.y * 0.36f};
    Input::PointerMoved(_anchor);
    Input::PointerPressed(0, _anchor);
    _pressed = true;
    return;
  }
  if (_style.sweep) {
    _target.Reset();
    _wander = SweepGoal(gm, now);
  } else {
    std::uniform_real_distribution<float> chance(0, 1);
    if (now >= _nextStretch) {
      _nextStretch = now + kStretch;
      // A moment of looking about: the finger stays put and the hole stops.
      if (chance(_rng) < kHesitationChance * (1 - _skill))
        _hesitateUntil = now + std::uniform_real_distribution<double>(kHesitation[0], kHesitation[1])(_rng);
    }
    if (now >= _nextChoice) {
      _nextChoice = now + kChoiceInterval + kReactionLag * (1 - _skill);
      const float aimSpread = kAimErrorDegrees * (1 - _skill);
      _aimError = aimSpread > 0 ? Gauss(_rng, aimSpread) : 0;
      if (!ChooseTarget(gm, now)) {
        // Nothing to aim at: roam between random points of the floor.
        if (!pc || glm::length(Vector2(_wander.x - pc->transform().position().x,
                                       _wander.z - pc->transform().position().z)) < 1.0f) {
          std::uniform_real_distribution<float> x(-kFloorWidth / 2 + 2, kFloorWidth / 2 - 2);
          std::uniform_real_distribution<float> z(-kFloorLength / 2 + 2, kFloorLength / 2 - 2);
          _wander = {x(_rng), 0, z(_rng)};
        }
      }
    }
  }
  Vector3 goal = _wander;
  if (Weapon* t = _target.Get()) goal = t->transform().position();
  if (const std::optional<Vector3> trial = TrialTarget(gm)) goal = *trial;
  Vector2 direction{0, 0};
  if (pc) {
    const Vector3 hole = pc->transform().position();
    const Vector2 d{goal.x - hole.x, goal.z - hole.z};
    const float distance = glm::length(d);
    if (distance > 0.08f) direction = d / distance * std::clamp(distance / 1.2f, 0.3f, 1.0f);
    if (now < _hesitateUntil) {
      direction = {0, 0};
    } else if (_aimError != 0) {
      // In double: the C libraries' float sine and cosine may differ in their last bit, which
      // the rounding to float all but always hides.
      const double a = glm::radians(static_cast<double>(_aimError));
      const float c = static_cast<float>(std::cos(a));
      const float sn = static_cast<float>(std::sin(a));
      direction = {direction.x * c - direction.y * sn, direction.x * sn + direction.y * c};
    }
  }
  float radius = 80;
  if (const engine::Joystick* stick = gm.managers().floatingJoystick)
    if (engine::RectTransform* base = stick->background.Get()) {
      Vector2 min, max;
      engine::ScreenRectOf(*base, min, max);
      radius = std::max(10.0f, (max.x - min.x) * 0.5f);
    }
  Input::PointerMoved(_anchor + direction * radius * kStickReach);
}

Vector3 Bot::SweepGoal(const GameManager& gm, double now) {
  const PlayerController* pc = gm.managers().pc;
  if (!pc) return {0, 0, _sweepZ};
  const Vector3 hole = pc->transform().position();
  const float opening = PlayerController::OpeningDiameter(pc->CurrentVisualScale());
  // The opening's edge runs along the floor's edge, never past it.
  const float halfWidth = std::max(kFloorWidth / 2 - opening / 2, 0.0f);
  const float halfLength = std::max(kFloorLength / 2 - opening / 2, 0.0f);
  constexpr float kReached = 0.6f;  // metres: close enough to turn
  // A turn held up (by an object too big to swallow) is given up after this long.
  constexpr double kLegSeconds = 6;
  const Vector3 goal{_sweepSide * halfWidth, 0, _sweepZ};
  if (glm::length(Vector2(goal.x - hole.x, goal.z - hole.z)) > kReached && now - _sweepSince < kLegSeconds)
    return goal;
  _sweepSince = now;
  if (_sweepCrossing) {
    // Across done: one opening on to the next lane, turning at the far end.
    float z = _sweepZ + _sweepForward * opening;
    if (z > halfLength || z < -halfLength) {
      _sweepForward = -_sweepForward;
      z = std::clamp(_sweepZ + _sweepForward * opening, -halfLength, halfLength);
    }
    _sweepZ = z;
  } else {
    _sweepSide = -_sweepSide;
  }
  _sweepCrossing = !_sweepCrossing;
  return {_sweepSide * halfWidth, 0, _sweepZ};
}

void Bot::Revive(GameManager& gm, double) {
  if (_pressed) Release();
  if (!gm.state().isReviveActive || _reviveDecided) return;
  engine::GameObject* video = Find("ReviveButton");
  if (!Shown(video) || Shown(Find("ReviveBlocker"))) return;  // the popup is still opening
  _reviveDecided = true;
  bool take = _style.revives == ReviveChoice::Always;
  if (_style.revives == ReviveChoice::Half) take = Pick(_rng, 0, 1) == 1;
  if (take) {
    TapObject(video);
    return;
  }
  TapObject(Find("ReviveNoThanksButton"));
}

bool Bot::Run(GameManager& gm, double now) {
  EOLManager* eol = gm.managers().eolManager;
  if (!eol || !eol->transitionStarted()) return false;
  if (gm.state().isRoundDone) {
    // The run is over; the end screen takes the taps.
    if (_pressed) Release();
    return false;
  }
  if (_runSince < 0) _runSince = now;
  const PlayerStickman* runner = eol->_playerStickman;
  if (!eol->runStarted()) {
    // A press on the steering hint starts the run; the finger stays down to steer.
    engine::GameObject* hint = Find("SwerveTutorial");
    if (!eol->_canPlayerMove || !Shown(hint) || now < _nextAction) return true;
    _nextAction = now + kActionGap;
    if (_pressed) Release();
    const Vector2 screen = Input::screenSize();
    _anchor = {screen.x * 0.5f, screen.y * 0.3f};
    Input::PointerMoved(_anchor);
    Input::PointerPressed(0, _anchor);
    _pressed = _runPressed = true;
    return true;
  }
  if (runner && runner->_canSwerve && runner->_model) {
    // Toward the middle of the next gate not passed yet, swaying around it.
    float aim = 0;
    for (const Multiplier* gate : eol->allMultipliers)
      if (gate && !gate->isUsed) {
        aim = gate->transform().position().x - runner->transform().position().x;
        break;
      }
    aim += kSway * static_cast<float>(std::sin((now - _runSince) * 2 * 3.14159265 / kSwayPeriod));
    const float off = aim - runner->_model->localPosition().x;
    const float step = std::clamp(off * kSteerGain, -kSteerStep, kSteerStep);
    const Vector2 screen = Input::screenSize();
    Vector2 at = Input::mousePosition() + Vector2(step, 0);
    if (!_pressed || at.x < screen.x * 0.1f || at.x > screen.x * 0.9f) {
      // Out of room: lift the finger and put it down again in the middle.
      if (_pressed) Release();
      at = {screen.x * 0.5f, screen.y * 0.3f};
      Input::PointerMoved(at);
      Input::PointerPressed(0, at);
      _pressed = true;
      return true;
    }
    Input::PointerMoved(at);
    return true;
  }
  if (_pressed) Release();
  // The unlock: claim it with a video half of the time, else wait for "No thanks".
  if (engine::RewardedVideoService::Instance().isShowing() || now < _nextAction) return true;
  if (!_unlockDecided && Shown(Find("WeaponClaimRVButton"))) {
    _unlockDecided = true;
    _claimByVideo = Pick(_runRng, 0, 1) == 1;
  }
  _nextAction = now + kActionGap;
  if (_claimByVideo && TapObject(Find("WeaponClaimRVButton"))) {
    _claimByVideo = false;  // one video; if none pays, the decline is next
    return true;
  }
  if (TapObject(Find("WeaponClaimButton"))) return true;
  if (_unlockDecided) (void)TapObject(Find("WeaponNoThanksButton"));
  return true;
}

bool Bot::Fight(GameManager& gm, double now) {
  BossBattle* battle = gm.managers().bossBattleManager;
  const GameManager::State& state = gm.state();
  if (!battle || !state.isBossLevel || state.isReviveActive || state.isRoundDone) return false;
  // A won fight may end in the unlock panel: claim the weapon.
  if (Shown(Find("BossWeaponUnlockedPanel"))) {
    if (_pressed) Release();
    if (_unlockSince < 0) _unlockSince = now;
    if (now - _unlockSince < kReadSeconds || now < _nextAction) return true;  // looking at the new weapon
    _nextAction = now + kActionGap;
    (void)TapObject(Find("BossClaimButton"));
    return true;
  }
  _unlockSince = -1;
  if (!battle->canInteract()) {
    if (_pressed) Release();
    _holding = -1;
    _fightArmed = false;
    return battle->hasFightEnded() || battle->hasFightStarted();
  }
  // The buttons just lit up: a moment to read the hint first.
  if (!_fightArmed) {
    _fightArmed = true;
    _nextAction = std::max(_nextAction, now + kHintSeconds);
    return true;
  }
  const auto buttonOf = [](int k) {
    return Find("Weapon_" + std::string(WeaponTypeName(static_cast<WeaponType>(k))));
  };
  const auto usable = [&](int k) {
    const engine::GameObject* button = buttonOf(k);
    const auto* b = button ? button->GetComponent<engine::Button>() : nullptr;
    return Shown(button) && b && b->IsInteractable() && state.weaponsCount[static_cast<size_t>(k)] > 0;
  };
  // Holding: until the kind is spent, or now and then let go early (the kind stays; it is
  // pressed again later).
  if (_holding >= 0) {
    if (_pressed && usable(_holding) && now < _holdUntil) return true;
    Release();
    _holding = -1;
    _nextAction = now + std::uniform_real_distribution<double>(0.15, 0.5)(_rng);
    return true;
  }
  if (now < _nextAction) return true;
  int k = 0;
  while (k < kWeaponTypeCount && !usable(k)) ++k;
  if (k == kWeaponTypeCount) return true;
  const engine::GameObject* button = buttonOf(k);
  if (!battle->isHoldToFire()) {
    (void)TapObject(button);
    _nextAction = now + std::uniform_real_distribution<double>(0.3, 0.9)(_rng);
    return true;
  }
  if (_releaseNext) return true;  // a tap's release is still to come
  Vector2 min, max;
  engine::ScreenRectOf(*button->rectTransform(), min, max);
  const Vector2 centre = (min + max) * 0.5f;
  Input::PointerMoved(centre);
  Input::PointerPressed(0, centre);
  _pressed = true;
  _holding = k;
  const bool letGoEarly = std::uniform_real_distribution<float>(0, 1)(_rng) < kLetGoChance;
  _holdUntil =
      letGoEarly ? now + std::uniform_real_distribution<double>(0.3, 1.2)(_rng) : now + kAttemptLimit;
  return true;
}

void Bot::AnswerEndScreen(double now) {
  // A video on screen: the game is paused under it until it ends.
  if (engine::RewardedVideoService::Instance().isShowing() || now < _nextAction) return;
  std::uniform_real_distribution<float> chance(0, 1);

  // A skin that reached its threshold: the banner waits for the answer.
  if (Shown(Find("ClaimPanel"))) {
    engine::GameObject* claim = Find("SkinClaimButton");
    if (_skinChoice == Choice::Undecided && Shown(claim)) {
      _skinChoice = chance(_rng) < kClaimChance ? Choice::Video : Choice::Decline;
      if (_skinChoice == Choice::Video && TapObject(claim)) {
        _claimTappedAt = now;
        _nextAction = now + kActionGap;
        return;
      }
    }
    // Declined, or a video that never paid: "No thanks" once it shows.
    const bool gaveUp = _skinChoice == Choice::Video && now - _claimTappedAt > kVideoPatience;
    if ((_skinChoice == Choice::Decline || gaveUp) && TapObject(Find("SkinNoThanksButton")))
      _nextAction = now + kActionGap;
    return;
  }

  if (!Shown(Find("RewardMultiplier")) || Shown(Find("RewardTouchBlocker"))) return;
  if (_meterChoice == Choice::Undecided) {
    _meterChoice = chance(_rng) < kClaimChance ? Choice::Video : Choice::Decline;
    _meterTapAt = now + std::uniform_real_distribution<double>(0.4, 2.5)(_rng);
    _claimTappedAt = -1;
    return;
  }
  if (now < _meterTapAt) return;
  if (_meterChoice == Choice::Video) {
    if (_claimTappedAt < 0) {
      if (TapObject(Find("RewardClaimButton"))) {
        _claimTappedAt = now;
        _current.answer = "video";
      }
      return;
    }
    if (now - _claimTappedAt < kVideoPatience) return;
  }
  if (TapObject(Find("RewardNoThanksButton"))) {
    _current.answer = "no thanks";
    _nextAction = now + kActionGap;
  }
}

bool Bot::AnswerNoInternet(double now) {
  if (!Shown(Find("NoInternetPanel"))) {
    _popupSince = -1;
    return false;
  }
  if (_pressed) Release();
  if (_popupSince < 0) _popupSince = now;
  if (now - _popupSince < kHomePause || now < _nextAction) return true;  // reading it
  _nextAction = now + kActionGap;
  engine::NetworkReachability::Override(engine::Reachability::ViaLocalAreaNetwork);
  TapObject(Find("ReconnectButton"));
  return true;
}

bool Bot::TapObject(const engine::GameObject* object) {
  if (!Shown(object)) return false;
  const engine::RectTransform* rect = object->rectTransform();
  if (!rect) return false;
  Vector2 min, max;
  engine::ScreenRectOf(*rect, min, max);
  Tap((min + max) * 0.5f);
  return true;
}

void Bot::Tap(Vector2 screen) {
  if (_pressed) Release();
  Input::PointerMoved(screen);
  Input::PointerPressed(0, screen);
  _tapPoint = screen;
  _releaseNext = true;
}

void Bot::Release() {
  if (!_pressed) return;
  const Vector2 at = Input::mousePosition();
  Input::PointerReleased(0, at);
  _pressed = false;
}

}  // namespace pitmaw::app
