#pragma once
// Random picks, shuffling, removal of empty entries and debug listing for std::vector, std::array,
// std::span and other random-access ranges. Draws come from the engine's shared generator.
#include <algorithm>
#include <cassert>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/foundation/DebugText.h"

namespace pitmaw {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// What counts as an empty entry: a null pointer or smart pointer, an empty optional, and a Ref
// that was never set. A Ref whose target was destroyed still names an object and counts as present.
template <class T>
[[nodiscard]] bool IsNullElement(const T& value) {
  if constexpr (IsRef<T>::value) {
    return !value.Id();
  } else if constexpr (IsOptional<T>::value) {
    return !value.has_value();
  } else {
    static_assert(
        requires { value == nullptr; },
        "RemoveNullElements needs elements that can be empty: pointers, Ref, smart pointers or optional");
    return value == nullptr;
  }
}
}  // namespace detail

class CollectionsExtensions {
 public:
  CollectionsExtensions() = delete;

  // An integer draw in [0, count).
  template <std::ranges::random_access_range R>
  [[nodiscard]] static int GetRandomIndex(const R& items) {
    return engine::Random::Range(0, static_cast<int>(std::ranges::size(items)));
  }

  // The element at a random index; the collection must not be empty.
  template <std::ranges::random_access_range R>
  [[nodiscard]] static auto& GetRandomItem(R& items) {
    assert(!std::ranges::empty(items) && "GetRandomItem needs a non-empty collection");
    return std::ranges::begin(items)[GetRandomIndex(items)];
  }

  // A new vector of the non-empty entries in their order; `items` is not changed.
  template <std::ranges::input_range R>
  [[nodiscard]] static std::vector<std::ranges::range_value_t<R>> RemoveNullElements(const R& items) {
    std::vector<std::ranges::range_value_t<R>> out;
    if constexpr (std::ranges::sized_range<R>) out.reserve(std::ranges::size(items));
    for (const auto& item : items)
      if (!detail::IsNullElement(item)) out.push_back(item);
    return out;
  }

  // Fisher-Yates in place: from the last index down to 1, exchange with a draw in [0, i].
  template <std::ranges::random_access_range R>
  static void Shuffle(R&& items) {
    auto first = std::ranges::begin(items);
    for (int i = static_cast<int>(std::ranges::size(items)) - 1; i >= 1; --i) {
      const int j = engine::Random::Range(0, i + 1);
      std::ranges::iter_swap(first + i, first + j);
    }
  }

  template <std::ranges::input_range R>
  static void DebugList(const R& list, std::string_view listName, bool inLine) {
    engine::LogInfo("-- Debugging list {} (Count = {}) --", listName, std::ranges::distance(list));
    LogElements(list, inLine);
  }

  template <std::ranges::input_range R>
  static void DebugArray(const R& array, std::string_view arrayName, bool inLine) {
    engine::LogInfo("-- Debugging array {} (Length = {}) --", arrayName, std::ranges::distance(array));
    LogElements(array, inLine);
  }

 private:
  template <class R>
  static void LogElements(const R& items, bool inLine) {
    if (!inLine) {
      for (const auto& item : items) engine::LogInfo("{}", ToDebugText(item));
      return;
    }
    std::string line;
    bool first = true;
    for (const auto& item : items) {
      if (!first) line += ", ";
      first = false;
      line += ToDebugText(item);
    }
    engine::LogInfo("{}", line);
  }
};

}  // namespace pitmaw
