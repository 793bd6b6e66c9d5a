// The fortune wheel: the free spin every 24 hours by the UTC clock (and the clock set back), the
// stored spin time, the weighted draw, the disc stopping on the drawn piece and paying it, the
// video spin, and the piece count and data checks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/resources/Resources.h"
#include "engine/storage/Storage.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace pitmaw::testing {
namespace {

// The turn of the disc, the payout after it and a small margin. One step of this length takes a
// spin to the point where the wheel accepts the next one; a longer spinDuration has to be matched
// here.
constexpr double kSpinAndPayout = PickerWheel::kPayingSeconds + 8 + 0.2;  // spinDuration 8

// The wheel keeps its last spin time here as text, so the tests read, plant and look for the key
// in this store.
engine::LegacyPreferences& Prefs() { return engine::Storage::Legacy(); }

// The piece under the pointer for a disc at `angle` degrees: piece i sits pieceAngle x i
// clockwise from the top of the disc.
int PieceUnderPointer(float angle, float pieceAngle, int count) {
  // std::fmod keeps the sign, and the disc turns to negative angles, so the remainder is lifted
  // into 0 to 360. A stop at -2745 leaves -225, which becomes 135.
  float a = std::fmod(angle, 360.0f);
  if (a < 0) a += 360.0f;
  // Pieces are centred on their angles, so half a piece is added before dividing: 135 with pieces
  // of 45 gives 157.5 / 45 = 3.5, piece 3. The modulo brings the last half piece before a full
  // turn back to piece 0: 350 gives 8.27, so 8, so 0.
  return static_cast<int>(std::floor((a + pieceAngle / 2) / pieceAngle)) % count;
}

// How far the pointer is from the centre of that piece, in degrees.
float OffCentre(float angle, float pieceAngle, int piece) {
  // The difference lies between -360 and 360 and is folded to the short way round, so 350 counts
  // as 10 degrees off and not as 350.
  float d = std::fmod(angle - pieceAngle * static_cast<float>(piece), 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::abs(d);
}

using FortuneWheelTest = RewardsTest;

TEST_F(FortuneWheelTest, TheFreeSpinComesBackExactlyADayAfterTheSpin) {
  Wheel w = MakeWheel({100, 100, 100, 100});
  // A first launch: no spin stored, the free spin is ready.
  EXPECT_FALSE(Prefs().HasKey(w.picker->DAILY_SPIN_TIME_KEY));
  EXPECT_TRUE(w.Shown(w.spin));
  EXPECT_TRUE(w.Shown(w.alert));
  EXPECT_FALSE(w.Shown(w.video));
  EXPECT_FALSE(w.TimerShown());

  w.picker->Spin();  // at 10:00:00
  world.Frames(1);
  EXPECT_FALSE(w.Shown(w.spin)) << "the free spin is taken";
  // The time is stored when the spin starts and not when it pays, so the 24 hours run from the
  // press.
  EXPECT_EQ(Prefs().GetString(w.picker->DAILY_SPIN_TIME_KEY), PickerWheel::SpinTicksText(kMorning));
  // Half a second before the disc stops; the step further down adds the rest of the spin and
  // payout.
  world.Step(7.5);
  EXPECT_TRUE(w.Shown(w.alert)) << "the badge stays while the disc turns";
  EXPECT_FALSE(w.TimerShown());
  world.Step(kSpinAndPayout - 7.5);
  EXPECT_TRUE(w.TimerShown());
  EXPECT_FALSE(w.Shown(w.alert));
  EXPECT_TRUE(w.Shown(w.video)) << "the video spin is offered after the payout";
  EXPECT_FALSE(w.Shown(w.blocker));

  // 09:59:59 the next day: one second to go.
  world.clock->Set(kMorning + 24h - 1s);
  // Moving the clock changes nothing by itself: the wheel compares the time in its frames, so some
  // must pass before the buttons and the timer are read.
  world.Frames(2);
  EXPECT_EQ(w.timer->text(), "Next FREE spin in\n00h:00m:01s");
  EXPECT_FALSE(w.Shown(w.spin));
  EXPECT_FALSE(w.picker->IsFreeSpinAvailable());

  // The limit is inclusive: the spin is ready at exactly 24 hours and not a second later.
  world.clock->Set(kMorning + 24h);
  world.Frames(2);
  EXPECT_TRUE(w.picker->IsFreeSpinAvailable());
  EXPECT_TRUE(w.Shown(w.spin));
  EXPECT_FALSE(w.Shown(w.video));
  EXPECT_FALSE(w.TimerShown());
  EXPECT_TRUE(w.Shown(w.alert));
}

TEST_F(FortuneWheelTest, AClockSetBackBeforeTheSpinKeepsItLockedUntilADayPastTheSpin) {
  Wheel w = MakeWheel({100, 100});
  w.picker->Spin();
  world.Step(kSpinAndPayout);

  world.clock->Set(kMorning - 2h);
  world.Frames(2);
  // The wait is measured to the stored time plus a day, so two hours before the spin it is 24 + 2
  // = 26 hours. The hours are neither capped at 24 nor turned into days.
  EXPECT_EQ(w.timer->text(), "Next FREE spin in\n26h:00m:00s") << "more than a day to wait";
  EXPECT_FALSE(w.Shown(w.spin));
  world.clock->Set(kMorning + 23h + 59min);
  world.Frames(2);
  EXPECT_FALSE(w.Shown(w.spin));
  world.clock->Set(kMorning + 24h);
  world.Frames(2);
  EXPECT_TRUE(w.Shown(w.spin));
}

TEST_F(FortuneWheelTest, StoredSpinTextThatIsNoTimeReadsAsNoSpinYet) {
  // 2024-01-01 00:00 UTC in ticks since 0001-01-01, and back.
  EXPECT_EQ(PickerWheel::ParseSpinTicks("638396640000000000"),
            engine::SystemTime(std::chrono::sys_days{std::chrono::year{2024} / 1 / 1}));
  // Milliseconds survive the round trip, so a stored time is not cut to whole seconds.
  EXPECT_EQ(PickerWheel::ParseSpinTicks(PickerWheel::SpinTicksText(kMorning + 123ms)), kMorning + 123ms);

  // These cover letters, trailing and leading characters, a sign and a number too large for 64
  // bits. "1" and the last text are well-formed and do fit, so they must be refused for the time
  // they stand for and not for their form.
  for (const char* text :
       {"", "abc", "12x", " 638396640000000000", "-5", "1", "99999999999999999999", "3155378975999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PickerWheel::ParseSpinTicks(text), std::nullopt);
    // Planted before the wheel is made, since the stored text is judged at set-up. The literal has
    // to be the wheel's own key, or the expected log line would not appear.
    ASSERT_TRUE(Prefs().SetString("FortuneWheelLastSpin", text));
    Wheel w = MakeWheel({100, 100});
    EXPECT_TRUE(w.Shown(w.spin)) << "the free spin is ready";
    EXPECT_TRUE(world.log.Contains("is no time; the free spin is ready"));
    // Without this, the line logged for one text would satisfy the check for the next.
    world.log.Clear();
    engine::Destroy(w.picker->gameObject());
  }
}

TEST_F(FortuneWheelTest, TheWeightedDrawFollowsTheChances) {
  struct Case {
    std::vector<float> chances;
    std::vector<double> shares;  // expected share of each piece
  };
  // A share is the piece's chance over the sum of the chances, so the sum need not be 100: 300 of
  // 400 is 0.75. In running sums a chance of 0 adds nothing, which leaves piece 1 no range to be
  // hit in.
  const Case cases[] = {
      {{100, 0, 300}, {0.25, 0, 0.75}},  // weights 100, 100, 400: piece 1 is never drawn
      {{10, 20, 30, 40}, {0.1, 0.2, 0.3, 0.4}},
      {{0, 50, 0, 50}, {0, 0.5, 0, 0.5}},
  };
  // At this count a share of 0.25 has a standard deviation of about 0.0022, which is what makes
  // the tolerance of 0.015 wide enough. Fewer draws would need a wider one.
  constexpr int kDraws = 40000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chances));
    Wheel w = MakeWheel(c.chances);
    std::vector<int> counts(c.chances.size(), 0);
    // Calls the draw directly, without turning the disc, so the many draws take no simulated time
    // and pay nothing.
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<size_t>(w.picker->PickWinner())];
    for (size_t i = 0; i < counts.size(); ++i) {
      const double share = static_cast<double>(counts[i]) / kDraws;
      // A piece without a chance must not come up even once; the tolerance alone would let up to
      // 600 of the 40000 draws through.
      if (c.shares[i] == 0)
        EXPECT_EQ(counts[i], 0) << "piece " << i;
      else
        EXPECT_NEAR(share, c.shares[i], 0.015) << "piece " << i;  // about seven standard deviations
    }
    engine::Destroy(w.picker->gameObject());
  }
}

TEST_F(FortuneWheelTest, AllChancesZeroIsReportedAndPieceZeroWins) {
  Wheel w = MakeWheel({0, 0, 0});
  EXPECT_TRUE(world.log.Contains("You can't set all pieces chance to zero"));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(w.picker->PickWinner(), 0);
}

TEST_F(FortuneWheelTest, TheDiscStopsWithTheDrawnPieceUnderThePointer) {
  // Eight pieces, only piece 3 can win: a = 135, the stop lies within 16.875 of it.
  Wheel w = MakeWheel({0, 0, 0, 100, 0, 0, 0, 0});
  EXPECT_FLOAT_EQ(w.picker->pieceAngle, 45);
  // The stop may stray three quarters of half a piece from the centre: 22.5 x 0.75 = 16.875. The
  // rest is a margin that keeps the pointer off the edges.
  EXPECT_FLOAT_EQ(w.picker->halfPieceAngleWithPaddings, 16.875f);
  for (int spin = 0; spin < 5; ++spin) {
    const int64_t before = Balance(*coins);
    w.picker->Spin();
    // Just past the 8 seconds of turning: the coins are already paid, while the payout phase is
    // still running.
    world.Step(8.1);
    // Eight full turns less the piece's angle: -2880 + 135 = -2745, give or take 16.875. The same
    // limits hold for all five spins, so the angle does not add up from one spin to the next.
    EXPECT_GE(w.picker->DiscAngle(), -2761.875f);
    EXPECT_LE(w.picker->DiscAngle(), -2728.125f);
    EXPECT_EQ(Balance(*coins) - before, 40) << "piece 3 pays";
    // Waits out the payout, because a press during a running spin is ignored. The spins follow
    // each other well within a day: Spin itself does not ask whether the free spin is due.
    world.Step(PickerWheel::kPayingSeconds + 0.1);
  }

  // Any piece: the one under the pointer is the one paid, never near an edge.
  Wheel even = MakeWheel({100, 100, 100, 100, 100, 100, 100});  // 51 degrees each
  std::vector<int> landed(7, 0);
  for (int spin = 0; spin < 40; ++spin) {
    const int64_t before = Balance(*coins);
    even.picker->Spin();
    world.Step(kSpinAndPayout);
    // Seven pieces get whole degrees, 51 and not 51.43, so together they cover 357. The coins
    // identify the piece, since piece i pays 10 x (i + 1).
    const int piece = PieceUnderPointer(even.picker->DiscAngle(), 51, 7);
    EXPECT_EQ(Balance(*coins) - before, 10 * (piece + 1)) << "spin " << spin;
    EXPECT_LE(OffCentre(even.picker->DiscAngle(), 51, piece), 0.75f * 25.5f + 0.01f);
    ++landed[static_cast<size_t>(piece)];
  }
  for (int count : landed) EXPECT_GT(count, 0) << "every piece comes up in 40 spins";
}

TEST_F(FortuneWheelTest, ASpinShowsItsTurnsAndPressingSpinAgainDoesNothing) {
  Wheel w = MakeWheel({100, 100, 100, 100});
  const int64_t before = Balance(*coins);
  w.picker->Spin();
  world.Step(1);
  EXPECT_TRUE(w.picker->IsSpinning());
  world.Step(3);
  const float midway = w.picker->DiscAngle();
  EXPECT_LT(midway, -1000.0f) << "the disc turns through its full turns, not the short way";
  w.picker->Spin();  // ignored
  // Counts from the first press. Had the second press started the spin over, the disc would still
  // be turning at this point.
  world.Step(kSpinAndPayout - 4);
  EXPECT_FALSE(w.picker->IsSpinning());
  // The stop lies between seven full turns, -2520, and eight, -2880.
  EXPECT_LT(w.picker->DiscAngle(), -2520.0f);
  EXPECT_GT(w.picker->DiscAngle(), -2880.0f);
  const int64_t paid = Balance(*coins) - before;
  EXPECT_TRUE(paid == 10 || paid == 20 || paid == 30 || paid == 40) << "one piece paid once: " << paid;
  EXPECT_EQ(Suggestions("FortuneWheel"), 1u) << "the payout's reset suggests the video spin";
}

TEST_F(FortuneWheelTest, AVideoSpinDeletesTheStoredTimeAndTheFreeSpinIsReadyAtOnce) {
  Wheel w = MakeWheel({100, 100});
  w.picker->Spin();
  world.Step(kSpinAndPayout);
  ASSERT_TRUE(w.Shown(w.video));
  w.picker->FortuneWheelClicked();  // opening the wheel while the free spin waits
  EXPECT_EQ(Suggestions("FortuneWheel"), 2u);

  // In spite of its name this asks for the video; the spin without one goes through Spin.
  w.picker->FreeSpinClicked();
  ASSERT_TRUE(Videos().isShowing());
  Videos().SendStarted();
  Videos().SendClosed();  // closed early: no reward
  world.Frames(2);
  EXPECT_FALSE(w.Shown(w.spin));
  // A video closed without its reward must leave the stored time alone, or the wait could be
  // skipped without watching.
  EXPECT_TRUE(Prefs().HasKey(w.picker->DAILY_SPIN_TIME_KEY));

  w.picker->FreeSpinClicked();
  Videos().SendStarted();
  Videos().SendRewarded();
  Videos().SendClosed();
  // Checked before any frame: the key is already gone when the video's callbacks return, while the
  // buttons follow in the next frames. A wheel without a stored time looks as it does on a first
  // launch.
  EXPECT_FALSE(Prefs().HasKey(w.picker->DAILY_SPIN_TIME_KEY));
  world.Frames(2);
  EXPECT_TRUE(w.Shown(w.spin));
  EXPECT_FALSE(w.Shown(w.video));
  EXPECT_FALSE(w.TimerShown());
}

TEST_F(FortuneWheelTest, APieceCountOutsideTwoToTwelveIsReportedAtSetUp) {
  // `kept` is the length of the list after set-up. Fifteen pieces are cut to 12 and the wheel
  // still works; a single piece stays in the list, but the wheel is not built and refuses to spin.
  struct Case {
    int pieces;
    bool spins;
    int kept;
  };
  for (const Case c :
       {Case{0, false, 0}, Case{1, false, 1}, Case{2, true, 2}, Case{12, true, 12}, Case{15, true, 12}}) {
    SCOPED_TRACE(c.pieces);
    world.log.Clear();
    Wheel w = MakeWheel(std::vector<float>(static_cast<size_t>(c.pieces), 100));
    EXPECT_EQ(world.log.Contains("pieces length must be between 2 and 12"), c.pieces < 2 || c.pieces > 12);
    EXPECT_EQ(w.picker->IsBuilt(), c.spins);
    EXPECT_EQ(static_cast<int>(w.picker->wheelPieces.size()), c.kept);
    // The pieces on the disc are made when the wheel is built, so the list can hold one piece
    // while the disc has none.
    EXPECT_EQ(w.pieces->childCount(), c.spins ? c.kept : 0);
    w.picker->Spin();
    world.Step(kSpinAndPayout);
    EXPECT_EQ(world.log.Contains("it does not spin"), !c.spins);
    engine::Destroy(w.picker->gameObject());
    world.Frames(1);
  }
}

TEST_F(FortuneWheelTest, ASkinPieceThatCannotBeGivenShowsAndPaysItsAlternate) {
  WheelPiece skin;
  skin.rewardType = RewardType::Skin;
  skin.Amount = 2;
  skin.Label = "SKIN";
  skin.alternate = Gems(25);
  skin.alternateLabel = "GEMS";
  WheelPiece other;
  // Takes this piece out of the draw, so the spin has to land on the skin piece.
  other.Chance = 0;
  other.Amount = 10;
  Wheel w = MakeWheel({skin, other});  // no skin shop here
  // The exchange happens at set-up, before any spin, so the disc already shows what it will pay:
  // type, amount and label change together.
  EXPECT_EQ(w.picker->wheelPieces[0].rewardType, RewardType::Gems);
  EXPECT_EQ(w.picker->wheelPieces[0].Amount, 25);
  EXPECT_EQ(w.picker->wheelPieces[0].Label, "GEMS");
  w.picker->Spin();
  world.Step(kSpinAndPayout);
  EXPECT_EQ(Balance(*gems), 25);
}

TEST_F(FortuneWheelTest, TheGamesPiecesLoadAndBadPiecesAreReportedWithTheirField) {
  const std::vector<WheelPiece> pieces = PickerWheel::LoadPieces();
  EXPECT_EQ(pieces.size(), 8u);
  EXPECT_FALSE(world.log.Contains("[warning]"));
  EXPECT_FALSE(world.log.Contains("[error]"));

  TempDir data;
  std::filesystem::create_directories(data.path() / "rewards");
  // One valid piece, then an unknown type, a type the wheel does not take, a skin without an
  // alternate, a skin whose alternate is a skin, an amount of zero and a negative chance. The
  // first five faults drop their piece, while the last one merely sets the chance back to 100, so
  // 2 of 7 remain.
  std::ofstream(data.path() / "rewards/Bad.json") << R"({ "pieces": [
    { "reward": { "type": "Coins", "amount": 100 } },
    { "reward": { "type": "Potion", "amount": 1 } },
    { "reward": { "type": "SkinTrial", "amount": 2 } },
    { "reward": { "type": "Skin", "amount": 2 } },
    { "reward": { "type": "Skin", "amount": 2, "alternate": { "type": "Skin", "amount": 3 } } },
    { "reward": { "type": "Gems", "amount": 0 } },
    { "chance": -5, "reward": { "type": "Gems", "amount": 5 } }
  ] })";
  const std::filesystem::path previous = engine::Resources::DataRoot();
  engine::Resources::SetDataRoot(data.path());
  const std::vector<WheelPiece> bad = PickerWheel::LoadPieces("rewards/Bad");
  // The data root is shared by the whole process. It is restored before the assertion, which could
  // leave the test early with the root still pointing into the temporary directory.
  engine::Resources::SetDataRoot(previous);
  ASSERT_EQ(bad.size(), 2u) << "the coins, and the gems with their chance defaulted";
  EXPECT_EQ(bad[1].Chance, 100);
  // The index is the piece's place in the file and not in the loaded list: the gems reported as
  // pieces[6] end up at bad[1].
  for (const char* where : {"field 'pieces[1].reward.type'", "field 'pieces[2].reward.type'",
                            "field 'pieces[3].reward.alternate'", "field 'pieces[4].reward.alternate.type'",
                            "field 'pieces[5].reward.amount'", "field 'pieces[6].chance'"})
    EXPECT_TRUE(world.log.Contains(where)) << where;
  EXPECT_TRUE(world.log.Contains("rewards/Bad.json"));
}

}  // namespace
}  // namespace pitmaw::testing
