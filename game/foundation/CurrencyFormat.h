#pragma once
// Currency amounts as the short text of the wallet: 1150 -> "1.14K", 23'400'000 -> "23.4M".
// Groups of a thousand take "K", "M", "B", "T", then two letters "aa", "ab" ... "az", "ba" ...
// The shown number is truncated, never rounded up, so it never exceeds the amount.
//
// Numbers use '.' as the decimal separator and no group separators whatever the machine's
// locale: the game formats with the invariant culture.
#include <map>
#include <string>

namespace pitmaw {

class CurrencyFormat {
 public:
  CurrencyFormat() = delete;

  static constexpr int charA = 97;  // 'a', first letter of the two-letter suffixes
  static inline const std::map<int, std::string> units = {{0, ""}, {1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}};

  [[nodiscard]] static std::string FormatNumber(double value);
};

}  // namespace pitmaw
