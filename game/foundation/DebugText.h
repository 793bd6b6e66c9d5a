#pragma once
// The text of one element in debug listings (CollectionsExtensions::DebugList, Utils::PrintArray):
// pointers and Refs show "null" or their target (its name() when it has one), everything else
// its fmt text.
#include <fmt/format.h>

#include <concepts>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace pitmaw {

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};

template <class T>
concept HasName = requires(const T& t) {
  { t.name() } -> std::convertible_to<std::string>;
};
}  // namespace detail

template <class T>
[[nodiscard]] std::string ToDebugText(const T& value) {
  if constexpr (detail::IsRef<T>::value) {
    return ToDebugText(value.Get());
  } else if constexpr (std::is_pointer_v<T>) {
    using Target = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (value == nullptr) return "null";
    if constexpr (detail::HasName<Target>) {
      return std::string(value->name());
    } else if constexpr (!std::is_void_v<Target> && fmt::is_formattable<Target>::value) {
      return fmt::format("{}", *value);
    } else {
      return fmt::format("{}", fmt::ptr(value));
    }
  } else if constexpr (detail::HasName<T>) {
    return std::string(value.name());
  } else {
    static_assert(fmt::is_formattable<T>::value,
                  "ToDebugText needs a type fmt can format, a pointer or a Ref");
    return fmt::format("{}", value);
  }
}

}  // namespace pitmaw
