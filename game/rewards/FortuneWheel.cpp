/*
 * Runs a prize wheel: pieces are read from JSON, laid out around a disc, drawn by weight and paid
 * out. Setup must come before a spin, as it fixes the angles and the running weights. Spin draws
 * the winner first and then turns the disc to it; SpinComplete pays, and ResetAfterReward frees
 * the screen after a delay. The time of the last spin is stored as text, and ReadyCheck turns it
 * into either a free spin or a countdown. A watched video deletes that time, which makes the next
 * check find a free spin.
 */
#include "game/rewards/FortuneWheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Storage.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneObjects.h"
#include "game/services/Advert.h"
#include "game/services/AudioManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

// Positive degrees turn counter-clockwise, so the layout passes negative angles to place pieces
// clockwise.
engine::Quaternion AboutZ(float degrees) { return engine::math::Euler({0, 0, degrees}); }

// The component of type T on child `index` of `parent`, or null.
template <class T>
T* ChildComponent(const engine::Transform& parent, int index) {
  engine::Transform* child = parent.GetChild(index);
  return child ? child->gameObject().GetComponent<T>() : nullptr;
}

// The icon and caption of a coin or gem reward when the data names none.
std::string_view DefaultIcon(RewardType type) { return type == RewardType::Gems ? "gem" : "coin"; }
std::string_view DefaultLabel(RewardType type) { return type == RewardType::Gems ? "GEMS" : "COINS"; }

}  // namespace

// This generator draws the winner; the stopping angle and the fallback among weighted pieces come
// from engine::Random.
PickerWheel::PickerWheel() : rand(engine::Random::NextU32()) {}

// Returns an empty list when the document does not load. An entry without a readable reward is
// skipped, so a piece's index is its place among the kept ones, not its place in the file.
std::vector<WheelPiece> PickerWheel::LoadPieces(const std::string& path) {
  std::vector<WheelPiece> pieces;
  const auto doc = engine::Resources::LoadJson(path);
  if (!doc) return pieces;  // reported by the load
  const engine::JsonReader root(doc.get(), "data/" + path + ".json");
  for (const engine::JsonReader& p : root.Array("pieces")) {
    const std::optional<RewardOffer> offer = ReadRewardOffer(p.Object("reward"));
    if (!offer) continue;
    WheelPiece piece;
    piece.rewardType = offer->reward.rewardType;
    piece.Amount = offer->reward.rewardAmount;
    piece.alternate = offer->alternate;
    // Chances are relative weights and need not add up to 100: pieces of 100 and 300 win one time
    // and three times in four.
    piece.Chance = p.Has("chance") ? p.Float("chance", 100, 0) : 100;
    const std::string icon =
        p.Has("icon") ? p.String("icon", "") : std::string(DefaultIcon(piece.rewardType));
    // A skin gets no icon here; DrawPiece hands its type and amount to ShowRewardIcon.
    if (piece.rewardType != RewardType::Skin) {
      if (!engine::Sprites::Has(icon))
        ReportRewardField(p, "icon", fmt::format("is \"{}\", which is no icon; the piece shows none", icon));
      piece.Icon = engine::Sprites::Get(icon);
    }
    piece.Label = p.Has("label") ? p.String("label", "") : std::string(DefaultLabel(piece.rewardType));
    // The alternate's look is prepared now because the piece may switch to it later, in
    // BuildPieces or after a skin is won. It uses the default icon and caption, never the ones
    // named in the data.
    piece.alternateIcon = engine::Sprites::Get(DefaultIcon(piece.alternate.rewardType));
    piece.alternateLabel = std::string(DefaultLabel(piece.alternate.rewardType));
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// ---- stored time -----------------------------------------------------------------------------

std::optional<engine::SystemTime> PickerWheel::ParseSpinTicks(std::string_view text) {
  int64_t ticks = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, ticks);
  // The whole text must be one number: "12x" stops before the end, and a value too large for 64
  // bits sets the error.
  if (error != std::errc() || ptr != end || text.empty() || ticks < 0) return std::nullopt;
  // The engine's clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
  const int64_t sinceEpoch = ticks - kUnixEpochTicks;
  // Dividing by 100 here keeps the multiplication by 100 below from overflowing.
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 100;
  if (sinceEpoch > kLimit || sinceEpoch < -kLimit) return std::nullopt;
  return engine::SystemTime(
      std::chrono::duration_cast<engine::SystemTime::duration>(std::chrono::nanoseconds(sinceEpoch * 100)));
}

std::string PickerWheel::SpinTicksText(engine::SystemTime time) {
  // Integer division rounds toward zero, so negative times need the extra 99: 250 ns gives 2
  // ticks, -250 ns gives -(349 / 100) = -3.
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  // Whole ticks, rounded down also before 1970.
  const int64_t ticks = ns >= 0 ? ns / 100 : -((-ns + 99) / 100);
  return std::to_string(ticks + kUnixEpochTicks);
}

std::string PickerWheel::CountdownText(std::chrono::nanoseconds remaining) {
  const int64_t total = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  // 5025 seconds read 01h:23m:45s. Parts of a second are cut off, and hours are not carried into
  // days, so 90000 seconds read 25h:00m:00s.
  return fmt::format("Next FREE spin in\n{:02}h:{:02}m:{:02}s", total / 3600, (total / 60) % 60, total % 60);
}

// Also loads _lastSpinTime, from which ShowCountdown counts. A missing or unreadable time means
// that the spin is free.
bool PickerWheel::IsFreeSpinAvailable() {
  engine::LegacyPreferences& prefs = engine::Storage::Legacy();
  const std::optional<std::string> stored = prefs.GetString(DAILY_SPIN_TIME_KEY);
  if (!stored) return true;
  const std::optional<engine::SystemTime> last = ParseSpinTicks(*stored);
  if (!last) {
    engine::LogWarning("Fortune wheel: \"{}\" in {} holds \"{}\", which is no time; the free spin is ready",
                       DAILY_SPIN_TIME_KEY, prefs.path().string(), stored->substr(0, 40));
    return true;
  }
  _lastSpinTime = *last;
  // Whole days, truncated: a clock set back before the spin gives 0 or less.
  const auto elapsed = engine::Clock::Now() - _lastSpinTime;
  // 23 h 59 min gives 23 / 24 = 0 and no spin; 24 h gives 1. ShowCountdown uses kFreeSpinInterval
  // instead, so the two must be changed together: a shorter interval would end the countdown while
  // this still refuses.
  return std::chrono::duration_cast<std::chrono::hours>(elapsed).count() / 24 > 0;
}

void PickerWheel::SaveSpinTime() {
  _lastSpinTime = engine::Clock::Now();
  (void)engine::Storage::Legacy().SetString(DAILY_SPIN_TIME_KEY, SpinTicksText(_lastSpinTime));
}

// ---- set-up ----------------------------------------------------------------------------------

void PickerWheel::Start() { Setup(); }

void PickerWheel::Setup() {
  if (PickerWheelTransform) PickerWheelTransform->SetLocalScale(engine::Vector3(wheelSize, wheelSize, 1));
  const int count = static_cast<int>(wheelPieces.size());
  if (count < piecesMin || count > piecesMax)
    engine::LogError("[ PickerWheelwheel ]  pieces length must be between {} and {} (it has {}){}", piecesMin,
                     piecesMax, count,
                     count < piecesMin ? "; the wheel does not spin" : "; the rest are left out");
  // Cut before the angle is worked out, so that the sectors are shared among the pieces that
  // remain.
  if (count > piecesMax) wheelPieces.resize(static_cast<size_t>(piecesMax));
  // The test on piecesMin matters when it is 0 and the list is empty: the division of 360 below
  // would be by zero.
  _built = count >= piecesMin && piecesMin > 0;
  if (_built) {
    // Whole degrees: 7 pieces take 51 each.
    pieceAngle = static_cast<float>(360 / static_cast<int>(wheelPieces.size()));
    halfPieceAngle = pieceAngle * 0.5f;
    // Narrows the range in which the disc may stop, so that the pointer does not rest on a
    // dividing line. With 60 degree pieces and a share of 0.25, for example, it is 30 - 7.5 = 22.5
    // degrees either side of the centre.
    halfPieceAngleWithPaddings = halfPieceAngle - kPaddingShare * halfPieceAngle;
    BuildPieces();
    ComputeWeights();
  }
  if (audioSource) {
    audioSource->playOnAwake = false;
    audioSource->SetClip(tickAudioClip);
    audioSource->SetVolume(volume);
    audioSource->SetPitch(pitch);
  }
  // Done for a wheel that was not built too: the buttons and the countdown are still set, and Spin
  // itself refuses.
  RunReadyCheck(true);
}

void PickerWheel::BuildPieces() {
  const int count = static_cast<int>(wheelPieces.size());
  // Fewer pieces are drawn larger: t is 0 at piecesMin, giving pieceMaxSize, and 1 at piecesMax,
  // giving pieceMinSize. Equal limits would divide by zero, so they count as 0.
  const float t =
      piecesMax == piecesMin
          ? 0.0f
          : std::clamp(static_cast<float>(count - piecesMin) / static_cast<float>(piecesMax - piecesMin),
                       0.0f, 1.0f);
  const engine::Vector2 size = pieceMinSize + (pieceMaxSize - pieceMinSize) * (1 - t);
  // A slot stays null when its piece could not be made, and DrawPiece skips it; the piece can
  // still win.
  _pieceBodies.assign(wheelPieces.size(), nullptr);
  for (int i = 0; i < count; ++i) {
    WheelPiece& piece = wheelPieces[static_cast<size_t>(i)];
    // A skin that cannot be granted is swapped for its alternate before anything is drawn, so the
    // wheel does not show a prize it would not pay.
    if (piece.rewardType == RewardType::Skin && !CanGrantSkin(piece.Amount)) {
      ReportSkinReward(fmt::format("Fortune wheel piece {}", i), {piece.rewardType, piece.Amount});
      piece.rewardType = piece.alternate.rewardType;
      piece.Amount = piece.alternate.rewardAmount;
      piece.Icon = piece.alternateIcon;
      piece.Label = piece.alternateLabel;
    }
    const float offset = pieceAngle * static_cast<float>(i);
    if (engine::GameObject* wedge =
            wedgesParent ? engine::Instantiate(wedgeTemplate, wedgesParent) : nullptr) {
      wedge->transform().SetLocalPosition(engine::Vector3(0));
      // The fill runs clockwise from its start, so the wedge is turned back by half a piece to
      // centre it. With 6 pieces, piece 1 gets 30 - 60 = -30 and covers 30 to 90 degrees
      // clockwise, around its centre at 60.
      wedge->transform().SetLocalRotation(AboutZ(halfPieceAngle - offset));
      if (auto* image = wedge->GetComponent<engine::Image>()) {
        image->type = engine::Image::Type::Filled;
        image->fillMethod = engine::Image::FillMethod::Radial360;
        image->fillOrigin = 2;  // the top
        image->fillClockwise = true;
        image->SetFillAmount(pieceAngle / 360.0f);
        if (!wedgeColors.empty()) {
          // With 3 colours and 7 pieces the last sector would get colour 0, next to sector 0; it
          // takes 1, and its other neighbour has 2. With only two colours that neighbour already
          // has 1, so nothing is changed.
          size_t k = static_cast<size_t>(i) % wedgeColors.size();
          // Never the first sector's colour beside it again at the end of the round.
          if (i == count - 1 && i > 0 && k == 0 && wedgeColors.size() > 2) k = 1;
          image->color = wedgeColors[k];
        }
      }
    }
    if (engine::GameObject* line = linesParent ? engine::Instantiate(lineTemplate, linesParent) : nullptr) {
      line->transform().SetLocalPosition(engine::Vector3(0));
      // The line lies on the clockwise edge of piece i, half a piece past its centre: 90 degrees
      // for piece 1 of 6.
      line->transform().SetLocalRotation(AboutZ(-(halfPieceAngle + offset)));
    }
    engine::GameObject* root =
        wheelPiecesParent ? engine::Instantiate(wheelPieceTemplate, wheelPiecesParent) : nullptr;
    if (!root) continue;
    root->transform().SetLocalPosition(engine::Vector3(0));
    // Clockwise from the top: the piece turns about the wheel's centre.
    root->transform().SetLocalRotation(AboutZ(-offset));
    engine::Transform* body = root->transform().GetChild(0);
    if (!body) {
      engine::LogError("Fortune wheel: the piece template '{}' has no body; piece {} is not drawn",
                       wheelPieceTemplate, i);
      continue;
    }
    if (engine::RectTransform* rect = body->gameObject().rectTransform()) rect->SetSizeDelta(size);
    _pieceBodies[static_cast<size_t>(i)] = &body->gameObject();
    DrawPiece(i);
  }
}

// Relies on the template's child order: the body holds the icon, the label and the amount, and the
// icon holds its fill. Missing children are skipped. It runs again when a won skin gives way to
// its alternate, so it must set the texts anew each time.
void PickerWheel::DrawPiece(int index) {
  engine::GameObject* body = _pieceBodies[static_cast<size_t>(index)];
  if (!body) return;
  const WheelPiece& piece = wheelPieces[static_cast<size_t>(index)];
  const engine::Transform& b = body->transform();
  engine::Image* icon = ChildComponent<engine::Image>(b, 0);
  auto* label = ChildComponent<engine::Text>(b, 1);
  auto* amount = ChildComponent<engine::Text>(b, 2);
  const bool skin = piece.rewardType == RewardType::Skin || piece.rewardType == RewardType::SkinTrial;
  if (icon) {
    engine::Image* fill = ChildComponent<engine::Image>(icon->transform(), 0);
    ShowRewardIcon({piece.rewardType, piece.Amount}, piece.Icon, *icon, fill);
    if (skin)
      if (engine::RectTransform* rect = icon->gameObject().rectTransform())
        rect->SetSizeDelta({kSkinIconSize, kSkinIconSize});
  }
  if (label) label->SetText(piece.Label);
  if (amount) {
    // For a skin, Amount says which skin it is, not how many, so it is not shown as a number.
    amount->gameObject().SetActive(!skin);
    amount->SetText(std::to_string(piece.Amount));
  }
}

// Builds running totals for PickWinner. Chances 50, 0, 30 give weights 50, 50, 80 and the non-zero
// list 0, 2.
void PickerWheel::ComputeWeights() {
  accumulatedWeight = 0;
  nonZeroChancesIndices.clear();
  for (size_t i = 0; i < wheelPieces.size(); ++i) {
    WheelPiece& piece = wheelPieces[i];
    accumulatedWeight += piece.Chance;
    piece._weight = accumulatedWeight;
    // GrantReward finds the piece to change by this index, so the list must not be reordered after
    // this.
    piece.Index = static_cast<int>(i);
    if (piece.Chance > 0) nonZeroChancesIndices.push_back(static_cast<int>(i));
  }
  if (nonZeroChancesIndices.empty()) engine::LogError("You can't set all pieces chance to zero");
}

// ---- availability ----------------------------------------------------------------------------

void PickerWheel::RunReadyCheck(bool firstTime) {
  // Set before the routine starts: it holds Update back until the check has run, or an expired
  // countdown would start another check every frame.
  _readyCheckPending = true;
  StartRoutine(ReadyCheck(firstTime));
}

engine::Routine PickerWheel::ReadyCheck(bool firstTime) {
  co_await engine::EndOfFrame();
  _readyCheckPending = false;
  _spinReady = IsFreeSpinAvailable();
  // No countdown has this value, so the next ShowCountdown writes the label whatever it showed
  // before.
  _shownSeconds = -1;
  engine::GameObject* timer = timerLabel ? &timerLabel->gameObject() : nullptr;
  if (_spinReady) {
    SetActive(spinButton, true);
    SetActive(rv_spinButton, false);
    SetActive(timer, false);
    SetActive(alertIcon, true);
    co_return;
  }
  SetActive(spinButton, false);
  // When the wheel is first set up no spin is running, so the video button and the timer can
  // appear at once.
  if (firstTime) {
    SetActive(rv_spinButton, true);
    SetActive(timer, true);
    SetActive(alertIcon, false);
    co_return;
  }
  // The spin that just started runs this long; the video button comes back with the payout.
  co_await engine::Seconds(static_cast<float>(spinDuration));
  SetActive(timer, true);
  SetActive(alertIcon, false);
}

void PickerWheel::Update() {
  if (_spinReady || _readyCheckPending) return;
  ShowCountdown();
}

void PickerWheel::ShowCountdown() {
  const auto remaining = _lastSpinTime + kFreeSpinInterval - engine::Clock::Now();
  if (remaining <= std::chrono::nanoseconds::zero()) {
    // Reaching zero does not grant the spin itself; the check reads the stored time again and
    // decides.
    RunReadyCheck(false);
    return;
  }
  // The text changes once a second; nothing is formatted in between.
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  if (seconds == _shownSeconds) return;
  _shownSeconds = seconds;
  if (timerLabel) timerLabel->SetText(CountdownText(remaining));
}

// ---- the spin --------------------------------------------------------------------------------

int PickerWheel::PickWinner() {
  if (wheelPieces.empty()) return 0;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double r = unit(rand);
  int winner = 0;
  for (size_t i = 0; i < wheelPieces.size(); ++i) {
    if (r * accumulatedWeight <= wheelPieces[i]._weight) {
      winner = static_cast<int>(i);
      break;
    }
  }
  // A leading piece of weight 0 can match a draw of exactly 0; one of the pieces with a chance,
  // each equally likely, then takes its place. If all chances are zero, piece 0 wins.
  if (wheelPieces[static_cast<size_t>(winner)].Chance == 0 && !nonZeroChancesIndices.empty())
    winner = nonZeroChancesIndices[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(nonZeroChancesIndices.size())))];
  return winner;
}

void PickerWheel::Spin() {
  if (_isSpinning) return;
  if (!_built) {
    engine::LogWarning("Fortune wheel: it has {} pieces and needs at least {}; it does not spin",
                       wheelPieces.size(), piecesMin);
    return;
  }
  _isSpinning = true;
  OnSpinningChanged.Invoke(true);
  if (onSpinStartEvent) onSpinStartEvent();

  const int winner = PickWinner();
  // Piece i sits i sectors clockwise, so the disc must turn back by that much to bring it to the
  // top. With 45 degree pieces and winner 2, a is 90; a padded half of 20 lets angle fall between
  // -110 and -70.
  const float a = pieceAngle * static_cast<float>(winner);
  const float right = std::fmod(-a - halfPieceAngleWithPaddings, 360.0f);
  const float left = std::fmod(halfPieceAngleWithPaddings - a, 360.0f);
  const float angle = engine::Random::Range(std::min(left, right), std::max(left, right));

  // The disc's angle as its rotation reads, in [0, 360): every spin shows its full turns.
  _discAngle = std::fmod(_discAngle, 360.0f);
  if (_discAngle < 0) _discAngle += 360.0f;
  // Both start at the disc's present angle, so the first update does not take the jump from the
  // last spin for a crossing.
  _prevAngle = _currentAngle = _discAngle;
  _isIndicatorOnTheLine = false;
  // One full turn for each second of spinDuration. For 5 seconds and an angle of -90 the target is
  // -1710, which equals +90 and puts the piece from the example above at the top.
  StartSpinTween(-(angle + 360.0f * static_cast<float>(spinDuration)), winner);

  // Saved before the check, which reads the stored time at the end of the frame; the other way
  // round, the free spin could still be offered.
  SaveSpinTime();
  RunReadyCheck(false);
}

void PickerWheel::StartSpinTween(float target, int winner) {
  PickerWheel* self = this;
  engine::Tweens::FromTo(
      [self](float v) {
        // The running angle is kept as a number beyond 360, since SpinUpdate measures distances
        // with it. It also advances without a disc, so the spin still ends and pays.
        self->_discAngle = v;
        if (self->wheelCircle) self->wheelCircle->SetLocalRotation(AboutZ(v));
      },
      _discAngle, target, static_cast<float>(spinDuration))
      .SetEase(engine::Ease::InOutQuart)
      .SetTarget(*this)
      .OnUpdate([self] { self->SpinUpdate(); })
      .OnComplete([self, winner] { self->SpinComplete(winner); });
}

void PickerWheel::SpinUpdate() {
  // A boundary passes every second crossing of half a piece: one tick per piece.
  if (std::abs(_prevAngle - _currentAngle) >= halfPieceAngle) {
    // With 45 degree pieces the crossing at 22.5 degrees only sets the flag and the one at 45
    // ticks. An update that passes several pieces counts as one crossing, so a fast disc ticks
    // less often than once per piece.
    if (_isIndicatorOnTheLine) {
      // Ends the shake still running from the last tick, so that two do not turn the pointer at
      // once.
      indicatorShake.Kill();
      PointerFeedback();
    }
    _prevAngle = _currentAngle;
    _isIndicatorOnTheLine = !_isIndicatorOnTheLine;
  }
  // Stored after the comparison, so each update tests the angle of the one before.
  _currentAngle = _discAngle;
}

void PickerWheel::PointerFeedback() {
  if (indicator) {
    engine::Sequence& shake = engine::Tweens::Sequence();
    shake.Append(engine::DOLocalRotate(*indicator, {0, 0, kIndicatorDegrees}, kIndicatorSeconds))
        .Append(engine::DOLocalRotate(*indicator, {0, 0, 0}, kIndicatorSeconds))
        .SetTarget(*indicator, indicator->gameObject());
    indicatorShake = shake.Handle();
  }
  // Without an audio manager the sound counts as switched on.
  const bool soundOn = !AudioManager::instance || AudioManager::instance->isSoundEnabled();
  if (audioSource && soundOn && audioSource->isActiveAndEnabled()) audioSource->Play();
}

void PickerWheel::SpinComplete(int winner) {
  // The spin is over here, but listeners hear of it only from ResetAfterReward, once the payout
  // has had its time.
  _isSpinning = false;
  // The end of a spin always pays the winner; whatever was set in the slots is dropped.
  onSpinEndEvent = [this](const WheelPiece& piece) { GrantReward(piece); };
  onSpinEndEvent(wheelPieces[static_cast<size_t>(winner)]);
  // Both slots are emptied, so a start handler has to be set again for each spin.
  onSpinStartEvent = nullptr;
  onSpinEndEvent = nullptr;
}

void PickerWheel::GrantReward(const WheelPiece& piece) {
  SetActive(rv_spinButton, false);
  SetActive(touchBlocker, true);
  const RewardOffer offer{{piece.rewardType, piece.Amount}, piece.alternate};
  // The resolved reward may differ from the piece's own, so the payment, the log and the skin test
  // below all use it.
  const RewardData paid = ResolveReward(offer);
  const engine::Vector3 from = wheelCircle ? wheelCircle->position() : engine::Vector3(0);
  PayReward(paid, from);
  engine::LogInfo("Fortune wheel: piece {} pays {} {}", piece.Index, paid.rewardAmount,
                  RewardTypeName(paid.rewardType));
  // A skin won is owned now: the piece pays and shows its alternate from here on.
  if (paid.rewardType == RewardType::Skin) {
    // SpinComplete passes a reference into wheelPieces, so piece and won are the same element;
    // anything needed from the old reward must be read before these lines.
    WheelPiece& won = wheelPieces[static_cast<size_t>(piece.Index)];
    won.rewardType = won.alternate.rewardType;
    won.Amount = won.alternate.rewardAmount;
    won.Icon = won.alternateIcon;
    won.Label = won.alternateLabel;
    DrawPiece(won.Index);
  }
  // The touch blocker stays up for this time, while the payout is shown.
  Invoke([this] { ResetAfterReward(); }, kPayingSeconds);
}

void PickerWheel::ResetAfterReward() {
  SetActive(touchBlocker, false);
  SetActive(rv_spinButton, true);
  advert::SendRewardedSuggestion(std::string(kPlacement));
  // Answers the true sent by Spin, and comes last, when the buttons are usable again.
  OnSpinningChanged.Invoke(false);
}

// ---- buttons ---------------------------------------------------------------------------------

void PickerWheel::FreeSpinClicked() {
  if (!GameManager::gm) {
    engine::LogWarning("Fortune wheel: no game manager to show the video; no spin");
    return;
  }
  // The video ends later, so the callback goes through a Ref and does nothing if the wheel is
  // gone.
  const engine::Ref<PickerWheel> ref(this);
  GameManager::gm->ShowRV(
      [ref] {
        if (PickerWheel* wheel = ref.Get()) wheel->giveFreeSpin();
      },
      std::string(kPlacement));
}

// Does not turn the wheel: without a stored time the check shows the free spin button, and the
// player presses it. That spin stores a new time, so the wait starts over.
void PickerWheel::giveFreeSpin() {
  (void)engine::Storage::Legacy().DeleteKey(DAILY_SPIN_TIME_KEY);
  RunReadyCheck(false);
}

void PickerWheel::FortuneWheelClicked() {
  // The video is suggested only while it is the way to a spin.
  if (!_spinReady) advert::SendRewardedSuggestion(std::string(kPlacement));
}

}  // namespace pitmaw
