/*
 * Rotation and stepping helpers; angles go in and come out in degrees and become radians only
 * inside. Euler and ToEuler share one axis order, so a change to either must be matched in the
 * other.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quaternion Euler(const Vector3& degrees) {
  const Quaternion qx = glm::angleAxis(degrees.x * kDeg2Rad, kRight);
  const Quaternion qy = glm::angleAxis(degrees.y * kDeg2Rad, kUp);
  const Quaternion qz = glm::angleAxis(degrees.z * kDeg2Rad, kForward);
  // Applied to a vector, this turns about z first, then x, then y.
  return qy * qx * qz;
}

Vector3 ToEuler(const Quaternion& qIn) {
  const Quaternion q = glm::normalize(qIn);
  // R = Ry * Rx * Rz; its (row 1, column 2) element is -sin(x).
  const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  const float sinX = -m[2][1];
  float x, y, z;
  if (std::abs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold z into y
    x = sinX > 0 ? kPi / 2 : -kPi / 2;
    // With z as zero the first column is (cos y, 0, -sin y), which gives y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float rad) {
    float deg = std::fmod(rad * kRad2Deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // A tiny negative such as -0.0001 wraps to 359.9999 and is snapped to 0.
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return Quaternion(1, 0, 0, 0);
  const Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // An up parallel to forward gives no usable cross product, so another axis stands in.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence abs; min keeps rounding above 1 from turning acos into
  // NaN.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  const Vector3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  // From 10 to 350, 340 becomes -20; from 350 to 10, -340 repeats to 20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

}  // namespace engine::math
