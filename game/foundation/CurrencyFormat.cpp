#include "game/foundation/CurrencyFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pitmaw {
namespace {

// "0.##": at most two decimals, trailing zeros and a bare point dropped.
std::string FormatUpToTwoDecimals(double number) {
  char buffer[400];  // wide enough for any double in fixed notation
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  if (const auto point = text.find('.'); point != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string CurrencyFormat::FormatNumber(double value) {
  if (!(value >= 1)) return "0";  // also NaN
  // A wallet never holds infinity; show the largest finite amount rather than divide inf by inf.
  if (std::isinf(value)) value = std::numeric_limits<double>::max();

  int k = static_cast<int>(std::log(value) / std::log(1000.0));
  double p = std::pow(1000.0, k);
  // The logarithm ratio can land one group off next to a power of 1000 (999'999'999'999'999
  // gives 5, which would show "0.99aa"): correct it so the number shown is in [1, 1000).
  if (k > 0 && value < p) {
    --k;
    p = std::pow(1000.0, k);
  } else if (value >= p * 1000.0) {
    ++k;
    p = std::pow(1000.0, k);
  }

  std::string suffix;
  if (k < static_cast<int>(units.size())) {
    suffix = units.at(k);
  } else {
    const int n = k - static_cast<int>(units.size());
    suffix += static_cast<char>(charA + n / 26);
    suffix += static_cast<char>(charA + n % 26);
  }

  const double number = k == 0 ? std::floor(value / p) : std::floor(value / p * 100) / 100;
  return FormatUpToTwoDecimals(number) + suffix;
}

}  // namespace pitmaw
