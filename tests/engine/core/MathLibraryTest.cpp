// The desktop game links musl's math functions, the web build's C library, so both compute the
// same bits. Arguments below are ones where glibc's results differ from musl's in the last bit.
// Each function is looked up the way a shared library's call to it is resolved (Bullet's calls),
// and also called directly from a volatile argument, so no compile-time folding hides it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {
template <typename F>
F Resolved(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

struct FloatCase {
  const char* name;
  float (*direct)(float);
  float argument;
  std::uint32_t musl;
};
}  // namespace

TEST(MathLibrary, TheSameBitsAsTheWebBuild) {
  const FloatCase cases[] = {
      {"sinf", [](float x) { return std::sin(x); }, 0.0949999988f, 0x3dc24479},
      {"cosf", [](float x) { return std::cos(x); }, 0.82099998f, 0x3f2e761c},
      {"tanf", [](float x) { return std::tan(x); }, 0.0680000037f, 0x3d8b7aa3},
      {"acosf", [](float x) { return std::acos(x); }, 0.0415199995f, 0x3fc3bef0},
      {"asinf", [](float x) { return std::asin(x); }, 0.00759000005f, 0x3bf8b625},
  };
  for (const auto& c : cases) {
    volatile float x = c.argument;
    const auto resolved = Resolved<float (*)(float)>(c.name);
    ASSERT_NE(resolved, nullptr) << c.name;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(resolved(x)), c.musl) << c.name << " as a shared library sees it";
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.direct(x)), c.musl) << c.name << " called by the game";
  }

  volatile float y = 0.241999999f;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(std::atan2(y, 1.5f)), 0x3e23cb42u) << "atan2f";
  EXPECT_EQ(std::bit_cast<std::uint32_t>(Resolved<float (*)(float, float)>("atan2f")(y, 1.5f)), 0x3e23cb42u);
  volatile double d = 0.11700000000000001;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(std::sin(d)), 0x3fbde23ae6d763c7u) << "sin";
  EXPECT_EQ(std::bit_cast<std::uint64_t>(Resolved<double (*)(double)>("sin")(d)), 0x3fbde23ae6d763c7u);
}
