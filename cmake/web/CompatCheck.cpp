// Checks the web build's stand-ins for what libc++ 13 lacks against the standard's behaviour:
// scripts/test-web.sh compiles it with emcc (WebCompat.h force-included) and runs it under node.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Raised only by Check; it decides the closing message and the exit code of main.
int failures = 0;

// A failure is printed and counted but does not stop the run, so one run lists every mismatch.
void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
  }
}

// Demands success, the exact number of characters consumed and the value. NaN never equals itself,
// so two NaNs are matched through isnan.
template <class T>
void Parses(std::string_view text, T expected, size_t used) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  Check(ec == std::errc() && static_cast<size_t>(end - text.data()) == used &&
            (value == expected || (std::isnan(value) && std::isnan(expected))),
        "from_chars \"" + std::string(text) + "\"");
}

void Rejects(std::string_view text) {
  // 42 is a marker: a rejected text must leave the value untouched and return the start of the
  // input as the end.
  double value = 42;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  Check(ec == std::errc::invalid_argument && end == text.data() && value == 42,
        "from_chars rejects \"" + std::string(text) + "\"");
}

// The format pack picks the to_chars overload: empty for the plain one, a chars_format, or a
// chars_format with a precision.
template <class T, class... Format>
void Prints(T value, std::string_view expected, Format... format) {
  char buffer[1200];
  // to_chars writes no terminator, so the text is measured by the returned end.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
  Check(ec == std::errc() && std::string_view(buffer, static_cast<size_t>(end - buffer)) == expected,
        "to_chars gives \"" + std::string(buffer, ec == std::errc() ? end : buffer) + "\", not \"" +
            std::string(expected) + "\"");
}

// A small generator that does not own its coroutine: there is no destructor, so whoever holds the
// handle must destroy the frame.
struct Task {
  struct promise_type {
    int value = 0;
    Task get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    // The body does not start until the first resume.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Staying suspended at the end keeps the frame alive, so done() can still be asked and
    // destroy() is needed.
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(int v) {
      value = v;
      return {};
    }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Task Count() {
  co_yield 1;
  co_yield 2;
}

}  // namespace

int main() {
  Parses<double>("1.5", 1.5, 3);
  // The trailing x is left unread: "-0.25e2" is 7 characters and gives -25.
  Parses<double>("-0.25e2x", -25, 7);
  Parses<double>("1e", 1, 1);     // an exponent without digits is not part of the number
  Parses<double>("0x1p3", 0, 1);  // no hex prefix in the general format
  Parses<double>(".5", 0.5, 2);
  Parses<double>("inf", INFINITY, 3);
  Parses<double>("-Infinity!", -INFINITY, 9);
  Parses<double>("nan(123)", NAN, 8);
  Parses<float>("0.1", 0.1f, 3);
  Parses<float>("3.4028235e38", FLT_MAX, 12);
  Rejects("");
  Rejects(" 1");
  Rejects("+1");
  Rejects(".");
  Rejects("e5");
  {
    float value = 7;
    // Too large for a float, yet well formed: the end moves past all 4 characters while the value
    // stays 7.
    const std::string_view huge = "1e60";
    const auto [end, ec] = std::from_chars(huge.data(), huge.data() + huge.size(), value);
    Check(ec == std::errc::result_out_of_range && end == huge.data() + huge.size() && value == 7,
          "from_chars reports a float out of range");
  }
  Prints(150.0f, "150", std::chars_format::fixed);
  Prints(0.05f, "0.05", std::chars_format::fixed);
  Prints(2.5f, "2.5", std::chars_format::fixed);
  Prints(0.1, "0.1", std::chars_format::fixed);
  Prints(1150.0 / 1000, "1.15", std::chars_format::fixed, 2);
  Prints(-3.14159, "-3.14", std::chars_format::fixed, 2);
  Prints(1e21, "1000000000000000000000", std::chars_format::fixed);
  {
    // "1234.5" needs 6 characters and only 3 fit; on this error the returned end is the end of the
    // buffer.
    char tiny[3];
    const auto [end, ec] = std::to_chars(tiny, tiny + sizeof tiny, 1234.5, std::chars_format::fixed);
    Check(ec == std::errc::value_too_large && end == tiny + sizeof tiny, "to_chars reports a full buffer");
  }
  // Sign 0, biased exponent 127 and an empty fraction: 127 shifted left by 23 is 0x3f800000.
  Check(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u, "bit_cast of 1.0f");
  const std::vector<int> list = {1, 2, 3};
  Check(std::ranges::distance(list) == 3, "ranges::distance of a vector");
  Check(std::ranges::distance(list.begin(), list.end()) == 3, "ranges::distance of two iterators");
  Task task = Count();
  std::vector<int> seen;
  while (!task.handle.done()) {
    task.handle.resume();
    // The third resume runs off the end of Count without yielding, and the promise still holds 2.
    // Without this check, 2 would be recorded twice.
    if (!task.handle.done()) seen.push_back(task.handle.promise().value);
  }
  const std::coroutine_handle<> erased = task.handle;
  Check(seen == std::vector<int>{1, 2} && erased.address() == task.handle.address(), "a coroutine runs");
  // Destroying through the type-erased handle frees the same frame, so task.handle must not be
  // used after this.
  erased.destroy();
  std::printf("%s: %d failed\n", failures ? "web compatibility FAILED" : "web compatibility ok", failures);
  // A nonzero exit status tells the calling script that a check failed.
  return failures ? 1 : 0;
}
