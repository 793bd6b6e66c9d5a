/*
 * Checks the range rules of the random generator and that its stream can be replayed. The
 * generator is one shared static state, so the tests seed it first; an extra draw anywhere shifts
 * the values that follow.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using engine::Random;

TEST(Random, IntegerDrawExcludesMaxAndCoversTheRange) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(2, 6);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  // The values 2, 3, 4 and 5.
  EXPECT_EQ(seen.size(), 4u);
  // An empty or reversed range returns its lower argument.
  EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
  EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(Random, FloatDrawIncludesBothEnds) {
  Random::InitState(11);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // With 20000 even draws about 20 fall within 0.001 of either end, so both margins are met with
  // ease.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SeedAndSavedStateReplayTheSameStream) {
  Random::InitState(42);
  // Saved before the first draw, so restoring it replays all ten values.
  const Random::State saved = Random::GetState();
  std::vector<int> first;
  for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
  Random::SetState(saved);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1000), first[0]);
  Random::InitState(43);
  std::vector<int> other;
  for (int i = 0; i < 10; ++i) other.push_back(Random::Range(0, 1000));
  EXPECT_NE(other, first);
}

// A draw made of several draws takes them in a fixed order, whatever order a compiler evaluates
// the operands of one expression in: the same seed gives the same point on every platform.
TEST(Random, InsideUnitSphereDrawsTheDirectionFirstThenTheRadius) {
  for (const uint32_t seed : {1u, 7u, 1234u}) {
    Random::InitState(seed);
    const engine::Vector3 direction = Random::OnUnitSphere();
    // The cube root spreads points evenly by volume: a draw of 0.125 gives radius 0.5, and that
    // inner ball holds one eighth of the volume.
    const float radius = std::cbrt(Random::Value());
    Random::InitState(seed);
    const engine::Vector3 p = Random::InsideUnitSphere();
    // Exact equality is meant: the same draws in the same order give the same bits, and swapped
    // draws would not.
    EXPECT_EQ(p.x, direction.x * radius) << "seed " << seed;
    EXPECT_EQ(p.y, direction.y * radius) << "seed " << seed;
    EXPECT_EQ(p.z, direction.z * radius) << "seed " << seed;
  }
}
