#pragma once
// The fortune wheel of the home screen (PickerWheel). It is built at set-up from its pieces, each
// a reward with a chance. One free spin is ready every 24 hours (UTC); while it is not, a label
// counts down to it and a video button offers a spin. A spin draws the winning piece by weight
// first, then turns the disc spinDuration full turns and on to an angle that stops that piece
// under the pointer, ticking and shaking the pointer once per piece passed. Coins and gems fly
// into their wallets; a skin is unlocked in the hole skin shop, and a skin the player owns
// already pays the piece's alternate (and the piece shows the alternate from then on).
//
// The free spin's last time lives in the legacy preferences (engine::Storage::Legacy()) under
// DAILY_SPIN_TIME_KEY: the UTC time as decimal text of 100-nanosecond ticks since
// 0001-01-01 00:00. The key is absent before the first spin and after a video spin paid out;
// text that is not such a time reads as no spin yet. A clock set back before the stored time
// keeps the spin locked until it passes that time by a day.
//
// The wheel needs piecesMin to piecesMax pieces: with fewer it is not built and refuses to spin,
// with more the extra pieces are left out; both are logged at set-up.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Sprite.h"
#include "game/rewards/FortuneWheelReward.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

struct WheelPiece {
  engine::Sprite Icon;  // drawn on the piece (a skin piece draws the skin instead)
  std::string Label;    // caption on the piece
  RewardType rewardType = RewardType::Coins;
  int Amount = 0;      // coins or gems; for a skin its index in the hole skin shop
  float Chance = 100;  // relative weight; 0: never drawn while another piece has a chance
  int Index = 0;       // position on the wheel, written at set-up
  double _weight = 0;  // running sum of the chances up to this piece, written at set-up
  // Paid, and shown, in place of a skin the player owns or the shop does not have.
  RewardData alternate;
  engine::Sprite alternateIcon;
  std::string alternateLabel;
};

class PickerWheel final : public engine::Component {
 public:
  static constexpr std::chrono::hours kFreeSpinInterval{24};
  static constexpr int64_t kTicksPerSecond = 10'000'000;  // 100-nanosecond ticks
  // 1970-01-01 00:00 UTC in ticks since 0001-01-01 00:00.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  static constexpr float kPayingSeconds = 1.5f;      // touch blocked while a reward is paid
  static constexpr float kIndicatorDegrees = 15;     // the pointer's kick at a piece boundary
  static constexpr float kIndicatorSeconds = 0.05f;  // each way
  static constexpr float kSkinIconSize = 140;        // reference pixels of a skin piece's picture
  static constexpr float kPaddingShare = 0.25f;      // of half a piece kept clear of its edges
  static constexpr std::string_view kPlacement = "FortuneWheel";

  // ---- scene-set --------------------------------------------------------------------------
  engine::GameObject* alertIcon = nullptr;     // badge while the free spin is ready
  engine::GameObject* touchBlocker = nullptr;  // blocks input while a reward is paid
  std::string lineTemplate;                    // UI template: a separator from the centre up
  engine::Transform* linesParent = nullptr;
  engine::Transform* indicator = nullptr;  // the pointer over the top of the disc
  engine::Text* timerLabel = nullptr;      // countdown to the next free spin
  std::string DAILY_SPIN_TIME_KEY = "FortuneWheelLastSpin";
  engine::GameObject* spinButton = nullptr;           // the free spin (Spin)
  engine::GameObject* rv_spinButton = nullptr;        // the video spin (FreeSpinClicked)
  engine::Transform* PickerWheelTransform = nullptr;  // the whole wheel, scaled by wheelSize
  engine::Transform* wheelCircle = nullptr;           // the disc that turns
  // UI template of a piece: a root at the centre whose first child is the body, with the icon
  // image (first; its first child the inner disc of a skin), the label and the amount texts.
  std::string wheelPieceTemplate;
  engine::Transform* wheelPiecesParent = nullptr;  // parent and centre of the pieces
  // UI template of a piece's coloured sector: a root whose Image is a circle the size of the
  // disc; drawn under wedgesParent, below the pieces.
  std::string wedgeTemplate;
  engine::Transform* wedgesParent = nullptr;
  std::vector<engine::Color> wedgeColors;  // sector colours, in turn
  engine::AudioSource* audioSource = nullptr;
  std::shared_ptr<const engine::AudioClip> tickAudioClip;
  float volume = 0.5f;
  float pitch = 1;
  int spinDuration = 8;  // seconds a spin lasts, and its full turns
  float wheelSize = 1;
  std::vector<WheelPiece> wheelPieces;                    // clockwise from the top
  std::function<void()> onSpinStartEvent;                 // run when a spin starts, then cleared
  std::function<void(const WheelPiece&)> onSpinEndEvent;  // run when a spin ends, then cleared
  engine::Vector2 pieceMinSize{81, 146};                  // body size at piecesMax pieces
  engine::Vector2 pieceMaxSize{144, 213};                 // body size at piecesMin pieces
  int piecesMin = 2;
  int piecesMax = 12;

  // Raised when a spin starts (true) and once its reward is paid (false).
  engine::Signal<bool> OnSpinningChanged;

  // ---- state --------------------------------------------------------------------------------
  float pieceAngle = 0;  // degrees per piece: 360 / count in whole degrees
  float halfPieceAngle = 0;
  float halfPieceAngleWithPaddings = 0;  // how far from a piece's centre the disc may stop
  double accumulatedWeight = 0;
  std::mt19937 rand;  // the weighted draw; seeded from the engine's generator when created
  std::vector<int> nonZeroChancesIndices;
  engine::TweenHandle indicatorShake;
  engine::SystemTime _lastSpinTime{};
  bool _spinReady = false;

  static constexpr const char* kPiecesPath = "rewards/FortuneWheel";

  // The pieces authored in data/rewards/FortuneWheel.json (see that file). A bad piece is logged
  // with the file and the field and left out.
  [[nodiscard]] static std::vector<WheelPiece> LoadPieces(const std::string& path = kPiecesPath);

  PickerWheel();

  void Start() override;
  void Update() override;

  // Buttons.
  void Spin();
  void FreeSpinClicked();
  void FortuneWheelClicked();
  // The video's payout: the free spin is ready at the end of the frame.
  void giveFreeSpin();
  void OnSpinStart(std::function<void()> callback) { onSpinStartEvent = std::move(callback); }
  void OnSpinEnd(std::function<void(const WheelPiece&)> callback) { onSpinEndEvent = std::move(callback); }
  [[nodiscard]] bool IsSpinning() const { return _isSpinning; }
  // Built with at least piecesMin pieces.
  [[nodiscard]] bool IsBuilt() const { return _built; }

  // The winner of one weighted draw (see the class comment); piece 0 when every chance is 0.
  [[nodiscard]] int PickWinner();
  // The disc's angle, degrees about z, unbounded (a spin adds its turns).
  [[nodiscard]] float DiscAngle() const { return _discAngle; }
  // The free spin is ready: no spin stored, or a day has passed since it.
  [[nodiscard]] bool IsFreeSpinAvailable();

  // Ticks text <-> UTC time; nullopt for text that is not a time the clock can hold.
  [[nodiscard]] static std::optional<engine::SystemTime> ParseSpinTicks(std::string_view text);
  [[nodiscard]] static std::string SpinTicksText(engine::SystemTime time);
  // "Next FREE spin in\n" and "{0:D2}h:{1:D2}m:{2:D2}s" of the whole hours, minutes and seconds.
  [[nodiscard]] static std::string CountdownText(std::chrono::nanoseconds remaining);

 private:
  void Setup();
  void BuildPieces();
  void DrawPiece(int index);
  void ComputeWeights();
  engine::Routine ReadyCheck(bool firstTime);
  void RunReadyCheck(bool firstTime);
  void StartSpinTween(float target, int winner);
  void SpinUpdate();
  void SpinComplete(int winner);
  void GrantReward(const WheelPiece& piece);
  void ResetAfterReward();
  void PointerFeedback();
  void SaveSpinTime();
  void ShowCountdown();

  bool _isSpinning = false;
  bool _built = false;
  bool _readyCheckPending = false;
  float _discAngle = 0;
  float _prevAngle = 0;
  float _currentAngle = 0;
  bool _isIndicatorOnTheLine = false;
  int64_t _shownSeconds = -1;                     // the countdown's last whole second shown
  std::vector<engine::GameObject*> _pieceBodies;  // the body of each piece, for redrawing
};

}  // namespace pitmaw
