#pragma once
// Plays the game by itself, through the same input a player gives: it taps the level 0 welcome
// card away, follows the onboarding (taps the highlighted upgrade or the free magnet), answers
// what the home screen puts up (the rating prompt and the store's dialog, the combo offer, the
// powerup popup, the boss claim: it takes an offer now and then and declines otherwise), now and
// then takes a powerup of the row or the gems-for-a-video button, buys the upgrades it can
// afford, taps to start, holds the joystick toward the nearest weapon the hole can swallow (with
// a skill drawn per attempt, so some attempts fall short; now and then it goes for the trial
// skin pick-up once the hole can take it), and answers a revive offer and the offer to keep a
// trial skin (takes each half of the time, by its own generator seeded from --seed, and
// declines otherwise). On an ordinary level it plays the run: it presses on the steering hint to
// start, keeps the finger down and drags the runner toward the middle of the next gate (swaying a
// little, as a player does), and at a weapon unlock claims it with a video half of the time and
// waits for "No thanks" otherwise. On a boss level it fights: it fires every kind in turn,
// holding each button until its kind is spent (now and then letting go early and pressing again)
// or tapping them when the fight fires by taps, and claims the unlocked weapon. On the end screen
// it answers as a player does: a skin that reached its threshold is claimed with a video now and
// then and declined otherwise, and the reward multiplier is claimed with a video now and then
// (after watching the needle a moment) and declined otherwise. It waits while a video plays. A
// BotStyle makes it a fixed kind of player instead, for measuring the difficulty: one skill for
// every attempt, no upgrades, no powerups or trial skins, every revive taken or none, or a blind
// sweep that drives the floor in lanes back and forth and never looks at a weapon. It prints one
// line per attempt when the attempt's reload begins; an attempt that ran names the gates passed
// of those on the path and whether the finish was reached, a boss level's line says whether the
// hole swallowed the boss:
//   attempt 3: level 2 (boss) power 61.0/60 win, boss swallowed, coins +75 (reward 150, video), 31.2 s
//   attempt 4: level 4 (normal) power 98.0/110 loss, run 9/14 gates short, coins +40 (reward 40), 44.0 s
// "coins" is the change of the coin balance over the attempt (upgrades bought included), so the
// lines of a run add up to the saved balance's change; "reward" is what the end screen paid, and
// how: "video" (the multiplier claimed), "no thanks" (declined), nothing for a failed level.
// An attempt that does not end within kAttemptLimit seconds of game time is an error.
//
// Offline (--offline) the no-internet popup covers the game at the start of every attempt: the
// bot does what a player does, turns the connection back on and taps RECONNECT; it drops the
// connection again when the attempt ends, so the next one meets the popup too.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Options.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace pitmaw {
class GameManager;
class Weapon;
}  // namespace pitmaw

namespace pitmaw::app {

class Bot final : public engine::FrameSystem {
 public:
  static constexpr double kAttemptLimit = 300;    // seconds of game time
  static constexpr double kFirstSceneLimit = 30;  // seconds until the first attempt's home screen

  struct AttemptResult {
    int attempt = 0;
    int level = 0;
    std::string kind;  // level0, normal, bonus, boss
    float power = 0;
    int required = 0;
    bool win = false;
    bool ran = false;  // the run was played
    int gates = 0;     // gates passed
    int gatesOnPath = 0;
    bool finished = false;  // the runner reached the finish
    int64_t coins = 0;      // the balance's change over the attempt
    int64_t reward = 0;     // the balance's change since play began: what the end screen paid
    std::string answer;     // "video", "no thanks" or empty
    double seconds = 0;
    bool bossFought = false;     // a boss level: the fight was set up
    bool bossSwallowed = false;  // ... and the hole swallowed the boss
  };

  Bot(uint32_t seed, std::optional<int> attempts, BotStyle style = {}, bool offline = false);

  // After the window (which feeds the real pointer) and before the interface reads it.
  [[nodiscard]] int order() const override { return 10; }
  void PollInput() override;

  [[nodiscard]] bool done() const { return _done; }
  // Stopped because the next attempt's level is past the style's untilLevel.
  [[nodiscard]] bool reachedLastLevel() const { return _reachedLastLevel; }
  [[nodiscard]] bool failed() const { return !_error.empty(); }
  [[nodiscard]] const std::string& error() const { return _error; }
  [[nodiscard]] const std::vector<AttemptResult>& results() const { return _results; }
  // One line per attempt, as printed.
  [[nodiscard]] static std::string Format(const AttemptResult& r);

 private:
  void Fail(std::string message);
  void Track(GameManager& gm, double now);
  void Finish(GameManager& gm, double now);
  void Home(GameManager& gm, double now);
  // Answers a modal of the home screen; true when it acted or must wait for one.
  bool AnswerModals();
  // Follows the onboarding's highlight; true when one is up.
  bool FollowOnboarding(GameManager& gm);
  // The offer to keep the trial skin, after the hole phase; true while it is up.
  bool AnswerTrialOffer(double now);
  // The trial pick-up to steer to, while the attempt goes for it and the hole can take it.
  [[nodiscard]] std::optional<engine::Vector3> TrialTarget(GameManager& gm);
  void Steer(GameManager& gm, double now);
  void Revive(GameManager& gm, double now);
  // The run after the hole phase: start, steer, the unlock's claim. True while it is on.
  bool Run(GameManager& gm, double now);
  // The boss fight: presses the weapon buttons, claims the unlocked weapon; true while the fight
  // has the screen (until the end screen is asked for).
  bool Fight(GameManager& gm, double now);
  // True while the no-internet popup is up (and answered): nothing else can be tapped then.
  bool AnswerNoInternet(double now);
  // The end screen: the skin claim panel and the reward multiplier.
  void AnswerEndScreen(double now);
  bool TapObject(const engine::GameObject* object);
  void Tap(engine::Vector2 screen);
  void Release();
  [[nodiscard]] std::optional<engine::Vector3> ChooseTarget(GameManager& gm, double now);
  [[nodiscard]] engine::Vector3 SweepGoal(const GameManager& gm, double now);
  [[nodiscard]] float FootprintOf(const Weapon& weapon);

  std::mt19937 _rng;
  // The run's own choices draw from a generator of their own, so that a level that plays the run
  // leaves the choices of the hole phase and the screens as they were.
  std::mt19937 _runRng;
  std::optional<int> _limit;
  BotStyle _style;
  bool _offline = false;
  bool _reachedLastLevel = false;
  double _popupSince = -1;  // when the no-internet popup was first seen, -1 while it is not up
  std::vector<AttemptResult> _results;
  std::string _error;
  bool _done = false;

  // The attempt being followed.
  engine::Ref<GameManager> _gm;
  bool _open = false;
  double _start = 0;
  int64_t _coinsAtStart = 0;
  int64_t _coinsAtPlay = 0;  // the balance as play began
  AttemptResult _current;
  bool _reviveDecided = false;
  bool _comboDecided = false;
  bool _popupDecided = false;
  bool _rowDecided = false;
  bool _bossClaimDecided = false;
  bool _gemOfferDecided = false;
  bool _trialDecided = false;
  bool _goForTrial = false;  // this attempt steers to the trial pick-up when it can take it
  bool _starPicked = false;  // in the store's dialog
  int _upgradesBought = 0;
  // The end screen.
  enum class Choice { Undecided, Video, Decline };
  Choice _skinChoice = Choice::Undecided;
  Choice _meterChoice = Choice::Undecided;
  double _meterTapAt = 0;      // when to answer the meter (a player watches the needle first)
  double _claimTappedAt = -1;  // the last claim press; a video that never pays gives way to "No thanks"
  double _nextAction = 0;
  double _homeSince = -1;

  // The pointer.
  bool _pressed = false;
  bool _releaseNext = false;
  engine::Vector2 _anchor{0, 0};
  engine::Vector2 _tapPoint{0, 0};

  // The run.
  bool _runPressed = false;
  bool _unlockDecided = false;
  bool _claimByVideo = false;
  double _runSince = -1;
  // Fighting: the kind whose button is held (-1: none) and until when.
  int _holding = -1;
  bool _fightArmed = false;  // the fight's buttons were seen taking presses
  double _holdUntil = 0;
  double _unlockSince = -1;  // when the weapon-unlock panel was first seen, -1 while it is not up

  // Steering.
  engine::Ref<Weapon> _target;
  double _targetSince = 0;
  double _nextChoice = 0;
  std::unordered_map<uint64_t, double> _skipUntil;  // weapons given up on, by object id, until then
  std::unordered_map<std::string, float> _footprints;
  engine::Vector3 _wander{0};
  // A player is not perfect: each attempt gets a skill s in 0 ... 1. At 1 the bot always heads
  // straight for the nearest weapon it can swallow, choosing again every kChoiceInterval. Below
  // it, as a less practised player does, it
  //   - reacts later: it chooses again only every kChoiceInterval + kReactionLag (1 - s) s;
  //   - takes a worse route: with the chance kDetourChance (1 - s) it heads for another of the
  //     kRouteChoices nearest weapons, and keeps to it;
  //   - aims worse: the stick is off the bearing by a normal error of kAimErrorDegrees (1 - s)
  //     degrees, drawn at each choice;
  //   - hesitates: in each kStretch seconds, with the chance kHesitationChance (1 - s), it holds
  //     the stick still for kHesitation seconds.
  static constexpr double kStretch = 1.5;
  static constexpr double kReactionLag = 0.75;
  static constexpr float kDetourChance = 0.6f;
  static constexpr size_t kRouteChoices = 4;
  static constexpr float kAimErrorDegrees = 30;
  static constexpr float kHesitationChance = 0.5f;
  static constexpr double kHesitation[2] = {0.3, 0.8};
  float _skill = 1;
  double _nextStretch = 0;
  double _hesitateUntil = 0;
  float _aimError = 0;  // degrees, this choice
  bool _detour = false;
  std::vector<std::pair<float, Weapon*>> _nearest;  // by distance, reused

  // The blind sweep: straight lanes across the floor (along x), one hole opening apart, from the
  // near end to the far end and back.
  float _sweepZ = 0;            // the lane being driven
  float _sweepSide = -1;        // -1 heading for the left edge, +1 for the right
  float _sweepForward = +1;     // +1 the next lane is farther away, -1 nearer
  bool _sweepCrossing = false;  // driving across a lane (else stepping to the next one)
  double _sweepSince = 0;       // when the current leg began
};

}  // namespace pitmaw::app
