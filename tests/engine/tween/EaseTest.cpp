#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    // Out of range progress is held at the ends.
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    // Curves are continuous at the ends (no jump when a tween starts or lands); circ is the steepest.
    EXPECT_NEAR(EaseValue(e, 1e-4f), 0.0f, 0.02f);
    EXPECT_NEAR(EaseValue(e, 1.0f - 1e-4f), 1.0f, 0.02f);
  }
}

TEST(Ease, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const std::vector<Case> cases = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InExpo, 0.5f, 1.0f / 32.0f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
      // back overshoots: out-back peaks about 10 % past the end
      {Ease::OutBack, 0.6f, 1.0f + 2.70158f * -0.064f + 1.70158f * 0.16f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, OutIsInMirroredAndInOutMeetsInTheMiddle) {
  // Families are laid out In, Out, InOut after Linear.
  for (int family = 1; family + 2 < kEaseCount; family += 3) {
    const Ease in = static_cast<Ease>(family);
    const Ease out = static_cast<Ease>(family + 1);
    const Ease inOut = static_cast<Ease>(family + 2);
    SCOPED_TRACE(std::string(EaseName(in)));
    for (float t : {0.1f, 0.25f, 0.4f, 0.7f, 0.9f}) {
      EXPECT_NEAR(EaseValue(out, t), 1.0f - EaseValue(in, 1.0f - t), 1e-4f) << t;
      // InOut plays In over the first half and Out over the second, each squeezed.
      const float expected = t < 0.5f ? EaseValue(in, 2 * t) / 2 : 0.5f + EaseValue(out, 2 * t - 1) / 2;
      if (in != Ease::InBack && in != Ease::InElastic) {  // these use a different overshoot in InOut
        EXPECT_NEAR(EaseValue(inOut, t), expected, 1e-4f) << t;
      }
    }
    EXPECT_NEAR(EaseValue(inOut, 0.5f), 0.5f, 1e-4f);
  }
}
