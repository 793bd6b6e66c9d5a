/*
 * Pins down the rotation conventions and angle helpers by their effect on known vectors and
 * angles. Angles are in degrees.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << glm::to_string(a) << " vs " << glm::to_string(b);
  EXPECT_NEAR(a.y, b.y, eps) << glm::to_string(a) << " vs " << glm::to_string(b);
  EXPECT_NEAR(a.z, b.z, eps) << glm::to_string(a) << " vs " << glm::to_string(b);
}
}  // namespace

TEST(Math, EulerAxesFollowTheEngineConvention) {
  ExpectNear(math::Euler({90, 0, 0}) * math::kForward, {0, -1, 0});  // a camera at (90,0,0) looks down
  ExpectNear(math::Euler({0, 90, 0}) * math::kForward, {1, 0, 0});
  ExpectNear(math::Euler({0, 0, 90}) * math::kRight, {0, 1, 0});
}

TEST(Math, EulerRoundTrips) {
  const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 5, 180}, {0, 0, 0}};
  for (const auto& e : cases) {
    const Quaternion q = math::Euler(e);
    const Vector3 back = math::ToEuler(q);
    // Different Euler triples can describe one rotation, so the rotations are compared, not the
    // angles.
    EXPECT_LT(math::Angle(math::Euler(back), q), 0.01f)
        << glm::to_string(e) << " -> " << glm::to_string(back);
  }
  ExpectNear(math::ToEuler(math::Euler({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(Math, LookRotationPointsForwardAt) {
  const Vector3 dir = glm::normalize(Vector3{1, -2, 3});
  ExpectNear(math::LookRotation(dir) * math::kForward, dir);
  // Straight down runs along the vertical axis, where a vertical up vector gives no sideways
  // direction to build from; forward must still land on it.
  ExpectNear(math::LookRotation({0, -1, 0}) * math::kForward, {0, -1, 0});
}

TEST(Math, DeltaAngleIsShortest) {
  // The plain difference is -340; a full turn added gives 20, the short way through 0.
  EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(math::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  // A full step would reach 12, so the result stops at the target.
  EXPECT_FLOAT_EQ(math::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}
