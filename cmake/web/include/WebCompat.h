#pragma once
// Force-included into every C++ source of the web build (emscripten 3.1.6: clang 14, libc++ 13).
// It adds the C++20 library pieces that libc++ 13 lacks and the game uses, with the standard's
// names and behaviour, so the sources stay plain C++20: std::bit_cast and the floating-point
// std::to_chars / std::from_chars. (<coroutine> is its own file beside this one.)
#include <version>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ranges>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
    [[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace ranges {
struct __pitmaw_distance {
  template <input_or_output_iterator I, sentinel_for<I> S>
  constexpr iter_difference_t<I> operator()(I first, S last) const {
    if constexpr (sized_sentinel_for<S, I>) {
      return last - first;
    } else {
      iter_difference_t<I> n = 0;
      for (; first != last; ++first) ++n;
      return n;
    }
  }
  template <range R>
  constexpr range_difference_t<R> operator()(R&& r) const {
    if constexpr (sized_range<R>)
      return static_cast<range_difference_t<R>>(ranges::size(r));
    else
      return (*this)(ranges::begin(r), ranges::end(r));
  }
};
inline constexpr __pitmaw_distance distance{};
}  // namespace ranges
#endif

namespace pitmaw_web {

// The length of the longest prefix of [first, last) that from_chars reads as a number in
// `format`: an optional '-', then digits with at most one '.', then (unless fixed) an exponent;
// or "inf", "infinity", "nan", "nan(chars)" in any case. 0 when there is none.
inline size_t NumberLength(const char* first, const char* last, chars_format format) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto matches = [&](const char* word) {
    const size_t n = strlen(word);
    if (static_cast<size_t>(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if ((p[i] | 0x20) != word[i]) return false;
    return true;
  };
  if (matches("infinity")) return static_cast<size_t>(p + 8 - first);
  if (matches("inf")) return static_cast<size_t>(p + 3 - first);
  if (matches("nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    return static_cast<size_t>(p - first);
  }
  const char* digits = p;
  while (p != last && *p >= '0' && *p <= '9') ++p;
  size_t count = static_cast<size_t>(p - digits);
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    count += static_cast<size_t>(p - fraction);
    if (count == 0) return 0;
  }
  if (count == 0) return 0;
  const bool exponentAllowed = (format & chars_format::scientific) == chars_format::scientific;
  if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q != last && *q >= '0' && *q <= '9') ++q;
    if (q != exponent) p = q;
  }
  return static_cast<size_t>(p - first);
}

template <class T>
from_chars_result FromChars(const char* first, const char* last, T& value, chars_format format) {
  const size_t length = NumberLength(first, last, format);
  if (length == 0) return {first, errc::invalid_argument};
  // strtod reads a terminated copy; it would also take what from_chars must not (spaces, '+', hex).
  char small[128];
  string large;
  char* text = small;
  if (length < sizeof small) {
    memcpy(small, first, length);
    small[length] = '\0';
  } else {
    large.assign(first, length);
    text = large.data();
  }
  errno = 0;
  char* end = nullptr;
  T parsed;
  if constexpr (is_same_v<T, float>)
    parsed = strtof(text, &end);
  else if constexpr (is_same_v<T, double>)
    parsed = strtod(text, &end);
  else
    parsed = strtold(text, &end);
  if (errno == ERANGE) return {first + length, errc::result_out_of_range};
  value = parsed;
  return {first + (end - text), errc()};
}

template <class T>
T ReadBack(const char* text) {
  if constexpr (is_same_v<T, float>)
    return strtof(text, nullptr);
  else if constexpr (is_same_v<T, double>)
    return strtod(text, nullptr);
  else
    return strtold(text, nullptr);
}

inline to_chars_result Copy(char* first, char* last, const char* text, int length) {
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc()};
}

inline const char* Conversion(chars_format format) {
  switch (format) {
    case chars_format::scientific:
      return "%.*Le";
    case chars_format::fixed:
      return "%.*Lf";
    case chars_format::hex:
      return "%.*La";
    default:
      return "%.*Lg";
  }
}

// With a precision: printf's conversion of that precision.
template <class T>
to_chars_result ToChars(char* first, char* last, T value, chars_format format, int precision) {
  char small[128];
  const int length =
      snprintf(small, sizeof small, Conversion(format), precision, static_cast<long double>(value));
  if (length < static_cast<int>(sizeof small)) return Copy(first, last, small, length);
  string large(static_cast<size_t>(length) + 1, '\0');
  snprintf(large.data(), large.size(), Conversion(format), precision, static_cast<long double>(value));
  return Copy(first, last, large.data(), length);
}

// Without one: the shortest text in `format` that reads back as the same value.
template <class T>
to_chars_result ToCharsShortest(char* first, char* last, T value, chars_format format) {
  if (value != value || value - value != 0) return ToChars(first, last, value, chars_format::general, 0);
  // Fixed notation may need as many decimals as the smallest subnormal has (1074 for a double);
  // the other forms at most the type's max_digits10.
  const bool fixed = format == chars_format::fixed;
  const int most = fixed ? (is_same_v<T, float> ? 150 : 1100) : (is_same_v<T, float> ? 9 : 21);
  string text;
  for (int precision = fixed ? 0 : 1; precision <= most; ++precision) {
    const int length = snprintf(nullptr, 0, Conversion(format), fixed ? precision : precision - 1,
                                static_cast<long double>(value));
    text.resize(static_cast<size_t>(length) + 1);
    snprintf(text.data(), text.size(), Conversion(format), fixed ? precision : precision - 1,
             static_cast<long double>(value));
    text.resize(static_cast<size_t>(length));
    if (ReadBack<T>(text.c_str()) == value) break;
  }
  return Copy(first, last, text.data(), static_cast<int>(text.size()));
}

}  // namespace pitmaw_web

#define PITMAW_WEB_FLOATING_CHARCONV(T)                                                                   \
  inline from_chars_result from_chars(const char* first, const char* last, T& value,                      \
                                      chars_format format = chars_format::general) {                      \
    return pitmaw_web::FromChars(first, last, value, format);                                             \
  }                                                                                                       \
  inline to_chars_result to_chars(char* first, char* last, T value) {                                     \
    return pitmaw_web::ToCharsShortest(first, last, value, chars_format::general);                        \
  }                                                                                                       \
  inline to_chars_result to_chars(char* first, char* last, T value, chars_format format) {                \
    return pitmaw_web::ToCharsShortest(first, last, value, format);                                       \
  }                                                                                                       \
  inline to_chars_result to_chars(char* first, char* last, T value, chars_format format, int precision) { \
    return pitmaw_web::ToChars(first, last, value, format, precision);                                    \
  }
PITMAW_WEB_FLOATING_CHARCONV(float)
PITMAW_WEB_FLOATING_CHARCONV(double)
PITMAW_WEB_FLOATING_CHARCONV(long double)
#undef PITMAW_WEB_FLOATING_CHARCONV

}  // namespace std
