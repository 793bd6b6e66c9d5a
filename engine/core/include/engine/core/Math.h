#pragma once
// Math types of the engine: metres, seconds, degrees for Euler angles.
// Axes: x right, y up, z forward. Euler angles apply z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  [[nodiscard]] static Color FromHex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
  }
  [[nodiscard]] Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  [[nodiscard]] static Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kUp{0, 1, 0};
inline const Vector3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees: z first, then x, then y.
[[nodiscard]] Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation; the inverse of Euler().
[[nodiscard]] Vector3 ToEuler(const Quaternion& q);
[[nodiscard]] Quaternion AngleAxis(float degrees, const Vector3& axis);
[[nodiscard]] Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);
[[nodiscard]] float Angle(const Quaternion& a, const Quaternion& b);  // degrees

[[nodiscard]] inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
[[nodiscard]] Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
[[nodiscard]] float DeltaAngle(float current, float target);  // shortest signed difference, degrees
[[nodiscard]] float Repeat(float t, float length);

}  // namespace math
}  // namespace engine
